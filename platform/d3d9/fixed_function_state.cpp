// Picks the fixed-function program for the device's state and fills its uniforms.
#include "platform/d3d9/device_impl.h"
#include "platform/d3d9/fixed_function.h"
#include "platform/d3d9/gl_enums.h"
#include "platform/d3d9/specialised.h"

#include <cstdio>
#include <cstring>

using namespace platform::d3d9;

IDirect3DDevice9::ff_program_t::ff_program_t(GLuint program, gl_state_t& gl) : name(program)
{
    auto at = [program](const char* n) { return glGetUniformLocation(program, n); };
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
    // Stage s samples texture unit s, always.
    const GLint texture = at("u_texture");
    if (texture >= 0) {
        const GLint units[max_stages] = {0, 1, 2};
        gl.use_program(program);
        cache.send_iv(texture, max_stages, units);
    }
}

namespace {

std::uint8_t known_op(DWORD op)
{
    return (op >= 1 && op <= 16) || op == 18 || (op >= 24 && op <= 26) ? std::uint8_t(op) : 0;
}

// A fog mode the program knows, or 4 for one that leaves the colour as it is.
std::uint8_t fog_mode(DWORD mode)
{
    return mode <= 3 ? std::uint8_t(mode) : 4;
}

// Where a material colour comes from once the vertex format has had its say.
std::uint8_t material_source(bool vertex_colour, DWORD source, bool has_diffuse, bool has_specular)
{
    if (!vertex_colour) return 0;
    if (source == D3DMCS_COLOR1 && has_diffuse) return 1;
    if (source == D3DMCS_COLOR2 && has_specular) return 2;
    return 0;
}

} // namespace

ff_key_t IDirect3DDevice9::fixed_function_key(const bool has_texture[]) const
{
    ff_key_t k;
    std::memset(&k, 0, sizeof k);
    const auto& rs = render_states_;
    k.pretransformed = (fvf_ & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    k.has_normal = (fvf_ & D3DFVF_NORMAL) != 0;
    k.has_diffuse = (fvf_ & D3DFVF_DIFFUSE) != 0;
    k.has_specular = (fvf_ & D3DFVF_SPECULAR) != 0;
    k.specular = rs[D3DRS_SPECULARENABLE] != 0;
    k.lighting = rs[D3DRS_LIGHTING] && !k.pretransformed;
    if (k.lighting) {
        for (std::size_t i = 0; i < lights_.size() && k.light_count < max_lights; ++i) {
            if (!light_enabled_[i]) continue;
            if (lights_[i].Type == D3DLIGHT_DIRECTIONAL) k.directional |= std::uint8_t(1u << k.light_count);
            ++k.light_count;
        }
        const bool vc = rs[D3DRS_COLORVERTEX] != 0;
        k.diffuse_source = material_source(vc, rs[D3DRS_DIFFUSEMATERIALSOURCE], k.has_diffuse, k.has_specular);
        k.ambient_source = material_source(vc, rs[D3DRS_AMBIENTMATERIALSOURCE], k.has_diffuse, k.has_specular);
        k.specular_source = material_source(vc, rs[D3DRS_SPECULARMATERIALSOURCE], k.has_diffuse, k.has_specular);
        k.emissive_source = material_source(vc, rs[D3DRS_EMISSIVEMATERIALSOURCE], k.has_diffuse, k.has_specular);
    } else {
        k.has_normal = 0;
    }
    if (rs[D3DRS_FOGENABLE]) {
        k.fog = 1;
        k.fog_table_mode = rs[D3DRS_FOGTABLEMODE] ? fog_mode(rs[D3DRS_FOGTABLEMODE]) : 0;
        if (k.fog_table_mode == 0 && !k.pretransformed) {
            k.fog_vertex_mode = rs[D3DRS_FOGVERTEXMODE] ? fog_mode(rs[D3DRS_FOGVERTEXMODE]) : 0;
            k.range_fog = k.fog_vertex_mode && rs[D3DRS_RANGEFOGENABLE];
        }
    }
    k.clip_enable = k.pretransformed ? 0 : std::uint8_t(rs[D3DRS_CLIPPLANEENABLE] & 3);
    if (rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] >= D3DCMP_NEVER && rs[D3DRS_ALPHAFUNC] < D3DCMP_ALWAYS)
        k.alpha_func = std::uint8_t(rs[D3DRS_ALPHAFUNC]);
    const DWORD tex_count = (fvf_ & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (int s = 0; s < max_stages; ++s) {
        const auto& st = stage_states_[s];
        if (st[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
        ff_key_t::stage_t& out = k.stages[s];
        out.colour_op = known_op(st[D3DTSS_COLOROP]);
        out.colour_arg1 = std::uint8_t(st[D3DTSS_COLORARG1] & 0x3F);
        out.colour_arg2 = std::uint8_t(st[D3DTSS_COLORARG2] & 0x3F);
        out.colour_arg0 = std::uint8_t(st[D3DTSS_COLORARG0] & 0x3F);
        out.alpha_op = known_op(st[D3DTSS_ALPHAOP]);
        out.alpha_arg1 = std::uint8_t(st[D3DTSS_ALPHAARG1] & 0x3F);
        out.alpha_arg2 = std::uint8_t(st[D3DTSS_ALPHAARG2] & 0x3F);
        out.alpha_arg0 = std::uint8_t(st[D3DTSS_ALPHAARG0] & 0x3F);
        out.to_temp = st[D3DTSS_RESULTARG] == D3DTA_TEMP;
        out.coord = ff_key_t::none_coord;
        if (has_texture[s]) {
            out.textured = 1;
            const DWORD index = st[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
            if (index < tex_count && index < 3) out.coord = std::uint8_t(index);
            const DWORD flags = st[D3DTSS_TEXTURETRANSFORMFLAGS];
            if (flags & D3DTTFF_PROJECTED) {
                const DWORD count = flags & 255;
                out.transform = count == 3 ? 3 : count == 4 ? 4 : 2;
            } else if (flags) {
                out.transform = 1;
            }
        }
        k.stage_count = std::uint8_t(s + 1);
    }
    return k;
}

IDirect3DDevice9::ff_program_t* IDirect3DDevice9::fixed_function_program(const bool has_texture[])
{
    if (impl_->use_general) return impl_->general.get();
    const ff_key_t key = fixed_function_key(has_texture);
    if (impl_->last_key && *impl_->last_key == key) return impl_->last_program;
    auto found = impl_->specialised.find(key);
    if (found == impl_->specialised.end()) {
        std::string error;
        const GLuint name =
            build_program(specialised_vertex_source(key).c_str(), specialised_fragment_source(key).c_str(), error);
        // A program that does not build leaves the state to the general one, which draws the same.
        if (!name) std::fprintf(stderr, "specialised fixed-function program: %s\n", error.c_str());
        auto program = name ? std::make_unique<ff_program_t>(name, impl_->gl) : nullptr;
        found = impl_->specialised.emplace(key, std::move(program)).first;
    }
    impl_->last_key = &found->first;
    impl_->last_program = found->second ? found->second.get() : impl_->general.get();
    return impl_->last_program;
}

void IDirect3DDevice9::use_general_fixed_function(bool general)
{
    impl_->use_general = general;
}

// The uniforms of the fixed-function program for the current states.
void IDirect3DDevice9::set_fixed_function_uniforms(ff_program_t& u, const bool has_texture_bound[])
{
    uniform_cache_t& uc = u.cache;
    const auto& rs = render_states_;
    // Vertex stage.
    const DWORD position = fvf_ & D3DFVF_POSITION_MASK;
    const bool pretransformed = position == D3DFVF_XYZRHW;
    uc.send_1i(u.pretransformed, pretransformed);
    const float viewport[4] = {float(viewport_.X), float(viewport_.Y), float(viewport_.Width), float(viewport_.Height)};
    uc.send_fv(u.viewport, 4, 1, viewport);
    const D3DMATRIX& world = transforms_[D3DTS_WORLD];
    const D3DMATRIX world_view = multiply(world, transforms_[D3DTS_VIEW]);
    const D3DMATRIX wvp = multiply(world_view, transforms_[D3DTS_PROJECTION]);
    uc.send_matrices(u.world, 1, &world.m[0][0]);
    uc.send_matrices(u.world_view, 1, &world_view.m[0][0]);
    uc.send_matrices(u.world_view_proj, 1, &wvp.m[0][0]);
    uc.send_1i(u.has_normal, (fvf_ & D3DFVF_NORMAL) != 0);
    uc.send_1i(u.has_diffuse, (fvf_ & D3DFVF_DIFFUSE) != 0);
    uc.send_1i(u.has_specular, (fvf_ & D3DFVF_SPECULAR) != 0);
    uc.send_1i(u.tex_count, GLint((fvf_ & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT));
    const bool lighting = rs[D3DRS_LIGHTING] && !pretransformed;
    uc.send_1i(u.lighting, lighting);
    uc.send_1i(u.specular_enable, rs[D3DRS_SPECULARENABLE] != 0);
    if (lighting) {
        float c[4];
        colour_to_vec4(rs[D3DRS_AMBIENT], c);
        uc.send_fv(u.ambient, 4, 1, c);
        uc.send_fv(u.mat_diffuse, 4, 1, &material_.Diffuse.r);
        uc.send_fv(u.mat_ambient, 4, 1, &material_.Ambient.r);
        uc.send_fv(u.mat_specular, 4, 1, &material_.Specular.r);
        uc.send_fv(u.mat_emissive, 4, 1, &material_.Emissive.r);
        uc.send_1f(u.mat_power, material_.Power);
        const bool vertex_colour = rs[D3DRS_COLORVERTEX] != 0;
        uc.send_1i(u.diffuse_source, vertex_colour ? GLint(rs[D3DRS_DIFFUSEMATERIALSOURCE]) : 0);
        uc.send_1i(u.ambient_source, vertex_colour ? GLint(rs[D3DRS_AMBIENTMATERIALSOURCE]) : 0);
        uc.send_1i(u.specular_source, vertex_colour ? GLint(rs[D3DRS_SPECULARMATERIALSOURCE]) : 0);
        uc.send_1i(u.emissive_source, vertex_colour ? GLint(rs[D3DRS_EMISSIVEMATERIALSOURCE]) : 0);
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
        uc.send_1i(u.light_count, n);
        uc.send_iv(u.light_type, max_lights, types);
        uc.send_fv(u.light_diffuse, 4, max_lights, &diffuse[0][0]);
        uc.send_fv(u.light_specular, 4, max_lights, &specular[0][0]);
        uc.send_fv(u.light_ambient, 4, max_lights, &ambient[0][0]);
        uc.send_fv(u.light_position, 3, max_lights, &pos[0][0]);
        uc.send_fv(u.light_direction, 3, max_lights, &dir[0][0]);
        uc.send_fv(u.light_atten, 4, max_lights, &atten[0][0]);
    }
    const bool fog = rs[D3DRS_FOGENABLE] != 0;
    uc.send_1i(u.fog, fog);
    const GLint table_mode = fog ? GLint(rs[D3DRS_FOGTABLEMODE]) : 0;
    uc.send_1i(u.fog_table_mode, table_mode);
    uc.send_1i(u.fog_vertex_mode, fog && table_mode == 0 && !pretransformed ? GLint(rs[D3DRS_FOGVERTEXMODE]) : 0);
    uc.send_1i(u.range_fog, rs[D3DRS_RANGEFOGENABLE] != 0);
    const float fog_params[3] = {as_float(rs[D3DRS_FOGSTART]), as_float(rs[D3DRS_FOGEND]),
                                 as_float(rs[D3DRS_FOGDENSITY])};
    uc.send_fv(u.fog_params, 3, 1, fog_params);
    {
        float c[4];
        colour_to_vec4(rs[D3DRS_FOGCOLOR], c);
        uc.send_fv(u.fog_colour, 3, 1, c);
    }
    uc.send_1i(u.clip_enable, pretransformed ? 0 : GLint(rs[D3DRS_CLIPPLANEENABLE] & 3));
    uc.send_fv(u.clip_plane, 4, max_clip_planes, clip_planes_[0].data());

    // Texture stages.
    GLint tex_index[max_stages], tex_transform[max_stages], has_texture[max_stages];
    GLint colour_ops[max_stages][4], alpha_ops[max_stages][4], result_arg[max_stages];
    float constants[max_stages][4];
    D3DMATRIX tex_matrix[max_stages];
    for (int s = 0; s < max_stages; ++s) {
        const auto& st = stage_states_[s];
        tex_index[s] = GLint(st[D3DTSS_TEXCOORDINDEX]);
        tex_transform[s] = GLint(st[D3DTSS_TEXTURETRANSFORMFLAGS]);
        tex_matrix[s] = transforms_[D3DTS_TEXTURE0 + s];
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
        has_texture[s] = has_texture_bound[s];
    }
    uc.send_iv(u.tex_index, max_stages, tex_index);
    uc.send_iv(u.tex_transform, max_stages, tex_transform);
    uc.send_matrices(u.tex_matrix, max_stages, &tex_matrix[0].m[0][0]);
    uc.send_iv(u.has_texture, max_stages, has_texture);
    uc.send_4iv(u.colour_ops, max_stages, &colour_ops[0][0]);
    uc.send_4iv(u.alpha_ops, max_stages, &alpha_ops[0][0]);
    uc.send_iv(u.result_arg, max_stages, result_arg);
    uc.send_fv(u.stage_constant, 4, max_stages, &constants[0][0]);
    {
        float c[4];
        colour_to_vec4(rs[D3DRS_TEXTUREFACTOR], c);
        uc.send_fv(u.texture_factor, 4, 1, c);
    }
    uc.send_1i(u.alpha_test, rs[D3DRS_ALPHATESTENABLE] != 0);
    uc.send_1i(u.alpha_func, GLint(rs[D3DRS_ALPHAFUNC]));
    // References beyond 255 are kept: a greater-or-equal test against 256 passes nothing.
    uc.send_1f(u.alpha_ref, float(std::min<DWORD>(rs[D3DRS_ALPHAREF], 256)));
}
