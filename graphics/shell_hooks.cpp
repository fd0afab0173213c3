#include "graphics/shell_hooks.h"

#include "app/application.h"
#include "app/core_process.h"
#include "app/hooks.h"
#include "app/main_window.h"
#include "app/screenshot.h"
#include "app/settings.h"
#include "app/window_services.h"
#include "base/log.h"
#include "base/seams.h"
#include "graphics/device/application.h"
#include "graphics/device/display_settings.h"
#include "graphics/field/field_set.h"
#include "graphics/font/d3dfont.h"
#include "graphics/input/di_application.h"
#include "graphics/input/frame_input_source.h"
#include "graphics/input/pad_settings.h"
#include "graphics/plane/plane.h"
#include "platform/window/window.h"

namespace halvex::graphic {
namespace {

IDirect3DDevice9* device()
{
    D3DApplication* app = d3d_application();
    return app ? app->device : nullptr;
}

// With a display the device takes the display settings (the launcher loaded them, or they are
// loaded now): full screen covers the chosen adapter's display, a window gets the chosen size.
D3DApplication* create_on_display()
{
    display_settings_t& settings = display_settings();
    if (!settings.loaded) display_settings_load();
    if (!settings.loaded) return D3DApplication::Create(app::main_window, 0, 0);
    const D3DPRESENT_PARAMETERS& pp = settings.present_params;
    if (!pp.Windowed) {
        platform::window::set_fullscreen(app::main_window, true);
        app::windowed_flag = false;
    } else if (pp.BackBufferWidth && pp.BackBufferHeight) {
        app::screen_size = SIZE{LONG(pp.BackBufferWidth), LONG(pp.BackBufferHeight)};
        platform::window::set_client_size(app::main_window, int(pp.BackBufferWidth), int(pp.BackBufferHeight));
    }
    return D3DApplication::Create(app::main_window, settings);
}

// A render target texture and its top level's surface, or nulls.
struct target_t {
    IDirect3DTexture9* texture = nullptr;
    IDirect3DSurface9* surface = nullptr;
    target_t(const target_t&) = delete;
    target_t& operator=(const target_t&) = delete;
    target_t(IDirect3DDevice9* d, UINT width, UINT height, D3DFORMAT format)
    {
        if (SUCCEEDED(d->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &texture,
                                       nullptr)) &&
            FAILED(texture->GetSurfaceLevel(0, &surface)))
            surface = nullptr;
    }
    ~target_t()
    {
        if (surface) surface->Release();
        if (texture) texture->Release();
    }
};

// The driver builds its code for making a texture's smaller levels, and for a scaled copy
// between targets, the first time it meets each kind: built here once, with textures that show
// nowhere, so that the first frame loading pictures, and the first save's thumbnail, do not
// build it on a counted frame. It builds apart for each side of a picture being a power of two
// or not; the thumbnail is copied as TakeSaveSnapshot copies it.
void warm_up_driver(IDirect3DDevice9* d)
{
    if (!d) return;
    constexpr UINT sizes[][2] = {{8, 8}, {8, 6}, {6, 8}, {6, 6}};
    for (const auto& size : sizes) {
        IDirect3DTexture9* t = nullptr;
        if (FAILED(d->CreateTexture(size[0], size[1], 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr))) continue;
        t->GenerateMipSubLevels();
        t->Release();
    }
    // The back buffer is read, not written: nothing drawn is lost.
    IDirect3DSurface9* back = nullptr;
    if (FAILED(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) return;
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    const auto copy_into = [&](D3DFORMAT format) {
        const target_t thumbnail(d, 32, 18, format);
        if (thumbnail.surface) d->StretchRect(back, nullptr, thumbnail.surface, nullptr, D3DTEXF_NONE);
        return thumbnail.surface != nullptr;
    };
    if (!copy_into(D3DFMT_X1R5G5B5)) copy_into(desc.Format);
    back->Release();
}

bool create_device()
{
    install_window_lookup();
    D3DApplication* app = nullptr;
    if (app::main_window && !platform::window::offscreen() && platform::window::native_handle(app::main_window))
        app = create_on_display();
    // Without a display (or without OpenGL on the window) the frames are drawn off screen.
    if (!app) app = D3DApplication::Create(nullptr, 1280, 720);
    if (!app) return false;
    log_printf("D3DApplication::Create: %ux%u %s", app->back_buffer_width, app->back_buffer_height,
               app->window ? "window" : "offscreen");
    warm_up_driver(app->device);
    // Off screen nothing waits for a display: frames run as fast as they can.
    const bool vsync = app->window && app->present_params.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
    app::application().set_vsync(vsync, platform::window::refresh_rate(app->window),
                                 platform::window::swap_interval() != 0);
    return true;
}

bool read_device_back_buffer(app::back_buffer_t& out)
{
    IDirect3DDevice9* d = device();
    if (!d) return false;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface))) return false;
    std::vector<std::uint32_t> argb;
    UINT w = 0, h = 0;
    const bool ok = d->read_pixels(surface, argb, w, h);
    surface->Release();
    if (!ok) return false;
    out.width = int(w);
    out.height = int(h);
    out.rgba.resize(argb.size() * 4);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        out.rgba[i * 4 + 0] = (argb[i] >> 16) & 255;
        out.rgba[i * 4 + 1] = (argb[i] >> 8) & 255;
        out.rgba[i * 4 + 2] = argb[i] & 255;
        out.rgba[i * 4 + 3] = 255;
    }
    return true;
}

D3DFont* overlay_font = nullptr;

// The frame-rate line: white with a black edge in the canvas's top-left corner.
void draw_frame_rate(const char* text)
{
    if (!overlay_font && FAILED(D3D_CreateFont(gothic_font_description(16), 0, &overlay_font))) return;
    const float x = float(visible_screen_rect.left) + 8, y = float(visible_screen_rect.top) + 8;
    float edge[16];
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) edge[n++] = x + float(dx), edge[n++] = y + float(dy);
    D3DFont::Draw(overlay_font, text, edge, 8, 0xFF000000);
    D3DFont::Draw(overlay_font, text, x, y, 0xFFFFFFFF);
}

class font_overlay_t final : public overlay_text_drawer_t {
public:
    void draw(const char* text) override { draw_frame_rate(text); }
};
font_overlay_t font_overlay;
seams::slot_t<overlay_text_drawer_t> overlay_drawer(font_overlay);

} // namespace

void set_overlay_text_drawer(overlay_text_drawer_t* drawer)
{
    overlay_drawer.install("set_overlay_text_drawer", drawer);
}

void register_with_shell()
{
    using namespace halvex::app;
    install_field_maker();
    platform::d3d9::set_display_adapters(&platform::d3d9::sdl_display_adapters());
    platform::input::set_pad_devices(&platform::input::sdl_pad_devices());
    add_startup_hook(startup_step::device, create_device);
    add_exit_hook(exit_step::graphics, [] {
        if (overlay_font) overlay_font->Release();
        overlay_font = nullptr;
        D3DApplication::Release();
        display_settings_reset();
    });
    add_startup_hook(startup_step::input, [] {
        di_application().Start();
        pad_selection_apply();
        return true;
    });
    add_exit_hook(exit_step::input, [] {
        di_application().Stop();
        pad_lists_reset();
    });
    process::common::shell_frame_input = &input_info::shell_frame_input_record();
    add_frame_hook(frame_slot::input_tick, [](const frame_args_t& args) {
        DI_PollInput();
        input_info::update_shell_frame_input(args.elapsed);
        return true;
    });
    add_frame_hook(frame_slot::device_check, [](const frame_args_t&) {
        D3DApplication* app = d3d_application();
        // Nothing draws on a window that is gone (destroyed from outside, say).
        if (!app || (app->window && !IsWindow(app->window))) return false;
        return app->CheckDevice();
    });
    add_frame_hook(frame_slot::planes_update, [](const frame_args_t&) {
        planes_update_all();
        return true;
    });
    add_frame_hook(frame_slot::begin_scene, [](const frame_args_t&) {
        IDirect3DDevice9* d = device();
        if (!d || FAILED(d->BeginScene())) return false;
        // The whole back buffer (the letterbox bars too), then the canvas viewport.
        D3DVIEWPORT9 full{0, 0, UINT(screen_width), UINT(screen_height), 0, 1};
        d->SetViewport(&full);
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
        const D3DVIEWPORT9 canvas = screen_viewport();
        d->SetViewport(&canvas);
        return true;
    });
    add_frame_hook(frame_slot::overlay_draw, [](const frame_args_t&) {
        if (app::shell_settings().DebugFrameRate) overlay_drawer->draw(app::frame_rate_text().c_str());
        return true;
    });
    add_frame_hook(frame_slot::end_scene, [](const frame_args_t&) {
        IDirect3DDevice9* d = device();
        return d && SUCCEEDED(d->EndScene());
    });
    add_frame_hook(frame_slot::present, [](const frame_args_t&) {
        IDirect3DDevice9* d = device();
        return d && SUCCEEDED(d->Present(nullptr, nullptr, nullptr, nullptr));
    });
    class device_back_buffer_t final : public app::back_buffer_source_t {
    public:
        bool read(app::back_buffer_t& out) override { return read_device_back_buffer(out); }
        void drop_frame_drawing(bool drop) override
        {
            if (IDirect3DDevice9* d = device()) d->drop_back_buffer_draws(drop);
        }
        unsigned stale_frame_reads() override
        {
            IDirect3DDevice9* d = device();
            return d ? d->stale_back_buffer_reads() : 0u;
        }
    };
    static device_back_buffer_t back_buffer;
    app::set_back_buffer_source(&back_buffer);
    class graphics_window_device_t final : public app::window_device_t {
    public:
        void reset_device() override
        {
            if (D3DApplication* app = d3d_application()) app->Reset();
        }
        HRESULT set_dialog_box_mode(bool on) override { return D3D_SetDialogBoxMode(on); }
        void poll_input() override { DI_PollInput(); }
        void accelerator_key(UINT virtual_key) override
        {
            DIApplication& di = di_application();
            switch (virtual_key) {
            case VK_RETURN:
                // Either Enter makes VK_RETURN.
                di.TakeKey(DIK_RETURN);
                di.TakeKey(DIK_NUMPADENTER);
                break;
            case VK_F1: di.TakeKey(DIK_F1); break;
            case VK_F4: di.TakeKey(DIK_F4); break;
            case VK_F6: di.TakeKey(DIK_F6); break;
            default: break;
            }
        }
    };
    static graphics_window_device_t window_device;
    app::set_window_device(&window_device);
}

} // namespace halvex::graphic
