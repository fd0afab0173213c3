#include "platform/d3d9/device_impl.h"
#include "platform/d3d9/fixed_function.h"
#include "platform/d3d9/gl_enums.h"

#include <algorithm>
#include <cctype>
#include <cstring>

using namespace platform::d3d9;

namespace {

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

std::size_t IDirect3DDevice9::impl_t::stream_t::append(const void* data, std::size_t bytes, std::size_t align)
{
    std::size_t offset = (used + align - 1) / align * align;
    if (offset + bytes > capacity) {
        if (bytes > capacity) {
            capacity = std::max<std::size_t>(capacity, std::size_t(4) << 20);
            while (capacity < bytes)
                capacity *= 2;
        }
        glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
        offset = 0;
    }
    // Unsynchronised: the range was never written since the store was (re)made.
    void* p = glMapBufferRange(target, GLintptr(offset), GLsizeiptr(bytes),
                               GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (p) {
        std::memcpy(p, data, bytes);
        glUnmapBuffer(target);
    } else {
        glBufferSubData(target, GLintptr(offset), GLsizeiptr(bytes), data);
    }
    used = offset + bytes;
    return offset;
}

void IDirect3DDevice9::impl_t::bind_vertex_array(DWORD fvf, UINT stride, GLuint buffer, UINT offset)
{
    const vertex_source_t source{fvf, stride, buffer, offset};
    if (!last_vertex_array || !(last_vertex_source == source)) {
        auto [at, made] = vertex_arrays.try_emplace(source, vertex_array_t{0, 0});
        if (made) {
            glGenVertexArrays(1, &at->second.vao);
            gl.bind_vertex_array(at->second.vao);
            gl.bind_array_buffer(buffer);
            bind_fvf(fvf, stride, offset);
        }
        last_vertex_array = &at->second;
        last_vertex_source = source;
    }
    gl.bind_vertex_array(last_vertex_array->vao);
}

void IDirect3DDevice9::impl_t::bind_element_buffer(GLuint buffer)
{
    vertex_array_t& a = *last_vertex_array;
    if (a.element_buffer == buffer) return;
    a.element_buffer = buffer;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void IDirect3DDevice9::impl_t::forget_buffer(GLuint buffer)
{
    gl.forget_buffer(buffer);
    for (auto at = vertex_arrays.begin(); at != vertex_arrays.end();) {
        vertex_array_t& a = at->second;
        // An array that is not bound keeps a deleted index buffer alive under a name GL may reuse.
        if (a.element_buffer == buffer) a.element_buffer = ~0u;
        if (at->first.buffer != buffer) {
            ++at;
            continue;
        }
        if (gl.vertex_array() == a.vao) gl.bind_vertex_array(0);
        glDeleteVertexArrays(1, &a.vao);
        at = vertex_arrays.erase(at);
    }
    last_vertex_array = nullptr;
}

void IDirect3DDevice9::impl_t::set_fixed_gl_state()
{
    // Vertices missing from the format read these defaults.
    glVertexAttrib4f(attr_diffuse, 1, 1, 1, 1);
    glVertexAttrib4f(attr_specular, 0, 0, 0, 1);
    glVertexAttrib3f(attr_normal, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        glVertexAttrib4f(attr_tex0 + i, 0, 0, 0, 1);
    glFrontFace(GL_CCW);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

void IDirect3DDevice9::invalidate_gl_state()
{
    make_current();
    impl_->gl.invalidate();
    impl_->set_fixed_gl_state();
    // Vertex arrays, programs and samplers are our own objects: only their bindings are in doubt.
    for (auto& [source, a] : impl_->vertex_arrays)
        a.element_buffer = ~0u;
    impl_->attached_colour = ~0u;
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
    gl_state_t& gl = impl_->gl;
    gl.bind_texture(s, has ? t->gl_name() : 0);
    const auto& ss = sampler_states_[s];
    const GLuint sampler = impl_->samplers[s];
    const bool mips = has && t->GetLevelCount() > 1;
    gl.sampler_parameter(s, sampler, GL_TEXTURE_MIN_FILTER,
                         min_filter(ss[D3DSAMP_MINFILTER], ss[D3DSAMP_MIPFILTER], mips));
    gl.sampler_parameter(s, sampler, GL_TEXTURE_MAG_FILTER,
                         ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    gl.sampler_parameter(s, sampler, GL_TEXTURE_WRAP_S, address_mode(ss[D3DSAMP_ADDRESSU]));
    gl.sampler_parameter(s, sampler, GL_TEXTURE_WRAP_T, address_mode(ss[D3DSAMP_ADDRESSV]));
    float border[4];
    colour_to_vec4(ss[D3DSAMP_BORDERCOLOR], border);
    gl.sampler_border(s, sampler, border);
    gl.bind_sampler(s, sampler);
    return has;
}

// The current program with the device's own uniforms and its kept values.
bool IDirect3DDevice9::set_program_uniforms()
{
    if (!program_->gl_name()) return false;
    gl_state_t& gl = impl_->gl;
    gl.use_program(program_->gl_name());
    // Programs do not write clip distances; enabled ones would read undefined values.
    gl.enable(GL_CLIP_DISTANCE0, false);
    gl.enable(GL_CLIP_DISTANCE1, false);
    const d3d9_program_t::device_locations_t& at = program_->device_locations();
    uniform_cache_t& c = program_->cache();
    const D3DMATRIX& world = transforms_[D3DTS_WORLD];
    const D3DMATRIX wvp = multiply(multiply(world, transforms_[D3DTS_VIEW]), transforms_[D3DTS_PROJECTION]);
    // GL reads the row-major arrays as column-major, so `matrix * position` in GLSL is
    // Direct3D's `position * matrix`.
    c.send_matrices(at.world, 1, &world.m[0][0]);
    c.send_matrices(at.view, 1, &transforms_[D3DTS_VIEW].m[0][0]);
    c.send_matrices(at.projection, 1, &transforms_[D3DTS_PROJECTION].m[0][0]);
    c.send_matrices(at.world_view_proj, 1, &wvp.m[0][0]);
    const float viewport[4] = {float(viewport_.X), float(viewport_.Y), float(viewport_.Width), float(viewport_.Height)};
    c.send_fv(at.viewport, 4, 1, viewport);
    c.send_2f(at.pixel, 1.0f / float(std::max<DWORD>(1, viewport_.Width)),
              1.0f / float(std::max<DWORD>(1, viewport_.Height)));
    c.send_1i(at.pretransformed, (fvf_ & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW);
    GLint tex_index[max_stages];
    for (int s = 0; s < max_stages; ++s) {
        bind_stage_texture(s);
        c.send_1i(at.stage[s], s);
        tex_index[s] = GLint(stage_states_[s][D3DTSS_TEXCOORDINDEX] & 0xFFFF);
    }
    c.send_iv(at.tex_index, max_stages, tex_index);
    return program_->apply(gl, impl_->effect_sampler);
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
    if (dropping_draw()) return S_OK;
    if (vb && vb_offset >= vb->bytes().size()) return D3DERR_INVALIDCALL;
    const GLenum index_type = index_format == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    const UINT index_size = index_format == D3DFMT_INDEX32 ? 4 : 2;
    if (ib && (std::size_t(start_index) + vertex_total) * index_size > ib->bytes().size()) return D3DERR_INVALIDCALL;
    make_current();
    clear_gl_errors();
    UINT target_w, target_h;
    if (!impl_->bind_target(render_target_, target_w, target_h)) return D3DERR_INVALIDCALL;
    set_output_state(target_w, target_h);

    if (program_) {
        if (!set_program_uniforms()) return D3DERR_INVALIDCALL;
    } else {
        bool has_texture[max_stages];
        for (int s = 0; s < max_stages; ++s)
            has_texture[s] = bind_stage_texture(s);
        ff_program_t* p = fixed_function_program(has_texture);
        impl_->gl.use_program(p->name);
        // Programs made for the state write only the clip distances that are on.
        const DWORD clip = p == impl_->general.get()                        ? 3
                           : (fvf_ & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW ? 0
                                                                            : render_states_[D3DRS_CLIPPLANEENABLE] & 3;
        impl_->gl.enable(GL_CLIP_DISTANCE0, clip & 1);
        impl_->gl.enable(GL_CLIP_DISTANCE1, clip & 2);
        set_fixed_function_uniforms(*p, has_texture);
    }

    // Geometry: a vertex array per format and source, moved through its buffer by first vertex.
    gl_state_t& gl = impl_->gl;
    if (vb) {
        gl.bind_array_buffer(vb->gl_name());
        vb->upload(GL_ARRAY_BUFFER);
        const GLint first = GLint(vb_offset / stride);
        impl_->bind_vertex_array(fvf_, stride, vb->gl_name(), vb_offset % stride);
        if (ib) {
            impl_->bind_element_buffer(ib->gl_name());
            ib->upload(GL_ELEMENT_ARRAY_BUFFER);
            glDrawElementsBaseVertex(mode, GLsizei(vertex_total), index_type,
                                     reinterpret_cast<const void*>(std::uintptr_t(start_index) * index_size),
                                     base_vertex + first);
        } else {
            glDrawArrays(mode, first, GLsizei(vertex_total));
        }
    } else {
        impl_t::stream_t& vs = impl_->vertex_stream;
        gl.bind_array_buffer(vs.name);
        const GLint first = GLint(vs.append(vertices, vertex_bytes, stride) / stride);
        impl_->bind_vertex_array(fvf_, stride, vs.name, 0);
        if (indices) {
            impl_t::stream_t& is = impl_->index_stream;
            impl_->bind_element_buffer(is.name);
            const std::size_t at = is.append(indices, std::size_t(index_count) * index_size, index_size);
            glDrawElementsBaseVertex(mode, GLsizei(index_count), index_type,
                                     reinterpret_cast<const void*>(std::uintptr_t(at)), first);
        } else {
            glDrawArrays(mode, first, GLsizei(vertex_total));
        }
    }
    return glGetError() == GL_NO_ERROR ? S_OK : D3DERR_INVALIDCALL;
}

// Viewport, scissor, depth, stencil, blending, colour mask, culling and fill of the current states.
void IDirect3DDevice9::set_output_state(UINT target_w, UINT target_h)
{
    const auto& rs = render_states_;
    gl_state_t& gl = impl_->gl;
    gl.viewport(GLint(viewport_.X), GLint(viewport_.Y), GLsizei(viewport_.Width), GLsizei(viewport_.Height));
    gl.depth_range(viewport_.MinZ, viewport_.MaxZ);
    gl.enable(GL_SCISSOR_TEST, rs[D3DRS_SCISSORTESTENABLE] != 0);
    if (rs[D3DRS_SCISSORTESTENABLE])
        gl.scissor(scissor_.left, scissor_.top, std::max(0, int(scissor_.right - scissor_.left)),
                   std::max(0, int(scissor_.bottom - scissor_.top)));
    const bool has_depth = impl_->depth_stencil && target_w <= impl_->depth_width && target_h <= impl_->depth_height;
    gl.enable(GL_DEPTH_TEST, has_depth && rs[D3DRS_ZENABLE]);
    if (has_depth && rs[D3DRS_ZENABLE]) gl.depth_func(compare_func(rs[D3DRS_ZFUNC]));
    gl.depth_mask(rs[D3DRS_ZWRITEENABLE] != 0);
    // The GL buffer always has 8 stencil bits; a format with fewer (or none) is emulated by
    // masking what is compared and written to its bits.
    const DWORD bits = stencil_bits();
    const bool stencil = has_depth && bits && rs[D3DRS_STENCILENABLE];
    gl.enable(GL_STENCIL_TEST, stencil);
    if (stencil) {
        gl.stencil_func(compare_func(rs[D3DRS_STENCILFUNC]), GLint(rs[D3DRS_STENCILREF] & bits),
                        rs[D3DRS_STENCILMASK] & bits);
        gl.stencil_op(platform::d3d9::stencil_op(rs[D3DRS_STENCILFAIL]),
                      platform::d3d9::stencil_op(rs[D3DRS_STENCILZFAIL]),
                      platform::d3d9::stencil_op(rs[D3DRS_STENCILPASS]));
        gl.stencil_mask(rs[D3DRS_STENCILWRITEMASK] & bits);
    }
    gl.enable(GL_BLEND, rs[D3DRS_ALPHABLENDENABLE] != 0);
    if (rs[D3DRS_ALPHABLENDENABLE]) {
        DWORD src = rs[D3DRS_SRCBLEND], dst = rs[D3DRS_DESTBLEND];
        if (src == D3DBLEND_BOTHSRCALPHA) src = D3DBLEND_SRCALPHA, dst = D3DBLEND_INVSRCALPHA;
        if (src == D3DBLEND_BOTHINVSRCALPHA) src = D3DBLEND_INVSRCALPHA, dst = D3DBLEND_SRCALPHA;
        DWORD src_a = src, dst_a = dst, op_a = rs[D3DRS_BLENDOP];
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
            src_a = rs[D3DRS_SRCBLENDALPHA];
            dst_a = rs[D3DRS_DESTBLENDALPHA];
            op_a = rs[D3DRS_BLENDOPALPHA];
        }
        gl.blend_func(blend_factor(src, false), blend_factor(dst, false), blend_factor(src_a, true),
                      blend_factor(dst_a, true));
        gl.blend_equation(blend_op(rs[D3DRS_BLENDOP]), blend_op(op_a));
        float f[4];
        colour_to_vec4(rs[D3DRS_BLENDFACTOR], f);
        gl.blend_colour(f);
    }
    gl.colour_mask(rs[D3DRS_COLORWRITEENABLE] & 15);
    // Direct3D's front faces are clockwise on screen, which is counter-clockwise in our
    // y-flipped target space (GL's default front face).
    gl.enable(GL_CULL_FACE, rs[D3DRS_CULLMODE] != D3DCULL_NONE);
    if (rs[D3DRS_CULLMODE] != D3DCULL_NONE) gl.cull_face(rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK);
    gl.polygon_mode(rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                    : rs[D3DRS_FILLMODE] == D3DFILL_POINT   ? GL_POINT
                                                            : GL_FILL);
}
