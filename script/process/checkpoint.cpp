#include "script/process/checkpoint.h"

#include "app/hooks.h"
#include "app/main_window.h"
#include "base/ascii.h"
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "base/seams.h"
#include "platform/window/window.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/replay.h"
#include "script/LuaScript/scenario_services.h"
#include "script/LuaScript/script_flow.h"
#include "script/bindings/function_index.h"
#include "script/bindings/tolua_bindings.h"
#include "script/scenario/choice_log.h"
#include "script/scenario/scenario_state.h"
#include "script/variables/script_variables.h"

#include <algorithm>
#include <lua.hpp>
#include <string_view>
#include <utility>

namespace halvex::script {
namespace {

constexpr std::size_t caption_limit = 63;
constexpr int last_slot = 110;

const wchar_t* save_slot_path(int slot)
{
    return ResourcePathW(user_path_table, 1, slot);
}

void make_parent_folder(const std::wstring& path)
{
    const auto cut = path.find_last_of(L"\\/");
    if (cut != std::wstring::npos) create_folders(path.substr(0, cut));
}

bool same_ascii(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

// The parts of a path between its separators.
std::vector<std::string_view> path_parts(std::string_view path)
{
    std::vector<std::string_view> parts;
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t end = std::min(path.find_first_of("\\/", at), path.size());
        parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// The name a save stores for a script path: relative to the data folder, as the archives
// name the file, so that another install or data folder finds it too.
std::string stored_script_name(const std::string& path)
{
    return std::string(paths::relative_to_program(std::string_view(path)));
}

// The full path in this data folder of the script a save names. Saves of earlier builds hold
// the absolute path of the install that wrote them; from its "script" folder on it is the
// name the archives know. A name outside the script folder is refused: a save does not
// choose what runs.
bool resolve_saved_script(const std::string& stored, int slot, std::string& path)
{
    std::string name = stored_script_name(stored);
    if (paths::is_absolute(name)) {
        const auto parts = path_parts(name);
        auto folder =
            std::find_if(parts.rbegin(), parts.rend(), [](std::string_view p) { return same_ascii(p, "script"); });
        if (folder == parts.rend()) {
            log_printf("error: LoadGameData: slot %d names its script \"%s\" outside any script folder", slot,
                       stored.c_str());
            return false;
        }
        std::string relative = "script";
        for (auto part = folder.base(); part != parts.end(); ++part)
            relative.append("\\").append(*part);
        name = std::move(relative);
        log_printf("LoadGameData: warning: slot %d names its script by the folder of the install that wrote it "
                   "(\"%s\"); it is taken as \"%s\" of this data folder",
                   slot, stored.c_str(), name.c_str());
    }
    const auto parts = path_parts(name);
    const bool inside = parts.size() >= 2 && same_ascii(parts.front(), "script") &&
                        std::none_of(parts.begin(), parts.end(), [](std::string_view p) { return p == ".."; });
    if (!inside) {
        log_printf("error: LoadGameData: slot %d names the script \"%s\", which is not in the script folder", slot,
                   stored.c_str());
        return false;
    }
    const char* full = ResourcePath(resource_path_table, resource_kind::file, name.c_str());
    if (!full || !FileExists(full)) {
        log_printf("error: LoadGameData: slot %d resumes the script \"%s\", which this data folder does not hold", slot,
                   name.c_str());
        return false;
    }
    path = full;
    return true;
}

checkpoint_t& kept_checkpoint()
{
    static checkpoint_t c;
    return c;
}

game_records_io_t* records_io = nullptr;

} // namespace

void set_game_records_io(game_records_io_t* io)
{
    seams::note("set_game_records_io", io);
    records_io = io;
}

bool write_game_records(std::vector<std::uint8_t>& out)
{
    return !records_io || records_io->save(out);
}

bool read_game_records(std::span<const std::uint8_t> bytes)
{
    return !records_io || bytes.empty() || records_io->load(bytes);
}

int find_last_auto_slot()
{
    const auto ring = scan_auto_ring();
    const ring_slot_t* newest = newest_intact(ring);
    return newest ? newest->slot : -1;
}

int newest_auto_slot_for_load(const char* caller)
{
    const auto ring = scan_auto_ring();
    const ring_slot_t* newest = newest_intact(ring);
    for (const ring_slot_t& s : ring) {
        if (!s.present || s.intact || (newest && s.written < newest->written)) continue;
        if (newest)
            log_printf("%s: warning: the newest automatic save, slot %d, is damaged; loading slot %d, the newest "
                       "intact one",
                       caller, s.slot, newest->slot);
        else
            log_printf("%s: warning: automatic save slot %d is damaged, and no other is intact", caller, s.slot);
    }
    return newest ? newest->slot : -1;
}

const checkpoint_t& last_checkpoint()
{
    return kept_checkpoint();
}

bool& save_point_label_mark()
{
    static bool unlabelled = false;
    return unlabelled;
}

int SaveCheckpoint(const char* caption, const char* label, bool write)
{
    const char* script = ScriptEntryName(0);
    LuaScriptHost* host = script_host();
    if (!host || !script || host->entries.empty()) {
        log_printf("error: SaveCheckpoint: no script is running");
        return -1;
    }
    checkpoint_t c;
    c.pages = page_counter;
    c.caption = std::string(caption ? caption : "").substr(0, caption_limit);
    c.script = stored_script_name(host->entries.back().path);
    c.label = label && *label ? label : host->entries.back().label;
    c.variables = WriteScriptVariables(script_variables());
    if (!write_game_records(c.records)) {
        log_printf("error: SaveCheckpoint: the game records could not be written; no checkpoint was taken");
        return -1;
    }
    if (!write) {
        kept_checkpoint() = std::move(c);
        return -1;
    }
    // A damaged slot takes no part: its sequence cannot be trusted, and the slot after the
    // newest intact one is where the next save goes even when a damaged save lies there.
    const auto ring = scan_auto_ring();
    const ring_slot_t* newest = newest_intact(ring);
    const int slot =
        newest ? first_auto_slot + (newest->slot - first_auto_slot + 1) % auto_slot_count : first_auto_slot;
    std::uint32_t sequence = 0;
    for (const ring_slot_t& s : ring)
        if (s.intact) sequence = std::max(sequence, s.sequence);
    c.sequence = sequence + 1;
    kept_checkpoint() = c;
    const wchar_t* path = save_slot_path(slot);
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

std::string& loaded_save_label()
{
    return loaded_label;
}

void reset_checkpoint_state()
{
    kept_checkpoint() = {};
    save_point_label_mark() = false;
    loaded_label.clear();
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
    const wchar_t* path = slot < 0 || slot > last_slot ? nullptr : save_slot_path(slot);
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
    std::string script;
    if (!resolve_saved_script(c.script, slot, script)) return false;
    if (records_io && !c.records.empty() && !records_io->check(c.records)) {
        log_printf("error: LoadGameData: the game records of slot %d are damaged", slot);
        return false;
    }
    // Everything is read: only now does the running game go, as a restart would take it (the
    // scenario, its entries and the game globals), and the saved one come back.
    scenario_services().reset_scenario();
    if (!read_game_records(c.records)) {
        log_printf("error: LoadGameData: the game records of slot %d could not be restored", slot);
        return false;
    }
    script_variables() = std::move(variables);
    page_counter = c.pages;
    loaded_label = c.label;
    scenario_services().reset_wheel();
    if (!ExecScript(script.c_str(), c.label.c_str())) return false;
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
    save_point_label_mark() = !label || !*label;
    if (scenario().flags[SaveEnable]) SaveCheckpoint(caption.c_str(), label, arg_boolean(L, 3));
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
    if (slot == -1) slot = newest_auto_slot_for_load("_LoadGameFile");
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
    // A load replayed up to its save point must not start another one.
    if (replay_state().active) return 0;
    std::int32_t slot = arg_int(L, 1);
    if (slot < 0) slot = newest_auto_slot_for_load("_LoadGameData");
    if (slot < 0 || slot > last_slot) {
        log_printf("_LoadGameData: no save to load (slot %d)", slot);
        return 0;
    }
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
