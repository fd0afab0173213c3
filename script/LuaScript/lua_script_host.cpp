#include "script/LuaScript/lua_script_host.h"

#include "base/file.h"
#include "base/format.h"
#include "base/log.h"
#include "base/path.h"
#include "base/seams.h"
#include "base/text.h"
#include "platform/win32/memory.h"
#include "script/LuaScript/bit_library.h"
#include "script/LuaScript/lua_debug.h"
#include "script/bindings/tolua_bindings.h"
#include "script/variables/script_variables.h"

#include <lua.hpp>
#include <memory>

int script_error_count = 0;
bool script_init_has_run = false;

namespace {

constexpr const char* source_name = "script\\LuaScript";
std::unique_ptr<LuaScriptHost> host;

// Frees a LoadFile block on every path out.
struct file_block_t {
    void* data = nullptr;
    DWORD size = 0;
    ~file_block_t()
    {
        if (data) LocalFree(data);
    }
};

// Appends `count` values from `first` up: booleans, numbers and strings by their type,
// anything else as nil.
void collect_results(lua_State* L, int first, int count, ScriptValueVector& results)
{
    results.reserve(results.size() + std::size_t(count));
    for (int index = first; index < first + count; ++index) {
        switch (lua_type(L, index)) {
        case LUA_TBOOLEAN: results.PushBoolean(lua_toboolean(L, index) != 0); break;
        case LUA_TNUMBER: results.PushNumber(lua_tonumber(L, index)); break;
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* text = lua_tolstring(L, index, &length);
            results.PushString(std::string(text, length));
            break;
        }
        default: results.PushNil(); break;
        }
    }
}

// The panic message goes to the log the way "print" writes; Lua then ends the process.
int panic(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    const std::string line = std::string(message ? message : "unknown error") + "\r\n";
    log_write_line(line.c_str());
    return 0;
}

} // namespace

namespace halvex::script {
namespace {
engine_hooks_t* engine = nullptr;
game_globals_t* globals = nullptr;
global_game_data_t* global_data = nullptr;
} // namespace

void set_global_game_data(global_game_data_t* data)
{
    seams::note("set_global_game_data", data);
    global_data = data;
}

void set_engine_hooks(engine_hooks_t* hooks)
{
    seams::note("set_engine_hooks", hooks);
    engine = hooks;
}

void set_game_globals(game_globals_t* game_globals)
{
    seams::note("set_game_globals", game_globals);
    globals = game_globals;
}

void reset_game_data_globals()
{
    if (globals) globals->reset_game_globals();
}
} // namespace halvex::script

LuaScriptHost::~LuaScriptHost()
{
    CloseState();
}

void LuaScriptHost::CloseState()
{
    if (L_) lua_close(L_);
    L_ = nullptr;
    entries.clear();
    loaded_scripts.clear();
}

bool LuaScriptHost::OpenState()
{
    CloseState();
    script_error_count = 0;
    L_ = luaL_newstate();
    if (!L_) return true;
    luaL_openlibs(L_);
    lua_register(L_, "print", halvex::script::lua_print);
    lua_atpanic(L_, panic);
    halvex::script::open_bit_libraries(L_);
    lua_register(L_, "coroutine_resume", halvex::script::lua_coroutine_resume);
    halvex::script::tolua_bindings_open(L_);
    lua_settop(L_, 0);
    hooks = nullptr;
    hook_user = 0;
    outer_call = true;
    return true;
}

bool LuaScriptHost::LoadScript(const char* path)
{
    const std::string name = path ? path : "";
    if (loaded_scripts.count(name)) return true;
    file_block_t file;
    file.data = LoadFile(to_wide(name).c_str(), &file.size);
    if (!file.data || file.size == 0) {
        log_printf("error: LoadScript: script is not found. %s", name.c_str());
        return false;
    }
    if (!L_) return false;
    // Only source text is loaded: Lua does not check compiled chunks, so a crafted one could do
    // as it likes inside the interpreter.
    if (static_cast<const char*>(file.data)[0] == LUA_SIGNATURE[0]) {
        log_printf("error: LoadScript: %s is a compiled chunk, not script text: not loaded", name.c_str());
        return false;
    }
    script_error_count = 0;
    const int top = lua_gettop(L_);
    lua_pushcfunction(L_, halvex::script::traceback_handler);
    const std::string chunk_name = "@" + name;
    int status = luaL_loadbuffer(L_, static_cast<const char*>(file.data), file.size, chunk_name.c_str());
    if (status != 0) {
        ReportScriptError(L_, status, "loading buffer");
        lua_settop(L_, top);
        return false;
    }
    {
        halvex::script::fp_precision_guard_t guard;
        status = lua_pcall(L_, 0, 0, top + 1);
    }
    if (status != 0) {
        ReportScriptError(L_, status, "executing buffer");
        lua_settop(L_, top);
        return false;
    }
    lua_settop(L_, top);
    if (script_error_count != 0) return false;
    loaded_scripts.insert(name);
    return true;
}

bool LuaScriptHost::CallFunction(const char* name, ScriptValueVector* results, int result_count,
                                 const ScriptValueVector* arguments)
{
    script_error_count = 0;
    const std::string context = halvex::format("calling function<%s>", name ? name : "").substr(0, 299);
    if (!L_) {
        log_printf("%s : %s : %s", source_name, context.c_str(), "the function not found.");
        ++script_error_count;
        return false;
    }
    const int h = lua_gettop(L_);
    const int argument_count = arguments ? static_cast<int>(arguments->size()) : 0;
    if (!lua_checkstack(L_, argument_count + 2 + (result_count > 0 ? result_count : 0))) {
        log_printf("%s : %s : %s", source_name, context.c_str(), "stack overflow.");
        ++script_error_count;
        return false;
    }
    lua_pushcfunction(L_, halvex::script::traceback_handler);
    lua_getglobal(L_, name ? name : "");
    if (!lua_isfunction(L_, -1)) {
        log_printf("%s : %s : %s", source_name, context.c_str(), "the function not found.");
        ++script_error_count;
        lua_settop(L_, h);
        return false;
    }
    int status;
    {
        halvex::script::fp_precision_guard_t guard;
        if (arguments) {
            for (const ScriptValue& v : *arguments) {
                switch (v.kind) {
                case ScriptValue::boolean: lua_pushboolean(L_, v.flag); break;
                case ScriptValue::number: lua_pushnumber(L_, v.value); break;
                case ScriptValue::string: lua_pushlstring(L_, v.text.data(), v.text.size()); break;
                default: lua_pushnil(L_); break;
                }
            }
        }
        status = lua_pcall(L_, argument_count, result_count, h + 1);
    }
    if (status != 0) {
        ReportScriptError(L_, status, context.c_str());
        lua_settop(L_, h);
        return false;
    }
    if (results) collect_results(L_, h + 2, result_count, *results);
    lua_settop(L_, h);
    return script_error_count == 0;
}

bool LuaScriptHost::CallLoop(const ScriptEntry& entry, ScriptValueVector& results, bool& stays)
{
    stays = false;
    if (!L_ || !lua_checkstack(L_, 6)) {
        ScriptValueVector arguments;
        arguments.PushString(entry.label);
        return CallFunction(entry.loop_function.c_str(), &results, 3, &arguments); // reports it
    }
    script_error_count = 0;
    const int h = lua_gettop(L_);
    lua_pushcfunction(L_, halvex::script::traceback_handler);
    lua_getglobal(L_, entry.loop_function.c_str());
    if (!lua_isfunction(L_, -1)) {
        lua_settop(L_, h);
        ScriptValueVector arguments;
        arguments.PushString(entry.label);
        return CallFunction(entry.loop_function.c_str(), &results, 3, &arguments); // reports it
    }
    lua_pushlstring(L_, entry.label.data(), entry.label.size());
    int status;
    {
        halvex::script::fp_precision_guard_t guard;
        status = lua_pcall(L_, 1, 3, h + 1);
    }
    if (status != 0) {
        const std::string context = halvex::format("calling function<%s>", entry.loop_function.c_str());
        ReportScriptError(L_, status, context.c_str());
        lua_settop(L_, h);
        return false;
    }
    stays = lua_isnil(L_, h + 2);
    if (!stays) collect_results(L_, h + 2, 3, results);
    lua_settop(L_, h);
    return script_error_count == 0;
}

int LuaScriptHost::SendEvent(int event, int result)
{
    return hooks ? hooks->on_entry(*this, event, result, hook_user) : 1;
}

void LuaScriptHost::PopEntry()
{
    if (entries.empty()) return;
    entries.pop_back();
    SendEvent(5, 0);
}

void ReportScriptError(lua_State* L, int status, const char* context)
{
    const char* kind = "";
    switch (status) {
    case LUA_ERRRUN: kind = "SCRIPT RUNTIME ERROR"; break;
    case LUA_ERRSYNTAX: kind = "SCRIPT SYNTAX ERROR"; break;
    case LUA_ERRMEM: kind = "SCRIPT MEMORY ERROR"; break;
    case LUA_ERRERR + 1: kind = "SCRIPT FILE ERROR"; break; // LUA_ERRFILE
    default: break;
    }
    const char* message = L ? lua_tostring(L, -1) : nullptr;
    std::string text = halvex::format("%s : %s", kind, message ? message : "");
    if (text.size() > 4095) text.resize(4095);
    log_printf("%s : %s : %s", source_name, context ? context : "", text.c_str());
    ++script_error_count;
}

LuaScriptHost* script_host()
{
    return host.get();
}

bool EnsureScriptHost()
{
    if (host) return true;
    host = std::make_unique<LuaScriptHost>();
    host->OpenState();
    auto* hooks = halvex::script::engine;
    host->hooks = hooks;
    host->hook_user = 0;
    if (const char* path = ResourcePath(resource_path_table, 7, "_global")) host->LoadScript(path);
    if (hooks && host->state()) hooks->register_utilities(host->state());
    host->CallFunction("reload", nullptr, 0, nullptr);
    if (!script_init_has_run) {
        host->CallFunction("init", nullptr, 0, nullptr);
        script_init_has_run = true;
    }
    for (const char* name : {"SystemFlag", "CompleteFlag", "MazeClear", "MazeID"})
        RegisterMemoryVarName(name);
    return true;
}

void init_script_engine(bool reset, bool keep_state)
{
    EnsureScriptHost();
    ClearScriptVariables();
    if (auto* data = halvex::script::global_data) data->load_global_game_data();
    lua_State* L = host->state();
    if (L) lua_gc(L, LUA_GCCOLLECT, 0);
    if (reset && !keep_state) halvex::script::reset_game_data_globals();
    ScriptValueVector arguments;
    arguments.PushBoolean(reset);
    host->CallFunction("initialized", nullptr, 0, &arguments);
    if (L) lua_gc(L, LUA_GCCOLLECT, 0);
}

void DestroyScriptHost()
{
    host.reset();
    ClearScriptVariables();
}
