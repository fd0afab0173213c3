#include "graphics/device/display_settings.h"

#include "base/log.h"
#include "base/registry.h"
#include "graphics/device/application.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

display_settings_t settings;

// The list's texts (CP932).
constexpr const char* no_full_screen_mark =
    "\x81\x69\x83\x74\x83\x8b\x83\x58\x83\x4e\x83\x8a\x81\x5b\x83\x93\x95\x73\x89\xc2\x81\x6a";
constexpr const char* wider_mark = "\x81\x69\x95\x57\x8f\x80\x82\xe6\x82\xe8\x89\xa1\x82\xc9\x92\xb7\x82\xa2\x81\x6a";
constexpr const char* taller_mark = "\x81\x69\x95\x57\x8f\x80\x82\xe6\x82\xe8\x8f\x63\x82\xc9\x92\xb7\x82\xa2\x81\x6a";
constexpr const char* no_mode_item = "\x91\xce\x89\x9e\x82\xb5\x82\xc4\x82\xa2\x82\xe9\x89\xf0\x91\x9c\x93\x78\x82\xaa"
                                     "\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42";

int bits_of(D3DFORMAT format)
{
    int bits = 0;
    D3D_FormatName(format, &bits);
    return bits;
}

DWORD main_dword(const char* name, DWORD def)
{
    DWORD value = def;
    registry_read_dword("main", name, value);
    return value;
}

void recompute_aspect(display_settings_t& s)
{
    s.aspect = s.screen_height ? double(s.screen_width) / double(s.screen_height) : 16.0 / 9.0;
}

bool spans_adapters(const std::vector<display_mode_t>& list)
{
    return std::any_of(list.begin(), list.end(), [&](const display_mode_t& m) { return m.adapter != list[0].adapter; });
}

// The greatest by the best-resolution button's order: the larger scale key, height and width,
// the lower adapter, the higher refresh rate.
bool better_for_best(const display_mode_t& a, const display_mode_t& b)
{
    const int ka = display_mode_scale_key(a), kb = display_mode_scale_key(b);
    if (ka != kb) return ka > kb;
    if (a.height != b.height) return a.height > b.height;
    if (a.width != b.width) return a.width > b.width;
    if (a.adapter != b.adapter) return a.adapter < b.adapter;
    return a.refresh_rate > b.refresh_rate;
}

std::string item_text(const display_settings_t& s, const display_mode_t& m, bool windowed, bool many_adapters)
{
    char text[128];
    if (windowed) {
        std::snprintf(text, sizeof text, "%4u x %4u", m.width, m.height);
    } else if (many_adapters) {
        std::snprintf(text, sizeof text, "#%u  %4u x %4u %uHz", m.adapter + 1, m.width, m.height, m.refresh_rate);
    } else {
        std::snprintf(text, sizeof text, "%4u x %4u %uHz", m.width, m.height, m.refresh_rate);
    }
    std::string out = text;
    if (windowed) {
        const bool full_screen =
            std::any_of(s.full_screen_modes.begin(), s.full_screen_modes.end(), [&](const display_mode_t& f) {
                return f.adapter == 0 && f.width == m.width && f.height == m.height;
            });
        if (!full_screen) out += no_full_screen_mark;
    }
    const float ratio = float(m.width) / float(m.height) - 1.7777778f;
    if (ratio > 0.01f)
        out += wider_mark;
    else if (ratio < -0.01f)
        out += taller_mark;
    return out;
}

void add_box(display_page_t* page, int id, bool checked, bool enabled = true, bool visible = true)
{
    if (page) page->boxes.push_back({id, checked, enabled, visible});
}

} // namespace

int display_mode_scale_key(const display_mode_t& m)
{
    return int(std::min(double(m.width) / 1280.0, double(m.height) / 720.0) * 10000.0);
}

bool display_mode_less(const display_mode_t& a, const display_mode_t& b)
{
    const int ba = bits_of(a.format), bb = bits_of(b.format);
    if (ba != bb) return ba < bb;
    const int ka = display_mode_scale_key(a), kb = display_mode_scale_key(b);
    if (ka != kb) return ka < kb;
    if (a.height != b.height) return a.height < b.height;
    if (a.width != b.width) return a.width < b.width;
    if (a.refresh_rate != b.refresh_rate) return a.refresh_rate < b.refresh_rate;
    return a.adapter < b.adapter;
}

display_settings_t& display_settings()
{
    return settings;
}

void display_settings_reset()
{
    if (settings.d3d) settings.d3d->Release();
    settings = display_settings_t();
}

const display_page_t::box_t* display_page_t::box(int id) const
{
    for (const box_t& b : boxes)
        if (b.id == id) return &b;
    return nullptr;
}

RECT monitor_rect(HMONITOR monitor)
{
    RECT r{};
    if (monitor && d3d9_monitor_rect(monitor, &r)) return r;
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void enumerate_display_modes(std::vector<display_mode_t>& list, bool windowed, const D3DDISPLAYMODE& desktop)
{
    display_settings_t& s = settings;
    list.clear();
    if (!s.d3d) return;
    const BOOL was_windowed = s.present_params.Windowed;
    s.present_params.Windowed = windowed;
    const UINT adapters = windowed ? std::min(1u, s.d3d->GetAdapterCount()) : s.d3d->GetAdapterCount();
    for (UINT adapter = 0; adapter < adapters; ++adapter) {
        bool limited = false;
        RECT limit{};
        if (adapter != 0 && !windowed) {
            limited = true;
            limit = monitor_rect(s.d3d->GetAdapterMonitor(adapter));
        }
        for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
            D3DDISPLAYMODE mode;
            for (UINT i = 0; s.d3d->EnumAdapterModes(adapter, format, i, &mode) != D3DERR_INVALIDCALL; ++i) {
                if (mode.Width < 800 || mode.Height < 600 || mode.Format != s.present_params.BackBufferFormat) continue;
                if (windowed) {
                    if (mode.Width >= desktop.Width || mode.Height >= desktop.Height) continue;
                    const bool seen = std::any_of(list.begin(), list.end(), [&](const display_mode_t& m) {
                        return m.width == mode.Width && m.height == mode.Height;
                    });
                    if (seen) continue;
                } else if (limited && (LONG(mode.Width) > limit.right - limit.left ||
                                       LONG(mode.Height) > limit.bottom - limit.top)) {
                    continue;
                }
                list.push_back({mode.Width, mode.Height, mode.RefreshRate, mode.Format, adapter});
            }
        }
    }
    s.present_params.Windowed = was_windowed;
}

void display_format_settings_load()
{
    display_settings_t& s = settings;
    D3DPRESENT_PARAMETERS& pp = s.present_params;
    const bool windowed = pp.Windowed != FALSE;
    s.device_adapter = windowed ? 0 : s.chosen_adapter;
    pp.SwapEffect =
        (s.caps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD) ? D3DSWAPEFFECT_DISCARD : D3DSWAPEFFECT_COPY;
    DWORD full_colour = 0;
    if (s.device_flags & 0x1) full_colour = s.vista_or_later ? 1 : main_dword("Fullcolor", 1);
    pp.BackBufferFormat = full_colour ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
    if (windowed) pp.BackBufferFormat = s.desktop.Format;
    if (pp.EnableAutoDepthStencil && s.d3d) {
        const auto matches = [&](D3DFORMAT depth) {
            return SUCCEEDED(s.d3d->CheckDepthStencilMatch(s.device_adapter, s.device_type, pp.BackBufferFormat,
                                                           pp.BackBufferFormat, depth));
        };
        const D3DFORMAT stored = D3DFORMAT(main_dword("DepthFormat", 0));
        if (stored != 0 && matches(stored))
            pp.AutoDepthStencilFormat = stored;
        else if (matches(D3DFMT_D24S8))
            pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        else if (matches(D3DFMT_D24X4S4))
            pp.AutoDepthStencilFormat = D3DFMT_D24X4S4;
        else
            pp.AutoDepthStencilFormat = D3DFMT_D15S1;
    }
    pp.FullScreen_RefreshRateInHz = windowed ? 0 : s.chosen_refresh_rate;
    pp.PresentationInterval = main_dword("Vsync", 1) ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    // The device makes no multisampled back buffers: the check a multisample type needs always
    // fails here.
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
}

void display_settings_load(display_page_t* page)
{
    display_settings_t& s = settings;
    if (page) *page = display_page_t();
    // Direct3D 9 on 12 does not exist here: one kind of Direct3D object, made once.
    if (!s.d3d) {
        s.d3d = Direct3DCreate9(D3D_SDK_VERSION);
        s.present_params.EnableAutoDepthStencil = TRUE;
        s.present_params.BackBufferCount = 1;
        s.full_screen_modes.clear();
        s.resolution_modes.clear();
    }
    if (!s.d3d) {
        log_printf("%s: %s", "Direct3DCreate9", hresult_text(D3DERR_NOTAVAILABLE));
        if (page) {
            page->items.push_back(no_mode_item);
            page->selected = 0;
        }
        return;
    }
    D3DPRESENT_PARAMETERS& pp = s.present_params;

    s.device_type = D3DDEVTYPE(main_dword("DevType", D3DDEVTYPE_HAL));
    D3DFORMAT display_format = D3DFMT_UNKNOWN;
    s.caps = D3DCAPS9{};
    s.device_flags = 0;
    s.device_usable = SUCCEEDED(select_adapter(s.d3d, 0, s.device_type, s.caps, display_format, s.device_flags)) &&
                      s.caps.DeviceType != 0;

    bool full_screen = main_dword("Fullscreen", 0) != 0;
    if (s.device_usable && !(s.device_flags & 0x2)) full_screen = true;
    pp.Windowed = full_screen ? FALSE : TRUE;
    const bool windowed = !full_screen;

    pp.PresentationInterval = main_dword("Vsync", 1) ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    registry_read_dword("main", "HWCursor", s.hw_cursor);
    registry_read_dword("main", "ShaderEnable", s.shader_enable);
    registry_read_dword("main", "WheelEnable", s.wheel_enable);

    s.desktop = D3DDISPLAYMODE{};
    if (FAILED(s.d3d->GetAdapterDisplayMode(0, &s.desktop))) s.desktop = D3DDISPLAYMODE{1280, 720, 60, D3DFMT_X8R8G8B8};
    display_format_settings_load();

    add_box(page, 1272, full_screen, (s.device_flags & 0x2) != 0);
    add_box(page, 1273, s.vista_or_later || bits_of(pp.BackBufferFormat) > 16, full_screen && (s.device_flags & 0x1),
            !s.vista_or_later);
    add_box(page, 1278, pp.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE);
    add_box(page, 1280, s.hw_cursor != 0);
    add_box(page, 1279, s.shader_enable != 0);
    add_box(page, 1284, s.wheel_enable != 0);
    add_box(page, 1281, main_dword("MipMap", 1) != 0);
    // Neither desktop composition nor Direct3D 9 on 12 is an option here.
    add_box(page, 1282, false, true, false);
    add_box(page, 1296, false, true, false);
    add_box(page, 1285, main_dword("MovieSkip", 0) != 0, true, false);
    const DWORD evr = main_dword("EvrMode2", 0);
    add_box(page, 1286, evr ? LONG(evr) > 0 : s.vista_or_later, true, false);

    UINT refresh = main_dword("RefreshRate", 0);
    UINT adapter = main_dword("DisplayAdapter", 0);
    s.screen_width = main_dword("ScreenWidth", s.screen_width);
    s.screen_height = main_dword("ScreenHeight", s.screen_height);
    if (adapter >= s.d3d->GetAdapterCount()) adapter = 0, refresh = 0;
    if (windowed) adapter = 0;
    if (windowed || refresh == 0) refresh = s.desktop.RefreshRate;
    recompute_aspect(s);

    enumerate_display_modes(s.full_screen_modes, false, s.desktop);
    std::sort(s.full_screen_modes.begin(), s.full_screen_modes.end(), display_mode_less);
    if (!s.full_screen_modes.empty()) {
        const display_mode_t* best = &s.full_screen_modes[0];
        for (const display_mode_t& m : s.full_screen_modes)
            if (better_for_best(m, *best)) best = &m;
        s.best_adapter = best->adapter;
    }

    s.chosen_refresh_rate = refresh;
    s.chosen_adapter = adapter;
    if (windowed) {
        enumerate_display_modes(s.resolution_modes, true, s.desktop);
        const bool has_720 = std::any_of(s.resolution_modes.begin(), s.resolution_modes.end(),
                                         [](const display_mode_t& m) { return m.width == 1280 && m.height == 720; });
        if ((s.device_usable || !s.resolution_modes.empty()) && !has_720) {
            if (s.desktop.Width >= 1280 && s.desktop.Height >= 720) {
                s.resolution_modes.push_back({1280, 720, refresh, pp.BackBufferFormat, 0});
            } else {
                // The adapter may list 800 × 600 itself: one item of that size.
                const bool has_800 =
                    std::any_of(s.resolution_modes.begin(), s.resolution_modes.end(),
                                [](const display_mode_t& m) { return m.width == 800 && m.height == 600; });
                if (!has_800) s.resolution_modes.push_back({800, 600, refresh, pp.BackBufferFormat, 0});
                if (s.screen_width >= 1280 || s.screen_height >= 720) {
                    s.screen_width = 800;
                    s.screen_height = 600;
                    recompute_aspect(s);
                }
            }
        }
        std::sort(s.resolution_modes.begin(), s.resolution_modes.end(), display_mode_less);
    } else {
        s.resolution_modes = s.full_screen_modes;
        const bool exact =
            std::any_of(s.resolution_modes.begin(), s.resolution_modes.end(), [&](const display_mode_t& m) {
                return m.width == s.screen_width && m.height == s.screen_height && m.refresh_rate == refresh &&
                       m.adapter == adapter;
            });
        if (!exact && !s.resolution_modes.empty()) {
            const display_mode_t* candidate = nullptr;
            display_mode_t none;
            for (const display_mode_t& m : s.resolution_modes) {
                const display_mode_t& c = candidate ? *candidate : none;
                if ((c.width < s.screen_width && m.width > c.width) ||
                    (c.height < s.screen_height && m.height > c.height))
                    candidate = &m;
            }
            if (candidate) {
                s.screen_width = candidate->width;
                s.screen_height = candidate->height;
                s.chosen_refresh_rate = candidate->refresh_rate;
                s.chosen_adapter = candidate->adapter;
            } else {
                s.screen_width = s.desktop.Width;
                s.screen_height = s.desktop.Height;
            }
            recompute_aspect(s);
        }
        display_format_settings_load();
    }

    const bool many_adapters = !s.full_screen_modes.empty() && spans_adapters(s.full_screen_modes);
    for (std::size_t i = 0; i < s.resolution_modes.size(); ++i) {
        const display_mode_t& m = s.resolution_modes[i];
        if (page) page->items.push_back(item_text(s, m, windowed, many_adapters));
        const bool chosen = m.width == s.screen_width && m.height == s.screen_height &&
                            m.format == pp.BackBufferFormat &&
                            (windowed || (m.refresh_rate == s.chosen_refresh_rate && m.adapter == s.chosen_adapter));
        if (chosen && page) page->selected = int(i);
    }
    if (!s.resolution_modes.empty()) {
        pp.BackBufferWidth = s.screen_width;
        pp.BackBufferHeight = s.screen_height;
        pp.FullScreen_RefreshRateInHz = windowed ? 0 : s.chosen_refresh_rate;
        s.device_adapter = windowed ? 0 : s.chosen_adapter;
        if (windowed) s.chosen_adapter = 0;
    }
    if (page && page->items.empty()) {
        page->items.push_back(no_mode_item);
        page->selected = 0;
    }
    if (page) page->split_button = many_adapters;

    registry_read_dword("main", "FieldReduce", s.field_reduce);
    registry_read_dword("main", "CharReduce", s.char_reduce);
    s.loaded = true;
}
