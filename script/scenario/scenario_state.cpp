#include "script/scenario/scenario_state.h"

#include "app/hooks.h"
#include "app/settings.h"
#include "app/window_services.h"
#include "base/clock.h"
#include "base/log.h"
#include "base/seams.h"
#include "script/message/message_bank.h"
#include "script/message/message_log.h"

namespace halvex::script {

namespace {

const char* const flag_names[system_flag_count] = {"LoadEnable",
                                                   "SaveEnable",
                                                   "RestartEnable",
                                                   "MsgAutoMode",
                                                   "DisableSkip",
                                                   "DisableLog",
                                                   "DisableRecord",
                                                   "DisableSystemMenu",
                                                   "DisableInput",
                                                   "",
                                                   "",
                                                   "DisableSavePoint",
                                                   "DisableSelSkip",
                                                   "SSUploadEnable",
                                                   "MsgSkipFlag",
                                                   "",
                                                   "SkipRender",
                                                   "MsgUpper",
                                                   "FaceRight",
                                                   "MultiMsg",
                                                   "CancelLoadSkip",
                                                   "EnableRealtimeScene",
                                                   "StrictWaitSkipped",
                                                   "MsgSkipMode",
                                                   "DisableCtrlSkip",
                                                   "ThumbnailMosaic"};

bool valid(int number)
{
    return number >= 0 && number < system_flag_count;
}

scenario_clock_t* clock_source = nullptr;
scenario_hooks_t* neighbours = nullptr;

void refresh_effective_skip(scenario_state_t& s)
{
    s.flags[MsgSkipFlag] = s.flags[MsgSkipMode] && !s.flags[DisableSkip] && !s.flags[DisableInput];
}

} // namespace

const char* system_flag_name(int number)
{
    return valid(number) ? flag_names[number] : "";
}

double scenario_now()
{
    return clock_source ? clock_source->now() : now_seconds();
}

void set_scenario_clock(scenario_clock_t* clock)
{
    seams::note("set_scenario_clock", clock);
    clock_source = clock;
}

scenario_state_t& scenario()
{
    static scenario_state_t state;
    return state;
}

void set_scenario_hooks(scenario_hooks_t* hooks)
{
    seams::note("set_scenario_hooks", hooks);
    neighbours = hooks;
}

bool classic_menus_idle()
{
    return neighbours ? neighbours->menus_idle() : true;
}

bool system_menu_open()
{
    return neighbours && neighbours->system_menu_active();
}

bool dungeon_visible()
{
    return neighbours && neighbours->dungeon_visible();
}

bool open_message_box(const std::vector<message_box_line_t>& lines, int line_height, int style, DWORD menu_flags)
{
    return neighbours && neighbours->message_box(lines, line_height, style, menu_flags);
}

std::vector<std::string> save_header_lines()
{
    return neighbours ? neighbours->save_header_lines() : std::vector<std::string>();
}

bool scenario_voices_playing()
{
    return neighbours && neighbours->voices_playing();
}

void stop_scenario_voices()
{
    if (neighbours) neighbours->stop_all_voices();
}

bool can_open_system_menu()
{
    return neighbours && neighbours->can_open_system_menu();
}

bool toggle_system_menu()
{
    return neighbours && neighbours->toggle_system_menu();
}

bool quick_save_exists()
{
    return neighbours && neighbours->quick_save_exists();
}

bool advance_effects_on()
{
    return app::shell_settings().AdvEffectEnable != 0;
}

void play_interface_sound(const char* name)
{
    if (neighbours) {
        neighbours->play_sound_effect(name);
    } else {
        app::window_sound().play_sound_effect(name);
    }
}

int current_bank_index()
{
    return scenario().flags[MsgUpper] ? 1 : 0;
}

bool skip_in_effect()
{
    return scenario().flags[MsgSkipFlag] != 0;
}

bool ScriptCmdSetSystemFlag(int number, BYTE value)
{
    if (!valid(number) || number == DisableSystemMenu || number == ReadOnlyFlag15 || number == StrictWaitSkipped)
        return false;
    auto& s = scenario();
    auto& settings = app::shell_settings();
    const std::int32_t v = value ? 1 : 0;
    switch (number) {
    case AdvEffectFlag: {
        const bool old = settings.AdvEffectEnable == 1;
        settings.AdvEffectEnable = DWORD(v);
        return old;
    }
    case MovieSkipFlag: {
        const bool old = settings.MovieSkip == 1;
        settings.MovieSkip = DWORD(v);
        return old;
    }
    case MsgSkipFlag:
    case MsgSkipMode:
        if ((s.flags[number] != 0) != (v != 0)) ToggleSkipMode();
        return false;
    case DisableLog: {
        auto& log = GetMessageLog();
        if (s.flags[DisableLog] && log.IsViewOpen()) log.view_open = false;
        break;
    }
    default: break;
    }
    const bool old = s.flags[number] == 1;
    const std::int32_t before = s.flags[number];
    s.flags[number] = v;
    if (number == DisableSkip && v) s.flags[MsgSkipMode] = 0;
    if (number == DisableInput && v) {
        s.flags[MsgAutoMode] = 0;
        s.flags[MsgSkipMode] = 0;
    }
    if (number == DisableSkip || number == DisableInput) refresh_effective_skip(s);
    if (number == MultiMsg && before != v) ResetMessageBanks();
    // The real-time layer clock counts from the moment it is turned on.
    if (number == EnableRealtimeScene && v && !before) s.realtime_last = scenario_now();
    return old;
}

bool ScriptCmdGetSystemFlag(int number)
{
    if (!valid(number)) return false;
    auto& settings = app::shell_settings();
    if (number == AdvEffectFlag) return settings.AdvEffectEnable == 1;
    if (number == MovieSkipFlag) return settings.MovieSkip == 1;
    if (number == StrictWaitSkipped) return scenario().strict_state == -1;
    return scenario().flags[number] == 1;
}

void ToggleSkipMode()
{
    auto& s = scenario();
    const bool was_on = s.flags[MsgSkipMode] != 0;
    const bool seen_ok = app::shell_settings().MsgSkipUnseen || !s.page_unread;
    s.flags[MsgSkipMode] = !was_on && classic_menus_idle() && seen_ok;
    s.flags[MsgAutoMode] = 0;
    refresh_effective_skip(s);
    RefreshMessageButtonStates();
}

void ToggleAutoMode()
{
    auto& s = scenario();
    const bool was_on = s.flags[MsgAutoMode] != 0;
    s.flags[MsgAutoMode] = !was_on && classic_menus_idle();
    if (!s.flags[MsgAutoMode]) {
        if (was_on) {
            s.page_click_wait = s.saved_click_wait;
            if (s.auto_wait_in_use) s.wait_ms = 0;
            s.auto_wait_in_use = 0;
        }
    }
    s.flags[MsgSkipMode] = 0;
    refresh_effective_skip(s);
    auto& log = GetMessageLog();
    if (log.IsViewOpen() && s.flags[MsgAutoMode]) log.view_open = false;
    RefreshMessageButtonStates();
}

} // namespace halvex::script
