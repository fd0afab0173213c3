#include "system/settings/system_page.h"

#include "base/file.h"
#include "base/log.h"
#include "base/seams.h"
#include "base/system_info.h"
#include "base/text.h"
#include "base/text_buffers.h"
#include "graphics/device/application.h"
#include "platform/win32/file.h"
#include "platform/window/window.h"
#include "sound/device.h"
#include "system/settings/settings_dialog.h"

#include <cstdio>

namespace halvex::system {

namespace {

constexpr int detail_box = 1228, copy_button = 1229, log_box = 1230, drive_combo = 1356;
constexpr int summary_controls[] = {1217, 1220, 1218, 1219, 1356, 1221, 1222, 1223, 1224, 1225, 1226, 1227};

// 動作環境の表示方法を変更します。 / 現在の動作環境などをクリップボードにコピーします。…
const help_text_t system_help_texts[] = {
    {detail_box, "\x93\xae\x8d\xec\x8a\xc2\x8b\xab\x82\xcc\x95\x5c\x8e\xa6\x95\xfb\x96\x40\x82\xf0\x95\xcf\x8d"
                 "\x58\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {copy_button, "\x8c\xbb\x8d\xdd\x82\xcc\x93\xae\x8d\xec\x8a\xc2\x8b\xab\x82\xc8\x82\xc7\x82\xf0\x83\x4e\x83"
                  "\x8a\x83\x62\x83\x76\x83\x7b\x81\x5b\x83\x68\x82\xc9\x83\x52\x83\x73\x81\x5b\x82\xb5\x82\xdc"
                  "\x82\xb7\x81\x42\x0d\x0a\x83\x54\x83\x7c\x81\x5b\x83\x67\x83\x81\x81\x5b\x83\x8b\x82\xf0\x91"
                  "\x97\x82\xe9\x8d\xdb\x82\xc9\x43\x74\x72\x6c\x2b\x56\x82\xc5\x93\x5c\x82\xe8\x95\x74\x82\xaf"
                  "\x82\xdc\x82\xb7\x81\x42"},
};

clipboard_t*& installed_clipboard()
{
    static clipboard_t* clipboard = nullptr;
    return clipboard;
}

class sdl_clipboard_t final : public clipboard_t {
public:
    bool set_text(const std::string& cp932) override
    {
        return platform::window::set_clipboard_text(platform::utf8_from_wide(to_wide(cp932)));
    }
};

// The log file whole; empty when there is none.
std::string read_log()
{
    DWORD size = 0;
    void* data = LoadFile(log_file_path().c_str(), &size);
    if (!data) return {};
    std::string text(static_cast<const char*>(data), size);
    LocalFree(data);
    return text;
}

void show_drive(dialog::dialog_t& page)
{
    const dialog::control_t* c = page.item(drive_combo);
    const int selected = c ? c->value : -1;
    const long index =
        c && selected >= 0 && selected < int(c->items.size()) ? c->items[std::size_t(selected)].data : -1;
    if (index < 0 || index > 25) {
        for (const int id : {1221, 1222, 1223})
            page.set_text(id, "");
        return;
    }
    const drive_info_t drive{static_cast<int>(index)};
    page.set_text(1221, drive.volume_name);
    page.set_text(1222, byte_size_text(std::int64_t(drive.total_free)));
    page.set_text(1223, byte_size_text(std::int64_t(drive.total)));
}

void fill_drives(dialog::dialog_t& page, const system_information_t& info)
{
    dialog::control_t* c = page.item(drive_combo);
    if (!c) return;
    c->items.clear();
    int temporary = -1;
    for (int i = 0; i < 26; ++i) {
        if (!(info.drive_flags[i] & 1)) continue;
        if (info.drive_flags[i] & 4) temporary = int(c->items.size());
        char text[8];
        std::snprintf(text, sizeof text, " %c: ", 'A' + i);
        c->items.push_back({text, i});
    }
    c->value = c->items.empty() ? -1 : (temporary >= 0 ? temporary : 0);
    show_drive(page);
}

void show_details(dialog::dialog_t& page, bool on)
{
    for (const int id : summary_controls) {
        page.enable(id, !on);
        page.show(id, !on);
    }
    page.show(log_box, on);
}

} // namespace

void set_clipboard(clipboard_t* clipboard)
{
    installed_clipboard() = clipboard;
    seams::note("set_clipboard", clipboard);
}

clipboard_t& window_clipboard()
{
    static sdl_clipboard_t clipboard;
    return clipboard;
}

std::string clock_text(unsigned f)
{
    char text[32];
    if (f > 99999)
        std::snprintf(text, sizeof text, "%u.%02uGHz", f / 100000, f / 1000 % 100);
    else
        std::snprintf(text, sizeof text, "%u.%02uMHz", f / 100, f % 100);
    return text;
}

std::string driver_version_text(std::uint64_t v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%d.%02d.%02d.%04d", int(v >> 48 & 0xFFFF), int(v >> 32 & 0xFFFF),
                  int(v >> 16 & 0xFFFF), int(v & 0xFFFF));
    return text;
}

long system_page_proc(dialog::dialog_t& page, const dialog::message_t& message)
{
    switch (message.message) {
    case dialog::msg::init_dialog: {
        page.set_check(detail_box, false);
        show_details(page, false);
        page.set_text(log_box, read_log());
        const system_information_t& info = system_information_text();
        page.set_text(1217, info.processor_name);
        page.set_text(1218, clock_text(info.clock_10khz));
        page.set_text(1220, info.os_text);
        page.set_text(1219, byte_size_text(std::int64_t(info.total_memory)));
        fill_drives(page, info);
        D3DADAPTER_IDENTIFIER9 adapter;
        if (D3DApplication* app = d3d_application();
            app && app->d3d && SUCCEEDED(app->d3d->GetAdapterIdentifier(0, 0, &adapter))) {
            page.set_text(1224, adapter.Description);
            page.set_text(1225, driver_version_text(std::uint64_t(adapter.DriverVersion)));
        }
        if (direct_sound && !sound_drivers.empty()) {
            const sound_driver_t& d = sound_drivers.front();
            page.set_text(1226, d.name);
            page.set_text(1227, driver_version_text(std::uint64_t(d.version_high) << 32 | d.version_low));
        } else {
            page.set_text(1226, "");
            page.set_text(1227, "0.00.00.0000");
        }
        install_help_texts(page, system_help_texts);
        return 1;
    }
    case dialog::msg::command:
        if (message.id == drive_combo && message.code == dialog::code::cbn_selchange) {
            show_drive(page);
        } else if (message.id == detail_box) {
            show_details(page, page.checked(detail_box));
        } else if (message.id == copy_button) {
            // What is stored, whatever the detailed view shows; no log copies nothing.
            const std::string text = read_log();
            if (!text.empty() && installed_clipboard()) installed_clipboard()->set_text(text);
        }
        return 0;
    default: return 0;
    }
}

} // namespace halvex::system
