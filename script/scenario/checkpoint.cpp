#include "script/scenario/checkpoint.h"

#include "app/hooks.h"
#include "app/main_window.h"
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "platform/window/window.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/replay.h"
#include "script/LuaScript/scenario_services.h"
#include "script/LuaScript/script_flow.h"
#include "script/bindings/tolua_bindings.h"
#include "script/functions/function_index.h"
#include "script/scenario/choice_log.h"
#include "script/scenario/scenario_state.h"
#include "script/variables/script_variables.h"

#include <lua.hpp>
#include <utility>

namespace halvex::script {
namespace {

constexpr std::uint8_t magic[4] = {'H', 'V', 'C', 'P'};
constexpr std::uint32_t version = 1;
constexpr std::size_t caption_limit = 63;
constexpr int last_slot = 110;

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

void put_bytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes)
{
    put_u32(out, std::uint32_t(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void put_text(std::vector<std::uint8_t>& out, const std::string& text)
{
    put_bytes(out, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Reads fields front to back; every length is checked against the bytes left.
struct reader_t {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    bool ok = true;

    std::uint32_t u32()
    {
        if (!ok || bytes.size() - at < 4) return ok = false, 0;
        const std::uint8_t* p = bytes.data() + at;
        at += 4;
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    }
    std::vector<std::uint8_t> block()
    {
        const std::uint32_t n = u32();
        if (!ok || bytes.size() - at < n) return ok = false, std::vector<std::uint8_t>();
        std::vector<std::uint8_t> out(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + n));
        at += n;
        return out;
    }
    std::string text()
    {
        const auto b = block();
        return std::string(b.begin(), b.end());
    }
};

const wchar_t* slot_path(int slot)
{
    return ResourcePathW(user_path_table, 1, slot);
}

// The sequence of a readable save in the slot, or none.
bool slot_sequence(int slot, std::uint32_t& sequence)
{
    const wchar_t* path = slot_path(slot);
    if (!path || !FileExistsWide(path)) return false;
    const file_buffer_t file = load_file(path, 12);
    reader_t r{{file.data(), file.size()}};
    const bool ours = file.size() >= 12 && std::equal(magic, magic + 4, file.data());
    r.at = 4;
    const std::uint32_t v = r.u32();
    sequence = r.u32();
    return ours && r.ok && v == version;
}

void make_parent_folder(const std::wstring& path)
{
    const auto cut = path.find_last_of(L"\\/");
    if (cut != std::wstring::npos) create_folders(path.substr(0, cut));
}

} // namespace

game_records_io_t& game_records_io()
{
    static game_records_io_t io;
    return io;
}

std::vector<std::uint8_t> WriteCheckpoint(const checkpoint_t& c)
{
    std::vector<std::uint8_t> out(magic, magic + 4);
    put_u32(out, version);
    put_u32(out, c.sequence);
    put_u32(out, std::uint32_t(c.pages));
    put_text(out, c.caption);
    put_text(out, c.script);
    put_text(out, c.label);
    put_bytes(out, c.variables);
    put_bytes(out, c.records);
    return out;
}

bool ReadCheckpoint(std::span<const std::uint8_t> bytes, checkpoint_t& out, const char* what)
{
    reader_t r{bytes};
    checkpoint_t c;
    const bool ours = bytes.size() >= 4 && std::equal(magic, magic + 4, bytes.data());
    r.at = 4;
    const std::uint32_t v = r.u32();
    c.sequence = r.u32();
    c.pages = std::int32_t(r.u32());
    c.caption = r.text();
    c.script = r.text();
    c.label = r.text();
    c.variables = r.block();
    c.records = r.block();
    if (!ours || v != version || !r.ok || r.at != bytes.size() || c.pages < 0 || c.script.empty()) {
        log_printf("error: %s is not a readable checkpoint save (damaged at byte %zu)", what, r.at);
        return false;
    }
    out = std::move(c);
    return true;
}

int find_last_auto_slot()
{
    int newest = -1;
    std::uint32_t best = 0;
    for (int slot = first_auto_slot; slot < first_auto_slot + auto_slot_count; ++slot) {
        std::uint32_t sequence = 0;
        if (slot_sequence(slot, sequence) && (newest < 0 || sequence > best)) newest = slot, best = sequence;
    }
    return newest;
}

int SaveCheckpoint(const char* caption, const char* label)
{
    const char* script = ScriptEntryName(0);
    LuaScriptHost* host = script_host();
    if (!host || !script || host->entries.empty()) {
        log_printf("error: SaveCheckpoint: no script is running");
        return -1;
    }
    checkpoint_t c;
    const int last = find_last_auto_slot();
    std::uint32_t sequence = 0;
    if (last >= 0) slot_sequence(last, sequence);
    const int slot = last < 0 ? first_auto_slot : first_auto_slot + (last - first_auto_slot + 1) % auto_slot_count;
    c.sequence = sequence + 1;
    c.pages = page_counter;
    c.caption = std::string(caption ? caption : "").substr(0, caption_limit);
    c.script = host->entries.back().path;
    c.label = label && *label ? label : host->entries.back().label;
    c.variables = WriteScriptVariables(script_variables());
    if (auto& save = game_records_io().save; save && !save(c.records)) {
        log_printf("error: SaveCheckpoint: the game records could not be written; slot %d is left as it was", slot);
        return -1;
    }
    const wchar_t* path = slot_path(slot);
    if (!path) return -1;
    make_parent_folder(path);
    const auto bytes = WriteCheckpoint(c);
    if (!SaveBuffer(path, bytes.data(), DWORD(bytes.size()))) {
        log_printf("error: SaveCheckpoint: slot %d could not be written", slot);
        return -1;
    }
    return slot;
}

namespace {
int pending_load = -1;
std::string loaded_label;
} // namespace

const std::string& loaded_save_label()
{
    return loaded_label;
}

void RequestGameLoad(int slot)
{
    pending_load = slot;
}

int requested_game_load()
{
    return pending_load;
}

bool PerformRequestedLoad()
{
    const int slot = std::exchange(pending_load, -1);
    return slot >= 0 && LoadGameData(slot);
}

bool LoadGameData(int slot)
{
    const wchar_t* path = slot < 0 || slot > last_slot ? nullptr : slot_path(slot);
    if (!path || !FileExistsWide(path)) {
        log_printf("error: LoadGameData: slot %d holds no save", slot);
        return false;
    }
    const file_buffer_t file = load_file(path);
    const std::string what = "save slot " + std::to_string(slot);
    checkpoint_t c;
    if (!ReadCheckpoint({file.data(), file.size()}, c, what.c_str())) return false;
    script_variable_map_t variables;
    if (!ReadScriptVariables(variables, c.variables)) {
        log_printf("error: LoadGameData: the variables of slot %d are damaged", slot);
        return false;
    }
    // As a restart does: the scenario, its entries and the game globals go; then the saved
    // records, variables and entry come back.
    scenario_services().reset_scenario();
    if (auto& load = game_records_io().load; load && !c.records.empty() && !load(c.records)) {
        log_printf("error: LoadGameData: the game records of slot %d are damaged", slot);
        return false;
    }
    script_variables() = std::move(variables);
    page_counter = c.pages;
    loaded_label = c.label;
    scenario_services().reset_wheel();
    if (!ExecScript(c.script.c_str(), c.label.c_str())) return false;
    return ReplayToSavePoint();
}

namespace {

int save_point(lua_State* L)
{
    check_arguments(L, "_save", {arg_kind::text, arg_kind::text, arg_kind::boolean});
    if (replay_state().active) return 0;
    LuaScriptHost* host = script_host();
    const std::size_t depth = host ? host->entries.size() : 0;
    if (depth > 1) {
        log_printf("Save: warning. save nest(%d) \"%s\" [%s]", int(depth), ScriptEntryName(0), ScriptEntryLabel(0));
        log_printf("                     caller \"%s\" [%s]", ScriptEntryName(1), ScriptEntryLabel(1));
        return 0;
    }
    std::string caption = arg_text(L, 1) ? arg_text(L, 1) : "";
    if (!caption.empty() && caption[0] == '*') caption.erase(0, 1);
    const char* label = arg_text(L, 2);
    // A load replays from here: the choices made before it are not asked again.
    choice_log() = {};
    page_counter = 0;
    if (scenario().flags[SaveEnable]) SaveCheckpoint(caption.c_str(), label);
    return 0;
}

// The main window's save (40400 + slot) or load (40200 + slot) command, posted so that it runs
// after the current script call; a slot outside 0-110 posts command 0. The high word tells
// the mode: 0x7F01 below 0, 0x7F00 above.
void post_slot_command(std::uint32_t base, std::int32_t slot, std::int32_t mode)
{
    const std::uint32_t command = slot >= 0 && slot <= last_slot ? base + std::uint32_t(slot) : 0;
    const std::uint32_t high = mode < 0 ? 0x7F01 : mode == 0 ? 0 : 0x7F00;
    if (app::main_window) PostMessageA(app::main_window, WM_COMMAND, WPARAM(command) | WPARAM(high) << 16, 0);
}

int load_game_file(lua_State* L)
{
    check_arguments(L, "_LoadGameFile", {arg_kind::as_int, arg_kind::as_int});
    std::int32_t slot = arg_int(L, 1);
    if (slot == -1) slot = find_last_auto_slot();
    post_slot_command(40200, slot, arg_int(L, 2));
    return 0;
}

int save_game_file(lua_State* L)
{
    check_arguments(L, "_SaveGameFile", {arg_kind::as_int, arg_kind::as_int});
    post_slot_command(40400, arg_int(L, 1), arg_int(L, 2));
    return 0;
}

// Deferred to the scenario process's next safe point: loading here would replace the Lua state
// and the script entries while this call still runs on them.
int load_game_data(lua_State* L)
{
    check_arguments(L, "_LoadGameData", {arg_kind::as_int, arg_kind::boolean});
    std::int32_t slot = arg_int(L, 1);
    if (slot < 0) slot = find_last_auto_slot();
    if (slot < 0 || slot > last_slot) {
        log_printf("_LoadGameData: no save to load (slot %d)", slot);
        return 0;
    }
    // A load replayed up to its save point must not start another one.
    if (replay_state().active) return 0;
    RequestGameLoad(slot);
    return 0;
}

} // namespace

void install_checkpoint_functions()
{
    set_script_function("_save", save_point);
    set_script_function("_LoadGameFile", load_game_file);
    set_script_function("_LoadGameData", load_game_data);
    set_script_function("_SaveGameFile", save_game_file);
    // The main window's load commands reach the checkpoint load unless a save menu takes them.
    auto& command = app::window_hooks().save_load_menu_command;
    if (!command)
        command = [](int id, int, int) {
            if (id >= 40200 && id <= 40200 + last_slot) LoadGameData(id - 40200);
        };
}

} // namespace halvex::script
