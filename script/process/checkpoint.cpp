#include "script/process/checkpoint.h"

#include "app/main_window.h"
#include "base/log.h"
#include "base/seams.h"
#include "platform/window/window.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/replay.h"
#include "script/LuaScript/script_flow.h"
#include "script/bindings/function_index.h"
#include "script/bindings/tolua_bindings.h"
#include "script/scenario/choice_log.h"
#include "script/scenario/scenario_state.h"

#include <utility>

namespace halvex::script {
namespace {

constexpr int last_slot = 110;

saves_t* save_data = nullptr;

struct requested_load_t {
    bool pending = false;
    int slot = 0;
    bool notify = false;
};
requested_load_t requested;
std::string loaded_label;
// A save point without a label of its own records its page count; so does a game that has
// not passed one yet.
bool unlabelled_save_point = true;

} // namespace

void set_saves(saves_t* saves)
{
    seams::note("set_saves", saves);
    save_data = saves;
}

saves_t* installed_saves()
{
    return save_data;
}

bool& save_point_label_mark()
{
    return unlabelled_save_point;
}

std::string& loaded_save_label()
{
    return loaded_label;
}

void reset_checkpoint_state()
{
    unlabelled_save_point = true;
    loaded_label.clear();
    if (save_data) save_data->forget_checkpoints();
}

void RequestGameLoad(int slot, bool notify)
{
    requested = {true, slot, notify};
}

bool game_load_requested()
{
    return requested.pending;
}

int requested_game_load()
{
    return requested.slot;
}

void forget_requested_load()
{
    requested = {};
}

bool PerformRequestedLoad()
{
    const requested_load_t load = std::exchange(requested, {});
    if (!load.pending || !save_data) return false;
    if (load.slot == newest_auto_request) return save_data->load_newest_auto_save("_LoadGameData", load.notify) >= 0;
    return save_data->load_slot(load.slot, load.notify) == 0;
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
    if (caption.size() > 63) caption.resize(63);
    const char* label = arg_text(L, 2);
    // A load replays from here: the choices made before it are not asked again.
    choice_log() = {};
    page_counter = 0;
    save_point_label_mark() = !label || !*label;
    if (scenario().flags[SaveEnable] && save_data)
        save_data->save_checkpoint(caption.c_str(), label && *label ? label : nullptr, arg_boolean(L, 3));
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
    if (slot == -1) slot = save_data ? save_data->newest_auto_slot() : -1;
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
    const std::int32_t slot = arg_int(L, 1);
    if (slot > last_slot) {
        log_printf("_LoadGameData: no save to load (slot %d)", slot);
        return 0;
    }
    RequestGameLoad(slot < 0 ? newest_auto_request : slot, arg_boolean(L, 2));
    return 0;
}

} // namespace

void install_checkpoint_functions()
{
    set_script_function("_save", save_point);
    set_script_function("_LoadGameFile", load_game_file);
    set_script_function("_LoadGameData", load_game_data);
    set_script_function("_SaveGameFile", save_game_file);
}

} // namespace halvex::script
