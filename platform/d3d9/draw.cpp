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
        bool has_texture[max_stages];
        for (int s = 0; s < max_stages; ++s)
            has_texture[s] = bind_stage_texture(s);
        const ff_program_t* p = fixed_function_program(has_texture);
        glUseProgram(p->name);
        // Programs made for the state write only the clip distances that are on.
        const DWORD clip = p == impl_->general.get()                        ? 3
                           : (fvf_ & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW ? 0
                                                                            : render_states_[D3DRS_CLIPPLANEENABLE] & 3;
        for (int i = 0; i < 2; ++i)
            if ((clip >> i) & 1)
                glEnable(GL_CLIP_DISTANCE0 + i);
            else
                glDisable(GL_CLIP_DISTANCE0 + i);
        set_fixed_function_uniforms(*p, has_texture);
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
