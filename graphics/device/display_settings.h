#pragma once
// The display settings under "main" turned into the device's presentation parameters before
// the device exists: checked against what the adapters offer (the full-screen and resolution
// lists), and shown on the launcher's settings page. D3DApplication::Create takes the result.
#include "platform/d3d9/d3d9.h"

#include <string>
#include <vector>

struct display_mode_t {
    UINT width = 0;
    UINT height = 0;
    UINT refresh_rate = 0; // Hz
    D3DFORMAT format = D3DFMT_UNKNOWN;
    UINT adapter = 0;
};

// (int)(min(width / 1280, height / 720) × 10000): how far the canvas scales in the mode.
int display_mode_scale_key(const display_mode_t& mode);
// The lists' order, a strict weak order: fewer bits per pixel, then the smaller scale key,
// height, width, refresh rate and adapter come first.
bool display_mode_less(const display_mode_t& a, const display_mode_t& b);

struct display_settings_t {
    IDirect3D9* d3d = nullptr; // made by the first load, kept until display_settings_reset
    D3DDEVTYPE device_type = D3DDEVTYPE_HAL;
    // Of adapter 0 (select_device's bits): 1 = X8R8G8B8 full screen, 2 = the desktop format
    // in a window.
    DWORD device_flags = 0;
    D3DCAPS9 caps;
    bool device_usable = false;
    D3DDISPLAYMODE desktop; // adapter 0's
    D3DPRESENT_PARAMETERS present_params;
    UINT device_adapter = 0;
    std::vector<display_mode_t> full_screen_modes; // every adapter, sorted
    std::vector<display_mode_t> resolution_modes;  // what list 1274 shows, same order
    UINT best_adapter = 0;                         // the adapter of the greatest full-screen mode
    UINT chosen_refresh_rate = 0;
    UINT chosen_adapter = 0;
    UINT screen_width = 1280; // "ScreenWidth" / "ScreenHeight", or what replaced them
    UINT screen_height = 720;
    double aspect = 16.0 / 9.0;
    DWORD hw_cursor = 1;
    DWORD shader_enable = 1;
    DWORD wheel_enable = 1;
    DWORD field_reduce = 0;
    DWORD char_reduce = 0;
    // The system generation whose full-colour setting is fixed on; tests turn it off.
    bool vista_or_later = true;
    bool loaded = false;
};

// The program-wide settings the start-up and the launcher share.
display_settings_t& display_settings();
// Releases the Direct3D object and forgets every value (program exit, tests).
void display_settings_reset();

// What the settings page shows of the settings: its check boxes and resolution list.
struct display_page_t {
    struct box_t {
        int id = 0;
        bool checked = false;
        bool enabled = true;
        bool visible = true;
    };
    std::vector<box_t> boxes;       // 1272, 1273, 1278 … in the page's order
    std::vector<std::string> items; // list 1274, CP932
    int selected = -1;              // the item selected in 1274
    bool split_button = false;      // button 1276 with its drop-down arrow
    const box_t* box(int id) const;
};

// Loads every display setting into display_settings(), and into the page when given.
void display_settings_load(display_page_t* page = nullptr);
// The colour, depth, refresh, interval, swap and multisample parameters of the loaded values.
void display_format_settings_load();
// Refills the list with the adapters' modes usable windowed (adapter 0 only, smaller than the
// desktop, one per size) or full screen (every adapter, fitting its monitor).
void enumerate_display_modes(std::vector<display_mode_t>& list, bool windowed, const D3DDISPLAYMODE& desktop);
// The monitor's rectangle; {0, 0, screen width, screen height} for a null or unknown one.
RECT monitor_rect(HMONITOR monitor);
