#pragma once
// The shell's values: settings read from subkey "main" at start-up (other subsystems change
// some later), the canvas metrics and the small state the shell keeps for everyone.
#include "base/registry.h"
#include "platform/win32/types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace halvex::app {

struct shell_settings_t {
    DWORD BalloonEnable = 1;
    DWORD BalloonTime = 500; // ms before a balloon shows
    DWORD WheelEnable = 1;
    DWORD CursorAutoMove = 1;
    DWORD CursorSpeed = 4; // 1 instant, 2 fast, 3 medium, 4 slow
    DWORD MipMap = 1;      // cleared when the device cannot make mipmaps
    DWORD TextSpeed = 8;
    DWORD MsgAutoInterval = 1000;
    DWORD MsgAutoUnit = 60;
    DWORD MsgUseRuby = 1;
    DWORD MsgAlreadyColor = 0;
    DWORD MsgAutoNoVoiceToSkip = 0;
    DWORD MsgBtnAutoHide = 0;
    DWORD MsgSkipLowCancel = 0;
    DWORD MsgSkipUnseen = 0;
    DWORD VoiceSkip = 0;
    DWORD AdvEffectEnable = 1;
    DWORD PauseInactive = 0;
    DWORD LimitDifferenceCG = 0;
    DWORD MovieSkip = 0;
    DWORD WndColor = 0x99FFFFFF;
    DWORD WindowDisguiseType = 2; // the editor look-alike when the value is missing
    DWORD FullScreenDisguiseType = 2;
    DWORD BtlSkipEnable = 0;
    DWORD BtlTextVisible = 1;
    DWORD BtlExclamation = 1;
    DWORD BtlSortMode = 2;
    DWORD BtlReopen = 1;
    DWORD CursorImage = 2;      // a record of "mainCursor.dat"
    DWORD EnableImageCache = 1; // decoded images kept; by default only with 1 GiB of memory
    DWORD ShadowEnable = 1;
    DWORD GlareEnable = 1;
    DWORD BumpEnable = 1;
    DWORD ReflectLevel = 1;
    DWORD HSceneSkip = 1;
    DWORD TextureFilterMin = 1;
    DWORD TextureFilterMag = 1;
    DWORD FieldReduce = 0;
    DWORD CharReduce = 0;
    DWORD ConnectNetwork = 0;
    DWORD DebugFrameRate = 0; // a debug display: the frame-rate label over the canvas
};

shell_settings_t& shell_settings();
// "EnableImageCache" when nothing is stored: on with at least 1 GiB of physical memory.
DWORD image_cache_default();
// The message window's colour as the settings dialog edits it ("WndColorHSV", 16 bytes;
// WndColor is its ARGB).
window_hsv_t& window_colour_hsv();
// Reads every value present under "main"; missing ones keep their defaults.
void read_shell_settings();

// The battle options under "main", which the settings dialog and the camp's battle options
// both change: the value's name, the setting and its default.
struct battle_option_t {
    const char* name;
    DWORD shell_settings_t::*setting;
    DWORD def;
};
namespace battle_option {
inline constexpr battle_option_t skip{"BtlSkipEnable", &shell_settings_t::BtlSkipEnable, 0};
inline constexpr battle_option_t text_visible{"BtlTextVisible", &shell_settings_t::BtlTextVisible, 1};
inline constexpr battle_option_t reopen{"BtlReopen", &shell_settings_t::BtlReopen, 1};
inline constexpr battle_option_t exclamation{"BtlExclamation", &shell_settings_t::BtlExclamation, 1};
inline constexpr battle_option_t sort_mode{"BtlSortMode", &shell_settings_t::BtlSortMode, 2};
inline constexpr battle_option_t all[] = {skip, text_visible, reopen, exclamation, sort_mode};
} // namespace battle_option
// Stores the option's running value; an untouched default creates no value.
void store_battle_option(const battle_option_t& option);

// The canvas every layer draws on, and its letterboxed place on the device.
extern int canvas_width;
extern int canvas_height;
extern RECT visible_screen_rect;
// int(25 × min(canvas width / 1280, canvas height / 720)).
extern int ui_font_size;
extern int base_text_size;
void update_canvas_metrics();

extern bool windowed_flag;
// Set while the screen mode is being switched: window messages are ignored meanwhile.
extern bool screen_mode_switching;
// Processes get no elapsed time while set (a disguise sets it).
extern BYTE pause_flag;
// Camp menus take no input while the window is inactive when set ("PauseInactive").
extern bool& inactive_window_switch;
extern bool global_input_lock;

struct app_state_t {
    double time = 0.0; // seconds, from the frame driver's clock
    int frame = 0;     // frames run so far
};
extern app_state_t app_state;

// No special input-device record exists here: always 0.
int input_device_kind();
// The game pad chosen for play, by its number; −1 while none is (the pad's key texts then keep
// their plain names). Whoever picks the pad sets it; nothing here reads a device.
int pad_selection();
void set_pad_selection(int pad);
// The fast-forward / skip binding, as the input layer reports it.
class skip_key_source_t {
public:
    virtual bool held() = 0;

protected:
    ~skip_key_source_t() = default;
};
// The caller keeps it alive; null puts back the stand-in, which holds no key.
void set_skip_key_source(skip_key_source_t* source);
bool skip_key_held();
inline bool top_binding_pressed()
{
    return skip_key_held();
}

// Shader model checks: the GL 3.3 device runs both. The desktop composition option of one
// system generation does not exist here.
inline bool vs20_available()
{
    return true;
}
inline bool ps20_available()
{
    return true;
}
inline bool dwm_option_available()
{
    return false;
}

// "key=value" pairs from the command line. With a key: restart at the beginning and answer
// the value of the next pair whose key matches without case; null continues the search.
const char* login_params(const char* key);
// Takes the pairs; says once that login values given there may be seen by other users, when
// a pair carries one (a key of `is_login_key`). Other start parameters are no secret.
void set_login_params(int argc, const char* const* argv);
// The keys the online login sends: the account's user name and password, and the account.
bool is_login_key(std::string_view key);
// Login pairs that other users cannot read, after those of the command line: the
// environment variable below ("key=value" separated by ';' or new lines) and `file`, used
// only while it is private to its owner (0600). Values are never logged.
inline constexpr const char* login_environment_variable = "VELLORY_LOGIN";
void load_private_login_params(const std::wstring& file);
// The pairs of the last login the site answered, searched after the start values; each login
// replaces those of the one before (an empty list clears them). Main thread only.
void set_login_result_pairs(std::vector<std::pair<std::string, std::string>> pairs);

} // namespace halvex::app
