#include "system/settings/game_page.h"

#include "app/application.h"
#include "app/settings.h"
#include "base/file.h"
#include "base/path.h"
#include "base/registry.h"
#include "base/text.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "system/settings/settings_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace halvex::system {

namespace {

constexpr int auto_move_box = 1203, speed_label = 1204, speed_bar = 1205;
constexpr int balloon_box = 1206, balloon_label = 1207, balloon_bar = 1208;
constexpr int window_disguise_combo = 1209, full_disguise_combo = 1210, cursor_combo = 1211;
constexpr int pause_box = 1212, effects_box = 1213, filter_min_combo = 1214, filter_mag_combo = 1215;
constexpr int game_reset_button = 1216, image_cache_box = 1352;
constexpr int battle_skip_box = 1336, battle_text_box = 1337, battle_exclamation_box = 1358, sort_combo = 1359;
constexpr std::size_t cursor_record_bytes = 360;

// 瞬時, 高速, 中速, 低速
const char* const cursor_speeds[] = {"\x8f\x75\x8e\x9e", "\x8d\x82\x91\xac", "\x92\x86\x91\xac", "\x92\xe1\x91\xac"};
// 速度(%s) / 表示まで %d.%d秒
const char speed_format[] = "\x91\xac\x93\x78\x28\x25\x73\x29";
const char balloon_format[] = "\x95\x5c\x8e\xa6\x82\xdc\x82\xc5\x20\x25\x64\x2e\x25\x64\x95\x62";
// 偽装しない, 全面真っ黒にする, メモ帳を装う, タスクトレイに格納
const char* const disguise_kinds[] = {"\x8b\x55\x91\x95\x82\xb5\x82\xc8\x82\xa2",
                                      "\x91\x53\x96\xca\x90\x5e\x82\xc1\x8d\x95\x82\xc9\x82\xb7\x82\xe9",
                                      "\x83\x81\x83\x82\x92\xa0\x82\xf0\x91\x95\x82\xa4",
                                      "\x83\x5e\x83\x58\x83\x4e\x83\x67\x83\x8c\x83\x43\x82\xc9\x8a\x69\x94\x5b"};
// 整頓しない, ダンジョンでは整頓しない, 整頓できる, 自動で整頓する
const char* const sort_modes[] = {
    "\x90\xae\x93\xda\x82\xb5\x82\xc8\x82\xa2",
    "\x83\x5f\x83\x93\x83\x57\x83\x87\x83\x93\x82\xc5\x82\xcd\x90\xae\x93\xda\x82\xb5\x82\xc8\x82\xa2",
    "\x90\xae\x93\xda\x82\xc5\x82\xab\x82\xe9", "\x8e\xa9\x93\xae\x82\xc5\x90\xae\x93\xda\x82\xb7\x82\xe9"};
// なし, 線形, 異方性(x2) .. 異方性(x16)
const char* const filter_names[] = {"\x82\xc8\x82\xb5",
                                    "\x90\xfc\x8c\x60",
                                    "\x88\xd9\x95\xfb\x90\xab\x28\x78\x32\x29",
                                    "\x88\xd9\x95\xfb\x90\xab\x28\x78\x34\x29",
                                    "\x88\xd9\x95\xfb\x90\xab\x28\x78\x38\x29",
                                    "\x88\xd9\x95\xfb\x90\xab\x28\x78\x31\x36\x29"};

const help_text_t game_help_texts[] = {
    {balloon_box, "\x93\xc1\x92\xe8\x82\xcc\x83\x81\x83\x6a\x83\x85\x81\x5b\x82\xc5\x90\xe0\x96\xbe\x82\xaa\x90"
                  "\x81\x82\xab\x8f\x6f\x82\xb5\x82\xc5\x95\x5c\x8e\xa6\x82\xb3\x82\xea\x82\xdc\x82\xb7\x81\x42"},
    {balloon_bar, "\x90\xe0\x96\xbe\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xf0\x95\x5c\x8e\xa6\x82\xb7\x82"
                  "\xe9\x82\xdc\x82\xc5\x82\xcc\x8e\x9e\x8a\xd4\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7"
                  "\x81\x42"},
    {auto_move_box, "\x83\x81\x83\x6a\x83\x85\x81\x5b\x82\xaa\x95\x5c\x8e\xa6\x82\xb3\x82\xea\x82\xbd\x82\xc6\x82"
                    "\xab\x82\xc9\x8e\xa9\x93\xae\x93\x49\x82\xc9\x83\x7d\x83\x45\x83\x58\x83\x4a\x81\x5b\x83\x5c"
                    "\x83\x8b\x82\xaa\x88\xda\x93\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {speed_bar, "\x8e\xa9\x93\xae\x93\x49\x82\xc9\x88\xda\x93\xae\x82\xb7\x82\xe9\x82\xc6\x82\xab\x82\xcc\x83"
                "\x7d\x83\x45\x83\x58\x83\x4a\x81\x5b\x83\x5c\x83\x8b\x82\xcc\x91\xac\x93\x78\x82\xf0\x92\xb2"
                "\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {cursor_combo, "\x83\x7d\x83\x45\x83\x58\x83\x4a\x81\x5b\x83\x5c\x83\x8b\x82\xcc\x8c\xa9\x82\xbd\x96\xda\x82"
                   "\xf0\x95\xcf\x8d\x58\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {effects_box, "\x83\x56\x83\x69\x83\x8a\x83\x49\x83\x70\x81\x5b\x83\x67\x82\xcc\x83\x47\x83\x74\x83\x46\x83"
                  "\x4e\x83\x67\x82\xf0\x97\x4c\x8c\xf8\x82\xc9\x82\xb5\x82\xdc\x82\xb7\x81\x42\x0d\x0a\x96\xb3"
                  "\x8c\xf8\x82\xc9\x82\xb7\x82\xe9\x82\xc6\x83\x47\x83\x74\x83\x46\x83\x4e\x83\x67\x82\xaa\x97"
                  "\x7d\x82\xa6\x82\xe7\x82\xea\x81\x41\x82\xe6\x82\xe8\x8d\x82\x91\xac\x82\xc9\x93\xae\x8d\xec"
                  "\x82\xb7\x82\xe9\x82\xe6\x82\xa4\x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81\x42"},
    {image_cache_box, "\x89\xe6\x91\x9c\x82\xf0\x8d\xc4\x97\x98\x97\x70\x82\xb5\x81\x41\x8d\x82\x91\xac\x82\xc9\x91"
                      "\x81\x91\x97\x82\xe8\x82\xe2\x83\x70\x81\x5b\x83\x67\x82\xcc\x90\xd8\x82\xe8\x91\xd6\x82\xa6"
                      "\x82\xf0\x82\xc5\x82\xab\x82\xe9\x82\xe6\x82\xa4\x82\xc9\x82\xb5\x82\xdc\x82\xb7\x81\x42\x0d"
                      "\x0a\x83\x81\x83\x82\x83\x8a\x82\xaa\x8f\xad\x82\xc8\x82\xa2\x8a\xc2\x8b\xab\x82\xc5\x82\xcd"
                      "\x8c\xf8\x89\xca\x82\xaa\x8e\xe3\x82\xa2\x8f\xea\x8d\x87\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82"
                      "\xb7\x81\x42"},
    {filter_min_combo, "\x89\xe6\x91\x9c\x82\xf0\x95\x5c\x8e\xa6\x82\xb7\x82\xe9\x82\xc6\x82\xab\x82\xcc\x95\xe2\x8a"
                       "\xd4\x82\xcc\x8e\xed\x97\xde\x82\xf0\x91\x49\x82\xd1\x82\xdc\x82\xb7\x81\x42\x0d\x0a\x8a\xee"
                       "\x96\x7b\x93\x49\x82\xc9\x89\xba\x82\xcc\x82\xe0\x82\xcc\x82\xd9\x82\xc7\x8a\x8a\x82\xe7\x82"
                       "\xa9\x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81\x42"},
    {filter_mag_combo, "\x89\xe6\x91\x9c\x82\xf0\x95\x5c\x8e\xa6\x82\xb7\x82\xe9\x82\xc6\x82\xab\x82\xcc\x95\xe2\x8a"
                       "\xd4\x82\xcc\x8e\xed\x97\xde\x82\xf0\x91\x49\x82\xd1\x82\xdc\x82\xb7\x81\x42\x0d\x0a\x8a\xee"
                       "\x96\x7b\x93\x49\x82\xc9\x89\xba\x82\xcc\x82\xe0\x82\xcc\x82\xd9\x82\xc7\x8a\x8a\x82\xe7\x82"
                       "\xa9\x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81\x42"},
    {window_disguise_combo,
     "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x83\x82\x81\x5b\x83\x68\x8e\x9e\x82\xcc\x8b\x55\x91"
     "\x95\x82\xcc\x8e\xed\x97\xde\x82\xc5\x82\xb7\x81\x42\x0d\x0a\x83\x51\x81\x5b\x83\x80\x92\x86"
     "\x82\xc9\x46\x31\x82\xf0\x89\x9f\x82\xb7\x82\xc6\x8b\x55\x91\x95\x82\xb5\x82\xdc\x82\xb7\x81"
     "\x42"},
    {full_disguise_combo, "\x83\x74\x83\x8b\x83\x58\x83\x4e\x83\x8a\x81\x5b\x83\x93\x8e\x9e\x82\xcc\x8b\x55\x91\x95\x82"
                          "\xcc\x8e\xed\x97\xde\x82\xc5\x82\xb7\x81\x42\x0d\x0a\x83\x51\x81\x5b\x83\x80\x92\x86\x82\xc9"
                          "\x46\x31\x82\xf0\x89\x9f\x82\xb7\x82\xc6\x8b\x55\x91\x95\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {game_reset_button, ""},
    {pause_box, "\x83\x66\x83\x58\x83\x4e\x83\x67\x83\x62\x83\x76\x82\xe2\x82\xd9\x82\xa9\x82\xcc\x83\x45\x83"
                "\x42\x83\x93\x83\x68\x83\x45\x82\xf0\x83\x4e\x83\x8a\x83\x62\x83\x4e\x82\xb7\x82\xe9\x82\xc8"
                "\x82\xc7\x82\xb5\x82\xc4\x0d\x0a\x83\x51\x81\x5b\x83\x80\x82\xf0\x94\xf1\x83\x41\x83\x4e\x83"
                "\x65\x83\x42\x83\x75\x82\xc9\x82\xb5\x82\xbd\x82\xc6\x82\xab\x82\xc9\x81\x41\x83\x51\x81\x5b"
                "\x83\x80\x82\xcc\x90\x69\x8d\x73\x82\xf0\x88\xea\x8e\x9e\x93\x49\x82\xc9\x92\xe2\x8e\x7e\x82"
                "\xb5\x82\xdc\x82\xb7\x81\x42"},
    {battle_skip_box, "\x93\x47\x82\xc6\x90\xda\x8b\xdf\x92\x86\x82\xe2\x81\x41\x89\xbd\x82\xa9\x82\xcc\x8f\xe3\x82"
                      "\xc9\x8f\xe6\x82\xc1\x82\xc4\x82\xe0\x83\x58\x83\x4c\x83\x62\x83\x76\x8f\xf3\x91\xd4\x82\xf0"
                      "\x89\xf0\x8f\x9c\x82\xb5\x82\xdc\x82\xb9\x82\xf1\x81\x42"},
    {battle_text_box, "\x93\x47\x82\xcc\x8e\x63\x82\xe8\x82\x67\x82\x6f\x82\xe2\x81\x41\xe3\xa9\x82\xcc\x96\xbc\x91"
                      "\x4f\x82\xc8\x82\xc7\x82\xf0\x8f\xed\x82\xc9\x95\x5c\x8e\xa6\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {sort_combo, "\x93\xb9\x8b\xef\x82\xf0\x90\xae\x93\xda\x82\xb7\x82\xe9\x82\xa9\x82\xc7\x82\xa4\x82\xa9\x82"
                 "\xf0\x8c\x88\x82\xdf\x82\xdc\x82\xb7\x81\x42\x0a\x0a\x90\xae\x93\xda\x82\xb5\x82\xc8\x82\xa2"
                 "\x09\x09\x90\xae\x93\xda\x83\x52\x83\x7d\x83\x93\x83\x68\x82\xaa\x95\x5c\x8e\xa6\x82\xb3\x82"
                 "\xea\x82\xdc\x82\xb9\x82\xf1\x81\x42\x0a\x83\x5f\x83\x93\x83\x57\x83\x87\x83\x93\x82\xc5\x82"
                 "\xcd\x90\xae\x93\xda\x82\xb5\x82\xc8\x82\xa2\x09\x83\x5f\x83\x93\x83\x57\x83\x87\x83\x93\x93"
                 "\xe0\x82\xc5\x82\xcd\x90\xae\x93\xda\x83\x52\x83\x7d\x83\x93\x83\x68\x82\xaa\x95\x5c\x8e\xa6"
                 "\x82\xb3\x82\xea\x82\xdc\x82\xb9\x82\xf1\x81\x42\x0a\x90\xae\x93\xda\x82\xc5\x82\xab\x82\xe9"
                 "\x09\x09\x90\xae\x93\xda\x83\x52\x83\x7d\x83\x93\x83\x68\x82\xaa\x95\x5c\x8e\xa6\x82\xb3\x82"
                 "\xea\x82\xdc\x82\xb7\x81\x42\x0a\x8e\xa9\x93\xae\x82\xc5\x90\xae\x93\xda\x82\xb7\x82\xe9\x09"
                 "\x09\x93\xb9\x8b\xef\x88\xea\x97\x97\x82\xf0\x8a\x4a\x82\xad\x82\xbd\x82\xd1\x82\xc9\x8e\xa9"
                 "\x93\xae\x82\xc5\x90\xae\x93\xda\x82\xb5\x82\xdc\x82\xb7\x81\x42\x0a\x0a\x53\x68\x69\x66\x74"
                 "\x83\x4c\x81\x5b\x82\xf0\x89\x9f\x82\xb5\x82\xc8\x82\xaa\x82\xe7\x93\xb9\x8b\xef\x88\xea\x97"
                 "\x97\x82\xf0\x8a\x4a\x82\xa2\x82\xbd\x82\xc6\x82\xab\x82\xcd\x20\x82\xb1\x82\xcc\x90\xdd\x92"
                 "\xe8\x82\xf0\x96\xb3\x8e\x8b\x82\xb5\x81\x41\x90\xae\x93\xda\x83\x52\x83\x7d\x83\x93\x83\x68"
                 "\x82\xf0\x95\x5c\x8e\xa6\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {battle_exclamation_box,
     "\x92\xca\x98\x48\x82\xc5\x93\x47\x82\xc6\x91\x98\x8b\xf6\x82\xb5\x82\xbd\x8e\x9e\x82\xc9\x81"
     "\x41\x81\x49\x83\x7d\x81\x5b\x83\x4e\x82\xf0\x95\x5c\x8e\xa6\x82\xb5\x88\xea\x8f\x75\x97\xa7"
     "\x82\xbf\x8e\x7e\x82\xdc\x82\xe8\x82\xdc\x82\xb7\x81\x42"},
};

// The cursor image in effect at start-up (the built-in one until it is noted).
DWORD& start_up_cursor_image()
{
    static DWORD image = app::shell_settings_t{}.CursorImage;
    return image;
}

// The start-up image clamped to the last record: the page's default.
DWORD cursor_image_reference()
{
    const std::size_t count = cursor_image_names().size();
    return count == 0 ? start_up_cursor_image() : std::min<DWORD>(start_up_cursor_image(), DWORD(count - 1));
}

void refresh_label(dialog::dialog_t& page, int label)
{
    const auto& s = app::shell_settings();
    char text[64];
    if (label == speed_label) {
        std::snprintf(text, sizeof text, speed_format, cursor_speeds[std::clamp<DWORD>(s.CursorSpeed, 1, 4) - 1]);
        page.set_text(speed_label, text);
        page.enable(speed_label, s.CursorAutoMove != 0);
        page.enable(speed_bar, s.CursorAutoMove != 0);
    } else if (label == balloon_label) {
        std::snprintf(text, sizeof text, balloon_format, int(s.BalloonTime / 1000), int(s.BalloonTime / 100 % 10));
        page.set_text(balloon_label, text);
        page.enable(balloon_label, s.BalloonEnable != 0);
        page.enable(balloon_bar, s.BalloonEnable != 0);
    }
}

void fill_combo(dialog::dialog_t& page, int id, const char* const* texts, int count, int selected)
{
    dialog::control_t* c = page.item(id);
    if (!c) return;
    c->items.clear();
    for (int i = 0; i < count; ++i)
        c->items.push_back({texts[i], i});
    c->value = selected >= 0 && selected < count ? selected : -1;
}

void fill_filter_combo(dialog::dialog_t& page, int id, bool min_filter, DWORD setting)
{
    dialog::control_t* c = page.item(id);
    if (!c) return;
    c->items.clear();
    c->value = -1;
    const D3DApplication* app = d3d_application();
    if (!app) return;
    for (const int choice : texture_filter_choices(app->caps, min_filter)) {
        if (DWORD(choice) == setting) c->value = int(c->items.size());
        c->items.push_back({filter_names[choice], choice});
    }
}

void select_filter_choice(dialog::dialog_t& page, int id, int choice)
{
    dialog::control_t* c = page.item(id);
    if (!c) return;
    c->value = -1;
    for (std::size_t i = 0; i < c->items.size(); ++i)
        if (c->items[i].data == choice) c->value = int(i);
}

void show_game_settings(dialog::dialog_t& page)
{
    const auto& s = app::shell_settings();
    page.set_check(pause_box, s.PauseInactive != 0 || !app::windowed_flag);
    page.enable(pause_box, app::windowed_flag);
    page.set_check(effects_box, s.AdvEffectEnable != 0);
    page.set_check(image_cache_box, s.EnableImageCache != 0);
    page.set_check(balloon_box, s.BalloonEnable != 0);
    page.set_pos(balloon_bar, int(s.BalloonTime / 500));
    refresh_label(page, balloon_label);
    page.set_check(auto_move_box, s.CursorAutoMove != 0);
    page.set_pos(speed_bar, 5 - int(std::clamp<DWORD>(s.CursorSpeed, 1, 4)));
    refresh_label(page, speed_label);
    fill_combo(page, window_disguise_combo, disguise_kinds, 4, int(s.WindowDisguiseType));
    fill_combo(page, full_disguise_combo, disguise_kinds, 3, int(s.FullScreenDisguiseType));
    if (dialog::control_t* c = page.item(cursor_combo))
        c->value = int(s.CursorImage) < int(c->items.size()) ? int(s.CursorImage) : -1;
}

void init_battle_options_controls(dialog::dialog_t& page)
{
    const auto& s = app::shell_settings();
    page.set_check(battle_skip_box, s.BtlSkipEnable != 0);
    page.set_check(battle_text_box, s.BtlTextVisible != 0);
    page.set_check(battle_exclamation_box, s.BtlExclamation != 0);
    fill_combo(page, sort_combo, sort_modes, 4, int(s.BtlSortMode));
    for (const int id : {1334, 1335}) {
        page.enable(id, false);
        page.show(id, false);
    }
    page.show(1318, false);
}

void reset_game_page(dialog::dialog_t& page)
{
    auto& s = app::shell_settings();
    s.CursorAutoMove = 1;
    s.CursorSpeed = 4;
    s.CursorImage = cursor_image_reference();
    s.BalloonEnable = 1;
    s.BalloonTime = 500;
    s.WindowDisguiseType = 2;
    s.FullScreenDisguiseType = 2;
    // The running game keeps its filters until the next start.
    select_filter_choice(page, filter_min_combo, 1);
    select_filter_choice(page, filter_mag_combo, 1);
    for (const char* name : {"TextureFilterMin", "TextureFilterMag"})
        if (registry_value_exists("main", name)) registry_write_dword(1, "main", name);
    s.PauseInactive = 0;
    s.AdvEffectEnable = 1;
    s.EnableImageCache = app::image_cache_default();
    s.LimitDifferenceCG = 0;
    s.HSceneSkip = 1;
    for (const char* name :
         {"BalloonEnable", "BalloonTime", "AdvEffectEnable", "EnableImageCache", "ShadowEnable", "GlareEnable",
          "BumpEnable", "ReflectLevel", "CursorAutoMove", "CursorSpeed", "CursorImage", "LimitDifferenceCG",
          "HSceneSkip", "WindowDisguiseType", "FullScreenDisguiseType", "PauseInactive"})
        registry_delete_value(HKEY_CURRENT_USER, "main", name);
    for (const app::battle_option_t& o : app::battle_option::all) {
        s.*o.setting = o.def;
        registry_delete_value(HKEY_CURRENT_USER, "main", o.name);
    }
    show_game_settings(page);
    init_battle_options_controls(page);
}

void store_game_page(dialog::dialog_t& page)
{
    auto& s = app::shell_settings();
    // BtlReopen and LimitDifferenceCG have no control here: they keep their values rather than
    // being read from a missing box as 0.
    s.BtlSkipEnable = page.checked(battle_skip_box) ? 1 : 0;
    s.BtlTextVisible = page.checked(battle_text_box) ? 1 : 0;
    s.BtlExclamation = page.checked(battle_exclamation_box) ? 1 : 0;
    save_battle_options();
    s.AdvEffectEnable = page.checked(effects_box) ? 1 : 0;
    s.EnableImageCache = page.checked(image_cache_box) ? 1 : 0;
    if (app::windowed_flag) s.PauseInactive = page.checked(pause_box) ? 1 : 0;
    app::inactive_window_switch = s.PauseInactive != 0;
    const struct {
        const char* name;
        DWORD value, def;
    } values[] = {
        {"BalloonEnable", s.BalloonEnable, 1},
        {"BalloonTime", s.BalloonTime, 500},
        {"AdvEffectEnable", s.AdvEffectEnable, 1},
        {"EnableImageCache", s.EnableImageCache, app::image_cache_default()},
        {"ShadowEnable", s.ShadowEnable, 1},
        {"GlareEnable", s.GlareEnable, 1},
        {"BumpEnable", s.BumpEnable, 1},
        {"ReflectLevel", s.ReflectLevel, 1},
        {"CursorAutoMove", s.CursorAutoMove, 1},
        {"CursorSpeed", s.CursorSpeed, 4},
        {"CursorImage", s.CursorImage, cursor_image_reference()},
        {"LimitDifferenceCG", s.LimitDifferenceCG, 0},
        {"HSceneSkip", s.HSceneSkip, 1},
        {"WindowDisguiseType", s.WindowDisguiseType, 2},
        {"FullScreenDisguiseType", s.FullScreenDisguiseType, 2},
    };
    for (const auto& v : values)
        registry_update_dword("main", v.name, v.value, v.def);
    if (app::windowed_flag) registry_update_dword("main", "PauseInactive", s.PauseInactive, 0);
    image_cache_enable(s.EnableImageCache != 0);
    if (s.EnableImageCache == 0) clear_image_cache();
}

} // namespace

void note_start_up_cursor_image()
{
    start_up_cursor_image() = app::shell_settings().CursorImage;
}

void load_battle_options()
{
    auto& s = app::shell_settings();
    for (const app::battle_option_t& o : app::battle_option::all)
        registry_read_dword("main", o.name, s.*o.setting);
}

void save_battle_options()
{
    for (const app::battle_option_t& o : app::battle_option::all)
        app::store_battle_option(o);
}

std::vector<int> texture_filter_choices(const D3DCAPS9& caps, bool min_filter)
{
    const DWORD point = min_filter ? D3DPTFILTERCAPS_MINFPOINT : D3DPTFILTERCAPS_MAGFPOINT;
    const DWORD linear = min_filter ? D3DPTFILTERCAPS_MINFLINEAR : D3DPTFILTERCAPS_MAGFLINEAR;
    const DWORD anisotropic = min_filter ? D3DPTFILTERCAPS_MINFANISOTROPIC : D3DPTFILTERCAPS_MAGFANISOTROPIC;
    std::vector<int> choices;
    if (caps.TextureFilterCaps & point) choices.push_back(0);
    if (caps.TextureFilterCaps & linear) choices.push_back(1);
    if (caps.TextureFilterCaps & anisotropic)
        for (int choice = 2; choice <= 5; ++choice)
            if (caps.MaxAnisotropy >= DWORD(1) << (choice - 1)) choices.push_back(choice);
    return choices;
}

std::vector<std::string> cursor_image_names()
{
    std::vector<std::string> names;
    DWORD size = 0;
    const char* path = ResourcePath(resource_path_table, resource_kind::data, "mainCursor");
    auto* data = path ? static_cast<const BYTE*>(LoadFile(to_wide(path).c_str(), &size)) : nullptr;
    if (!data) return names;
    for (std::size_t at = 0; at + cursor_record_bytes <= size; at += cursor_record_bytes) {
        const char* record = reinterpret_cast<const char*>(data + at);
        names.emplace_back(record, strnlen(record, cursor_record_bytes));
    }
    LocalFree(const_cast<BYTE*>(data));
    return names;
}

long game_page_proc(dialog::dialog_t& page, const dialog::message_t& message)
{
    auto& s = app::shell_settings();
    switch (message.message) {
    case dialog::msg::init_dialog: {
        if (dialog::control_t* c = page.item(cursor_combo)) {
            c->items.clear();
            int index = 0;
            for (const std::string& name : cursor_image_names())
                c->items.push_back({name, index++});
        }
        for (const int bar : {balloon_bar, speed_bar})
            if (dialog::control_t* c = page.item(bar)) c->tick_frequency = 1;
        page.set_range(balloon_bar, 0, 3);
        page.set_range(speed_bar, 1, 4);
        show_game_settings(page);
        registry_read_dword("main", "TextureFilterMin", s.TextureFilterMin);
        registry_read_dword("main", "TextureFilterMag", s.TextureFilterMag);
        fill_filter_combo(page, filter_min_combo, true, s.TextureFilterMin);
        fill_filter_combo(page, filter_mag_combo, false, s.TextureFilterMag);
        init_battle_options_controls(page);
        install_help_texts(page, game_help_texts);
        return 1;
    }
    case game_label_message: refresh_label(page, int(message.param)); return 0;
    case dialog::msg::hscroll:
        if (message.id == speed_bar) {
            s.CursorSpeed = DWORD(5 - std::clamp(page.pos(speed_bar), 1, 4));
            refresh_label(page, speed_label);
        } else if (message.id == balloon_bar) {
            s.BalloonTime = DWORD(std::clamp(page.pos(balloon_bar), 0, 3) * 500);
            refresh_label(page, balloon_label);
        }
        return 0;
    case dialog::msg::command: {
        const int selected = page.pos(message.id);
        if (message.id == auto_move_box || message.id == balloon_box) {
            (message.id == auto_move_box ? s.CursorAutoMove : s.BalloonEnable) = page.checked(message.id) ? 1 : 0;
            refresh_label(page, message.id == auto_move_box ? speed_label : balloon_label);
        } else if (message.code == dialog::code::cbn_selchange && selected >= 0) {
            switch (message.id) {
            case window_disguise_combo: s.WindowDisguiseType = DWORD(selected); break;
            case full_disguise_combo: s.FullScreenDisguiseType = DWORD(selected); break;
            case cursor_combo: s.CursorImage = DWORD(selected); break;
            case sort_combo: s.BtlSortMode = DWORD(selected); break;
            case filter_min_combo:
            case filter_mag_combo: {
                const dialog::control_t* c = page.item(message.id);
                const DWORD choice = DWORD(c->items[std::size_t(selected)].data);
                const bool min_filter = message.id == filter_min_combo;
                (min_filter ? s.TextureFilterMin : s.TextureFilterMag) = choice;
                registry_update_dword("main", min_filter ? "TextureFilterMin" : "TextureFilterMag", choice, 1);
                // The running game shows the new filter at once.
                if (d3d_application()) app::run_frame_now();
                break;
            }
            default: break;
            }
        } else if (message.id == game_reset_button && message.code == dialog::code::bn_clicked &&
                   confirm_page_reset()) {
            reset_game_page(page);
        }
        return 0;
    }
    case dialog::msg::destroy: store_game_page(page); return 0;
    default: return 0;
    }
}

} // namespace halvex::system
