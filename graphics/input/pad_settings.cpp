#include "graphics/input/pad_settings.h"

#include "app/settings.h"
#include "base/log.h"
#include "base/registry.h"
#include "graphics/input/di_application.h"
#include "platform/win32/text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

std::vector<xinput_pad_record_t> xinput_pads;
std::vector<game_controller_record_t> game_controllers;
int busy = 0;

// CP932 texts of the device list.
constexpr const char* connected_text = "\x90\xda\x91\xb1\x92\x86";
constexpr const char* choose_one_text = "\x91\x49\x91\xf0\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2";

std::string cp932_of_utf8(const std::string& utf8)
{
    std::vector<wchar_t> wide(utf8.size() + 1);
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), int(wide.size()));
    if (n <= 0) return {};
    std::vector<char> out(std::size_t(n) * 2 + 1);
    const int m = WideCharToMultiByte(CP_SHIFT_JIS, 0, wide.data(), -1, out.data(), int(out.size()), nullptr, nullptr);
    return m > 0 ? std::string(out.data()) : std::string();
}

std::vector<xinput_pad_record_t> query_xinput_ports()
{
    std::vector<xinput_pad_record_t> out;
    for (DWORD port = 0; port < XUSER_MAX_COUNT; ++port) {
        xinput_pad_record_t r;
        r.port = port;
        const DWORD result = platform::input::pad_devices().capabilities(port, r.caps);
        if (result != ERROR_SUCCESS && result != ERROR_DEVICE_NOT_CONNECTED) continue;
        r.connected = result == ERROR_SUCCESS;
        out.push_back(r);
    }
    return out;
}

bool query_game_controllers(std::vector<game_controller_record_t>& out)
{
    std::vector<platform::input::game_controller_t> found;
    if (!platform::input::pad_devices().game_controllers(found)) return false;
    out.clear();
    for (auto& c : found) {
        const DWORD id = c.joystick_id;
        out.push_back({std::move(c), id});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.joystick_id < b.joystick_id; });
    return true;
}

} // namespace

pad_settings_t pad_settings_load()
{
    pad_settings_t s;
    s.enabled = main_setting_dword("PadEnable", 1) != 0;
    s.choose = main_setting_dword("PadState", 0) != 0 ? 1 : 0;
    return s;
}

pad_identity_t pad_identity_load(int choose)
{
    pad_identity_t id;
    if (choose <= 0) return id;
    id.kind = pad_identity_t::unset;
    // One byte more than a GUID, to tell a longer value from a GUID.
    BYTE bytes[17] = {};
    DWORD type = 0, size = 0;
    if (!registry_read_value(HKEY_CURRENT_USER, "main", "PadIdentity", &type, bytes, sizeof bytes, &size)) return id;
    if (size == 4) {
        id.kind = pad_identity_t::xinput;
        std::memcpy(&id.port, bytes, 4);
    } else if (size == 16) {
        id.kind = pad_identity_t::game_controller;
        std::memcpy(id.guid.data(), bytes, 16);
    } else {
        log_printf("PadIdentity: %lu bytes, neither a port nor a device identity", static_cast<unsigned long>(size));
    }
    return id;
}

bool pad_state_store(DWORD value)
{
    if (value == 0 && !registry_value_exists("main", "PadState")) return false;
    return registry_write_dword(value, "main", "PadState") != 0;
}

bool pad_identity_store(const void* record)
{
    if (!record) return false;
    for (const xinput_pad_record_t& r : xinput_pads)
        if (&r == record) return registry_write_dword(r.port, "main", "PadIdentity") != 0;
    for (const game_controller_record_t& r : game_controllers)
        if (&r == record) return registry_write_binary("main", "PadIdentity", r.instance.instance_guid.data(), 16) != 0;
    return false;
}

const std::vector<xinput_pad_record_t>& xinput_pad_list()
{
    return xinput_pads;
}

const std::vector<game_controller_record_t>& game_controller_list()
{
    return game_controllers;
}

int& pad_page_busy()
{
    return busy;
}

void pad_lists_reset()
{
    xinput_pads.clear();
    game_controllers.clear();
    busy = 0;
}

void pad_controls_refresh(pad_page_t& page)
{
    if (busy) return;
    ++busy;
    const pad_settings_t s = pad_settings_load();
    page = pad_page_t();
    page.pads_box = s.enabled;
    page.mode_list_enabled = s.enabled;
    page.mode_selected = s.choose;
    page.device_list_enabled = false;
    const pad_identity_t id = s.enabled && s.choose == 1 ? pad_identity_load(1) : pad_identity_t();
    if (id.kind == pad_identity_t::automatic) {
        --busy;
        return;
    }
    // Until the list is shown the automatic choice stands.
    pad_state_store(0);
    xinput_pads = query_xinput_ports();
    std::vector<game_controller_record_t> found;
    if (query_game_controllers(found))
        game_controllers = std::move(found);
    else
        game_controllers.clear();

    const void* chosen = nullptr;
    if (id.kind == pad_identity_t::xinput) {
        for (const auto& r : xinput_pads)
            if (r.port == id.port) chosen = &r;
    } else if (id.kind == pad_identity_t::game_controller) {
        for (const auto& r : game_controllers)
            if (r.instance.instance_guid == id.guid) chosen = &r;
    }
    for (const auto& r : xinput_pads) {
        char text[1024];
        std::snprintf(text, sizeof text, "XInput: Port %lu\x81\x40%s", static_cast<unsigned long>(r.port + 1),
                      r.connected ? connected_text : "");
        page.items.push_back({text, &r});
    }
    for (const auto& r : game_controllers)
        page.items.push_back({cp932_of_utf8(r.instance.name).substr(0, 1023), &r});
    for (std::size_t i = 0; i < page.items.size(); ++i)
        if (chosen && page.items[i].record == chosen) page.selected = int(i);
    if (page.selected < 0) {
        page.items.push_back({choose_one_text, nullptr});
        page.selected = int(page.items.size()) - 1;
    }
    page.device_list_enabled = true;
    registry_write_dword(1, "main", "PadState");
    --busy;
}

int chosen_pad_port()
{
    const pad_settings_t s = pad_settings_load();
    if (!s.enabled) return -1;
    const pad_identity_t id = pad_identity_load(s.choose);
    switch (id.kind) {
    case pad_identity_t::xinput: return id.port < XUSER_MAX_COUNT ? int(id.port) : -1;
    case pad_identity_t::game_controller: {
        std::vector<game_controller_record_t> found;
        if (!query_game_controllers(found)) return -1;
        for (const auto& r : found)
            if (r.instance.instance_guid == id.guid) return r.instance.port;
        return -1;
    }
    default: return 0; // the first pad connected
    }
}

void pad_selection_apply()
{
    const pad_settings_t s = pad_settings_load();
    const int port = chosen_pad_port();
    di_application().pad_port = port;
    // The automatic pick names a pad only once one is there.
    XINPUT_CAPABILITIES caps;
    const bool automatic = s.choose == 0 || pad_identity_load(s.choose).kind == pad_identity_t::unset;
    const bool connected = port >= 0 && platform::input::pad_devices().capabilities(DWORD(port), caps) == ERROR_SUCCESS;
    halvex::app::set_pad_selection(port >= 0 && (!automatic || connected) ? port : -1);
}
