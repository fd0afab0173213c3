#pragma once
// The one Direct3D application record: the device, its capabilities and present parameters,
// the letterboxed 1280×720 canvas, the camera and the projection values the 2-D and 3-D
// drawing code reads, and the callbacks told about device loss and reset.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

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

    // Camera and projection.
    D3DXVECTOR3 eye{0, 0, -10};
    D3DXVECTOR3 look_at{0, 0, 0};
    D3DXVECTOR3 up{0, 1, 0};
    D3DXVECTOR3 view_direction{0, 0, 1}; // normalize(look_at − eye)
    float fov = D3DX_PI / 4;
    float aspect = 16.0f / 9.0f;
    float near_z = 1.0f;
    float far_z = 1000.0f;
    D3DXMATRIX view;
    D3DXMATRIX projection;
    D3DVIEWPORT9 viewport;
    D3DXMATRIX world;
    // World point → screen pixels (with w): view × projection × viewport mapping.
    D3DXMATRIX view_projection_screen;
    float depth_near = 0.0f; // bounds on z / w of what is drawn
    float depth_far = 1.0f;
    D3DXVECTOR3 depth_offset{0, 0, 0};
    float projection_pixel_scale = 1.0f; // screen pixels per world unit at w = 1
    // Screen pixels → world, or null when the combined matrix has no inverse.
    const D3DXMATRIX* screen_to_world = nullptr;
    D3DXMATRIX screen_to_world_matrix;

    // Makes the device on `window` (null: headless, drawing off screen) with a back buffer of
    // the given size (0: the window's). Answers the current record, null on failure (logged).
    static D3DApplication* Create(HWND window, UINT width, UINT height, bool want_on12 = false);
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

// Capabilities, display mode and flag bits of an adapter and device type; logs "%s: %s" on failure.
HRESULT select_device(D3DApplication& app, UINT adapter, D3DDEVTYPE type);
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

// Camera: store the values, set the device transform, refresh the derived values.
void D3D_SetPerspective(float fov, float aspect, float near_z, float far_z);
void SetCameraLookAt(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up);
void RefreshViewData();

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
