#include "script/LuaScript/script_flow.h"

#include "base/format.h"
#include "base/log.h"
#include "base/path.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/scenario_services.h"

#include <algorithm>

namespace {

void log_script_call_stack(const LuaScriptHost& host)
{
    log_printf("-- Script call stack");
    for (auto it = host.entries.rbegin(); it != host.entries.rend(); ++it)
        log_printf("%s[%s]:", ScriptPath(it->file_name).c_str(), it->label.c_str());
    log_printf("--");
}

// Runs `operation` with the outer-call flag cleared; when the flag was set, sends `event`
// with the result afterwards, so a nested operation reports once, from the outermost level.
template <class Operation> bool as_outer_call(LuaScriptHost& host, int event, Operation operation)
{
    if (!host.outer_call) return operation();
    host.outer_call = false;
    const bool result = operation();
    host.outer_call = true;
    host.SendEvent(event, result ? 1 : 0);
    return result;
}

bool equal_ignoring_case(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string function_name(const char* pattern, const std::string& identifier)
{
    return halvex::format(pattern, identifier.c_str()).substr(0, 255);
}

// Logs the result code error with the first result and the script call stack.
bool result_code_error(LuaScriptHost& host, const ScriptValue& first)
{
    const char code = first.text.empty() ? '?' : first.text[0];
    log_printf("error: RunScript: result code error. %c", code);
    log_printf("%s", first.is_string() ? first.text.c_str() : "(not a string)");
    log_script_call_stack(host);
    ++script_error_count;
    return false;
}

// The script or label of a loop result: nil none, "" the top entry's, else the text.
bool resolve(const ScriptValue& value, const std::string* current, std::string& out, bool& given)
{
    given = false;
    if (value.is_nil()) return true;
    if (!value.is_string()) return false;
    given = true;
    out = value.text.empty() ? (current ? *current : std::string()) : value.text;
    if (value.text.empty() && !current) given = false;
    return true;
}

} // namespace

std::string ScriptPath(const std::string& name)
{
    const char* path = ResourcePath(resource_path_table, 7, name.c_str());
    return path ? path : name;
}

bool LuaScriptHost::Jump(const char* path, const char* label, const char* tag)
{
    if (!LoadScript(path)) {
        log_printf("error%s script is not found. %s[%s]", tag ? tag : "", path ? path : "", label ? label : "");
        log_script_call_stack(*this);
        return false;
    }
    ScriptEntry entry;
    entry.path = path ? path : "";
    entry.file_name = ScriptFileName(entry.path);
    entry.label = label ? label : "";
    entry.identifier = ScriptIdentifier(entry.file_name);
    entry.loop_function = function_name("_%s_loop_", entry.identifier);
    entries.push_back(entry);
    ScriptValueVector arguments;
    arguments.PushString(entry.label);
    const bool result = CallFunction(function_name("_%s_jump_", entry.identifier).c_str(), nullptr, 0, &arguments);
    SendEvent(4, result ? 1 : 0);
    if (outer_call) SendEvent(1, result ? 1 : 0);
    return result;
}

bool ExecScript(const char* path, const char* label)
{
    LuaScriptHost* host = script_host();
    if (!host) return false;
    // The path may name the entry that is about to be popped.
    const std::string target = path ? path : "";
    const std::string at = label ? label : "";
    host->PopEntry();
    return as_outer_call(*host, 0, [&] { return host->Jump(target.c_str(), at.c_str(), ": ExecScript:"); });
}

bool JumpScript(const char* label)
{
    LuaScriptHost* host = script_host();
    if (!host) return false;
    if (host->entries.empty()) {
        log_printf("error: JumpScript: script is not found. [%s]", label ? label : "");
        return false;
    }
    const std::string path = host->entries.back().path;
    const std::string at = label ? label : "";
    return as_outer_call(*host, 2, [&] { return ExecScript(path.c_str(), at.c_str()); });
}

bool RunScript()
{
    LuaScriptHost* host = script_host();
    if (!host || script_error_count != 0) return false;
    halvex::script::fp_precision_guard_t guard;
    bool result = true;
    for (;;) {
        if (host->entries.empty()) return result;
        ScriptValueVector results;
        bool stays = false;
        if (!host->CallLoop(host->entries.back(), results, stays) || script_error_count != 0) {
            ++script_error_count;
            return false;
        }
        if (stays) return true;
        // The loop may have changed the stack through a script function: take the top now.
        if (host->entries.empty()) return true;
        const ScriptEntry top = host->entries.back();
        if (results.size() < 3) {
            log_printf("error: RunScript: result size error. %d", int(results.size()));
            ++script_error_count;
            return false;
        }
        if (results[0].is_nil()) return true;
        if (!results[0].is_string() || results[0].text.empty()) return result_code_error(*host, results[0]);
        std::string script, label;
        bool has_script = false, has_label = false;
        if (!resolve(results[1], &top.file_name, script, has_script) ||
            !resolve(results[2], &top.label, label, has_label))
            return result_code_error(*host, results[0]);
        const std::string path = has_script ? ScriptPath(script) : std::string();
        switch (results[0].text[0]) {
        case 'c': result = host->Jump(has_script ? path.c_str() : nullptr, label.c_str(), ": CallScript:"); break;
        case 'e': result = ExecScript(has_script ? path.c_str() : nullptr, label.c_str()); break;
        case 'j': result = JumpScript(label.c_str()); break;
        case 'r': {
            host->PopEntry();
            if (host->SendEvent(3, 0) == 0) return true;
            if (!host->entries.empty()) {
                const std::string caller_label = host->entries.back().label;
                host->outer_call = false;
                result = JumpScript(caller_label.c_str());
                host->outer_call = true;
            }
            break;
        }
        default: return result_code_error(*host, results[0]);
        }
        if (!result) {
            ++script_error_count;
            return false;
        }
    }
}

bool ExistScriptLabel(const char* script, const char* label)
{
    LuaScriptHost* host = script_host();
    if (!host) return false;
    std::string name;
    if (!script) {
        if (host->entries.empty()) return false;
        name = host->entries.back().identifier;
    } else {
        const auto it = std::find_if(host->entries.begin(), host->entries.end(),
                                     [&](const ScriptEntry& e) { return equal_ignoring_case(e.path, script); });
        if (it != host->entries.end()) {
            name = it->identifier;
        } else {
            if (!host->LoadScript(script)) return false;
            // The script's functions carry its name as a Lua name, as an entry's do.
            name = ScriptIdentifier(ScriptFileName(script));
        }
    }
    ScriptValueVector arguments;
    arguments.PushString(label ? label : "");
    ScriptValueVector results;
    const bool ok = host->CallFunction(function_name("_%s_exist_", name).c_str(), &results, 1, &arguments);
    return ok && !results.empty() && results[0].kind == ScriptValue::boolean && results[0].flag;
}

namespace {
// A null script is the top entry's, copied before anything pops it.
std::string script_or_top(const char* script)
{
    if (script) return script;
    LuaScriptHost* host = script_host();
    return host && !host->entries.empty() ? host->entries.back().path : std::string();
}
} // namespace

int ExecScriptLabel(const char* script, const char* label)
{
    EnsureScriptHost();
    const std::string path = script_or_top(script);
    halvex::script::scenario_services().reset_wheel();
    return ExecScript(path.c_str(), label) ? 1 : 0;
}

int CallScriptLabel(const char* script, const char* label)
{
    EnsureScriptHost();
    const std::string path = script_or_top(script);
    halvex::script::scenario_services().reset_wheel();
    return script_host()->Jump(path.c_str(), label, ": CallScript:") ? 1 : 0;
}

bool RestartScript()
{
    halvex::script::scenario_services().reset_scenario();
    EnsureScriptHost();
    halvex::script::scenario_services().reset_wheel();
    return ExecScript(ScriptPath("start").c_str(), "restart");
}

namespace {
const ScriptEntry* entry_at(int depth)
{
    LuaScriptHost* host = script_host();
    if (!host || depth < 0 || std::size_t(depth) >= host->entries.size()) return nullptr;
    return &host->entries[host->entries.size() - 1 - std::size_t(depth)];
}
} // namespace

const char* ScriptEntryName(int depth)
{
    const ScriptEntry* e = entry_at(depth);
    return e ? e->file_name.c_str() : nullptr;
}

const char* ScriptEntryLabel(int depth)
{
    const ScriptEntry* e = entry_at(depth);
    return e ? e->label.c_str() : nullptr;
}

const char* ScriptEntryNameChecked(int depth)
{
    return script_host() ? ScriptEntryName(depth) : nullptr;
}

const char* TopScriptLabel()
{
    return ScriptEntryLabel(0);
}
