#include "platform/d3d9/display_adapters.h"

#include <SDL.h>
#include <cstdint>

namespace platform::d3d9 {
namespace {

class stand_in_display_t final : public display_adapters_t {
public:
    unsigned count() override { return 1; }
    std::vector<D3DDISPLAYMODE> modes(unsigned adapter) override
    {
        if (adapter != 0) return {};
        return {D3DDISPLAYMODE{1280, 720, 60, D3DFMT_X8R8G8B8}};
    }
    bool desktop_mode(unsigned adapter, D3DDISPLAYMODE& out) override
    {
        if (adapter != 0) return false;
        out = D3DDISPLAYMODE{1280, 720, 60, D3DFMT_X8R8G8B8};
        return true;
    }
    bool bounds(unsigned adapter, RECT& out) override
    {
        if (adapter != 0) return false;
        out = RECT{0, 0, 1280, 720};
        return true;
    }
};

stand_in_display_t stand_in;
display_adapters_t* installed = nullptr;

// SDL's pixel formats as the device names them; the others are not offered.
D3DFORMAT format_of(Uint32 sdl_format)
{
    switch (sdl_format) {
    case SDL_PIXELFORMAT_RGB888: return D3DFMT_X8R8G8B8;
    case SDL_PIXELFORMAT_RGB565: return D3DFMT_R5G6B5;
    default: return D3DFMT_UNKNOWN;
    }
}

D3DDISPLAYMODE mode_of(const SDL_DisplayMode& m)
{
    return D3DDISPLAYMODE{UINT(m.w), UINT(m.h), UINT(m.refresh_rate > 0 ? m.refresh_rate : 0), format_of(m.format)};
}

class sdl_display_t final : public display_adapters_t {
public:
    unsigned count() override
    {
        const int n = known();
        return n > 0 ? unsigned(n) : stand_in.count();
    }
    std::vector<D3DDISPLAYMODE> modes(unsigned adapter) override
    {
        if (known() <= 0) return stand_in.modes(adapter);
        std::vector<D3DDISPLAYMODE> out;
        const int n = SDL_GetNumDisplayModes(int(adapter));
        for (int i = 0; i < n; ++i) {
            SDL_DisplayMode m{};
            if (SDL_GetDisplayMode(int(adapter), i, &m) != 0) continue;
            const D3DDISPLAYMODE mode = mode_of(m);
            if (mode.Format != D3DFMT_UNKNOWN) out.push_back(mode);
        }
        return out;
    }
    bool desktop_mode(unsigned adapter, D3DDISPLAYMODE& out) override
    {
        if (known() <= 0) return stand_in.desktop_mode(adapter, out);
        SDL_DisplayMode m{};
        if (adapter >= unsigned(known()) || SDL_GetDesktopDisplayMode(int(adapter), &m) != 0) return false;
        out = mode_of(m);
        // A desktop in a format the device does not name is still drawn on in 32 bits.
        if (out.Format == D3DFMT_UNKNOWN) out.Format = D3DFMT_X8R8G8B8;
        return true;
    }
    bool bounds(unsigned adapter, RECT& out) override
    {
        if (known() <= 0) return stand_in.bounds(adapter, out);
        SDL_Rect r{};
        if (adapter >= unsigned(known()) || SDL_GetDisplayBounds(int(adapter), &r) != 0) return false;
        out = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
        return true;
    }

private:
    static int known() { return SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumVideoDisplays() : 0; }
};

sdl_display_t sdl_displays;

} // namespace

void set_display_adapters(display_adapters_t* adapters)
{
    installed = adapters;
}

display_adapters_t& display_adapters()
{
    return installed ? *installed : stand_in;
}

display_adapters_t& sdl_display_adapters()
{
    return sdl_displays;
}

} // namespace platform::d3d9

bool d3d9_monitor_rect(HMONITOR monitor, RECT* rect)
{
    const auto number = reinterpret_cast<std::uintptr_t>(monitor);
    if (!rect || number == 0) return false;
    return platform::d3d9::display_adapters().bounds(unsigned(number - 1), *rect);
}
