#pragma once
// The scenario run-state: one program-wide set of waits, modes, flags and timers shared by
// the scenario process, the message window, the log and the scenario commands, with the
// numbered system flags and what the scenario asks of its neighbours.
#include "platform/d3d9/d3d9.h"
#include "platform/win32/types.h"

#include <cstdint>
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

// Seconds on the scenario's clock (strict waits). Installed by tests only; the program keeps
// the system clock.
class scenario_clock_t {
public:
    virtual double now() = 0;

protected:
    ~scenario_clock_t() = default;
};
// The caller keeps it alive; null removes it (the system clock).
void set_scenario_clock(scenario_clock_t* clock);
double scenario_now();

// One line of a message box: its text without the marker, its style and colour.
struct message_box_line_t {
    std::string text;
    int style = 2; // 2 plain, 6 '+', 10 '*'
    D3DCOLOR colour = 0xFFFFFFFF;
};

// What the scenario asks of the menus, the voices, the dungeon and the save code. Installed by
// script/process (install_scenario), at start-up; it answers for the classic menus, the message
// box and the voices, and as absent for the system menus and the save slots (the system module,
// not in the program yet) and for the dungeon's visibility (nothing in battle answers it yet).
class scenario_hooks_t {
public:
    // Every classic menu idle (flag 0x4 on each).
    virtual bool menus_idle() = 0;
    virtual bool system_menu_active() = 0;
    // A dungeon run exists and is visible.
    virtual bool dungeon_visible() = 0;
    // The classic text menu as a message box: its lines, line height, box style (0x80 or 2)
    // and extra menu flags; answers whether a box was opened.
    virtual bool message_box(const std::vector<message_box_line_t>& lines, int line_height, int style,
                             DWORD menu_flags) = 0;
    // The save header's lines for the dump.
    virtual std::vector<std::string> save_header_lines() = 0;
    virtual bool voices_playing() = 0;
    virtual void stop_all_voices() = 0;
    virtual void play_sound_effect(const char* name) = 0;
    // The system menu may be opened / toggled; a quick-save slot exists.
    virtual bool can_open_system_menu() = 0;
    virtual bool toggle_system_menu() = 0;
    virtual bool quick_save_exists() = 0;

protected:
    ~scenario_hooks_t() = default;
};
// The caller keeps it alive; null removes it: every neighbour answers as absent (menus idle, no
// system menu, no dungeon, no box, no save header or quick save, no voices, interface sounds
// through the shell).
void set_scenario_hooks(scenario_hooks_t* hooks);

// The answers of the installed neighbours, or of absent ones.
bool classic_menus_idle();
bool system_menu_open();
bool dungeon_visible();
// Opens the message box; false when none opened (the caller then logs its lines).
bool open_message_box(const std::vector<message_box_line_t>& lines, int line_height, int style, DWORD menu_flags);
std::vector<std::string> save_header_lines();
bool scenario_voices_playing();
void stop_scenario_voices();
bool can_open_system_menu();
bool toggle_system_menu();
bool quick_save_exists();
// Plays an interface sound ("se001" accepted, "se002" cancel, "se003" refused, "se004" cursor).
void play_interface_sound(const char* name);
// The setting AdvEffectEnable on.
bool advance_effects_on();

} // namespace halvex::script
