#include "script/process/script_process.h"

#include "app/application.h"
#include "app/cursor.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "base/log.h"
#include "base/name.h"
#include "base/registry.h"
#include "base/seams.h"
#include "graphics/device/application.h"
#include "graphics/input/di_application.h"
#include "graphics/plane/plane.h"
#include "graphics/texture/texture.h"
#include "platform/input/dinput.h"
#include "platform/window/window.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/scenario_services.h"
#include "script/LuaScript/script_flow.h"
#include "script/backlog/backlog_view.h"
#include "script/message/message_bank.h"
#include "script/message/message_log.h"
#include "script/message/message_text.h"
#include "script/message/message_window.h"
#include "script/message/read_records.h"
#include "script/process/checkpoint.h"
#include "script/process/page_commands.h"
#include "script/scenario/scenario_state.h"
#include "script/scenario/text_timeline.h"
#include "script/stage/back_voice.h"
#include "script/stage/links.h"
#include "script/stage/scene.h"
#include "script/stage/snapshot.h"
#include "script/viewer/variable_viewer.h"
#include "sprite/sprite/sprite.h"

#include <algorithm>
#include <cmath>

namespace halvex::script {

int foreign_update_nesting = 0;

namespace {

scenario_mouse_t* mouse_source = nullptr;
active_window_source_t* active_window_source = nullptr;

bool key_down(int code)
{
    return (keyboard_state()[code] & 0x80) != 0;
}

bool key_pressed(int code)
{
    return code > 0 && code < 256 && is_key_triggered(code);
}

bool custom_pressed(int index)
{
    return key_pressed(key_custom_entry(index));
}

const BYTE* mouse_buttons()
{
    return di_application().mouse_state.buttons;
}

bool inside()
{
    if (!app::window_active) return false;
    const POINT p = scenario_mouse();
    const RECT canvas = canvas_rect();
    return p.x >= canvas.left && p.x < canvas.right && p.y >= canvas.top && p.y < canvas.bottom;
}

int wheel_threshold()
{
    return di_application().mouse_state.wheel_step;
}

void stop_voices_on_advance()
{
    if (app::shell_settings().VoiceSkip && scenario_voices_playing()) stop_scenario_voices();
}

int pad_threshold()
{
    return std::max<LONG>(1, di_application().pad_state.range * 9 / 10);
}

// The wheel pulled toward the player while the window is active: hurry and advance pages.
bool wheel_gesture()
{
    const auto& s = scenario();
    return app::window_active && s.wheel_accumulator < -wheel_threshold() && s.backlog_gesture_delay <= 0.0;
}

// A page the player has finished with: the window closes at once and the script goes on.
void consume_page()
{
    auto& s = scenario();
    current_bank().line_count = -1;
    s.page_click_wait = 0;
    if (s.strict_state) s.strict_state = -1;
    s.wait_ms = 0;
    s.strict_deadline = 0.0;
    HideMessageWindow(true);
    stop_voices_on_advance();
    if (!(mouse_buttons()[0] & 0x80)) app::set_cursor_kind(0);
}

// A step of the scripts that failed leaves the scene where it stood, and nothing would draw
// or move it again: as a failed start does, the program says so and ends with a failure.
void end_scene_after_failed_step()
{
    const char* name = ScriptEntryName(0);
    const char* label = TopScriptLabel();
    const std::string where =
        name ? "the script \"" + ScriptPath(name) + "\" at label \"" + (label ? label : "") + "\"" : "the scripts";
    log_write_line(("vellory: error: the scene stopped: " + where +
                    " failed (see the lines above), so the program ends. Check the data folder's archives.\r\n")
                       .c_str());
    app::end_main_loop(1);
}

// The frame's steps that may run the script; answers whether the script step ran.
void script_step(double dt, std::uint32_t frame_ms)
{
    auto& s = scenario();
    const bool skipping = s.flags[MsgSkipFlag] != 0;
    s.curtain = skipping ? 0.0 : std::max(0.0, s.curtain - dt);
    s.running_ms += frame_ms;
    if (s.flags[DisableInput] || s.flags[DisableSkip]) s.flags[MsgSkipMode] = 0;
    if (s.curtain != 0.0 || s.links_busy != 0 || !classic_menus_idle() || system_menu_open() ||
        GetMessageLog().IsViewOpen())
        return;
    if (s.flags[MsgAutoMode] && s.wait_ms) {
        if (scenario_voices_playing()) return;
        stop_scenario_voices();
    }
    if (!skipping) {
        if (frame_ms < s.wait_ms) {
            s.wait_ms -= frame_ms;
            return;
        }
        if (s.wait_ms) {
            s.page_click_wait = 0;
            message_bank(s.flags[MultiMsg] ? 1 - current_bank_index() : current_bank_index()).line_count = -1;
            s.wait_ms = 0;
        }
        if (s.strict_deadline != 0.0 && s.strict_deadline > scenario_now()) return;
        s.strict_deadline = 0.0;
        s.strict_state = 0;
    } else {
        s.wait_ms = 0;
        s.strict_deadline = 0.0;
        if (s.strict_state) s.strict_state = -1;
    }
    if (s.page_click_wait) {
        if (s.flags[MsgAutoMode]) {
            s.page_click_wait = 0;
            s.wait_ms = s.auto_wait_in_use = app::shell_settings().MsgAutoInterval;
            BeginModeIndicator();
            return;
        }
        if (!skipping) return;
        if (GetMessageLog().IsViewOpen()) {
            CloseBacklogView();
            return;
        }
        consume_page();
        app::set_cursor_kind(0);
    }
    s.saved_click_wait = 0;
    s.auto_wait_in_use = 0;
    if (read_pages_modified()) SaveReadPages();
    RefreshVariableViewer();
    if (!script_host()) return;
    // A count an earlier failure left makes the step skip without running anything; only a step
    // that ran and failed ends the scene.
    const bool step_runs = script_error_count == 0;
    if (!RunScript() && step_runs) end_scene_after_failed_step();
}

// Step 20, what runs every frame, also while another window has the focus.
bool finish_frame(double dt)
{
    auto& s = scenario();
    scenario_services().advance_layers(dt);
    UpdateBackVoices(dt);
    if (s.capture.interval > 0.0) s.capture.elapsed += dt;
    D3D_SetRenderTarget(nullptr);
    UpdateLayers();
    const CProcess* top = top_process();
    if (top && top->name != "Script" && top->name != "SystemMenu") {
        ReleaseMessagePresentation(top->name != "Camp");
        s.wait_for_release = true;
    }
    if (s.restart_requested) {
        s.restart_requested = false;
        RestartScript();
    }
    // Outside every script call now: a load that a script asked for can replace the state.
    if (game_load_requested() && !PerformRequestedLoad()) log_printf("_LoadGameData: no save was loaded");
    return true;
}

// A window of the program other than the main one (a dialog) has the focus.
bool another_window_active()
{
    const HWND active = active_window_source ? active_window_source->active() : GetActiveWindow();
    return active && active != halvex::app::main_window;
}

} // namespace

void set_scenario_active_window(active_window_source_t* active)
{
    seams::note("set_scenario_active_window", active);
    active_window_source = active;
}

POINT scenario_mouse()
{
    if (mouse_source) return mouse_source->position();
    POINT p{0, 0};
    if (app::main_window && GetCursorPos(&p)) ScreenToClient(app::main_window, &p);
    return p;
}

void set_scenario_mouse(scenario_mouse_t* mouse)
{
    seams::note("set_scenario_mouse", mouse);
    mouse_source = mouse;
}

bool SkipKeyState()
{
    auto& s = scenario();
    bool ctrl = key_down(DIK_LCONTROL) || key_down(DIK_RCONTROL);
    if (s.flags[DisableCtrlSkip]) {
        if (!ctrl) s.flags[DisableCtrlSkip] = 0;
        ctrl = false;
    }
    if (app::shell_settings().PauseInactive && !app::window_active) return false;
    if (s.flags[DisableInput] || s.flags[DisableSkip]) return false;
    return s.flags[MsgSkipMode] || (ctrl && !s.flags[CancelLoadSkip] && app::window_active) || custom_pressed(6) ||
           pad_button_down(2);
}

int scenario_entry_hook(LuaScriptHost&, int event, int, std::uintptr_t)
{
    switch (event) {
    case 4: new CScriptProcess(); return 1;
    case 5: {
        auto& stack = process_stack();
        const auto it = find_process("Script");
        if (it == stack.rend()) return 1;
        CProcess* process = *it;
        // Off the stack now, so a second pop in the same step finds the next one; the frame
        // driver's reference keeps a process whose Update is running alive until it returns.
        stack.erase(std::next(it).base());
        process->Release();
        return 1;
    }
    case 3: {
        const CProcess* top = top_process();
        return top && top->name == "Script" ? 1 : 0;
    }
    default: return 1;
    }
}

} // namespace halvex::script

using namespace halvex::script;

CScriptProcess::CScriptProcess() : CProcess("Script") {}

bool CScriptProcess::Update(double dt)
{
    auto& s = scenario();
    auto& settings = halvex::app::shell_settings();
    auto& mouse = di_application().mouse_state;
    // 1–2: input blocking and the wheel.
    bool blocked = s.input_block > 0.0;
    if (blocked) s.input_block -= dt;
    if (s.backlog_gesture_delay > 0.0) s.backlog_gesture_delay -= dt;
    if (settings.WheelEnable && wheel_threshold() > 0) {
        if (s.flags[DisableInput] || blocked || system_menu_open())
            s.wheel_accumulator = 0;
        else
            s.wheel_accumulator += mouse.wheel;
    }
    // 3: the scenario's own effects.
    AdvanceScenarioEffects(dt);
    // 4: the frame's milliseconds.
    const std::uint32_t frame_ms = dt > 0.0 ? std::max<std::uint32_t>(1, std::uint32_t(dt * 1000.0)) : 0;
    // 5: while a dialog of the program has the focus, nothing reads input or runs the script.
    if (another_window_active()) return finish_frame(dt);
    // 6: the variable viewer.
    UpdateVariableViewer();
    // 7: the marker once the window's geometry is known.
    if (!s.marker && !(s.marker_flags & 1)) {
        if (current_bank().points[0].y == 0) EnsureMessageFrame();
        CreateContinueMarker();
    }
    // 8: the first process below that is neither a scenario nor the system menu.
    for (auto it = process_stack().rbegin(); it != process_stack().rend() && (*it)->active; ++it) {
        if ((*it)->name != "Script" && (*it)->name != "SystemMenu") {
            (*it)->Update(dt);
            break;
        }
    }
    // 9: the pad drives link navigation through key messages.
    LinkPadKeys(dt);
    // 10–11: the pad's skip toggle and the skip state.
    if (!blocked && !system_menu_open() && pad_button_pressed(3)) {
        ToggleSkipMode();
        blocked = true;
    }
    const bool skipping = SkipKeyState();
    if (skipping != (s.flags[MsgSkipFlag] != 0)) blocked = true;
    s.flags[MsgSkipFlag] = skipping;
    if (!skipping) {
        s.ramp_timer = std::max(0.0f, s.ramp_timer - float(dt));
    } else {
        if (s.flags[MsgAutoMode]) blocked = true;
        s.flags[MsgAutoMode] = 0;
        s.ramp_timer = 0.0f;
    }
    // 12: after a menu, nothing counts until every key is let go.
    if (s.wait_for_release) {
        const int t = pad_threshold();
        const auto& pad = di_application().pad_state;
        const bool any = key_down(DIK_LEFT) || key_down(DIK_NUMPAD4) || key_down(DIK_RIGHT) || key_down(DIK_NUMPAD6) ||
                         key_down(DIK_UP) || key_down(DIK_NUMPAD8) || key_down(DIK_DOWN) || key_down(DIK_NUMPAD2) ||
                         key_pressed(DIK_RETURN) || key_pressed(DIK_NUMPADENTER) || custom_pressed(4) ||
                         custom_pressed(5) || key_pressed(DIK_ESCAPE) || key_pressed(DIK_BACK) ||
                         std::abs(pad.stick_x) >= t || std::abs(pad.stick_y) >= t || pad_button_pressed(0) ||
                         pad_button_pressed(3) || pad_button_pressed(1) || pad_button_pressed(2);
        if (!any) s.wait_for_release = false;
    }
    // 13: the button bar.
    const POINT cursor = scenario_mouse();
    UpdateMessageButtonAutoHide(cursor, dt);
    if (!s.wait_for_release) {
        UpdateBacklogView(cursor, dt, blocked);
        HandleMessageButtonInput(blocked, cursor, dt);
    }
    const bool gesture = wheel_gesture();
    // 14: cancel during a click wait of a script with a cancel label.
    if (!s.flags[DisableInput] && s.page_click_wait && !cancel_label.empty() &&
        ((is_button_triggered(1) && inside()) || key_pressed(DIK_ESCAPE) || key_pressed(DIK_BACK) ||
         key_pressed(DIK_SPACE) || custom_pressed(5) || pad_button_pressed(1) || pad_button_pressed(2))) {
        if (CProcess* top = find_process_ptr("Script")) static_cast<CScriptProcess*>(top)->cancel_input = 1;
        play_interface_sound("se002");
        s.page_click_wait = 0;
        s.wheel_accumulator = 0;
        DI_PollInput();
        blocked = true;
    }
    // 15: the stick's down edge.
    bool stick_down = false;
    if (di_application().pad_state.stick_y < pad_threshold()) {
        s.stick_armed = true;
    } else if (s.stick_armed) {
        stick_down = true;
        s.stick_armed = false;
    }
    // 16: the advance test.
    MessageBank& bank = current_bank();
    if (!s.flags[DisableInput] && !blocked && !system_menu_open() && !GetMessageLog().IsViewOpen()) {
        const bool hidden_keys =
            bank.state != 2 && (key_pressed(DIK_ESCAPE) || key_pressed(DIK_BACK) || custom_pressed(5));
        const bool advance = gesture || stick_down || s.advance_latch || (is_button_triggered(0) && inside()) ||
                             hidden_keys || key_pressed(DIK_RETURN) || key_pressed(DIK_NUMPADENTER) ||
                             custom_pressed(4) || key_pressed(DIK_DOWN) || key_pressed(DIK_NUMPAD2) ||
                             custom_pressed(1) || pad_button_pressed(0) || pad_button_pressed(3);
        if (advance) {
            MoveCursorToMessageButtons(cursor);
            s.advance_latch = false;
            if (s.page_click_wait && bank.state == 2) {
                if (!AllTextEntriesFired()) {
                    CompleteTextEntries();
                    if (gesture) {
                        s.advance_latch = true;
                    } else if (s.auto_voice_wait > 0.0) {
                        s.wait_ms = s.flags[MsgAutoMode] && settings.MsgAutoNoVoiceToSkip
                                        ? 0
                                        : std::uint32_t(s.auto_voice_wait * 1000.0);
                        s.auto_voice_wait = 0.0;
                    }
                } else {
                    consume_page();
                }
            } else if (s.page_click_wait) {
                ShowMessageWindow();
                s.marker_flags |= 3;
            }
            s.flags[MsgSkipMode] = 0;
            blocked = true;
            s.wheel_accumulator = 0;
            if (s.strict_deadline != 0.0 && s.strict_state == 1) {
                s.strict_deadline = 0.0;
                s.strict_state = -1;
            }
        }
    }
    // 17: the text timeline.
    s.text_clock += dt;
    if (!AllTextEntriesFired() && EnsureMessageTextPlanes()) {
        FireDueTextEntries();
        D3D_SetRenderTarget(nullptr);
        SetContinueMarkerVisible(AllTextEntriesFired());
    }
    // 18: the cancel test: hide or show the window, or end auto and skip.
    if (!s.flags[DisableInput] && !blocked && !system_menu_open() &&
        (current_bank().line_count > 0 || GetMessageLog().IsViewOpen()) &&
        ((is_button_triggered(1) && inside()) || key_pressed(DIK_SPACE) || key_pressed(DIK_ESCAPE) ||
         custom_pressed(5) || pad_button_pressed(1))) {
        if (!s.flags[MsgSkipMode] && !s.flags[MsgAutoMode]) {
            auto& log = GetMessageLog();
            if (log.IsViewOpen()) {
                CloseBacklogView();
                play_interface_sound("se002");
            } else if (s.page_click_wait) {
                if (current_bank().state == 2)
                    HideMessageWindow(false);
                else
                    ShowMessageWindow();
                SetContinueMarkerVisible(current_bank().state == 2);
                stop_voices_on_advance();
            }
        } else {
            s.flags[MsgSkipMode] = 0;
            if (s.flags[MsgAutoMode]) {
                s.page_click_wait = s.saved_click_wait;
                if (s.auto_wait_in_use) s.wait_ms = 0;
                s.flags[MsgAutoMode] = 0;
            }
        }
    }
    // 19: the script step. Nothing of this process is touched after it: a pop may release it.
    script_step(dt, frame_ms);
    return finish_frame(dt);
}

LRESULT CScriptProcess::Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (halvex::app::screen_mode_switching) return 1;
    auto& s = scenario();
    if (message == WM_MOUSEWHEEL) {
        s.wheel_message_sum += short(HIWORD(wparam));
        if (s.wheel_message_sum <= -120) {
            PostMessageA(window, WM_KEYDOWN, 40, 0);
            s.wheel_message_sum = -(-s.wheel_message_sum % 120);
        }
        if (s.wheel_message_sum >= 120) {
            PostMessageA(window, WM_KEYDOWN, 38, 0);
            s.wheel_message_sum %= 120;
        }
        return 0;
    }
    return LinkMessage(message, wparam, lparam) ? 0 : 1;
}
