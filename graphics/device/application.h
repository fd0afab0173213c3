#pragma once
// The one Direct3D application record: the device, its capabilities and present parameters,
// the letterboxed 1280×720 canvas, the camera and the projection values the 2-D and 3-D
// drawing code reads, and the callbacks told about device loss and reset. This is the device
// half of the application; the frame half (Present, the frame clock and pacing) is the shell's
// frame driver, halvex::app::frame_driver_t in app/application.h, whose frame slots
// graphics/shell_hooks.cpp fills with this record's device.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

struct display_settings_t;

#include <string>

struct D3DApplication {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    HWND window = nullptr;
    bool windowed = true;
    D3DDEVTYPE device_type = D3DDEVTYPE_HAL;
    UINT adapter = D3DADAPTER_DEFAULT;
    // Bit 0: the adapter takes X8R8G8B8 full screen; bit 1: the desktop format works windowed;
    // bit 2: the device library was loaded.
    DWORD device_flags = 0;
    D3DCAPS9 caps;
    D3DPRESENT_PARAMETERS present_params;
    UINT back_buffer_width = 0;
    UINT back_buffer_height = 0;
    D3DFORMAT back_buffer_format = D3DFMT_UNKNOWN;
    D3DFORMAT display_format = D3DFMT_UNKNOWN;
    // Stencil bits the depth-stencil format has, as a reference mask (0 without stencil).
    DWORD stencil_mask = 0;

    // The scene camera and the values derived from it live in `scene_camera`
    // (graphics/camera/camera.h); the record points the camera at its device.
    D3DVIEWPORT9 viewport;
    D3DXMATRIX world;

    // What sprites drawn in the 3-D scene read besides the camera: the bounds on z / w that a
    // projected point must lie within (the camera viewport's depth range), the offset D
    // subtracted from a sprite's anchor scaled by the sprite's z scale, and the projection's
    // screen pixels per world unit at w = 1. Kept up to date whenever the camera changes.
    float depth_near = 0.0f;
    float depth_far = 1.0f;
    D3DXVECTOR3 depth_offset{0, 0, 0};
    float pixel_scale = 1.0f;
    // Takes the depth range and the pixel scale from the scene camera.
    void RefreshSceneProjection();

    // Makes the device on `window` (null: headless, drawing off screen) with a back buffer of
    // the given size (0: the window's) and a depth buffer of `depth_format` (D3DFMT_UNKNOWN:
    // none). Answers the current record, null on failure (logged).
    static D3DApplication* Create(HWND window, UINT width, UINT height, bool want_on12 = false,
                                  D3DFORMAT depth_format = D3DFMT_D24S8);
    // Makes the device on `window` with the display settings' parameters, adapter and device
    // type (display_settings_load made them). Full screen covers the adapter's display.
    static D3DApplication* Create(HWND window, const display_settings_t& settings);
    // Releases the device and the record.
    static void Release();
    // Tells the reset callbacks the device is lost (0), resets it (with a new back-buffer size
    // when given), restores the cached textures and tells the callbacks again (1).
    HRESULT Reset(UINT width = 0, UINT height = 0);
    // Checks the device once a frame: resets it when it was lost and can be reset again.
    // False while no drawing is possible.
    bool CheckDevice();
};

// The current record, or null before Create / after Release.
D3DApplication* d3d_application();
// Lets the device find the window layer's native window behind a window handle.
void install_window_lookup();

// Capabilities, display mode and flag bits of an adapter and device type; logs "%s: %s" on failure.
HRESULT select_device(D3DApplication& app, UINT adapter, D3DDEVTYPE type);
// The same for any Direct3D object: the caps, the desktop format and the flag bits.
HRESULT select_adapter(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3DCAPS9& caps, D3DFORMAT& display_format,
                       DWORD& flags);
// The device library is part of the program here: always there.
bool D3D_GetD3D9Module();
// The format's name ("D3DFMT_A8R8G8B8") and its bits per pixel.
const char* D3D_FormatName(D3DFORMAT format, int* bits_per_pixel = nullptr);
HRESULT D3D_SetDialogBoxMode(bool on);

// Callbacks told of device loss (flag 0) and of the finished reset (flag 1).
using reset_callback_t = void (*)(int flag, void* user);
void D3D_AddResetCallback(reset_callback_t callback, void* user);
// 1 when the pair was registered and is now removed, else 0.
int D3D_RemoveResetCallback(reset_callback_t callback, void* user);

// The fixed 1280×720 canvas, letterboxed into the back buffer: canvas = (pixel − origin) / scale.
struct canvas_metrics_t {
    int canvas_width = 1280;
    int canvas_height = 720;
    int back_buffer_width = 1280;
    int back_buffer_height = 720;
    double scale = 1.0;
    RECT rect{0, 0, 1280, 720}; // the canvas inside the back buffer
};
const canvas_metrics_t& canvas_metrics();
// Recomputes the metrics for a back-buffer size (done on create and reset).
void update_canvas_metrics(int back_buffer_width, int back_buffer_height);

// The globals callers read by these names.
extern double display_scale; // canvas scale, 1.0 = unscaled
extern int screen_width;     // back-buffer size
extern int screen_height;
extern RECT visible_screen_rect; // the letterboxed canvas rectangle
extern int ui_font_size;         // int(25 × scale)
extern float quad_depth;         // z written into screen quads
extern int texture_downscale;    // divisor of texture sizes made from files (1 = full)
extern int texture_mip_levels;   // mip levels of textures made from files
extern bool texture_filtering;   // false: no mip filtering

namespace halvex::graphic {
// The viewport of the letterboxed canvas.
D3DVIEWPORT9 screen_viewport();
} // namespace halvex::graphic

D3DFORMAT back_buffer_format();

// The device's viewport and transforms; negative when one cannot be read.
struct device_transforms_t {
    D3DVIEWPORT9 viewport;
    D3DXMATRIX projection, view, world;
};
HRESULT device_transforms(device_transforms_t& out); // namespace halvex::graphic
