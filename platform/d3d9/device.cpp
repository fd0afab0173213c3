#include "platform/d3d9/d3dx9math.h"
#include "platform/d3d9/device_impl.h"
#include "platform/d3d9/fixed_function.h"
#include "platform/d3d9/gl_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

using namespace platform::d3d9;

struct IDirect3DDevice9::impl_t::uniforms_t {
    GLint pretransformed, viewport, world, world_view, world_view_proj, has_normal, has_diffuse, has_specular,
        tex_count, lighting, ambient, mat_diffuse, mat_ambient, mat_specular, mat_emissive, mat_power, diffuse_source,
        ambient_source, specular_source, emissive_source, specular_enable, light_count, light_type, light_diffuse,
        light_specular, light_ambient, light_position, light_direction, light_atten, fog_vertex_mode, range_fog,
        fog_params, tex_index, tex_transform, tex_matrix, clip_enable, clip_plane, texture, has_texture, colour_ops,
        alpha_ops, result_arg, stage_constant, texture_factor, alpha_test, alpha_func, alpha_ref, fog, fog_table_mode,
        fog_colour;
    GLint blit_dest, blit_source, blit_texture;

    explicit uniforms_t(GLuint p, GLuint blit)
    {
        auto at = [p](const char* name) { return glGetUniformLocation(p, name); };
        pretransformed = at("u_pretransformed");
        viewport = at("u_viewport");
        world = at("u_world");
        world_view = at("u_world_view");
        world_view_proj = at("u_world_view_proj");
        has_normal = at("u_has_normal");
        has_diffuse = at("u_has_diffuse");
        has_specular = at("u_has_specular");
        tex_count = at("u_tex_count");
        lighting = at("u_lighting");
        ambient = at("u_ambient");
        mat_diffuse = at("u_mat_diffuse");
        mat_ambient = at("u_mat_ambient");
        mat_specular = at("u_mat_specular");
        mat_emissive = at("u_mat_emissive");
        mat_power = at("u_mat_power");
        diffuse_source = at("u_diffuse_source");
        ambient_source = at("u_ambient_source");
        specular_source = at("u_specular_source");
        emissive_source = at("u_emissive_source");
        specular_enable = at("u_specular_enable");
        light_count = at("u_light_count");
        light_type = at("u_light_type");
        light_diffuse = at("u_light_diffuse");
        light_specular = at("u_light_specular");
        light_ambient = at("u_light_ambient");
        light_position = at("u_light_position");
        light_direction = at("u_light_direction");
        light_atten = at("u_light_atten");
        fog_vertex_mode = at("u_fog_vertex_mode");
        range_fog = at("u_range_fog");
        fog_params = at("u_fog_params");
        tex_index = at("u_tex_index");
        tex_transform = at("u_tex_transform");
        tex_matrix = at("u_tex_matrix");
        clip_enable = at("u_clip_enable");
        clip_plane = at("u_clip_plane");
        texture = at("u_texture");
        has_texture = at("u_has_texture");
        colour_ops = at("u_colour_ops");
        alpha_ops = at("u_alpha_ops");
        result_arg = at("u_result_arg");
        stage_constant = at("u_stage_constant");
        texture_factor = at("u_texture_factor");
        alpha_test = at("u_alpha_test");
        alpha_func = at("u_alpha_func");
        alpha_ref = at("u_alpha_ref");
        fog = at("u_fog");
        fog_table_mode = at("u_fog_table_mode");
        fog_colour = at("u_fog_colour");
        blit_dest = glGetUniformLocation(blit, "u_dest");
        blit_source = glGetUniformLocation(blit, "u_source");
        blit_texture = glGetUniformLocation(blit, "u_texture");
    }
};

namespace {

std::string last_error;

d3d9_window_lookup_t window_lookup = [](HWND window) -> void* { return window; };

float as_float(DWORD v)
{
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}
DWORD as_dword(float f)
{
    DWORD v;
    std::memcpy(&v, &f, 4);
    return v;
}

void colour_to_vec4(D3DCOLOR c, float out[4])
{
    out[0] = ((c >> 16) & 255) / 255.0f;
    out[1] = ((c >> 8) & 255) / 255.0f;
    out[2] = (c & 255) / 255.0f;
    out[3] = (c >> 24) / 255.0f;
}

GLenum blend_factor(DWORD b, bool alpha)
{
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return alpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return alpha ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return alpha ? GL_DST_ALPHA : GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return alpha ? GL_ONE_MINUS_DST_ALPHA : GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

GLenum blend_op(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum compare_func(DWORD f)
{
    switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLenum stencil_op(DWORD op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLint address_mode(DWORD a)
{
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRRORED_REPEAT;
    default: return GL_REPEAT;
    }
}

GLint min_filter(DWORD min, DWORD mip, bool has_mips)
{
    const bool linear = min >= D3DTEXF_LINEAR;
    if (!has_mips || mip == D3DTEXF_NONE) return linear ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

GLenum primitive_mode(D3DPRIMITIVETYPE type, UINT count, UINT& vertices)
{
    switch (type) {
    case D3DPT_POINTLIST: vertices = count; return GL_POINTS;
    case D3DPT_LINELIST: vertices = count * 2; return GL_LINES;
    case D3DPT_LINESTRIP: vertices = count + 1; return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: vertices = count * 3; return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: vertices = count + 2; return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: vertices = count + 2; return GL_TRIANGLE_FAN;
    default: vertices = 0; return 0;
    }
}

D3DMATRIX identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

// Sets up the vertex attributes of a flexible vertex format at `base` (a buffer offset).
void bind_fvf(DWORD fvf, UINT stride, std::uintptr_t base)
{
    auto ptr = [&](UINT offset) { return reinterpret_cast<const void*>(base + offset); };
    UINT offset = 0;
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    glEnableVertexAttribArray(attr_position);
    if (position == D3DFVF_XYZRHW || position == D3DFVF_XYZW) {
        glVertexAttribPointer(attr_position, 4, GL_FLOAT, GL_FALSE, stride, ptr(0));
        offset = 16;
    } else {
        glVertexAttribPointer(attr_position, 3, GL_FLOAT, GL_FALSE, stride, ptr(0));
        offset = 12;
        if (position >= D3DFVF_XYZB1 && position <= D3DFVF_XYZB5) offset += 4 * ((position - D3DFVF_XYZ) / 2);
    }
    if (fvf & D3DFVF_NORMAL) {
        glEnableVertexAttribArray(attr_normal);
        glVertexAttribPointer(attr_normal, 3, GL_FLOAT, GL_FALSE, stride, ptr(offset));
        offset += 12;
    } else {
        glDisableVertexAttribArray(attr_normal);
    }
    if (fvf & D3DFVF_PSIZE) offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        glEnableVertexAttribArray(attr_diffuse);
        glVertexAttribPointer(attr_diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, ptr(offset));
        offset += 4;
    } else {
        glDisableVertexAttribArray(attr_diffuse);
    }
    if (fvf & D3DFVF_SPECULAR) {
        glEnableVertexAttribArray(attr_specular);
        glVertexAttribPointer(attr_specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, ptr(offset));
        offset += 4;
    } else {
        glDisableVertexAttribArray(attr_specular);
    }
    const UINT count = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (UINT i = 0; i < 3; ++i) {
        const GLuint location = attr_tex0 + i;
        if (i >= count) {
            glDisableVertexAttribArray(location);
            continue;
        }
        GLint size = 2;
        switch ((fvf >> (16 + 2 * i)) & 3) {
        case D3DFVF_TEXTUREFORMAT1: size = 1; break;
        case D3DFVF_TEXTUREFORMAT3: size = 3; break;
        case D3DFVF_TEXTUREFORMAT4: size = 4; break;
        default: break;
        }
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, ptr(offset));
        offset += 4 * size;
    }
}

} // namespace

const char* d3d9_last_error()
{
    return last_error.c_str();
}

void d3d9_set_window_lookup(d3d9_window_lookup_t lookup)
{
    window_lookup = lookup ? lookup : [](HWND window) -> void* { return window; };
}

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
        last_error = "fixed-function program: " + error;
        return;
    }
    impl_->u = std::make_unique<impl_t::uniforms_t>(impl_->program, impl_->blit_program);
    glGenVertexArrays(1, &impl_->vao);
    glBindVertexArray(impl_->vao);
    glGenBuffers(1, &impl_->stream_vbo);
    glGenBuffers(1, &impl_->stream_ibo);
    glGenFramebuffers(1, &impl_->draw_fbo);
    glGenFramebuffers(1, &impl_->read_fbo);
    glGenSamplers(3, impl_->samplers);
    glEnable(GL_CLIP_DISTANCE0);
    glEnable(GL_CLIP_DISTANCE1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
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
    if (impl_->blit_program) glDeleteProgram(impl_->blit_program);
    glDeleteVertexArrays(1, &impl_->vao);
    glDeleteBuffers(1, &impl_->stream_vbo);
    glDeleteBuffers(1, &impl_->stream_ibo);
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

void IDirect3DDevice9::reset_states()
{
    SetProgram(nullptr);
    render_states_.fill(0);
    auto rs = [&](DWORD s, DWORD v) { render_states_[s] = v; };
    rs(D3DRS_ZENABLE, params_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE);
    rs(D3DRS_FILLMODE, D3DFILL_SOLID);
    rs(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    rs(D3DRS_ZWRITEENABLE, TRUE);
    rs(D3DRS_LASTPIXEL, TRUE);
    rs(D3DRS_SRCBLEND, D3DBLEND_ONE);
    rs(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    rs(D3DRS_CULLMODE, D3DCULL_CCW);
    rs(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    rs(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_FOGSTART, as_dword(0.0f));
    rs(D3DRS_FOGEND, as_dword(1.0f));
    rs(D3DRS_FOGDENSITY, as_dword(1.0f));
    rs(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    rs(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    rs(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    rs(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_STENCILMASK, 0xFFFFFFFF);
    rs(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    rs(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
    rs(D3DRS_CLIPPING, TRUE);
    rs(D3DRS_LIGHTING, TRUE);
    rs(D3DRS_COLORVERTEX, TRUE);
    rs(D3DRS_LOCALVIEWER, TRUE);
    rs(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    rs(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2);
    rs(D3DRS_POINTSIZE, as_dword(1.0f));
    rs(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
    rs(D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF);
    rs(D3DRS_COLORWRITEENABLE, 0xF);
    rs(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    rs(D3DRS_BLENDFACTOR, 0xFFFFFFFF);
    rs(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
    rs(D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO);
    rs(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);
    for (auto& s : sampler_states_) {
        s.fill(0);
        s[D3DSAMP_ADDRESSU] = s[D3DSAMP_ADDRESSV] = s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        s[D3DSAMP_MAGFILTER] = s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        s[D3DSAMP_MAXANISOTROPY] = 1;
    }
    for (DWORD i = 0; i < stage_states_.size(); ++i) {
        auto& s = stage_states_[i];
        s.fill(0);
        s[D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        s[D3DTSS_COLORARG0] = s[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        s[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        s[D3DTSS_TEXCOORDINDEX] = i;
    }
    for (auto& m : transforms_)
        m = identity();
    viewport_ = D3DVIEWPORT9{0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
    scissor_ = RECT{0, 0, LONG(params_.BackBufferWidth), LONG(params_.BackBufferHeight)};
    for (auto& p : clip_planes_)
        p.fill(0.0f);
    lights_.clear();
    light_enabled_.clear();
    material_ = D3DMATERIAL9{};
    fvf_ = 0;
    for (auto& t : textures_) {
        if (t) t->Release();
        t = nullptr;
    }
    if (stream_) stream_->Release();
    stream_ = nullptr;
    stream_offset_ = stream_stride_ = 0;
    if (indices_) indices_->Release();
    indices_ = nullptr;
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
    // As in Direct3D, every default-pool resource must be gone first.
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

    if (!impl_->back_buffer) glGenTextures(1, &impl_->back_buffer);
    glBindTexture(GL_TEXTURE_2D, impl_->back_buffer);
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
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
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
    if (!impl_->context->has_window()) return S_OK;
    make_current();
    int w = 0, h = 0;
    impl_->context->drawable_size(w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->read_fbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, impl_->back_buffer, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Our row 0 is the top; the window's is the bottom.
    glBlitFramebuffer(0, 0, GLint(params_.BackBufferWidth), GLint(params_.BackBufferHeight), 0, h, w, 0,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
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
    glBindFramebuffer(GL_FRAMEBUFFER, draw_fbo);
    if (attached_colour != texture || attached_level != GLuint(level)) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
        // The depth buffer only serves targets it covers.
        const bool depth = depth_stencil && width <= depth_width && height <= depth_height;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth ? depth_stencil : 0);
        attached_colour = texture;
        attached_level = GLuint(level);
    }
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

HRESULT IDirect3DDevice9::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil)
{
    if (lost_state_) return S_OK;
    make_current();
    UINT w, h;
    if (!impl_->bind_target(render_target_, w, h)) return D3DERR_INVALIDCALL;
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
    if (flags & D3DCLEAR_ZBUFFER) mask |= GL_DEPTH_BUFFER_BIT;
    if (flags & D3DCLEAR_STENCIL) mask |= GL_STENCIL_BUFFER_BIT;
    if (!mask) return D3DERR_INVALIDCALL;
    float c[4];
    colour_to_vec4(colour, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    glClearDepth(z);
    glClearStencil(GLint(stencil));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    // Clears cover the viewport, cut by the scissor rectangle when its test is on.
    RECT area{LONG(viewport_.X), LONG(viewport_.Y), LONG(viewport_.X + viewport_.Width),
              LONG(viewport_.Y + viewport_.Height)};
    if (render_states_[D3DRS_SCISSORTESTENABLE]) {
        area.left = std::max(area.left, scissor_.left);
        area.top = std::max(area.top, scissor_.top);
        area.right = std::min(area.right, scissor_.right);
        area.bottom = std::min(area.bottom, scissor_.bottom);
    }
    glEnable(GL_SCISSOR_TEST);
    auto clear_rect = [&](const RECT& r) {
        RECT a{std::max(r.left, area.left), std::max(r.top, area.top), std::min(r.right, area.right),
               std::min(r.bottom, area.bottom)};
        if (a.right <= a.left || a.bottom <= a.top) return;
        glScissor(a.left, a.top, a.right - a.left, a.bottom - a.top);
        glClear(mask);
    };
    if (count && rects) {
        for (DWORD i = 0; i < count; ++i)
            clear_rect(rects[i]);
    } else {
        clear_rect(area);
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

// ---- State ----

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
    render_states_[state] = value;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (state >= D3DRS_COUNT || !value) return D3DERR_INVALIDCALL;
    *value = render_states_[state];
    return S_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= sampler_states_.size() || type >= D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
    sampler_states_[sampler][type] = value;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (sampler >= sampler_states_.size() || type >= D3DSAMP_COUNT || !value) return D3DERR_INVALIDCALL;
    *value = sampler_states_[sampler][type];
    return S_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= stage_states_.size() || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
    stage_states_[stage][type] = value;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= stage_states_.size() || type >= D3DTSS_COUNT || !value) return D3DERR_INVALIDCALL;
    *value = stage_states_[stage][type];
    return S_OK;
}

HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (!matrix || state >= transforms_.size()) return D3DERR_INVALIDCALL;
    transforms_[state] = *matrix;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (!matrix || state >= transforms_.size()) return D3DERR_INVALIDCALL;
    *matrix = transforms_[state];
    return S_OK;
}

HRESULT IDirect3DDevice9::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (!matrix || state >= transforms_.size()) return D3DERR_INVALIDCALL;
    transforms_[state] = multiply(*matrix, transforms_[state]);
    return S_OK;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (!viewport || viewport->Width == 0 || viewport->Height == 0) return D3DERR_INVALIDCALL;
    viewport_ = *viewport;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetScissorRect(const RECT* rect)
{
    if (!rect) return D3DERR_INVALIDCALL;
    scissor_ = *rect;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetScissorRect(RECT* rect)
{
    if (!rect) return D3DERR_INVALIDCALL;
    *rect = scissor_;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetClipPlane(DWORD index, const float* plane)
{
    if (!plane || index >= clip_planes_.size()) return D3DERR_INVALIDCALL;
    std::copy(plane, plane + 4, clip_planes_[index].begin());
    return S_OK;
}

HRESULT IDirect3DDevice9::GetClipPlane(DWORD index, float* plane)
{
    if (!plane || index >= clip_planes_.size()) return D3DERR_INVALIDCALL;
    std::copy(clip_planes_[index].begin(), clip_planes_[index].end(), plane);
    return S_OK;
}

HRESULT IDirect3DDevice9::SetLight(DWORD index, const D3DLIGHT9* light)
{
    if (!light || index > 4096) return D3DERR_INVALIDCALL;
    if (index >= lights_.size()) {
        lights_.resize(index + 1);
        light_enabled_.resize(index + 1, FALSE);
    }
    lights_[index] = *light;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetLight(DWORD index, D3DLIGHT9* light)
{
    if (!light || index >= lights_.size()) return D3DERR_INVALIDCALL;
    *light = lights_[index];
    return S_OK;
}

HRESULT IDirect3DDevice9::LightEnable(DWORD index, BOOL enable)
{
    if (index > 4096) return D3DERR_INVALIDCALL;
    if (index >= lights_.size()) {
        // Enabling a light never set gives Direct3D's default white directional light.
        D3DLIGHT9 light;
        light.Diffuse = {1, 1, 1, 0};
        light.Direction = {0, 0, 1};
        lights_.resize(index + 1, light);
        light_enabled_.resize(index + 1, FALSE);
    }
    light_enabled_[index] = enable ? TRUE : FALSE;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetLightEnable(DWORD index, BOOL* enable)
{
    if (!enable || index >= lights_.size()) return D3DERR_INVALIDCALL;
    *enable = light_enabled_[index];
    return S_OK;
}

HRESULT IDirect3DDevice9::SetMaterial(const D3DMATERIAL9* material)
{
    if (!material) return D3DERR_INVALIDCALL;
    material_ = *material;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetMaterial(D3DMATERIAL9* material)
{
    if (!material) return D3DERR_INVALIDCALL;
    *material = material_;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD fvf)
{
    fvf_ = fvf;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetFVF(DWORD* fvf)
{
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = fvf_;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DTexture9* texture)
{
    if (stage >= textures_.size()) return D3DERR_INVALIDCALL;
    if (texture) texture->AddRef();
    if (textures_[stage]) textures_[stage]->Release();
    textures_[stage] = texture;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetTexture(DWORD stage, IDirect3DTexture9** texture)
{
    if (!texture || stage >= textures_.size()) return D3DERR_INVALIDCALL;
    *texture = textures_[stage];
    if (*texture) (*texture)->AddRef();
    return S_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (stream != 0) return D3DERR_INVALIDCALL;
    if (buffer) buffer->AddRef();
    if (stream_) stream_->Release();
    stream_ = buffer;
    stream_offset_ = offset;
    stream_stride_ = stride;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride)
{
    if (stream != 0 || !buffer) return D3DERR_INVALIDCALL;
    *buffer = stream_;
    if (stream_) stream_->AddRef();
    if (offset) *offset = stream_offset_;
    if (stride) *stride = stream_stride_;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* indices)
{
    if (indices) indices->AddRef();
    if (indices_) indices_->Release();
    indices_ = indices;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetIndices(IDirect3DIndexBuffer9** indices)
{
    if (!indices) return D3DERR_INVALIDCALL;
    *indices = indices_;
    if (indices_) indices_->AddRef();
    return S_OK;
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

// ---- Drawing ----

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT count)
{
    if (!stream_ || stream_stride_ == 0) return D3DERR_INVALIDCALL;
    return draw(type, count, nullptr, 0, stream_stride_, nullptr, 0, D3DFMT_INDEX16, 0, stream_,
                stream_offset_ + start_vertex * stream_stride_, nullptr, 0);
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base_vertex, UINT, UINT, UINT start_index,
                                               UINT count)
{
    if (!stream_ || !indices_ || stream_stride_ == 0) return D3DERR_INVALIDCALL;
    return draw(type, count, nullptr, 0, stream_stride_, nullptr, 0, indices_->format(), base_vertex, stream_,
                stream_offset_, indices_, start_index);
}

HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride)
{
    UINT n = 0;
    primitive_mode(type, count, n);
    if (!vertices || stride == 0 || n == 0) return D3DERR_INVALIDCALL;
    // Direct3D forgets the stream source after a draw from user memory.
    SetStreamSource(0, nullptr, 0, 0);
    return draw(type, count, vertices, n * stride, stride, nullptr, 0, D3DFMT_INDEX16, 0, nullptr, 0, nullptr, 0);
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT min_index, UINT vertex_count, UINT count,
                                                 const void* indices, D3DFORMAT index_format, const void* vertices,
                                                 UINT stride)
{
    UINT n = 0;
    primitive_mode(type, count, n);
    if (!vertices || !indices || stride == 0 || n == 0 || vertex_count == 0) return D3DERR_INVALIDCALL;
    if (index_format != D3DFMT_INDEX16 && index_format != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
    SetStreamSource(0, nullptr, 0, 0);
    SetIndices(nullptr);
    return draw(type, count, vertices, (min_index + vertex_count) * stride, stride, indices, n, index_format, 0,
                nullptr, 0, nullptr, 0);
}

// Binds stage s's texture to unit s with a sampler made from the stage's sampler states;
// false when the stage has no usable texture.
bool IDirect3DDevice9::bind_stage_texture(int s)
{
    IDirect3DTexture9* t = textures_[s];
    const bool has = t && t->valid();
    glActiveTexture(GL_TEXTURE0 + s);
    glBindTexture(GL_TEXTURE_2D, has ? t->gl_name() : 0);
    const auto& ss = sampler_states_[s];
    const GLuint sampler = impl_->samplers[s];
    const bool mips = has && t->GetLevelCount() > 1;
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, min_filter(ss[D3DSAMP_MINFILTER], ss[D3DSAMP_MIPFILTER], mips));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                        ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, address_mode(ss[D3DSAMP_ADDRESSU]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, address_mode(ss[D3DSAMP_ADDRESSV]));
    float border[4];
    colour_to_vec4(ss[D3DSAMP_BORDERCOLOR], border);
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    glBindSampler(s, sampler);
    return has;
}

// The uniforms of the fixed-function program for the current states.
void IDirect3DDevice9::set_fixed_function_uniforms()
{
    auto& u = *impl_->u;
    const auto& rs = render_states_;
    // Vertex stage.
    const DWORD position = fvf_ & D3DFVF_POSITION_MASK;
    const bool pretransformed = position == D3DFVF_XYZRHW;
    glUniform1i(u.pretransformed, pretransformed);
    glUniform4f(u.viewport, float(viewport_.X), float(viewport_.Y), float(viewport_.Width), float(viewport_.Height));
    const D3DMATRIX& world = transforms_[D3DTS_WORLD];
    const D3DMATRIX world_view = multiply(world, transforms_[D3DTS_VIEW]);
    const D3DMATRIX wvp = multiply(world_view, transforms_[D3DTS_PROJECTION]);
    glUniformMatrix4fv(u.world, 1, GL_FALSE, &world.m[0][0]);
    glUniformMatrix4fv(u.world_view, 1, GL_FALSE, &world_view.m[0][0]);
    glUniformMatrix4fv(u.world_view_proj, 1, GL_FALSE, &wvp.m[0][0]);
    glUniform1i(u.has_normal, (fvf_ & D3DFVF_NORMAL) != 0);
    glUniform1i(u.has_diffuse, (fvf_ & D3DFVF_DIFFUSE) != 0);
    glUniform1i(u.has_specular, (fvf_ & D3DFVF_SPECULAR) != 0);
    glUniform1i(u.tex_count, GLint((fvf_ & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT));
    const bool lighting = rs[D3DRS_LIGHTING] && !pretransformed;
    glUniform1i(u.lighting, lighting);
    glUniform1i(u.specular_enable, rs[D3DRS_SPECULARENABLE] != 0);
    if (lighting) {
        float c[4];
        colour_to_vec4(rs[D3DRS_AMBIENT], c);
        glUniform4fv(u.ambient, 1, c);
        glUniform4fv(u.mat_diffuse, 1, &material_.Diffuse.r);
        glUniform4fv(u.mat_ambient, 1, &material_.Ambient.r);
        glUniform4fv(u.mat_specular, 1, &material_.Specular.r);
        glUniform4fv(u.mat_emissive, 1, &material_.Emissive.r);
        glUniform1f(u.mat_power, material_.Power);
        const bool vertex_colour = rs[D3DRS_COLORVERTEX] != 0;
        glUniform1i(u.diffuse_source, vertex_colour ? GLint(rs[D3DRS_DIFFUSEMATERIALSOURCE]) : 0);
        glUniform1i(u.ambient_source, vertex_colour ? GLint(rs[D3DRS_AMBIENTMATERIALSOURCE]) : 0);
        glUniform1i(u.specular_source, vertex_colour ? GLint(rs[D3DRS_SPECULARMATERIALSOURCE]) : 0);
        glUniform1i(u.emissive_source, vertex_colour ? GLint(rs[D3DRS_EMISSIVEMATERIALSOURCE]) : 0);
        GLint types[max_lights] = {};
        float diffuse[max_lights][4] = {}, specular[max_lights][4] = {}, ambient[max_lights][4] = {};
        float pos[max_lights][3] = {}, dir[max_lights][3] = {}, atten[max_lights][4] = {};
        int n = 0;
        const D3DMATRIX& view = transforms_[D3DTS_VIEW];
        for (std::size_t i = 0; i < lights_.size() && n < max_lights; ++i) {
            if (!light_enabled_[i]) continue;
            const D3DLIGHT9& l = lights_[i];
            types[n] = GLint(l.Type);
            std::memcpy(diffuse[n], &l.Diffuse, 16);
            std::memcpy(specular[n], &l.Specular, 16);
            std::memcpy(ambient[n], &l.Ambient, 16);
            const float p[3] = {l.Position.x, l.Position.y, l.Position.z};
            const float d[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
            for (int k = 0; k < 3; ++k) {
                pos[n][k] = p[0] * view.m[0][k] + p[1] * view.m[1][k] + p[2] * view.m[2][k] + view.m[3][k];
                dir[n][k] = d[0] * view.m[0][k] + d[1] * view.m[1][k] + d[2] * view.m[2][k];
            }
            atten[n][0] = l.Attenuation0;
            atten[n][1] = l.Attenuation1;
            atten[n][2] = l.Attenuation2;
            atten[n][3] = l.Range > 0 ? l.Range : 1e30f;
            ++n;
        }
        glUniform1i(u.light_count, n);
        glUniform1iv(u.light_type, max_lights, types);
        glUniform4fv(u.light_diffuse, max_lights, &diffuse[0][0]);
        glUniform4fv(u.light_specular, max_lights, &specular[0][0]);
        glUniform4fv(u.light_ambient, max_lights, &ambient[0][0]);
        glUniform3fv(u.light_position, max_lights, &pos[0][0]);
        glUniform3fv(u.light_direction, max_lights, &dir[0][0]);
        glUniform4fv(u.light_atten, max_lights, &atten[0][0]);
    }
    const bool fog = rs[D3DRS_FOGENABLE] != 0;
    glUniform1i(u.fog, fog);
    const GLint table_mode = fog ? GLint(rs[D3DRS_FOGTABLEMODE]) : 0;
    glUniform1i(u.fog_table_mode, table_mode);
    glUniform1i(u.fog_vertex_mode, fog && table_mode == 0 && !pretransformed ? GLint(rs[D3DRS_FOGVERTEXMODE]) : 0);
    glUniform1i(u.range_fog, rs[D3DRS_RANGEFOGENABLE] != 0);
    glUniform3f(u.fog_params, as_float(rs[D3DRS_FOGSTART]), as_float(rs[D3DRS_FOGEND]), as_float(rs[D3DRS_FOGDENSITY]));
    {
        float c[4];
        colour_to_vec4(rs[D3DRS_FOGCOLOR], c);
        glUniform3fv(u.fog_colour, 1, c);
    }
    glUniform1i(u.clip_enable, pretransformed ? 0 : GLint(rs[D3DRS_CLIPPLANEENABLE] & 3));
    glUniform4fv(u.clip_plane, max_clip_planes, clip_planes_[0].data());

    // Texture stages.
    GLint tex_index[max_stages], tex_transform[max_stages], units[max_stages], has_texture[max_stages];
    GLint colour_ops[max_stages][4], alpha_ops[max_stages][4], result_arg[max_stages];
    float constants[max_stages][4];
    D3DMATRIX tex_matrix[max_stages];
    for (int s = 0; s < max_stages; ++s) {
        const auto& st = stage_states_[s];
        tex_index[s] = GLint(st[D3DTSS_TEXCOORDINDEX]);
        tex_transform[s] = GLint(st[D3DTSS_TEXTURETRANSFORMFLAGS]);
        tex_matrix[s] = transforms_[D3DTS_TEXTURE0 + s];
        units[s] = s;
        colour_ops[s][0] = GLint(st[D3DTSS_COLOROP]);
        colour_ops[s][1] = GLint(st[D3DTSS_COLORARG1]);
        colour_ops[s][2] = GLint(st[D3DTSS_COLORARG2]);
        colour_ops[s][3] = GLint(st[D3DTSS_COLORARG0]);
        alpha_ops[s][0] = GLint(st[D3DTSS_ALPHAOP]);
        alpha_ops[s][1] = GLint(st[D3DTSS_ALPHAARG1]);
        alpha_ops[s][2] = GLint(st[D3DTSS_ALPHAARG2]);
        alpha_ops[s][3] = GLint(st[D3DTSS_ALPHAARG0]);
        result_arg[s] = GLint(st[D3DTSS_RESULTARG]);
        colour_to_vec4(st[D3DTSS_CONSTANT], constants[s]);
        has_texture[s] = bind_stage_texture(s);
    }
    glUniform1iv(u.tex_index, max_stages, tex_index);
    glUniform1iv(u.tex_transform, max_stages, tex_transform);
    glUniformMatrix4fv(u.tex_matrix, max_stages, GL_FALSE, &tex_matrix[0].m[0][0]);
    glUniform1iv(u.texture, max_stages, units);
    glUniform1iv(u.has_texture, max_stages, has_texture);
    glUniform4iv(u.colour_ops, max_stages, &colour_ops[0][0]);
    glUniform4iv(u.alpha_ops, max_stages, &alpha_ops[0][0]);
    glUniform1iv(u.result_arg, max_stages, result_arg);
    glUniform4fv(u.stage_constant, max_stages, &constants[0][0]);
    {
        float c[4];
        colour_to_vec4(rs[D3DRS_TEXTUREFACTOR], c);
        glUniform4fv(u.texture_factor, 1, c);
    }
    glUniform1i(u.alpha_test, rs[D3DRS_ALPHATESTENABLE] != 0);
    glUniform1i(u.alpha_func, GLint(rs[D3DRS_ALPHAFUNC]));
    glUniform1f(u.alpha_ref, float(rs[D3DRS_ALPHAREF] & 0xFF));
}

// The current program with the device's own uniforms and its kept values.
bool IDirect3DDevice9::set_program_uniforms()
{
    if (!program_->gl_name()) return false;
    glUseProgram(program_->gl_name());
    // Programs do not write clip distances; enabled ones would read undefined values.
    glDisable(GL_CLIP_DISTANCE0);
    glDisable(GL_CLIP_DISTANCE1);
    const D3DMATRIX& world = transforms_[D3DTS_WORLD];
    const D3DMATRIX wvp = multiply(multiply(world, transforms_[D3DTS_VIEW]), transforms_[D3DTS_PROJECTION]);
    // GL reads the row-major arrays as column-major, so `matrix * position` in GLSL is
    // Direct3D's `position * matrix`.
    const std::pair<const char*, const D3DMATRIX*> matrices[] = {{"u_world", &world},
                                                                 {"u_view", &transforms_[D3DTS_VIEW]},
                                                                 {"u_projection", &transforms_[D3DTS_PROJECTION]},
                                                                 {"u_world_view_proj", &wvp}};
    for (const auto& [name, m] : matrices)
        glUniformMatrix4fv(program_->location(name), 1, GL_FALSE, &m->m[0][0]);
    glUniform4f(program_->location("u_viewport"), float(viewport_.X), float(viewport_.Y), float(viewport_.Width),
                float(viewport_.Height));
    glUniform2f(program_->location("hv_pixel"), 1.0f / float(std::max<DWORD>(1, viewport_.Width)),
                1.0f / float(std::max<DWORD>(1, viewport_.Height)));
    glUniform1i(program_->location("u_pretransformed"), (fvf_ & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW);
    static const char* const stages[max_stages] = {"u_stage0", "u_stage1", "u_stage2"};
    GLint tex_index[max_stages];
    for (int s = 0; s < max_stages; ++s) {
        bind_stage_texture(s);
        glUniform1i(program_->location(stages[s]), s);
        tex_index[s] = GLint(stage_states_[s][D3DTSS_TEXCOORDINDEX] & 0xFFFF);
    }
    glUniform1iv(program_->location("u_tex_index"), max_stages, tex_index);
    return program_->apply();
}

HRESULT IDirect3DDevice9::CreateProgram(const char* vertex, const char* fragment, d3d9_program_t** program,
                                        std::string* error)
{
    if (!program) return D3DERR_INVALIDCALL;
    *program = nullptr;
    if (!vertex || !fragment || !valid()) return D3DERR_INVALIDCALL;
    make_current();
    // The effect's main writes Direct3D clip space; ours turns it into the target's like the
    // fixed-function stages do (row 0 on top, half-pixel shift, z 0..1 -> -1..1).
    std::string wrapped = vertex;
    for (size_t at = wrapped.find("main"); at != std::string::npos; at = wrapped.find("main", at + 4)) {
        size_t before = at, after = at + 4;
        while (before > 0 && std::isspace(static_cast<unsigned char>(wrapped[before - 1])))
            --before;
        while (after < wrapped.size() && std::isspace(static_cast<unsigned char>(wrapped[after])))
            ++after;
        if (before == at || before < 4 || wrapped.compare(before - 4, 4, "void") != 0 || after >= wrapped.size() ||
            wrapped[after] != '(')
            continue;
        wrapped.replace(at, 4, "hv_effect_main");
        break;
    }
    wrapped += "\nuniform vec2 hv_pixel;\nvoid main() {\n    hv_effect_main();\n    vec4 p = gl_Position;\n"
               "    gl_Position = vec4(p.x + p.w * hv_pixel.x, -p.y + p.w * hv_pixel.y, p.z * 2.0 - p.w, p.w);\n}\n";
    std::string why;
    const GLuint name = build_program(wrapped.c_str(), fragment, why);
    if (!name) {
        if (error) *error = why;
        return D3DERR_INVALIDCALL;
    }
    *program = new d3d9_program_t(this, name);
    impl_->programs.insert(*program);
    return S_OK;
}

HRESULT IDirect3DDevice9::SetProgram(d3d9_program_t* program)
{
    if (program && !program->gl_name()) return D3DERR_INVALIDCALL;
    if (program) program->AddRef();
    if (program_) program_->Release();
    program_ = program;
    return S_OK;
}

bool IDirect3DDevice9::programs_available() const
{
    return valid();
}

HRESULT IDirect3DDevice9::draw(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT vertex_bytes, UINT stride,
                               const void* indices, UINT index_count, D3DFORMAT index_format, INT base_vertex,
                               IDirect3DVertexBuffer9* vb, UINT vb_offset, IDirect3DIndexBuffer9* ib, UINT start_index)
{
    UINT vertex_total = 0;
    const GLenum mode = primitive_mode(type, count, vertex_total);
    if (!mode) return D3DERR_INVALIDCALL;
    if (count == 0) return S_OK;
    if (!(fvf_ & D3DFVF_POSITION_MASK)) return D3DERR_INVALIDCALL;
    if (lost_state_) return S_OK; // a lost device drops draws silently, as Direct3D does
    make_current();
    clear_gl_errors();
    UINT target_w, target_h;
    if (!impl_->bind_target(render_target_, target_w, target_h)) return D3DERR_INVALIDCALL;
    const auto& rs = render_states_;
    glBindVertexArray(impl_->vao);

    // Output merger.
    glViewport(GLint(viewport_.X), GLint(viewport_.Y), GLsizei(viewport_.Width), GLsizei(viewport_.Height));
    glDepthRange(viewport_.MinZ, viewport_.MaxZ);
    if (rs[D3DRS_SCISSORTESTENABLE]) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(scissor_.left, scissor_.top, std::max(0, int(scissor_.right - scissor_.left)),
                  std::max(0, int(scissor_.bottom - scissor_.top)));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    const bool has_depth = impl_->depth_stencil && target_w <= impl_->depth_width && target_h <= impl_->depth_height;
    if (has_depth && rs[D3DRS_ZENABLE]) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(compare_func(rs[D3DRS_ZFUNC]));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    if (has_depth && rs[D3DRS_STENCILENABLE]) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(compare_func(rs[D3DRS_STENCILFUNC]), GLint(rs[D3DRS_STENCILREF]), rs[D3DRS_STENCILMASK]);
        glStencilOp(stencil_op(rs[D3DRS_STENCILFAIL]), stencil_op(rs[D3DRS_STENCILZFAIL]),
                    stencil_op(rs[D3DRS_STENCILPASS]));
        glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    if (rs[D3DRS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        DWORD src = rs[D3DRS_SRCBLEND], dst = rs[D3DRS_DESTBLEND];
        if (src == D3DBLEND_BOTHSRCALPHA) src = D3DBLEND_SRCALPHA, dst = D3DBLEND_INVSRCALPHA;
        if (src == D3DBLEND_BOTHINVSRCALPHA) src = D3DBLEND_INVSRCALPHA, dst = D3DBLEND_SRCALPHA;
        DWORD src_a = src, dst_a = dst, op_a = rs[D3DRS_BLENDOP];
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
            src_a = rs[D3DRS_SRCBLENDALPHA];
            dst_a = rs[D3DRS_DESTBLENDALPHA];
            op_a = rs[D3DRS_BLENDOPALPHA];
        }
        glBlendFuncSeparate(blend_factor(src, false), blend_factor(dst, false), blend_factor(src_a, true),
                            blend_factor(dst_a, true));
        glBlendEquationSeparate(blend_op(rs[D3DRS_BLENDOP]), blend_op(op_a));
        float f[4];
        colour_to_vec4(rs[D3DRS_BLENDFACTOR], f);
        glBlendColor(f[0], f[1], f[2], f[3]);
    } else {
        glDisable(GL_BLEND);
    }
    const DWORD write = rs[D3DRS_COLORWRITEENABLE];
    glColorMask(write & 1 ? GL_TRUE : GL_FALSE, write & 2 ? GL_TRUE : GL_FALSE, write & 4 ? GL_TRUE : GL_FALSE,
                write & 8 ? GL_TRUE : GL_FALSE);
    // Direct3D's front faces are clockwise on screen, which is counter-clockwise in our
    // y-flipped target space.
    if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK);
    }
    glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                     : rs[D3DRS_FILLMODE] == D3DFILL_POINT   ? GL_POINT
                                                                             : GL_FILL);

    if (program_) {
        if (!set_program_uniforms()) return D3DERR_INVALIDCALL;
    } else {
        glUseProgram(impl_->program);
        glEnable(GL_CLIP_DISTANCE0);
        glEnable(GL_CLIP_DISTANCE1);
        set_fixed_function_uniforms();
    }

    // Vertices missing from the format read these defaults.
    glVertexAttrib4f(attr_diffuse, 1, 1, 1, 1);
    glVertexAttrib4f(attr_specular, 0, 0, 0, 1);
    glVertexAttrib3f(attr_normal, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        glVertexAttrib4f(attr_tex0 + i, 0, 0, 0, 1);

    // Geometry.
    if (vb) {
        vb->sync(GL_ARRAY_BUFFER);
        if (vb_offset >= vb->bytes().size()) return D3DERR_INVALIDCALL;
        bind_fvf(fvf_, stride, vb_offset);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, impl_->stream_vbo);
        glBufferData(GL_ARRAY_BUFFER, vertex_bytes, vertices, GL_STREAM_DRAW);
        bind_fvf(fvf_, stride, 0);
    }
    const GLenum index_type = index_format == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    const UINT index_size = index_format == D3DFMT_INDEX32 ? 4 : 2;
    if (ib) {
        ib->sync(GL_ELEMENT_ARRAY_BUFFER);
        if ((std::size_t(start_index) + vertex_total) * index_size > ib->bytes().size()) return D3DERR_INVALIDCALL;
        glDrawElementsBaseVertex(mode, GLsizei(vertex_total), index_type,
                                 reinterpret_cast<const void*>(std::uintptr_t(start_index) * index_size), base_vertex);
    } else if (indices) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl_->stream_ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(index_count) * index_size, indices, GL_STREAM_DRAW);
        glDrawElements(mode, GLsizei(index_count), index_type, nullptr);
    } else {
        glDrawArrays(mode, 0, GLsizei(vertex_total));
    }
    glBindVertexArray(0);
    glBindVertexArray(impl_->vao);
    return glGetError() == GL_NO_ERROR ? S_OK : D3DERR_INVALIDCALL;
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
    argb.clear();
    width = height = 0;
    if (!surface) return false;
    if (surface->kind() == IDirect3DSurface9::kind_t::plain) {
        width = surface->plain_desc.Width;
        height = surface->plain_desc.Height;
        const UINT bpp = d3d_format_bytes(surface->plain_desc.Format);
        argb.resize(std::size_t(width) * height);
        for (std::size_t i = 0; i < argb.size(); ++i)
            argb[i] = pixel_to_argb(surface->plain_desc.Format, surface->plain_bytes.data() + i * bpp);
        return true;
    }
    make_current();
    clear_gl_errors();
    GLuint texture = 0;
    GLint level = 0;
    if (!impl_->surface_texture(surface, texture, level, width, height)) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->read_fbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    argb.resize(std::size_t(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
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
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->read_fbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, src_tex, src_level);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom, GL_COLOR_BUFFER_BIT,
                      filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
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
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(c[0], c[1], c[2], c[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    return S_OK;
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
    return 1;
}

HRESULT IDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
    if (adapter != 0 || !identifier) return D3DERR_INVALIDCALL;
    *identifier = D3DADAPTER_IDENTIFIER9{};
    std::strncpy(identifier->Driver, "OpenGL 3.3", sizeof identifier->Driver - 1);
    std::strncpy(identifier->Description, "OpenGL 3.3 core device", sizeof identifier->Description - 1);
    std::strncpy(identifier->DeviceName, "\\\\.\\DISPLAY1", sizeof identifier->DeviceName - 1);
    return S_OK;
}

namespace {
const D3DDISPLAYMODE display_modes[] = {
    {640, 480, 60, D3DFMT_X8R8G8B8},   {800, 600, 60, D3DFMT_X8R8G8B8},  {1024, 768, 60, D3DFMT_X8R8G8B8},
    {1280, 720, 60, D3DFMT_X8R8G8B8},  {1366, 768, 60, D3DFMT_X8R8G8B8}, {1600, 900, 60, D3DFMT_X8R8G8B8},
    {1920, 1080, 60, D3DFMT_X8R8G8B8},
};
}

UINT IDirect3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    if (adapter != 0 || format != D3DFMT_X8R8G8B8) return 0;
    return UINT(std::size(display_modes));
}

HRESULT IDirect3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out)
{
    if (!out || mode >= GetAdapterModeCount(adapter, format)) return D3DERR_INVALIDCALL;
    *out = display_modes[mode];
    return S_OK;
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    if (adapter != 0 || !mode) return D3DERR_INVALIDCALL;
    *mode = D3DDISPLAYMODE{1920, 1080, 60, D3DFMT_X8R8G8B8};
    return S_OK;
}

HRESULT IDirect3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT display_format,
                                    D3DFORMAT back_buffer_format, BOOL)
{
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    const bool display_ok = display_format == D3DFMT_X8R8G8B8;
    const bool back_ok = back_buffer_format == D3DFMT_X8R8G8B8 || back_buffer_format == D3DFMT_A8R8G8B8 ||
                         back_buffer_format == D3DFMT_UNKNOWN;
    return display_ok && back_ok ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage, D3DRESOURCETYPE,
                                      D3DFORMAT check_format)
{
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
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
    if (adapter != 0 || !caps) return D3DERR_INVALIDCALL;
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
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    HWND window = params->hDeviceWindow ? params->hDeviceWindow : focus_window;
    std::string error;
    std::unique_ptr<platform::gl::context_t> context =
        window ? platform::gl::context_t::create_for_window(window_lookup(window), &error)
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
