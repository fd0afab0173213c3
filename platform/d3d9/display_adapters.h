#pragma once
// Where the Direct3D object learns the machine's displays: how many there are, the modes each
// offers, its desktop mode and its place on the virtual screen. The program installs the SDL
// source at start-up; tests install fake adapter lists. Without a source one display is known,
// a 1280 × 720 desktop offering that mode only.
#include "platform/d3d9/d3d9types.h"

#include <vector>

namespace platform::d3d9 {

class display_adapters_t {
public:
    virtual ~display_adapters_t() = default;
    virtual unsigned count() = 0;
    // Every mode of the adapter, in any order and of any format.
    virtual std::vector<D3DDISPLAYMODE> modes(unsigned adapter) = 0;
    virtual bool desktop_mode(unsigned adapter, D3DDISPLAYMODE& out) = 0;
    // The adapter's rectangle on the virtual screen.
    virtual bool bounds(unsigned adapter, RECT& out) = 0;
};

// Null goes back to the single stand-in display.
void set_display_adapters(display_adapters_t* adapters);
display_adapters_t& display_adapters();

// SDL's displays (the stand-in while SDL's video is not running or knows no display).
display_adapters_t& sdl_display_adapters();

} // namespace platform::d3d9

// The handle GetAdapterMonitor answers: the adapter number plus one.
using HMONITOR = struct HMONITOR__*;
// The monitor's rectangle; false for a handle no adapter has.
bool d3d9_monitor_rect(HMONITOR monitor, RECT* rect);
