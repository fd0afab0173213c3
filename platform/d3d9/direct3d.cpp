#include "platform/d3d9/device_impl.h"
#include "platform/d3d9/display_adapters.h"
#include "platform/d3d9/fixed_function.h"
#include "platform/d3d9/gl_format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

using namespace platform::d3d9;

namespace {

std::string last_error;

class handle_is_window_t final : public d3d9_window_lookup_t {
public:
    void* native_window(HWND window) override { return window; }
};
handle_is_window_t handle_is_window;
d3d9_window_lookup_t* window_lookup = &handle_is_window;

} // namespace

void platform::d3d9::set_last_error(std::string text)
{
    last_error = std::move(text);
}

const char* d3d9_last_error()
{
    return last_error.c_str();
}

void d3d9_set_window_lookup(d3d9_window_lookup_t* lookup)
{
    window_lookup = lookup ? lookup : &handle_is_window;
}

// ---- Direct3D object ----

IDirect3D9* Direct3DCreate9(UINT sdk_version)
{
    if (sdk_version != D3D_SDK_VERSION) return nullptr;
    return new IDirect3D9();
}

HRESULT Direct3DCreate9On12(UINT sdk_version, void*, UINT, IDirect3D9** out)
{
    if (!out) return D3DERR_INVALIDCALL;
    *out = Direct3DCreate9(sdk_version);
    return *out ? S_OK : D3DERR_NOTAVAILABLE;
}

UINT IDirect3D9::GetAdapterCount()
{
    return display_adapters().count();
}

namespace {
bool known_adapter(UINT adapter)
{
    return adapter < display_adapters().count();
}
} // namespace

HRESULT IDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
    if (!known_adapter(adapter) || !identifier) return D3DERR_INVALIDCALL;
    *identifier = D3DADAPTER_IDENTIFIER9{};
    std::strncpy(identifier->Driver, "OpenGL 3.3", sizeof identifier->Driver - 1);
    std::strncpy(identifier->Description, "OpenGL 3.3 core device", sizeof identifier->Description - 1);
    std::snprintf(identifier->DeviceName, sizeof identifier->DeviceName, "\\\\.\\DISPLAY%u", adapter + 1);
    return S_OK;
}

UINT IDirect3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    if (!known_adapter(adapter)) return 0;
    UINT n = 0;
    for (const D3DDISPLAYMODE& m : display_adapters().modes(adapter))
        n += m.Format == format;
    return n;
}

HRESULT IDirect3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out)
{
    if (!out || !known_adapter(adapter)) return D3DERR_INVALIDCALL;
    UINT n = 0;
    for (const D3DDISPLAYMODE& m : display_adapters().modes(adapter))
        if (m.Format == format && n++ == mode) {
            *out = m;
            return S_OK;
        }
    return D3DERR_INVALIDCALL;
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    if (!mode || !known_adapter(adapter)) return D3DERR_INVALIDCALL;
    return display_adapters().desktop_mode(adapter, *mode) ? S_OK : D3DERR_NOTAVAILABLE;
}

HMONITOR IDirect3D9::GetAdapterMonitor(UINT adapter)
{
    return known_adapter(adapter) ? reinterpret_cast<HMONITOR>(std::uintptr_t(adapter) + 1) : nullptr;
}

HRESULT IDirect3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT display_format,
                                    D3DFORMAT back_buffer_format, BOOL)
{
    if (!known_adapter(adapter) || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    const bool display_ok = display_format == D3DFMT_X8R8G8B8 || display_format == D3DFMT_R5G6B5;
    const bool back_ok = back_buffer_format == D3DFMT_X8R8G8B8 || back_buffer_format == D3DFMT_A8R8G8B8 ||
                         back_buffer_format == D3DFMT_UNKNOWN || back_buffer_format == display_format;
    return display_ok && back_ok ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage, D3DRESOURCETYPE,
                                      D3DFORMAT check_format)
{
    if (!known_adapter(adapter) || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return check_format == D3DFMT_D24S8 || check_format == D3DFMT_D24X8 || check_format == D3DFMT_D16 ||
                       check_format == D3DFMT_D24X4S4 || check_format == D3DFMT_D15S1
                   ? S_OK
                   : D3DERR_NOTAVAILABLE;
    gl_format_t f;
    return gl_format_of(check_format, f) ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT, D3DFORMAT depth_format)
{
    return CheckDeviceFormat(adapter, type, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depth_format);
}

HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    if (!known_adapter(adapter) || !caps) return D3DERR_INVALIDCALL;
    *caps = D3DCAPS9{};
    caps->DeviceType = type;
    caps->Caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps->PrimitiveMiscCaps = D3DPMISCCAPS_SEPARATEALPHABLEND;
    caps->RasterCaps = D3DPRASTERCAPS_SCISSORTEST;
    caps->ZCmpCaps = caps->AlphaCmpCaps = 0xFF;
    caps->SrcBlendCaps = caps->DestBlendCaps = 0x3FFF;
    caps->TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
    caps->TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
                              D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    caps->TextureAddressCaps = 0x1F;
    caps->MaxTextureWidth = caps->MaxTextureHeight = 8192;
    caps->StencilCaps = 0xFF;
    caps->MaxTextureBlendStages = platform::d3d9::max_stages;
    caps->MaxSimultaneousTextures = platform::d3d9::max_stages;
    caps->MaxActiveLights = platform::d3d9::max_lights;
    caps->MaxUserClipPlanes = platform::d3d9::max_clip_planes;
    caps->MaxPrimitiveCount = 0xFFFFF;
    caps->MaxVertexIndex = 0xFFFFFF;
    caps->MaxStreams = 1;
    caps->VertexShaderVersion = D3DVS_VERSION(2, 0);
    caps->PixelShaderVersion = D3DPS_VERSION(2, 0);
    caps->NumSimultaneousRTs = 1;
    return S_OK;
}

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus_window, DWORD, D3DPRESENT_PARAMETERS* params,
                                 IDirect3DDevice9** device)
{
    if (!device || !params) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (!known_adapter(adapter) || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    HWND window = params->hDeviceWindow ? params->hDeviceWindow : focus_window;
    std::string error;
    std::unique_ptr<platform::gl::context_t> context =
        window ? platform::gl::context_t::create_for_window(window_lookup->native_window(window), &error)
               : platform::gl::context_t::create_headless(&error);
    if (!context) {
        last_error = error;
        return D3DERR_NOTAVAILABLE;
    }
    auto* d = new IDirect3DDevice9(this, std::move(context), *params);
    if (!d->valid()) {
        d->Release();
        return D3DERR_NOTAVAILABLE;
    }
    *params = d->present_parameters();
    *device = d;
    return S_OK;
}
