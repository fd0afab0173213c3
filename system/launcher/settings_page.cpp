#include "system/launcher/settings_page.h"

#include "app/settings.h"
#include "base/registry.h"
#include "graphics/device/application.h"
#include "graphics/device/display_settings.h"
#include "graphics/input/pad_settings.h"
#include "platform/window/window.h"
#include "system/launcher/network_controls.h"
#include "system/online/update_check.h"

#include <vector>

namespace halvex::system {
namespace {

// The records behind the pad device list's items: item data n > 0 is record n - 1, 0 the
// "choose one" item.
std::vector<const void*> shown_pad_records;

constexpr const char* pad_mode_automatic = "\x8e\xa9\x93\xae";
constexpr const char* pad_mode_choose = "\x91\x49\x82\xd4";
constexpr const char* defaults_question = "\x82\xb1\x82\xcc\x83\x79\x81\x5b\x83\x57\x82\xcc\x90\xdd\x92\xe8\x82\xf0\x91"
                                          "\x53\x82\xc4\x8f\x89\x8a\xfa\x90\xdd\x92\xe8\x82\xc9\x96\xdf\x82\xb5\x82\xdc"
                                          "\x82\xb7\x82\xa9\x81\x48";
constexpr const char* confirm_title = "\x8a\x6d\x94\x46";

// Online use needs the player's consent: both switches start off.
constexpr DWORD connect_network_default = 0;
constexpr DWORD auto_update_default = 0;

void write_main(const char* name, DWORD value)
{
    registry_write_dword(value, "main", name);
}

void delete_main(const char* name)
{
    registry_delete_value(HKEY_CURRENT_USER, "main", name);
}

void write_size(UINT width, UINT height, UINT refresh_rate, UINT adapter)
{
    write_main("ScreenWidth", width);
    write_main("ScreenHeight", height);
    write_main("RefreshRate", refresh_rate);
    write_main("DisplayAdapter", adapter);
}

int bits_per_pixel(D3DFORMAT format)
{
    int bits = 0;
    D3D_FormatName(format, &bits);
    return bits;
}

void show_display(dialog::dialog_t& page)
{
    display_page_t view;
    display_settings_load(&view);
    for (const display_page_t::box_t& b : view.boxes) {
        page.set_check(b.id, b.checked);
        page.enable(b.id, b.enabled);
        page.show(b.id, b.visible);
    }
    if (dialog::control_t* list = page.item(1274)) {
        list->items.clear();
        for (std::size_t i = 0; i < view.items.size(); ++i)
            list->items.push_back({view.items[i], long(i)});
        list->value = view.selected;
    }
    const display_settings_t& s = display_settings();
    app::shell_settings().WheelEnable = s.wheel_enable;
}

void show_pads(dialog::dialog_t& page)
{
    if (pad_page_busy()) return;
    pad_page_t view;
    pad_controls_refresh(view);
    page.set_check(1283, view.pads_box);
    page.enable(1349, view.mode_list_enabled);
    if (dialog::control_t* modes = page.item(1349)) {
        modes->value = -1;
        for (std::size_t i = 0; i < modes->items.size(); ++i)
            if (modes->items[i].data == view.mode_selected) modes->value = int(i);
    }
    shown_pad_records.clear();
    if (dialog::control_t* devices = page.item(1343)) {
        devices->items.clear();
        for (const pad_page_t::item_t& item : view.items) {
            long data = 0;
            if (item.record) {
                shown_pad_records.push_back(item.record);
                data = long(shown_pad_records.size());
            }
            devices->items.push_back({item.text, data});
        }
        devices->value = view.selected;
    }
    page.enable(1343, view.device_list_enabled);
}

void show_network(dialog::dialog_t& page)
{
    network_controls_refresh(page);
}

void store_screen_mode(dialog::dialog_t& page)
{
    const bool windowed = !page.checked(1272);
    const display_settings_t& s = display_settings();
    if (windowed && (main_setting_dword("ScreenWidth", 1280) >= s.desktop.Width ||
                     main_setting_dword("ScreenHeight", 720) >= s.desktop.Height)) {
        write_main("ScreenWidth", 1280);
        write_main("ScreenHeight", 720);
        write_main("DisplayAdapter", 0);
    }
    registry_update_dword("main", "Fullscreen", windowed ? 0 : 1, 0);
    show_display(page);
}

void store_check_boxes(dialog::dialog_t& page)
{
    registry_update_dword("main", "Vsync", page.checked(1278), 1);
    registry_update_dword("main", "HWCursor", page.checked(1280), 1);
    registry_update_dword("main", "ShaderEnable", page.checked(1279), 1);
    registry_update_dword("main", "WheelEnable", page.checked(1284), 1);
    if (!display_settings().vista_or_later) write_main("Fullcolor", page.checked(1273));
    registry_update_dword("main", "MipMap", page.checked(1281), 1);
    app::shell_settings().MipMap = page.checked(1281);
    registry_update_dword("main", "MovieSkip", page.checked(1285), 0);
    app::shell_settings().MovieSkip = page.checked(1285);
    registry_update_dword("main", "EvrMode2", page.checked(1286) ? 1 : DWORD(-1), 0);
    // Desktop composition and Direct3D 9 on 12 are no options here: nothing to store.
}

void standard_settings(dialog::dialog_t& page)
{
    if (registry_value_exists("main", "Fullscreen")) write_main("Fullscreen", 0);
    write_size(1280, 720, 0, 0);
    const display_settings_t& s = display_settings();
    if (!s.vista_or_later) write_main("Fullcolor", bits_per_pixel(s.desktop.Format) > 16);
    show_display(page);
}

void page_defaults(dialog::dialog_t& page)
{
    for (const char* name :
         {"Fullscreen", "Fullcolor", "DepthFormat", "FieldReduce", "CharReduce", "HWCursor", "Vsync", "ShaderEnable",
          "WheelEnable", "MipMap", "DwmComposition", "D3D9On12", "MovieSkip", "EvrMode2"})
        delete_main(name);
    app::shell_settings().WheelEnable = 1;
    app::shell_settings().MipMap = 1;
    app::shell_settings().MovieSkip = 0;
    write_size(1280, 720, 0, 0);
    const dialog::control_t* cursor = page.item(1280);
    if (cursor && cursor->enabled) {
        page.set_check(1280, true);
        registry_update_dword("main", "HWCursor", 1, 1);
    }
    for (const char* name : {"DrawMode", "DepthFormat", "FieldReduce", "CharReduce"})
        write_main(name, 0);
    show_display(page);
    for (const char* name : {"PadEnable", "PadState", "PadIdentity"})
        delete_main(name);
    show_pads(page);
    // The consent is asked again rather than given by default.
    delete_main("ConnectNetwork");
    delete_main("AutoUpdate");
    show_network(page);
}

long on_command(dialog::dialog_t& page, const dialog::message_t& m)
{
    const bool clicked = m.code == dialog::code::bn_clicked;
    const bool selected = m.code == dialog::code::cbn_selchange;
    switch (m.id) {
    case 1276:
        if (clicked) set_best_resolution(page, display_settings().best_adapter);
        return 1;
    case 1274:
        if (selected) {
            const dialog::control_t* list = page.item(1274);
            const auto& modes = display_settings().resolution_modes;
            if (list && list->value >= 0 && std::size_t(list->value) < modes.size()) {
                const display_mode_t& mode = modes[std::size_t(list->value)];
                write_size(mode.width, mode.height, mode.refresh_rate, mode.adapter);
                show_display(page);
            }
        }
        return 1;
    case 1275:
        write_size(1280, 720, 0, 0);
        show_display(page);
        return 1;
    case 1277: standard_settings(page); return 1;
    case 1273:
    case 1278:
    case 1279:
    case 1280:
    case 1281:
    case 1282:
    case 1284:
    case 1285:
    case 1286:
    case 1296: store_check_boxes(page); [[fallthrough]];
    case 1272: store_screen_mode(page); return 1;
    case 1283:
        if (!page.checked(1283))
            write_main("PadEnable", 0);
        else if (registry_value_exists("main", "PadEnable"))
            write_main("PadEnable", 1);
        show_pads(page);
        return 1;
    case 1349:
        if (selected) {
            const dialog::control_t* modes = page.item(1349);
            if (modes && modes->value >= 0 && std::size_t(modes->value) < modes->items.size())
                pad_state_store(DWORD(modes->items[std::size_t(modes->value)].data));
            show_pads(page);
        }
        return 1;
    case 1343:
        if (selected) {
            const dialog::control_t* devices = page.item(1343);
            if (devices && devices->enabled && devices->value >= 0 &&
                std::size_t(devices->value) < devices->items.size()) {
                const long data = devices->items[std::size_t(devices->value)].data;
                if (data > 0 && std::size_t(data) <= shown_pad_records.size())
                    pad_identity_store(shown_pad_records[std::size_t(data) - 1]);
            }
        }
        return 1;
    case 1287:
        registry_update_dword("main", "ConnectNetwork", page.checked(1287), connect_network_default);
        show_network(page);
        return 1;
    case 1288:
        registry_update_dword("main", "AutoUpdate", page.checked(1288), auto_update_default);
        show_network(page);
        // Ticking the box checks at once.
        if (page.checked(1288) && page.checked(1287)) run_update_check();
        return 1;
    case 1295:
        if (MessageBoxA(nullptr, defaults_question, confirm_title, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
            page_defaults(page);
        return 1;
    default: return network_controls_command(page, m);
    }
}

} // namespace

void set_best_resolution(dialog::dialog_t& page, unsigned adapter)
{
    const display_settings_t& s = display_settings();
    display_mode_t best{};
    bool found = false;
    for (const display_mode_t& m : s.full_screen_modes)
        if (m.adapter == adapter) best = m, found = true;
    if (!found) {
        D3DDISPLAYMODE desktop{};
        if (!s.d3d || FAILED(s.d3d->GetAdapterDisplayMode(adapter, &desktop))) return;
        best = {desktop.Width, desktop.Height, desktop.RefreshRate, desktop.Format, adapter};
    }
    write_main("Fullscreen", 1);
    write_size(best.width, best.height, best.refresh_rate, adapter);
    if (!s.vista_or_later) write_main("Fullcolor", bits_per_pixel(best.format) > 16);
    show_display(page);
}

long launcher_settings_page_proc(dialog::dialog_t& page, const dialog::message_t& m)
{
    switch (m.message) {
    case dialog::msg::init_dialog:
        show_display(page);
        ++pad_page_busy();
        if (dialog::control_t* modes = page.item(1349)) {
            modes->items = {{pad_mode_automatic, 0}, {pad_mode_choose, 1}};
            modes->value = -1;
        }
        --pad_page_busy();
        show_pads(page);
        show_network(page);
        return 1;
    case dialog::msg::command: return on_command(page, m);
    case dialog::msg::timer: return network_controls_timer(page, m);
    case dialog::msg::destroy:
        page.kill_timer(login_poll_timer);
        page.enable(1343, false);
        shown_pad_records.clear();
        return 0;
    default: return 0;
    }
}

} // namespace halvex::system
