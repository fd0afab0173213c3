#include "platform/d3d9/device_impl.h"
#include "platform/d3d9/fixed_function.h"
#include "platform/d3d9/gl_enums.h"
#include "platform/d3d9/gl_format.h"
#include "platform/win32/letterbox.h"

#include <algorithm>

using namespace platform::d3d9;

// ---- Device ----

IDirect3DDevice9::IDirect3DDevice9(IDirect3D9* d3d, std::unique_ptr<platform::gl::context_t> context,
                                   const D3DPRESENT_PARAMETERS& params)
    : d3d_(d3d), params_(params), impl_(std::make_unique<impl_t>())
{
    if (d3d_) d3d_->AddRef();
    impl_->context = std::move(context);
    impl_->context->make_current();
    std::string error;
    impl_->program = build_program(fixed_function_vertex_source(), fixed_function_fragment_source(), error);
    impl_->blit_program = build_program(blit_vertex_source(), blit_fragment_source(), error);
    if (!impl_->program || !impl_->blit_program) {
        set_last_error("fixed-function program: " + error);
        return;
    }
    impl_->general = std::make_unique<ff_program_t>(impl_->program, impl_->gl);
    glGenBuffers(1, &impl_->vertex_stream.name);
    impl_->vertex_stream.target = GL_ARRAY_BUFFER;
    glGenBuffers(1, &impl_->index_stream.name);
    impl_->index_stream.target = GL_ELEMENT_ARRAY_BUFFER;
    glGenFramebuffers(1, &impl_->draw_fbo);
    glGenFramebuffers(1, &impl_->read_fbo);
    glGenSamplers(3, impl_->samplers);
    glGenSamplers(1, &impl_->effect_sampler);
    glSamplerParameteri(impl_->effect_sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(impl_->effect_sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(impl_->effect_sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(impl_->effect_sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    impl_->set_fixed_gl_state();
    Reset(&params_);
}

IDirect3DDevice9::~IDirect3DDevice9()
{
    for (auto& t : textures_)
        if (t) t->Release();
    if (stream_) stream_->Release();
    if (indices_) indices_->Release();
    if (render_target_) render_target_->Release();
    if (back_buffer_) back_buffer_->Release();
    if (program_) program_->Release();
    make_current();
    for (auto* p : impl_->programs) {
        glDeleteProgram(p->gl_name());
        p->detach_device();
    }
    // Resources the game still holds stay valid objects without GL names.
    for (auto* t : impl_->textures) {
        GLuint name = t->gl_name();
        glDeleteTextures(1, &name);
        t->detach_device();
    }
    for (auto* b : impl_->buffers) {
        GLuint name = b->gl_name();
        glDeleteBuffers(1, &name);
        b->detach_device();
    }
    for (auto* s : impl_->surfaces)
        s->detach_device();
    if (impl_->program) glDeleteProgram(impl_->program);
    for (auto& [key, p] : impl_->specialised)
        if (p) glDeleteProgram(p->name);
    if (impl_->blit_program) glDeleteProgram(impl_->blit_program);
    for (auto& [source, a] : impl_->vertex_arrays)
        glDeleteVertexArrays(1, &a.vao);
    glDeleteBuffers(1, &impl_->vertex_stream.name);
    glDeleteBuffers(1, &impl_->index_stream.name);
    glDeleteSamplers(1, &impl_->effect_sampler);
    glDeleteFramebuffers(1, &impl_->draw_fbo);
    glDeleteFramebuffers(1, &impl_->read_fbo);
    glDeleteSamplers(3, impl_->samplers);
    glDeleteTextures(1, &impl_->back_buffer);
    glDeleteRenderbuffers(1, &impl_->depth_stencil);
    impl_->context.reset();
    if (d3d_) d3d_->Release();
}

bool IDirect3DDevice9::valid() const
{
    return impl_->program != 0 && impl_->blit_program != 0;
}

void IDirect3DDevice9::make_current()
{
    if (impl_->context) impl_->context->make_current();
}

HRESULT IDirect3DDevice9::TestCooperativeLevel()
{
    if (lost_state_ == 1) {
        lost_state_ = 2;
        return D3DERR_DEVICELOST;
    }
    return lost_state_ == 2 ? D3DERR_DEVICENOTRESET : S_OK;
}

void IDirect3DDevice9::simulate_device_loss()
{
    lost_state_ = 1;
}

HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* params)
{
    if (!params || !impl_->program) return D3DERR_INVALIDCALL;
    // The device's own bindings are state the reset discards anyway: a texture still set on a
    // stage, or a texture target still current, must not keep the reset from happening.
    reset_states();
    if (render_target_ != back_buffer_) {
        if (render_target_) render_target_->Release();
        render_target_ = back_buffer_;
        if (render_target_) render_target_->AddRef();
    }
    // As in Direct3D, every default-pool resource the program holds must be gone first.
    if (default_pool_count_ > 0) return D3DERR_INVALIDCALL;
    make_current();
    D3DPRESENT_PARAMETERS p = *params;
    int window_w = 0, window_h = 0;
    impl_->context->drawable_size(window_w, window_h);
    if (p.BackBufferWidth == 0) p.BackBufferWidth = window_w > 0 ? UINT(window_w) : 1280;
    if (p.BackBufferHeight == 0) p.BackBufferHeight = window_h > 0 ? UINT(window_h) : 720;
    if (p.BackBufferFormat == D3DFMT_UNKNOWN) p.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (p.BackBufferCount == 0) p.BackBufferCount = 1;
    *params = p;
    params_ = p;

    // GL state may have been changed behind our back while the device was lost.
    impl_->gl.invalidate();
    impl_->set_fixed_gl_state();
    if (!impl_->back_buffer) glGenTextures(1, &impl_->back_buffer);
    impl_->gl.bind_texture_to_edit(impl_->back_buffer);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(p.BackBufferWidth), GLsizei(p.BackBufferHeight), 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, nullptr);
    if (impl_->depth_stencil) glDeleteRenderbuffers(1, &impl_->depth_stencil);
    impl_->depth_stencil = 0;
    impl_->depth_width = impl_->depth_height = 0;
    if (p.EnableAutoDepthStencil) {
        glGenRenderbuffers(1, &impl_->depth_stencil);
        glBindRenderbuffer(GL_RENDERBUFFER, impl_->depth_stencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(p.BackBufferWidth),
                              GLsizei(p.BackBufferHeight));
        impl_->depth_width = p.BackBufferWidth;
        impl_->depth_height = p.BackBufferHeight;
    }
    impl_->attached_colour = 0;
    impl_->context->set_swap_interval(p.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);

    if (!back_buffer_) back_buffer_ = new IDirect3DSurface9(this, IDirect3DSurface9::kind_t::back_buffer, nullptr, 0);
    if (render_target_) render_target_->Release();
    render_target_ = back_buffer_;
    render_target_->AddRef();
    reset_states();
    lost_state_ = 0;
    // A fresh back buffer starts black, like a cleared one.
    UINT w, h;
    if (impl_->bind_target(render_target_, w, h)) {
        impl_->gl.enable(GL_SCISSOR_TEST, false);
        impl_->gl.colour_mask(15);
        const float black[4] = {0, 0, 0, 1};
        impl_->gl.clear_colour(black);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    return S_OK;
}

HRESULT IDirect3DDevice9::BeginScene()
{
    if (in_scene_) return D3DERR_INVALIDCALL;
    in_scene_ = true;
    return S_OK;
}

HRESULT IDirect3DDevice9::EndScene()
{
    if (!in_scene_) return D3DERR_INVALIDCALL;
    in_scene_ = false;
    return S_OK;
}

HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND, const void*)
{
    if (lost_state_) return D3DERR_DEVICELOST;
    make_current();
    if (!impl_->context->has_window()) {
        // Headless, the frame ends when its drawing is done, as a swap would wait for it;
        // otherwise frames queue up in the rasteriser and their time and memory pile up.
        glFinish();
        return S_OK;
    }
    int w = 0, h = 0;
    impl_->context->drawable_size(w, h);
    impl_->gl.bind_framebuffer(GL_READ_FRAMEBUFFER, impl_->read_fbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, impl_->back_buffer, 0);
    impl_->gl.bind_framebuffer(GL_DRAW_FRAMEBUFFER, 0);
    impl_->gl.enable(GL_SCISSOR_TEST, false);
    impl_->gl.colour_mask(15);
    const RECT to = platform::letterbox_rect(int(params_.BackBufferWidth), int(params_.BackBufferHeight), w, h);
    if (to.left > 0 || to.top > 0) {
        const float black[4] = {0, 0, 0, 1};
        impl_->gl.clear_colour(black);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Our row 0 is the top; the window's is the bottom.
    glBlitFramebuffer(0, 0, GLint(params_.BackBufferWidth), GLint(params_.BackBufferHeight), to.left, h - to.top,
                      to.right, h - to.bottom, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    impl_->context->swap_buffers();
    impl_->attached_colour = 0;
    return S_OK;
}

bool IDirect3DDevice9::impl_t::surface_texture(IDirect3DSurface9* surface, GLuint& texture, GLint& level, UINT& width,
                                               UINT& height)
{
    if (!surface) return false;
    switch (surface->kind()) {
    case IDirect3DSurface9::kind_t::back_buffer: {
        texture = back_buffer;
        level = 0;
        D3DSURFACE_DESC d;
        surface->GetDesc(&d);
        width = d.Width;
        height = d.Height;
        return texture != 0;
    }
    case IDirect3DSurface9::kind_t::texture_level: {
        IDirect3DTexture9* t = surface->owner();
        if (!t || !t->valid()) return false;
        texture = t->gl_name();
        level = GLint(surface->level());
        width = t->level(surface->level()).width;
        height = t->level(surface->level()).height;
        return true;
    }
    default: return false;
    }
}

bool IDirect3DDevice9::impl_t::bind_target(IDirect3DSurface9* surface, UINT& width, UINT& height)
{
    GLuint texture = 0;
    GLint level = 0;
    if (!surface_texture(surface, texture, level, width, height)) return false;
    gl.bind_framebuffer(GL_FRAMEBUFFER, draw_fbo);
    if (attached_colour != texture || attached_level != GLuint(level)) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
        // The depth buffer only serves targets it covers.
        const bool depth = depth_stencil && width <= depth_width && height <= depth_height;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth ? depth_stencil : 0);
        attached_colour = texture;
        attached_level = GLuint(level);
        target_complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    return target_complete;
}

bool IDirect3DDevice9::dropping_draw()
{
    if (!drop_back_buffer_draws_ || render_target_ != back_buffer_) return false;
    back_buffer_stale_ = true;
    return true;
}

HRESULT IDirect3DDevice9::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil)
{
    if (lost_state_ || dropping_draw()) return S_OK;
    make_current();
    UINT w, h;
    if (!impl_->bind_target(render_target_, w, h)) return D3DERR_INVALIDCALL;
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
    if (flags & D3DCLEAR_ZBUFFER) mask |= GL_DEPTH_BUFFER_BIT;
    // A depth buffer without stencil bits has nothing to clear there.
    if ((flags & D3DCLEAR_STENCIL) && stencil_bits()) mask |= GL_STENCIL_BUFFER_BIT;
    if (!mask) return D3DERR_INVALIDCALL;
    float c[4];
    colour_to_vec4(colour, c);
    gl_state_t& gl = impl_->gl;
    gl.clear_colour(c);
    gl.clear_depth(z);
    gl.clear_stencil(GLint(stencil & stencil_bits()));
    gl.colour_mask(15);
    gl.depth_mask(true);
    gl.stencil_mask(0xFF);
    // Clears cover the viewport, cut by the scissor rectangle when its test is on.
    RECT area{LONG(viewport_.X), LONG(viewport_.Y), LONG(viewport_.X + viewport_.Width),
              LONG(viewport_.Y + viewport_.Height)};
    if (render_states_[D3DRS_SCISSORTESTENABLE]) {
        area.left = std::max(area.left, scissor_.left);
        area.top = std::max(area.top, scissor_.top);
        area.right = std::min(area.right, scissor_.right);
        area.bottom = std::min(area.bottom, scissor_.bottom);
    }
    gl.enable(GL_SCISSOR_TEST, true);
    auto clear_rect = [&](const RECT& r) {
        RECT a{std::max(r.left, area.left), std::max(r.top, area.top), std::min(r.right, area.right),
               std::min(r.bottom, area.bottom)};
        if (a.right <= a.left || a.bottom <= a.top) return;
        gl.scissor(a.left, a.top, a.right - a.left, a.bottom - a.top);
        glClear(mask);
    };
    if (count && rects) {
        for (DWORD i = 0; i < count; ++i)
            clear_rect(rects[i]);
    } else {
        clear_rect(area);
        // A clear of the whole back buffer starts a frame afresh.
        if ((flags & D3DCLEAR_TARGET) && render_target_ == back_buffer_ && area.left <= 0 && area.top <= 0 &&
            area.right >= LONG(w) && area.bottom >= LONG(h))
            back_buffer_stale_ = false;
    }
    return S_OK;
}

HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* caps)
{
    return d3d_ ? d3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, caps) : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::GetDirect3D(IDirect3D9** d3d)
{
    if (!d3d) return D3DERR_INVALIDCALL;
    *d3d = d3d_;
    if (d3d_) d3d_->AddRef();
    return S_OK;
}

UINT IDirect3DDevice9::GetAvailableTextureMem()
{
    return 512u << 20;
}
HRESULT IDirect3DDevice9::EvictManagedResources()
{
    return S_OK;
}

HRESULT IDirect3DDevice9::SetDialogBoxMode(BOOL enable)
{
    dialog_box_mode_ = enable ? 1 : 0;
    return S_OK;
}

BOOL IDirect3DDevice9::ShowCursor(BOOL show)
{
    const BOOL previous = cursor_shown_;
    cursor_shown_ = show ? 1 : 0;
    return previous;
}

// ---- Resources ----

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*)
{
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (width == 0 || height == 0 || width > 8192 || height > 8192) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    auto* t = new IDirect3DTexture9(this, width, height, levels, usage, format, pool);
    if (!t->valid()) {
        t->Release();
        return D3DERR_INVALIDCALL;
    }
    *texture = t;
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer9** buffer, HANDLE*)
{
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || length > (256u << 20)) return D3DERR_INVALIDCALL;
    *buffer = new IDirect3DVertexBuffer9(this, length, usage, fvf, pool);
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DIndexBuffer9** buffer, HANDLE*)
{
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || length > (256u << 20) || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    *buffer = new IDirect3DIndexBuffer9(this, length, usage, format, pool);
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                      IDirect3DSurface9** surface, HANDLE*)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const UINT bpp = d3d_format_bytes(format);
    if (!bpp || width == 0 || height == 0 || width > 8192 || height > 8192) return D3DERR_INVALIDCALL;
    auto* s = new IDirect3DSurface9(this, IDirect3DSurface9::kind_t::plain, nullptr, 0);
    s->plain_desc.Format = format;
    s->plain_desc.Pool = pool;
    s->plain_desc.Width = width;
    s->plain_desc.Height = height;
    s->plain_bytes.assign(std::size_t(width) * height * bpp, 0);
    resource_created(pool);
    *surface = s;
    return S_OK;
}

// ---- Surfaces ----

HRESULT IDirect3DDevice9::GetBackBuffer(UINT, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
    if (!surface || index != 0 || !back_buffer_) return D3DERR_INVALIDCALL;
    *surface = back_buffer_;
    back_buffer_->AddRef();
    return S_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (!surface || index != 0) return D3DERR_INVALIDCALL;
    *surface = render_target_;
    if (render_target_) render_target_->AddRef();
    return render_target_ ? S_OK : D3DERR_NOTFOUND;
}

HRESULT IDirect3DDevice9::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (!params_.EnableAutoDepthStencil) return D3DERR_NOTFOUND;
    *surface = new IDirect3DSurface9(this, IDirect3DSurface9::kind_t::depth_stencil, nullptr, 0);
    return S_OK;
}

HRESULT IDirect3DDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    if (index != 0 || !surface) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc;
    if (FAILED(surface->GetDesc(&desc)) || !(desc.Usage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
    surface->AddRef();
    if (render_target_) render_target_->Release();
    render_target_ = surface;
    // Setting a target resets the viewport and scissor rectangle to cover it.
    viewport_ = D3DVIEWPORT9{0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
    scissor_ = RECT{0, 0, LONG(desc.Width), LONG(desc.Height)};
    return S_OK;
}

bool IDirect3DDevice9::read_pixels(IDirect3DSurface9* surface, std::vector<std::uint32_t>& argb, UINT& width,
                                   UINT& height)
{
    return read_pixels(surface, nullptr, argb, width, height);
}

bool IDirect3DDevice9::read_pixels(IDirect3DSurface9* surface, const RECT* area, std::vector<std::uint32_t>& argb,
                                   UINT& width, UINT& height)
{
    argb.clear();
    width = height = 0;
    if (!surface) return false;
    note_read(surface);
    UINT full_w = 0, full_h = 0;
    GLuint texture = 0;
    GLint level = 0;
    const bool plain = surface->kind() == IDirect3DSurface9::kind_t::plain;
    if (plain) {
        full_w = surface->plain_desc.Width;
        full_h = surface->plain_desc.Height;
    } else {
        make_current();
        clear_gl_errors();
        if (!impl_->surface_texture(surface, texture, level, full_w, full_h)) return false;
    }
    const RECT r = area ? *area : RECT{0, 0, LONG(full_w), LONG(full_h)};
    if (r.left < 0 || r.top < 0 || r.right > LONG(full_w) || r.bottom > LONG(full_h) || r.left >= r.right ||
        r.top >= r.bottom)
        return false;
    width = UINT(r.right - r.left);
    height = UINT(r.bottom - r.top);
    argb.resize(std::size_t(width) * height);
    if (plain) {
        const UINT bpp = d3d_format_bytes(surface->plain_desc.Format);
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                argb[std::size_t(y) * width + x] =
                    pixel_to_argb(surface->plain_desc.Format,
                                  surface->plain_bytes.data() +
                                      (std::size_t(r.top + LONG(y)) * full_w + std::size_t(r.left) + x) * bpp);
        return true;
    }
    impl_->gl.bind_framebuffer(GL_READ_FRAMEBUFFER, impl_->read_fbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    glReadPixels(r.left, r.top, GLsizei(width), GLsizei(height), GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
    // The back buffer has no alpha of its own (X8R8G8B8).
    if (surface->kind() == IDirect3DSurface9::kind_t::back_buffer && params_.BackBufferFormat != D3DFMT_A8R8G8B8)
        for (auto& p : argb)
            p |= 0xFF000000u;
    return glGetError() == GL_NO_ERROR;
}

HRESULT IDirect3DDevice9::GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest)
{
    if (!render_target || !dest || dest->kind() != IDirect3DSurface9::kind_t::plain) return D3DERR_INVALIDCALL;
    std::vector<std::uint32_t> argb;
    UINT w, h;
    if (!read_pixels(render_target, argb, w, h)) return D3DERR_INVALIDCALL;
    if (w != dest->plain_desc.Width || h != dest->plain_desc.Height) return D3DERR_INVALIDCALL;
    const UINT bpp = d3d_format_bytes(dest->plain_desc.Format);
    for (std::size_t i = 0; i < argb.size(); ++i)
        argb_to_pixel(dest->plain_desc.Format, argb[i], dest->plain_bytes.data() + i * bpp);
    return S_OK;
}

HRESULT IDirect3DDevice9::StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                                      const RECT* dest_rect, D3DTEXTUREFILTERTYPE filter)
{
    if (!source || !dest || source == dest) return D3DERR_INVALIDCALL;
    if (lost_state_) return S_OK;
    note_read(source);
    make_current();
    clear_gl_errors();
    GLuint src_tex = 0, dst_tex = 0;
    GLint src_level = 0, dst_level = 0;
    UINT sw, sh, dw, dh;
    if (!impl_->surface_texture(source, src_tex, src_level, sw, sh) ||
        !impl_->surface_texture(dest, dst_tex, dst_level, dw, dh))
        return D3DERR_INVALIDCALL;
    RECT s = source_rect ? *source_rect : RECT{0, 0, LONG(sw), LONG(sh)};
    RECT d = dest_rect ? *dest_rect : RECT{0, 0, LONG(dw), LONG(dh)};
    if (s.left < 0 || s.top < 0 || s.right > LONG(sw) || s.bottom > LONG(sh) || s.left >= s.right ||
        s.top >= s.bottom || d.left < 0 || d.top < 0 || d.right > LONG(dw) || d.bottom > LONG(dh) ||
        d.left >= d.right || d.top >= d.bottom)
        return D3DERR_INVALIDCALL;
    UINT tw, th;
    // bind_target binds both read and draw; the source is bound for reading afterwards.
    if (!impl_->bind_target(dest, tw, th)) return D3DERR_INVALIDCALL;
    impl_->gl.bind_framebuffer(GL_READ_FRAMEBUFFER, impl_->read_fbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, src_tex, src_level);
    impl_->gl.enable(GL_SCISSOR_TEST, false);
    impl_->gl.colour_mask(15);
    glBlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom, GL_COLOR_BUFFER_BIT,
                      filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    return glGetError() == GL_NO_ERROR ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR colour)
{
    if (!surface) return D3DERR_INVALIDCALL;
    if (surface->kind() == IDirect3DSurface9::kind_t::plain) {
        const auto& d = surface->plain_desc;
        RECT r = rect ? *rect : RECT{0, 0, LONG(d.Width), LONG(d.Height)};
        if (r.left < 0 || r.top < 0 || r.right > LONG(d.Width) || r.bottom > LONG(d.Height)) return D3DERR_INVALIDCALL;
        const UINT bpp = d3d_format_bytes(d.Format);
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x)
                argb_to_pixel(d.Format, colour, surface->plain_bytes.data() + (std::size_t(y) * d.Width + x) * bpp);
        return S_OK;
    }
    if (lost_state_) return S_OK;
    make_current();
    UINT w, h;
    if (!impl_->bind_target(surface, w, h)) return D3DERR_INVALIDCALL;
    RECT r = rect ? *rect : RECT{0, 0, LONG(w), LONG(h)};
    if (r.left < 0 || r.top < 0 || r.right > LONG(w) || r.bottom > LONG(h) || r.left > r.right || r.top > r.bottom)
        return D3DERR_INVALIDCALL;
    float c[4];
    colour_to_vec4(colour, c);
    impl_->gl.enable(GL_SCISSOR_TEST, true);
    impl_->gl.scissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    impl_->gl.colour_mask(15);
    impl_->gl.clear_colour(c);
    glClear(GL_COLOR_BUFFER_BIT);
    return S_OK;
}
