#include "platform/d3d9/device_impl.h"
#include "platform/d3d9/fixed_function.h"
#include "platform/d3d9/gl_enums.h"

#include <algorithm>
#include <cctype>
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

IDirect3DDevice9::impl_t::impl_t() = default;
IDirect3DDevice9::impl_t::~impl_t() = default;

void IDirect3DDevice9::impl_t::find_uniforms()
{
    u = std::make_unique<uniforms_t>(program, blit_program);
}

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
