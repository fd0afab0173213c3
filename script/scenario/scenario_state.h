#pragma once
// The scenario run-state: one program-wide set of waits, modes, flags and timers shared by
// the scenario process, the message window, the log and the scenario commands, with the
// numbered system flags and the hooks to neighbours that are not built yet.
#include "platform/d3d9/d3d9.h"
#include "platform/win32/types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ISprite;
struct D3DFont;

namespace halvex::script {

enum system_flag : int {
    LoadEnable = 0,
    SaveEnable = 1,
    RestartEnable = 2,
    MsgAutoMode = 3,
    DisableSkip = 4,
    DisableLog = 5,
    DisableRecord = 6,
    DisableSystemMenu = 7,
    DisableInput = 8,
    AdvEffectFlag = 9,
    MovieSkipFlag = 10,
    DisableSavePoint = 11,
    DisableSelSkip = 12,
    SSUploadEnable = 13,
    MsgSkipFlag = 14,
    ReadOnlyFlag15 = 15,
    SkipRender = 16,
    MsgUpper = 17,
    FaceRight = 18,
    MultiMsg = 19,
    CancelLoadSkip = 20,
    EnableRealtimeScene = 21,
    StrictWaitSkipped = 22,
    MsgSkipMode = 23,
    DisableCtrlSkip = 24,
    ThumbnailMosaic = 25,
    system_flag_count = 26
};

// The name the flag dump uses; empty for the unnamed numbers.
const char* system_flag_name(int number);

// One entry of the text timeline: drawn by its callback when the text clock reaches it.
struct text_entry_t {
    using draw_t = void (*)(int x, int y, D3DFont* font, DWORD value, int flags, const std::string& text);
    double fire_time = 0.0; // −1 once fired
    draw_t draw = nullptr;
    int x = 0, y = 0;
    D3DFont* font = nullptr; // held by reference until fired
    DWORD value = 0;
    std::string text;
};

// A text draw coordinate that was not set.
constexpr std::int32_t unset_text_coordinate = 2147483647;

struct scenario_state_t {
    std::int32_t flags[system_flag_count] = {};

    std::uint32_t wait_ms = 0;
    double strict_deadline = 0.0; // now_seconds clock; 0 none
    int strict_state = 0;         // −1 once cut short
    int page_click_wait = 0;
    int saved_click_wait = 0;
    std::uint32_t auto_wait_in_use = 0;
    double input_block = 0.0;
    double backlog_gesture_delay = 0.0;
    int wheel_accumulator = 0;
    float ramp_timer = 0.0f; // the message window's show/hide ramp, 0.2 s while it runs

    std::vector<text_entry_t> timeline;
    double text_clock = 0.0;
    double text_time = 0.0;
    POINT marker_anchor{0, 0};
    double auto_voice_wait = 0.0;
    bool advance_latch = false;
    double curtain = 0.0;
    int curtain_closing = 0;
    int links_busy = 0;
    bool restart_requested = false;
    std::uint32_t running_ms = 0;

    ISprite* marker = nullptr;
    int marker_flags = 0; // bit 0 visible request, bit 1 text complete
    bool marker_enabled = true;
    bool marker_follows = false;
    bool marker_glyph = false;
    bool marker_auto_seen = false;
    bool marker_began_auto = false;

    bool wait_for_release = false;
    int wheel_message_sum = 0;
    bool stick_armed = true;

    // Typing: seconds per character set by script (−1: the speed table).
    double text_speed_override = -1.0;
    int text_columns = 28;
    bool free_position = false;
    float free_x = 0.0f, free_y = 0.0f;
    std::int32_t draw_point_x = unset_text_coordinate, draw_point_y = unset_text_coordinate;
    // Where and in which colour the next choice menu opens; it takes them and puts these
    // defaults back, so a setting applies to one menu.

    D3DCOLOR background_colour = 0xFF000000;
    // A voice was started since voices were last stopped (the voice commands set it).
    bool voice_played = false;
    // The current page counts as unread (read records).
    bool page_unread = false;
    // The capture that `_capture` refreshes: the layer is captured again every `interval`
    // seconds of layer time until it no longer exists.
    struct capture_t {
        std::string layer;
        double interval = 0.0, elapsed = 0.0;
    } capture;
    double realtime_last = 0.0; // scenario_now() of the last layer advance while flag 21 is on
};

scenario_state_t& scenario();

// The system flags. Set answers whether the old value was 1; Get whether the value is 1.
// Numbers outside 0..25 are refused, and so are 7, 15 and 22 when setting.
bool ScriptCmdSetSystemFlag(int number, BYTE value);
bool ScriptCmdGetSystemFlag(int number);
int current_bank_index();
bool skip_in_effect(); // MsgSkipFlag

void ToggleSkipMode();
void ToggleAutoMode();

// Seconds on the scenario's clock (strict waits); tests replace it.
double scenario_now();
void set_scenario_clock(double (*clock)());

// One line of a message box: its text without the marker, its style and colour.
struct message_box_line_t {
    std::string text;
    int style = 2; // 2 plain, 6 '+', 10 '*'
    D3DCOLOR colour = 0xFFFFFFFF;
};

// Neighbours still to come: each answers as if it were absent until it is installed.
struct scenario_hooks_t {
    // Every classic menu idle (flag 0x4 on each); true without menus.
    std::function<bool()> menus_idle;
    std::function<bool()> system_menu_active;
    // A dungeon run exists and is visible.
    std::function<bool()> dungeon_visible;
    // The classic text menu as a message box: its lines, line height, box style (0x80 or 2)
    // and extra menu flags; answers whether a box was opened. Empty until the menu module is
    // wired in: ScriptCmdMessageBox then logs the lines and acts as for a box dismissed at once.
    std::function<bool(const std::vector<message_box_line_t>& lines, int line_height, int style, DWORD menu_flags)>
        message_box;
    // The save header's lines for the dump (empty until the save code exists).
    std::function<std::vector<std::string>()> save_header_lines;
    // Voices still playing / stop them (sound and voices come with the stage).
    std::function<bool()> voices_playing;
    std::function<void()> stop_all_voices;
    std::function<void(const char*)> play_sound_effect;
    // The system menu may be opened / toggled; a quick-save slot exists.
    std::function<bool()> can_open_system_menu;
    std::function<bool()> toggle_system_menu;
    std::function<bool()> quick_save_exists;
};
// Every classic menu idle; a system menu open; the setting AdvEffectEnable on.
bool classic_menus_idle();
bool system_menu_open();
bool advance_effects_on();
// Plays an interface sound ("se001" accepted, "se002" cancel, "se003" refused, "se004" cursor).
void play_interface_sound(const char* name);
scenario_hooks_t& scenario_hooks();

} // namespace halvex::script
