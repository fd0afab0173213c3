#include "system/settings/message_page.h"

#include "app/settings.h"
#include "base/log.h"
#include "graphics/font/d3dfont.h"
#include "script/message/message_bank.h"
#include "script/message/message_font.h"
#include "script/message/message_window.h"
#include "system/settings/font_dialogs.h"
#include "system/settings/settings_dialog.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace halvex::system {

namespace {

constexpr int opacity_bar = 1325, opacity_edit = 1251;
constexpr int hue_bar = 1313, hue_edit = 1327;
constexpr int saturation_bar = 1315, saturation_edit = 1328;
constexpr int value_bar = 1314, value_edit = 1329;
constexpr int text_speed_bar = 1253, text_sample_edit = 1255;
constexpr int auto_speed_bar = 1260, auto_speed_label = 1259;
constexpr int font_face_edit = 1340, font_offset_text = 1348;
constexpr int message_reset_button = 1265;
constexpr int font_choose_button = 1339, font_offset_button = 1347;

// メッセージ表示のサンプルです。
const char text_sample[] =
    "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x95\x5c\x8e\xa6\x82\xcc\x83\x54\x83\x93\x83\x76\x83\x8b"
    "\x82\xc5\x82\xb7\x81\x42";

struct auto_speed_row_t {
    DWORD unit, interval;
    const char* label;
};
const auto_speed_row_t auto_speed_rows[] = {
    {100, 2000, "\x91\xac\x93\x78\x81\x69\x93\xdd\x91\xac\x81\x6a"}, // 速度（鈍速）
    {80, 1500, "\x91\xac\x93\x78\x81\x69\x92\xe1\x91\xac\x81\x6a"},  // 速度（低速）
    {60, 1000, "\x91\xac\x93\x78\x81\x69\x95\x81\x92\xca\x81\x6a"},  // 速度（普通）
    {35, 700, "\x91\xac\x93\x78\x81\x69\x8d\x82\x91\xac\x81\x6a"},   // 速度（高速）
    {10, 300, "\x91\xac\x93\x78\x81\x69\x92\xb4\x91\xac\x81\x6a"},   // 速度（超速）
};
constexpr int auto_speed_row_count = int(sizeof auto_speed_rows / sizeof auto_speed_rows[0]);
constexpr int auto_speed_default_row = 2;

const double text_sample_delays[] = {0.115, 0.095, 0.08, 0.065, 0.05,   0.04, 0.03,
                                     0.02,  0.015, 0.01, 0.005, 0.0025, 0.0};

struct check_setting_t {
    int box;
    DWORD app::shell_settings_t::*setting;
    const char* name;
    DWORD def;
};
const check_setting_t message_checks[] = {
    {1257, &app::shell_settings_t::MsgSkipUnseen, "MsgSkipUnseen", 0},
    {1258, &app::shell_settings_t::MsgSkipLowCancel, "MsgSkipLowCancel", 0},
    {1262, &app::shell_settings_t::MsgUseRuby, "MsgUseRuby", 1},
    {1261, &app::shell_settings_t::MsgAutoNoVoiceToSkip, "MsgAutoNoVoiceToSkip", 0},
    {1263, &app::shell_settings_t::MsgAlreadyColor, "MsgAlreadyColor", 0},
    {1264, &app::shell_settings_t::MsgBtnAutoHide, "MsgBtnAutoHide", 0},
};

const help_text_t message_help_texts[] = {
    {1257, "\x91\x81\x91\x97\x82\xe8\x83\x82\x81\x5b\x83\x68\x82\xcc\x8e\x9e\x81\x41\x82\xdc\x82\xbe\x93\xc7"
           "\x82\xf1\x82\xc5\x82\xa2\x82\xc8\x82\xa2\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x82\xe0\x91\x81"
           "\x91\x97\x82\xe8\x82\xb5\x82\xdc\x82\xb7\x81\x42\x0d\x0a\x43\x74\x72\x6c\x83\x4c\x81\x5b\x82\xf0"
           "\x89\x9f\x82\xb5\x82\xc4\x82\xa2\x82\xe9\x8e\x9e\x82\xcd\x81\x41\x82\xb1\x82\xcc\x90\xdd\x92\xe8"
           "\x82\xc9\x82\xa9\x82\xa9\x82\xed\x82\xe7\x82\xb8\x91\x81\x91\x97\x82\xe8\x82\xb5\x82\xdc\x82\xb7"
           "\x81\x42"},
    {1258, "\x91\x81\x91\x97\x82\xe8\x83\x82\x81\x5b\x83\x68\x82\xf0\x82\xc5\x82\xab\x82\xe9\x82\xbe\x82\xaf"
           "\x89\xf0\x8f\x9c\x82\xb5\x82\xc8\x82\xa2\x82\xe6\x82\xa4\x82\xc9\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {1262, "\x93\xef\x82\xb5\x82\xa2\x8a\xbf\x8e\x9a\x82\xc9\x83\x8b\x83\x72\x82\xf0\x90\x55\x82\xe8\x82\xdc"
           "\x82\xb7\x81\x42\x0d\x0a\x8e\x9f\x82\xcc\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x82\xa9\x82\xe7"
           "\x97\x4c\x8c\xf8\x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81\x42"},
    {1253, "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x82\xcc\x95\x5c\x8e\xa6\x91\xac\x93\x78\x82\xf0\x92\xb2"
           "\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {1260, "\x8e\xa9\x93\xae\x91\x97\x82\xe8\x83\x82\x81\x5b\x83\x68\x82\xcc\x8e\x9e\x81\x41\x8e\x9f\x82\xcc"
           "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x82\xd6\x90\x69\x82\xdf\x82\xe9\x91\xac\x82\xb3\x82\xf0"
           "\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {1261, "\x8e\xa9\x93\xae\x91\x97\x82\xe8\x83\x82\x81\x5b\x83\x68\x82\xcc\x8e\x9e\x81\x41\x89\xb9\x90\xba"
           "\x82\xcc\x82\xc8\x82\xa2\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x82\xf0\x93\xc7\x82\xdd\x94\xf2"
           "\x82\xce\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {1313, "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xcc\x90\x46"
           "\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {1327, "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xcc\x90\x46"
           "\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {1315, "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xcc\x91\x4e"
           "\x82\xe2\x82\xa9\x82\xb3\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {1328, "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xcc\x91\x4e"
           "\x82\xe2\x82\xa9\x82\xb3\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {1314, "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xcc\x96\xbe"
           "\x82\xe9\x82\xb3\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {1329, "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xcc\x96\xbe"
           "\x82\xe9\x82\xb3\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {1325, "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xcc\x93\xa7"
           "\x96\xbe\x93\x78\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {1251, "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xcc\x93\xa7"
           "\x96\xbe\x93\x78\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {1265, ""},
    {1263, "\x8a\xf9\x82\xc9\x93\xc7\x82\xf1\x82\xbe\x82\xb1\x82\xc6\x82\xcc\x82\xa0\x82\xe9\x83\x81\x83\x62"
           "\x83\x5a\x81\x5b\x83\x57\x82\xf0\x81\x41\x82\xa2\x82\xc2\x82\xe0\x82\xc6\x88\xe1\x82\xa4\x90\x46"
           "\x82\xc5\x95\x5c\x8e\xa6\x82\xb5\x82\xdc\x82\xb7\x81\x42\x0d\x0a\x8e\x9f\x82\xcc\x83\x81\x83\x62"
           "\x83\x5a\x81\x5b\x83\x57\x82\xa9\x82\xe7\x97\x4c\x8c\xf8\x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb7"
           "\x81\x42"},
    {1264, "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xcc\x83\x7b"
           "\x83\x5e\x83\x93\x82\xf0\x81\x41\x8e\x67\x82\xc1\x82\xc4\x82\xa2\x82\xc8\x82\xa2\x82\xc6\x82\xab"
           "\x82\xc9\x89\x42\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {1339, "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xc9\x95\x5c"
           "\x8e\xa6\x82\xb7\x82\xe9\x95\xb6\x8e\x9a\x82\xcc\x83\x74\x83\x48\x83\x93\x83\x67\x82\xf0\x95\xcf"
           "\x8d\x58\x82\xb5\x82\xdc\x82\xb7\x81\x42\x0d\x0a\x95\x5c\x8e\xa6\x82\xb7\x82\xe9\x8d\x82\x82\xb3"
           "\x82\xaa\x82\xa8\x82\xa9\x82\xb5\x82\xa2\x8f\xea\x8d\x87\x81\x41\x81\x77\x8f\x63\x95\xfb\x8c\xfc"
           "\x82\xcc\x88\xca\x92\x75\x81\x78\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3"
           "\x82\xa2\x81\x42\x0d\x0a\x8e\x9f\x82\xcc\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x82\xa9\x82\xe7"
           "\x97\x4c\x8c\xf8\x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81\x42"},
    {1347, "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xc9\x95\x5c"
           "\x8e\xa6\x82\xb7\x82\xe9\x95\xb6\x8e\x9a\x82\xcc\x8f\x63\x95\xfb\x8c\xfc\x82\xcc\x88\xca\x92\x75"
           "\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42\x0d\x0a\x8e\x9f\x82\xcc\x83\x81\x83\x62"
           "\x83\x5a\x81\x5b\x83\x57\x82\xa9\x82\xe7\x97\x4c\x8c\xf8\x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb7"
           "\x81\x42"},
};

// The page's state while it exists: the working colour and the sample's progress.
struct message_page_state_t {
    window_hsv_t working;
    int shown = -1; // characters of the sample shown; -1 until the first step
    double accumulated = 0.0;
};
message_page_state_t& message_state()
{
    static message_page_state_t state;
    return state;
}

// A changed working copy becomes the window's colour at once.
bool take_colour(bool changed, const window_hsv_t& working)
{
    if (!changed) return false;
    app::window_colour_hsv() = working;
    app::shell_settings().WndColor = hsv_to_argb(working);
    script::ApplyWindowColour();
    return true;
}

void show_auto_row(dialog::dialog_t& page, int row)
{
    page.set_pos(auto_speed_bar, row);
    page.set_text(auto_speed_label, auto_speed_rows[row].label);
}

void show_font(dialog::dialog_t& page)
{
    const char* face = script::current_message_font().logfont.lfFaceName;
    page.set_text(font_face_edit, face);
    page.set_int(font_offset_text, int(std::trunc(v1_font_setting(face, true) * 100.0f)));
}

void init_colour_controls(dialog::dialog_t& page, const window_hsv_t& working)
{
    const struct {
        int bar, edit, maximum, value;
    } rows[] = {
        {hue_bar, hue_edit, 359, working.hue},
        {saturation_bar, saturation_edit, 255, working.saturation},
        {value_bar, value_edit, 255, working.value},
        {opacity_bar, opacity_edit, 255, working.alpha},
    };
    for (const auto& r : rows) {
        page.set_range(r.bar, 0, r.maximum);
        page.set_pos(r.bar, r.value);
        if (dialog::control_t* edit = page.item(r.edit)) edit->text_limit = 3;
        page.set_int(r.edit, r.value);
    }
}

void reset_message_page(dialog::dialog_t& page)
{
    auto& s = app::shell_settings();
    message_page_state_t& state = message_state();
    state.working = {};
    app::window_colour_hsv() = state.working;
    s.WndColor = hsv_to_argb(state.working);
    init_colour_controls(page, state.working);
    script::ApplyWindowColour();
    for (const check_setting_t& c : message_checks) {
        s.*c.setting = c.def;
        page.set_check(c.box, c.def != 0);
    }
    s.TextSpeed = 8;
    page.set_pos(text_speed_bar, 8);
    s.MsgAutoUnit = auto_speed_rows[auto_speed_default_row].unit;
    s.MsgAutoInterval = auto_speed_rows[auto_speed_default_row].interval;
    show_auto_row(page, auto_speed_default_row);
    registry_delete_value(HKEY_CURRENT_USER, "main", "MessageFont");
    script::message_font_load();
    show_font(page);
    for (const char* name :
         {"MsgSkipUnseen", "MsgSkipLowCancel", "MsgUseRuby", "TextSpeed", "MsgAutoInterval", "MsgAutoUnit",
          "MsgAutoNoVoiceToSkip", "MsgAlreadyColor", "MsgBtnAutoHide", "WndColor", "WndColorHSV"})
        registry_delete_value(HKEY_CURRENT_USER, "main", name);
}

void store_message_page(dialog::dialog_t& page)
{
    auto& s = app::shell_settings();
    for (const check_setting_t& c : message_checks)
        s.*c.setting = page.checked(c.box) ? 1 : 0;
    for (const check_setting_t& c : message_checks)
        registry_update_dword("main", c.name, s.*c.setting, c.def);
    registry_update_dword("main", "TextSpeed", s.TextSpeed, 8);
    registry_update_dword("main", "MsgAutoInterval", s.MsgAutoInterval, 1000);
    registry_update_dword("main", "MsgAutoUnit", s.MsgAutoUnit, 60);
    registry_update_dword("main", "WndColor", s.WndColor, hsv_to_argb(window_hsv_t{}));
    window_color_hsv_setting(app::window_colour_hsv());
}

} // namespace

std::uint32_t hsv_to_argb(const window_hsv_t& hsv)
{
    const std::uint32_t a = std::uint32_t(hsv.alpha) << 24;
    const int h = hsv.hue, s = hsv.saturation, v = hsv.value;
    if (s == 0) return a + std::uint32_t(v) * 0x010101u;
    const int f = h % 60;
    const int m = (255 - s) * v / 255;
    const int down = (15300 - f * s) * v / 15300;
    const int up = ((f - 60) * s + 15300) * v / 15300;
    int r = 0, g = 0, b = 0;
    switch (h / 60 % 6) {
    case 0: r = v, g = up, b = m; break;
    case 1: r = down, g = v, b = m; break;
    case 2: r = m, g = v, b = up; break;
    case 3: r = m, g = down, b = v; break;
    case 4: r = up, g = m, b = v; break;
    default: r = v, g = m, b = down; break;
    }
    return a | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

bool sync_slider_and_edit(dialog::dialog_t& page, int trackbar, int edit, std::int32_t& stored, int value, int maximum)
{
    value = std::clamp(value, 0, maximum);
    if (!page.item(trackbar)) return false;
    if (page.pos(trackbar) != value) page.set_pos(trackbar, value);
    unsigned shown = 0;
    if (!page.get_uint(edit, shown) || shown != unsigned(value)) page.set_int(edit, value);
    if (stored == value) return false;
    stored = value;
    return true;
}

bool set_window_hue(dialog::dialog_t& page, window_hsv_t& working, int value)
{
    return take_colour(sync_slider_and_edit(page, hue_bar, hue_edit, working.hue, value, 359), working);
}

bool set_window_saturation(dialog::dialog_t& page, window_hsv_t& working, int value)
{
    return take_colour(sync_slider_and_edit(page, saturation_bar, saturation_edit, working.saturation, value, 255),
                       working);
}

bool set_window_value(dialog::dialog_t& page, window_hsv_t& working, int value)
{
    return take_colour(sync_slider_and_edit(page, value_bar, value_edit, working.value, value, 255), working);
}

bool set_window_alpha(dialog::dialog_t& page, window_hsv_t& working, int value)
{
    return take_colour(sync_slider_and_edit(page, opacity_bar, opacity_edit, working.alpha, value, 255), working);
}

double text_sample_delay(unsigned text_speed)
{
    return text_sample_delays[std::min(text_speed, 12u)];
}

int auto_advance_row(unsigned unit)
{
    for (int i = 0; i < auto_speed_row_count; ++i)
        if (auto_speed_rows[i].unit <= unit) return i;
    return auto_speed_default_row;
}

void animate_text_sample(dialog::dialog_t& page, int elapsed_ms)
{
    message_page_state_t& state = message_state();
    const int n = int(sizeof text_sample - 1) / 2;
    const double d = text_sample_delay(app::shell_settings().TextSpeed);
    if (d <= 0.0) {
        state.shown = n;
    } else if (state.shown < 0) {
        state.shown = 0;
    } else {
        state.accumulated += elapsed_ms / 1000.0;
        while (state.shown < n && state.accumulated >= d) {
            ++state.shown;
            state.accumulated -= d;
        }
        // The sample starts over half a second after it is complete.
        if (state.shown == n && state.accumulated >= 0.5) {
            state.accumulated -= 0.5;
            state.shown = 0;
        }
    }
    // In place: a frame that shows the same characters touches nothing, and the text keeps its
    // room, so the running sample allocates nothing once it has been shown whole.
    if (dialog::control_t* edit = page.item(text_sample_edit)) {
        const std::size_t bytes = std::size_t(2 * state.shown);
        if (edit->text.size() != bytes || edit->text.compare(0, bytes, text_sample, bytes) != 0)
            edit->text.assign(text_sample, bytes);
    }
}

long message_page_proc(dialog::dialog_t& page, const dialog::message_t& message)
{
    auto& s = app::shell_settings();
    message_page_state_t& state = message_state();
    switch (message.message) {
    case dialog::msg::init_dialog:
        state = {};
        state.working = app::window_colour_hsv();
        init_colour_controls(page, state.working);
        for (const check_setting_t& c : message_checks)
            page.set_check(c.box, s.*c.setting != 0);
        if (dialog::control_t* bar = page.item(text_speed_bar)) bar->tick_frequency = 1;
        page.set_range(text_speed_bar, 0, 12);
        page.set_pos(text_speed_bar, int(std::min<DWORD>(s.TextSpeed, 12)));
        page.set_timer(text_sample_timer, 10);
        if (dialog::control_t* bar = page.item(auto_speed_bar)) bar->tick_frequency = 1;
        page.set_range(auto_speed_bar, 0, auto_speed_row_count - 1);
        show_auto_row(page, auto_advance_row(s.MsgAutoUnit));
        show_font(page);
        install_help_texts(page, message_help_texts);
        return 1;
    case dialog::msg::hscroll:
        if (message.id == text_speed_bar) {
            s.TextSpeed = DWORD(std::clamp(page.pos(text_speed_bar), 0, 12));
        } else if (message.id == auto_speed_bar) {
            const int row = std::clamp(page.pos(auto_speed_bar), 0, auto_speed_row_count - 1);
            s.MsgAutoUnit = auto_speed_rows[row].unit;
            s.MsgAutoInterval = auto_speed_rows[row].interval;
            show_auto_row(page, row);
        } else {
            set_window_hue(page, state.working, page.pos(hue_bar));
            set_window_saturation(page, state.working, page.pos(saturation_bar));
            set_window_value(page, state.working, page.pos(value_bar));
            set_window_alpha(page, state.working, page.pos(opacity_bar));
        }
        return 0;
    case dialog::msg::timer:
        if (message.id == text_sample_timer) animate_text_sample(page, int(message.param));
        return 0;
    case dialog::msg::command: {
        // Text that is not a number counts as 0.
        auto typed = [&page](int edit) {
            unsigned n = 0;
            return page.get_uint(edit, n) ? int(std::min(n, 1000u)) : 0;
        };
        if (message.code == dialog::code::en_update) {
            if (message.id == opacity_edit) set_window_alpha(page, state.working, typed(opacity_edit));
            if (message.id == hue_edit) set_window_hue(page, state.working, typed(hue_edit));
            if (message.id == saturation_edit) set_window_saturation(page, state.working, typed(saturation_edit));
            if (message.id == value_edit) set_window_value(page, state.working, typed(value_edit));
        } else if ((message.id == font_choose_button || message.id == font_offset_button) &&
                   message.code == dialog::code::bn_clicked) {
            try {
                if (message.id == font_choose_button)
                    run_font_chooser();
                else
                    run_font_offset_dialog();
            } catch (const std::exception& e) {
                log_printf("message font: %s", e.what());
            }
            show_font(page);
        } else if (message.id == message_reset_button && message.code == dialog::code::bn_clicked &&
                   confirm_page_reset()) {
            reset_message_page(page);
        }
        return 0;
    }
    case dialog::msg::destroy:
        page.kill_timer(text_sample_timer);
        store_message_page(page);
        return 0;
    default: return 0;
    }
}

} // namespace halvex::system
