// The scenario side behind the script host: the scenario process as the entry hook, the
// services that the flow and the replay ask for, and the message functions.
#include "app/hooks.h"
#include "app/settings.h"
#include "app/window_services.h"
#include "base/log.h"
#include "base/seams.h"
#include "graphics/input/di_application.h"
#include "menu/classic/menu.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/scenario_services.h"
#include "script/LuaScript/script_flow.h"
#include "script/backlog/backlog_view.h"
#include "script/bindings/message_bindings.h"
#include "script/bindings/tolua_bindings.h"
#include "script/message/message_bank.h"
#include "script/message/message_log.h"
#include "script/message/message_window.h"
#include "script/process/checkpoint.h"
#include "script/process/page_commands.h"
#include "script/process/script_process.h"
#include "script/scenario/scenario_state.h"
#include "script/select/select_menu.h"
#include "script/stage/back_voice.h"
#include "script/stage/layer_actions.h"
#include "script/stage/stage_bindings.h"
#include "script/stage/stage_sound.h"
#include "script/utility/script_utilities.h"
#include "sound/device.h"

#include <algorithm>

namespace halvex::script {

namespace {

class message_window_services_t : public scenario_services_t {
public:
    void reset_wheel() override { scenario().wheel_accumulator = 0; }
    void reset_scenario() override { ResetScenario(true); }
    bool waiting_on_shown_page() override { return scenario().page_click_wait && current_bank().state == 2; }
    void end_page_wait() override
    {
        auto& s = scenario();
        s.page_click_wait = 0;
        s.wait_ms = 0;
        s.strict_deadline = 0.0;
        if (s.strict_state) s.strict_state = -1;
        // Two banks take turns: the page of the other one goes, the window stays up.
        if (s.flags[MultiMsg]) {
            message_bank(1 - current_bank_index()).line_count = -1;
        } else {
            current_bank().line_count = -1;
            HideMessageWindow(true);
        }
        if (app::shell_settings().VoiceSkip && VoicesPlaying()) StopAllVoices();
    }
    void clear_auto_and_skip() override
    {
        auto& s = scenario();
        s.flags[MsgAutoMode] = s.flags[MsgSkipMode] = s.flags[MsgSkipFlag] = 0;
    }
    int current_bank_lines() override { return current_bank().line_count; }
    void commit_page(bool record) override
    {
        auto& flag = scenario().flags[DisableRecord];
        const std::int32_t saved = flag;
        if (!record) flag = 1;
        GetMessageLog().Commit();
        flag = saved;
    }
    void show_message_window_now() override { ShowMessageWindowNow(); }
    void advance_layers(double seconds) override { AdvanceLayers(seconds); }
    void play_music(int number, bool loop, int volume) override
    {
        // The replay's deferred request already stands in "MusicNo": it must play all the same.
        RequestMusicRestart();
        PlayMusic(number, loop ? 1 : 0, volume);
    }
    void stop_music() override { StopMusic(); }
    int master_volume() override { return AllSoundsValue(); }
    void set_master_volume(int volume) override { SetAllSoundsValue(volume); }
    void restart_sound_effects() override
    {
        RestartLoopingSounds();
        ResumeBackVoices();
    }
};

// The box of _Message: a classic menu of its lines that gives the focus back when it closes.
struct message_box_t : CMenu {
    CMenu* previous = nullptr;

    static int events(CMenu* menu, int message, std::intptr_t argument, std::intptr_t)
    {
        if (message == 20) {
            // The box is gone: a wheel turned at it must not also advance the page, and the
            // key which closed it is old once the devices are read again.
            scenario().wheel_accumulator = 0;
            DI_PollInput();
            return 0;
        }
        const bool closes = message == 1 || message == 2 || (message == 13 && argument > 0) ||
                            (message == 10 && argument == menu->row_count() - 1);
        // The box stays while the backlog is open or the script waits.
        const auto& s = scenario();
        if (!closes || GetMessageLog().IsViewOpen() || s.wait_ms != 0 || s.strict_deadline != 0.0) return 0;
        auto* box = static_cast<message_box_t*>(menu);
        CMenu* previous = box->previous;
        delete box;
        const auto& menus = menu_list();
        if (std::find(menus.begin(), menus.end(), previous) != menus.end()) previous->SetFocus();
        return 1;
    }

    static bool open(const std::vector<message_box_line_t>& lines, int line_height, int style, DWORD menu_flags)
    {
        CMenu* previous = focused_menu();
        auto* box = new message_box_t();
        box->previous = previous;
        if (!CMenu::Open(box, CMenu::centred, line_height, events, 0, DWORD(style) | menu_flags)) return false;
        for (const auto& line : lines) {
            CMenuItem item;
            item.flags = line.style;
            item.text = line.text.c_str();
            item.colour = line.colour;
            box->AddItem(item);
        }
        box->SetFocus();
        return true;
    }
};

class scenario_engine_hooks_t final : public engine_hooks_t {
public:
    int on_entry(LuaScriptHost& host, int event, int result, std::uintptr_t user) override
    {
        return scenario_entry_hook(host, event, result, user);
    }
    void register_utilities(lua_State* L) override { bind_to_global_for_lua(L); }
};

} // namespace

// A focused menu (a choice, a message box) holds the script until it is hidden or gone.
namespace {

class absent_layer_t final : public system_menu_layer_t {
public:
    bool active() override { return false; }
    bool can_open_system_menu() override { return false; }
    bool toggle_system_menu() override { return false; }
};
absent_layer_t absent_layer;
seams::slot_t<system_menu_layer_t> menu_layer{absent_layer};

} // namespace

void set_system_menu_layer(system_menu_layer_t* layer)
{
    menu_layer.install("set_system_menu_layer", layer);
}

bool scenario_neighbours_t::system_menu_active()
{
    return menu_layer->active();
}

bool scenario_neighbours_t::can_open_system_menu()
{
    return menu_layer->can_open_system_menu();
}

bool scenario_neighbours_t::toggle_system_menu()
{
    return menu_layer->toggle_system_menu();
}

bool scenario_neighbours_t::menus_idle()
{
    return !focused_menu() || AllMenusHidden() != 0;
}

bool scenario_neighbours_t::message_box(const std::vector<message_box_line_t>& lines, int line_height, int style,
                                        DWORD menu_flags)
{
    return message_box_t::open(lines, line_height, style, menu_flags);
}

bool scenario_neighbours_t::voices_playing()
{
    return VoicesPlaying();
}

void scenario_neighbours_t::stop_all_voices()
{
    StopAllVoices();
}

void scenario_neighbours_t::play_sound_effect(const char* name)
{
    app::window_sound().play_sound_effect(name);
}

std::vector<std::string> scenario_neighbours_t::save_header_lines()
{
    saves_t* saves = installed_saves();
    return saves ? saves->save_header_lines() : std::vector<std::string>{};
}

// Quick save and quick load use slot 0.
bool scenario_neighbours_t::quick_save_exists()
{
    saves_t* saves = installed_saves();
    return saves && saves->slot_used(0);
}

namespace {

class scenario_window_t final : public app::window_script_t {
public:
    // The window's command 41036, which the camp's leave posts when no script takes the camp's
    // end: the posted message arrives once the posting callback and its frame are done, so the
    // scripts restart with nothing of the camp's call still on the stack. It does not ask.
    void restart_script() override
    {
        if (RestartScript()) return;
        log_write_line(("vellory: error: the scripts could not restart: the start script \"" + ScriptPath("start") +
                        "\" is missing or damaged (see the lines above).\r\n")
                           .c_str());
    }
    bool toggle_backlog() override { return ToggleBacklog(); }
    void text_input_dialog(LPARAM record) override { OpenTextInputBox(record); }
    void set_system_flag(int flag, int value) override
    {
        if (flag >= 0 && flag < system_flag_count) scenario().flags[flag] = value;
    }
};

} // namespace

void install_scenario()
{
    static message_window_services_t services;
    static scenario_engine_hooks_t engine;
    set_engine_hooks(&engine);
    static scenario_window_t window;
    app::set_window_script(&window);
    static scenario_neighbours_t neighbours;
    set_scenario_services(&services);
    set_scenario_hooks(&neighbours);
    add_binding_family(message_binding_family);
    add_binding_family(stage_binding_family);
    add_binding_family(select_binding_family);
    auto& s = scenario();
    s.flags[LoadEnable] = s.flags[SaveEnable] = s.flags[RestartEnable] = 1;
    ResetMessageBanks();
}

} // namespace halvex::script
