#include "graphics/device/application.h"

#include "base/log.h"
#include "base/registry.h"
#include "graphics/camera/camera.h"
#include "graphics/device/display_settings.h"
#include "graphics/font/d3dfont.h"
#include "graphics/model/object.h"
#include "graphics/texture/texture.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

double display_scale = 1.0;
int screen_width = 1280;
int screen_height = 720;
RECT visible_screen_rect{0, 0, 1280, 720};
int ui_font_size = 25;
float quad_depth = 0.0f;
int texture_downscale = 1;
int texture_mip_levels = 1;
bool texture_filtering = true;

namespace {

D3DApplication* current = nullptr;
canvas_metrics_t metrics;

struct reset_entry_t {
    reset_callback_t callback;
    void* user;
};
std::mutex reset_lock;
std::vector<reset_entry_t> reset_callbacks;

void run_reset_callbacks(int flag)
{
    std::vector<reset_entry_t> copy;
    {
        std::lock_guard lock(reset_lock);
        copy = reset_callbacks;
    }
    for (const auto& e : copy)
        e.callback(flag, e.user);
}

DWORD stencil_mask_of(D3DFORMAT depth)
{
    switch (depth) {
    case D3DFMT_D24S8: return 0xFF;
    case D3DFMT_D24X4S4: return 0x0F;
    case D3DFMT_D15S1: return 0x01;
    default: return 0;
    }
}

// Puts the scene camera's transforms on the device (after creation and after every reset,
// which returns the device to its default states).
void apply_camera()
{
    camera_t& c = scene_camera;
    SetCameraViewport(current->viewport);
    D3D_SetPerspective(c.fov, c.aspect, c.near_z, c.far_z);
    SetCameraLookAt(&c.eye, &c.at, &c.up);
}

void take_back_buffer_size(D3DApplication& app)
{
    app.present_params = app.device->present_parameters();
    app.back_buffer_width = app.present_params.BackBufferWidth;
    app.back_buffer_height = app.present_params.BackBufferHeight;
    app.back_buffer_format = app.present_params.BackBufferFormat;
    app.stencil_mask = stencil_mask_of(app.present_params.AutoDepthStencilFormat);
    update_canvas_metrics(int(app.back_buffer_width), int(app.back_buffer_height));
    app.device->GetViewport(&app.viewport);
    // Presenting stretches the back buffer over the window: the pointer is read in its pixels.
    if (app.window)
        platform::window::set_drawn_size(app.window, int(app.back_buffer_width), int(app.back_buffer_height));
}

} // namespace

void D3DApplication::RefreshSceneProjection()
{
    const camera_t& c = scene_camera;
    depth_near = c.viewport.MinZ;
    depth_far = c.viewport.MaxZ;
    // y spans the viewport's height over -1..1 of clip space.
    pixel_scale = c.projection._22 * float(c.viewport.Height) / 2.0f;
}

D3DApplication* d3d_application()
{
    return current;
}

const canvas_metrics_t& canvas_metrics()
{
    return metrics;
}

void update_canvas_metrics(int bb_width, int bb_height)
{
    metrics.back_buffer_width = std::max(1, bb_width);
    metrics.back_buffer_height = std::max(1, bb_height);
    metrics.scale = std::min(metrics.back_buffer_width / 1280.0, metrics.back_buffer_height / 720.0);
    const int w = int(std::lround(1280 * metrics.scale)), h = int(std::lround(720 * metrics.scale));
    const int left = int(std::floor((metrics.back_buffer_width - 1280 * metrics.scale) / 2));
    const int top = int(std::floor((metrics.back_buffer_height - 720 * metrics.scale) / 2));
    metrics.rect = RECT{left, top, left + w, top + h};
    display_scale = metrics.scale;
    screen_width = metrics.back_buffer_width;
    screen_height = metrics.back_buffer_height;
    visible_screen_rect = metrics.rect;
    ui_font_size = int(25 * metrics.scale);
}

namespace halvex::graphic {
D3DVIEWPORT9 screen_viewport()
{
    const RECT& r = metrics.rect;
    return D3DVIEWPORT9{DWORD(r.left), DWORD(r.top), DWORD(r.right - r.left), DWORD(r.bottom - r.top), 0.0f, 1.0f};
}
} // namespace halvex::graphic

void install_window_lookup()
{
    class lookup_t final : public d3d9_window_lookup_t {
    public:
        void* native_window(HWND window) override { return platform::window::native_handle(window); }
    };
    static lookup_t lookup;
    d3d9_set_window_lookup(&lookup);
}

bool D3D_GetD3D9Module()
{
    return true;
}

const char* D3D_FormatName(D3DFORMAT format, int* bits)
{
    struct entry_t {
        D3DFORMAT format;
        const char* name;
        int bits;
    };
    static const entry_t names[] = {
        {D3DFMT_R8G8B8, "D3DFMT_R8G8B8", 24},
        {D3DFMT_A8R8G8B8, "D3DFMT_A8R8G8B8", 32},
        {D3DFMT_X8R8G8B8, "D3DFMT_X8R8G8B8", 32},
        {D3DFMT_R5G6B5, "D3DFMT_R5G6B5", 16},
        {D3DFMT_X1R5G5B5, "D3DFMT_X1R5G5B5", 16},
        {D3DFMT_A1R5G5B5, "D3DFMT_A1R5G5B5", 16},
        {D3DFMT_A4R4G4B4, "D3DFMT_A4R4G4B4", 16},
        {D3DFMT_X4R4G4B4, "D3DFMT_X4R4G4B4", 16},
        {D3DFMT_A2B10G10R10, "D3DFMT_A2B10G10R10", 32},
        {D3DFMT_A8B8G8R8, "D3DFMT_A8B8G8R8", 32},
        {D3DFMT_X8B8G8R8, "D3DFMT_X8B8G8R8", 32},
        {D3DFMT_A2R10G10B10, "D3DFMT_A2R10G10B10", 32},
        {D3DFMT_A16B16G16R16, "D3DFMT_A16B16G16R16", 64},
        {D3DFMT_A8P8, "D3DFMT_A8P8", 16},
        {D3DFMT_P8, "D3DFMT_P8", 8},
        {D3DFMT_A8, "D3DFMT_A8", 8},
        {D3DFMT_L8, "D3DFMT_L8", 8},
        {D3DFMT_D24S8, "D3DFMT_D24S8", 32},
        {D3DFMT_D24X8, "D3DFMT_D24X8", 32},
        {D3DFMT_D24X4S4, "D3DFMT_D24X4S4", 32},
        {D3DFMT_D15S1, "D3DFMT_D15S1", 16},
        {D3DFMT_D16, "D3DFMT_D16", 16},
    };
    for (const auto& e : names)
        if (e.format == format) {
            if (bits) *bits = e.bits;
            return e.name;
        }
    if (bits) *bits = 0;
    return "D3DFMT_UNKNOWN";
}

HRESULT select_adapter(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3DCAPS9& caps, D3DFORMAT& display_format,
                       DWORD& flags)
{
    HRESULT hr = d3d->GetDeviceCaps(adapter, type, &caps);
    if (FAILED(hr)) {
        log_printf("%s: %s", "IDirect3D9::GetDeviceCaps", hresult_text(hr));
        return hr;
    }
    D3DDISPLAYMODE mode;
    hr = d3d->GetAdapterDisplayMode(adapter, &mode);
    if (FAILED(hr)) {
        log_printf("%s: %s", "IDirect3D9::GetAdapterDisplayMode", hresult_text(hr));
        return hr;
    }
    display_format = mode.Format;
    flags = 0x4;
    if (SUCCEEDED(d3d->CheckDeviceType(adapter, type, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE))) flags |= 0x1;
    if (SUCCEEDED(d3d->CheckDeviceType(adapter, type, mode.Format, mode.Format, TRUE))) flags |= 0x2;
    return S_OK;
}

HRESULT select_device(D3DApplication& app, UINT adapter, D3DDEVTYPE type)
{
    const HRESULT hr = select_adapter(app.d3d, adapter, type, app.caps, app.display_format, app.device_flags);
    if (FAILED(hr)) return hr;
    app.adapter = adapter;
    app.device_type = type;
    return S_OK;
}

namespace {

D3DApplication* create_application(HWND window, D3DPRESENT_PARAMETERS pp, UINT adapter, D3DDEVTYPE type, bool want_on12)
{
    if (current) return current;
    auto* app = new D3DApplication();
    if (want_on12) {
        if (FAILED(Direct3DCreate9On12(D3D_SDK_VERSION, nullptr, 0, &app->d3d))) app->d3d = nullptr;
    }
    if (!app->d3d) app->d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!app->d3d) {
        log_printf("%s: %s", "Direct3DCreate9", hresult_text(D3DERR_NOTAVAILABLE));
        delete app;
        return nullptr;
    }
    if (FAILED(select_device(*app, adapter, type))) {
        app->d3d->Release();
        delete app;
        return nullptr;
    }
    app->window = window;
    app->windowed = pp.Windowed != FALSE;
    pp.hDeviceWindow = window;
    const HRESULT hr =
        app->d3d->CreateDevice(adapter, type, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &app->device);
    if (FAILED(hr)) {
        log_printf("%s: %s (%s)", "IDirect3D9::CreateDevice", hresult_text(hr), d3d9_last_error());
        app->d3d->Release();
        delete app;
        return nullptr;
    }
    take_back_buffer_size(*app);
    D3DXMatrixIdentity(&app->world);
    current = app;
    scene_device = app->device;
    apply_camera();
    return app;
}

} // namespace

D3DApplication* D3DApplication::Create(HWND window, UINT width, UINT height, bool want_on12, D3DFORMAT depth_format)
{
    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = depth_format != D3DFMT_UNKNOWN;
    pp.AutoDepthStencilFormat = depth_format;
    // "Vsync" (default on): the swaps wait for the vertical blank.
    DWORD vsync = 1;
    registry_read_dword("main", "Vsync", vsync);
    pp.PresentationInterval = vsync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    return create_application(window, pp, D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, want_on12);
}

D3DApplication* D3DApplication::Create(HWND window, const display_settings_t& settings)
{
    D3DPRESENT_PARAMETERS pp = settings.present_params;
    if (pp.BackBufferCount == 0) pp.BackBufferCount = 1;
    return create_application(window, pp, settings.device_adapter, settings.device_type, false);
}

void D3DApplication::Release()
{
    if (!current) return;
    if (scene_device == current->device) scene_device = nullptr;
    release_kept_glyph_sheets();
    texture_cache_release_all();
    clear_model_cache();
    if (current->device) current->device->Release();
    if (current->d3d) current->d3d->Release();
    delete current;
    current = nullptr;
    // The viewport was the device's back buffer: a later device or a camera without one
    // starts from the default again.
    SetCameraViewport(camera_t().viewport);
}

HRESULT D3DApplication::Reset(UINT width, UINT height)
{
    if (!device) return E_FAIL;
    run_reset_callbacks(0);
    texture_cache_device_lost();
    // Without a size the back buffer keeps its own: in a window of another size (full screen)
    // the device presents it scaled and centred, so every layer draws as it does in a window.
    D3DPRESENT_PARAMETERS pp = present_params;
    if (width) pp.BackBufferWidth = width;
    if (height) pp.BackBufferHeight = height;
    const HRESULT hr = device->Reset(&pp);
    if (FAILED(hr)) {
        log_printf("%s: %s", "IDirect3DDevice9::Reset", hresult_text(hr));
        // A device that is not lost still draws with its old back buffer: give the targets
        // back rather than going on without them.
        if (device->TestCooperativeLevel() == S_OK) {
            texture_cache_device_reset();
            run_reset_callbacks(1);
        }
        return hr;
    }
    take_back_buffer_size(*this);
    device->SetTransform(D3DTS_WORLD, &world);
    apply_camera();
    texture_cache_device_reset();
    run_reset_callbacks(1);
    return S_OK;
}

bool D3DApplication::CheckDevice()
{
    if (!device) return false;
    const HRESULT hr = device->TestCooperativeLevel();
    if (hr == D3DERR_DEVICELOST) return false;
    if (hr == D3DERR_DEVICENOTRESET) return SUCCEEDED(Reset());
    return SUCCEEDED(hr);
}

HRESULT D3D_SetDialogBoxMode(bool on)
{
    if (!current || !current->device) return E_FAIL;
    return current->device->SetDialogBoxMode(on ? TRUE : FALSE);
}

void D3D_AddResetCallback(reset_callback_t callback, void* user)
{
    if (!callback) return;
    std::lock_guard lock(reset_lock);
    reset_callbacks.push_back({callback, user});
}

int D3D_RemoveResetCallback(reset_callback_t callback, void* user)
{
    std::lock_guard lock(reset_lock);
    for (auto it = reset_callbacks.begin(); it != reset_callbacks.end(); ++it)
        if (it->callback == callback && it->user == user) {
            reset_callbacks.erase(it);
            return 1;
        }
    return 0;
}

D3DFORMAT back_buffer_format()
{
    return current ? current->back_buffer_format : D3DFMT_UNKNOWN;
}

HRESULT device_transforms(device_transforms_t& out)
{
    if (!current || !current->device) return E_FAIL;
    IDirect3DDevice9* d = current->device;
    HRESULT hr = d->GetViewport(&out.viewport);
    if (SUCCEEDED(hr)) hr = d->GetTransform(D3DTS_PROJECTION, &out.projection);
    if (SUCCEEDED(hr)) hr = d->GetTransform(D3DTS_VIEW, &out.view);
    if (SUCCEEDED(hr)) hr = d->GetTransform(D3DTS_WORLD, &out.world);
    return hr;
}
