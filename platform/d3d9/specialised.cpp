#include "platform/d3d9/specialised.h"

#include "platform/d3d9/fixed_function.h"

namespace platform::d3d9 {
namespace {

// The expressions below repeat the general program's word for word, so that the compiler
// meets the same arithmetic in both.

bool reads(std::uint8_t arg, int which)
{
    return (arg & 15) == which || (which == 6 && (arg & 15) >= 6);
}

bool stage_reads(const ff_key_t::stage_t& s, int which)
{
    const std::uint8_t args[] = {s.colour_arg1, s.colour_arg2, s.colour_arg0};
    const std::uint8_t alpha_args[] = {s.alpha_arg1, s.alpha_arg2, s.alpha_arg0};
    for (std::uint8_t a : args)
        if (reads(a, which)) return true;
    if (s.alpha_op != 1)
        for (std::uint8_t a : alpha_args)
            if (reads(a, which)) return true;
    return false;
}

// The stage reads its texture: as an argument, or by its alpha for blending.
bool stage_samples(const ff_key_t::stage_t& s)
{
    return s.textured && (stage_reads(s, 2) || s.colour_op == 13 || s.colour_op == 15 ||
                          (s.alpha_op != 1 && (s.alpha_op == 13 || s.alpha_op == 15)));
}

bool needs_specular(const ff_key_t& k)
{
    if (k.specular) return true;
    for (int s = 0; s < k.stage_count; ++s)
        if (stage_reads(k.stages[s], 4)) return true;
    return false;
}

std::string arg(std::uint8_t a, int stage)
{
    std::string v;
    switch (a & 15) {
    case 0: v = "v_diffuse"; break;
    case 1: v = "current"; break;
    case 2: v = "tex"; break;
    case 3: v = "u_texture_factor"; break;
    case 4: v = "v_specular"; break;
    case 5: v = "temp"; break;
    default: v = "u_stage_constant[" + std::to_string(stage) + "]"; break;
    }
    if (a & 16) v = "(vec4(1.0) - " + v + ")";
    if (a & 32) v = "vec4(" + v + ".a)";
    return v;
}

std::string combine(int op, const std::string& a1, const std::string& a2, const std::string& a0)
{
    switch (op) {
    case 2: return a1;
    case 3: return a2;
    case 4: return a1 + " * " + a2;
    case 5: return a1 + " * " + a2 + " * 2.0";
    case 6: return a1 + " * " + a2 + " * 4.0";
    case 7: return a1 + " + " + a2;
    case 8: return a1 + " + " + a2 + " - 0.5";
    case 9: return "(" + a1 + " + " + a2 + " - 0.5) * 2.0";
    case 10: return a1 + " - " + a2;
    case 11: return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    case 12: return "mix(" + a2 + ", " + a1 + ", v_diffuse.a)";
    case 13: return "mix(" + a2 + ", " + a1 + ", tex.a)";
    case 14: return "mix(" + a2 + ", " + a1 + ", u_texture_factor.a)";
    case 15: return a1 + " + " + a2 + " * (1.0 - tex.a)";
    case 16: return "mix(" + a2 + ", " + a1 + ", current.a)";
    case 18: return "vec4(" + a1 + ".rgb + " + a1 + ".a * " + a2 + ".rgb, " + a1 + ".a)";
    case 24: return "vec4(clamp(dot(" + a1 + ".rgb - 0.5, " + a2 + ".rgb - 0.5) * 4.0, 0.0, 1.0))";
    case 25: return a0 + " + " + a1 + " * " + a2;
    case 26: return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default: return a1 + " * " + a2;
    }
}

std::string material(int source, const char* uniform)
{
    return source == 1 ? "a_diffuse" : source == 2 ? "a_specular" : uniform;
}

std::string varyings(const ff_key_t& k, const char* io)
{
    std::string s = std::string(io) + " vec4 v_diffuse;\n";
    if (needs_specular(k)) s += std::string(io) + " vec4 v_specular;\n";
    for (int i = 0; i < k.stage_count; ++i)
        if (stage_samples(k.stages[i])) s += std::string(io) + " vec2 v_tc" + std::to_string(i) + ";\n";
    if (k.fog && k.fog_table_mode == 0) s += std::string(io) + " float v_vertex_fog;\n";
    if (k.fog && k.fog_table_mode != 0) s += std::string(io) + " float v_eye_depth;\n";
    return s;
}

const char* const vertex_uniforms = R"(uniform vec4 u_viewport;
uniform mat4 u_world;
uniform mat4 u_world_view;
uniform mat4 u_world_view_proj;
uniform vec4 u_ambient;
uniform vec4 u_mat_diffuse;
uniform vec4 u_mat_ambient;
uniform vec4 u_mat_specular;
uniform vec4 u_mat_emissive;
uniform float u_mat_power;
uniform vec4 u_light_diffuse[8];
uniform vec4 u_light_specular[8];
uniform vec4 u_light_ambient[8];
uniform vec3 u_light_position[8];
uniform vec3 u_light_direction[8];
uniform vec4 u_light_atten[8];
uniform vec3 u_fog_params;
uniform mat4 u_tex_matrix[3];
uniform vec4 u_clip_plane[2];
)";

std::string lighting(const ff_key_t& k)
{
    std::string s;
    s +=
        k.has_normal ? "        vec3 n = normalize(mat3(u_world_view) * a_normal);\n" : "        vec3 n = vec3(0.0);\n";
    s += "        vec4 md = " + material(k.diffuse_source, "u_mat_diffuse") + ";\n";
    s += "        vec4 ma = " + material(k.ambient_source, "u_mat_ambient") + ";\n";
    s += "        vec4 ms = " + material(k.specular_source, "u_mat_specular") + ";\n";
    s += "        vec4 me = " + material(k.emissive_source, "u_mat_emissive") + ";\n";
    s += "        vec3 amb = u_ambient.rgb;\n        vec3 dif = vec3(0.0);\n        vec3 spe = vec3(0.0);\n";
    for (int i = 0; i < k.light_count; ++i) {
        // Appended, not "[" + …: GCC 12 warns falsely (-Wrestrict) about that form when optimising.
        std::string n = "[";
        n += std::to_string(i);
        n += ']';
        s += "        {\n            vec3 l;\n            float att = 1.0;\n";
        std::string indent = "            ";
        if (k.directional & (1 << i)) {
            s += indent + "l = -normalize(u_light_direction" + n + ");\n";
        } else {
            s += indent + "vec3 d = u_light_position" + n + " - eye.xyz;\n";
            s += indent + "float dist = length(d);\n";
            s += indent + "if (!(dist > u_light_atten" + n + ".w)) {\n";
            indent += "    ";
            s += indent + "l = dist > 0.0 ? d / dist : vec3(0.0, 0.0, 1.0);\n";
            s += indent + "float a = u_light_atten" + n + ".x + u_light_atten" + n + ".y * dist + u_light_atten" + n +
                 ".z * dist * dist;\n";
            s += indent + "att = a > 0.0 ? 1.0 / a : 1.0;\n";
        }
        s += indent + "amb += u_light_ambient" + n + ".rgb * att;\n";
        s += indent + "float ndl = max(dot(n, l), 0.0);\n";
        s += indent + "dif += u_light_diffuse" + n + ".rgb * ndl * att;\n";
        if (k.specular)
            s += indent + "if (ndl > 0.0) {\n" + indent + "    vec3 h = normalize(l - normalize(eye.xyz));\n" + indent +
                 "    spe += u_light_specular" + n + ".rgb * pow(max(dot(n, h), 0.0), u_mat_power) * att;\n" + indent +
                 "}\n";
        if (!(k.directional & (1 << i))) s += "            }\n";
        s += "        }\n";
    }
    s += "        diffuse = vec4(clamp(me.rgb + ma.rgb * amb + md.rgb * dif, 0.0, 1.0), md.a);\n";
    s += "        specular = vec4(clamp(ms.rgb * spe, 0.0, 1.0), specular.a);\n";
    return s;
}

std::string texture_coordinates(const ff_key_t& k)
{
    std::string s;
    for (int i = 0; i < k.stage_count; ++i) {
        const ff_key_t::stage_t& st = k.stages[i];
        if (!stage_samples(st)) continue;
        const std::string n = std::to_string(i);
        s += "    {\n        vec4 t = " +
             (st.coord == ff_key_t::none_coord ? std::string("vec4(0.0)") : "a_tex" + std::to_string(st.coord)) + ";\n";
        if (st.transform) {
            s += "        vec4 o = u_tex_matrix[" + n + "] * vec4(t.xy, 1.0, 0.0);\n";
            if (st.transform >= 2) {
                const char* q = st.transform == 3 ? "o.z" : st.transform == 4 ? "o.w" : "o.y";
                s += std::string("        float q = ") + q + ";\n        if (q != 0.0) o.xy /= q;\n";
            }
            s += "        t = o;\n";
        }
        s += "        v_tc" + n + " = t.xy;\n    }\n";
    }
    return s;
}

} // namespace

std::string specialised_vertex_source(const ff_key_t& k)
{
    bool coords[3] = {};
    for (int i = 0; i < k.stage_count; ++i)
        if (stage_samples(k.stages[i]) && k.stages[i].coord != ff_key_t::none_coord) coords[k.stages[i].coord] = true;
    const bool vertex_fog = k.fog && k.fog_table_mode == 0;
    const bool eye = k.lighting || (vertex_fog && k.fog_vertex_mode != 0);

    std::string s = "#version 330 core\nlayout(location = 0) in vec4 a_position;\n";
    if (k.lighting && k.has_normal) s += "layout(location = 1) in vec3 a_normal;\n";
    if (k.has_diffuse) s += "layout(location = 2) in vec4 a_diffuse;\n";
    if (k.has_specular) s += "layout(location = 3) in vec4 a_specular;\n";
    for (int i = 0; i < 3; ++i)
        if (coords[i])
            s += "layout(location = " + std::to_string(4 + i) + ") in vec4 a_tex" + std::to_string(i) + ";\n";
    s += vertex_uniforms;
    s += varyings(k, "out");
    if (k.clip_enable) s += "out float gl_ClipDistance[2];\n";
    if (vertex_fog && k.fog_vertex_mode != 0) s += fog_factor_source();
    s += "void main() {\n";
    s += k.has_diffuse ? "    vec4 diffuse = a_diffuse;\n" : "    vec4 diffuse = vec4(1.0);\n";
    s += k.has_specular ? "    vec4 specular = a_specular;\n" : "    vec4 specular = vec4(0.0, 0.0, 0.0, 1.0);\n";
    if (vertex_fog) s += "    v_vertex_fog = specular.a;\n";
    if (k.pretransformed) {
        s += R"(    float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;
    vec2 ndc = ((a_position.xy + 0.5 - u_viewport.xy) / u_viewport.zw) * 2.0 - 1.0;
    gl_Position = vec4(ndc.x * w, ndc.y * w, (a_position.z * 2.0 - 1.0) * w, w);
)";
        if (k.fog && k.fog_table_mode != 0) s += "    v_eye_depth = w;\n";
    } else {
        s += "    {\n";
        if (k.clip_enable) s += "        vec4 world = u_world * vec4(a_position.xyz, 1.0);\n";
        if (eye) s += "        vec4 eye = u_world_view * vec4(a_position.xyz, 1.0);\n";
        s += R"(        vec4 clip = u_world_view_proj * vec4(a_position.xyz, 1.0);
        gl_Position = vec4(clip.x + clip.w / u_viewport.z, -clip.y + clip.w / u_viewport.w, clip.z * 2.0 - clip.w, clip.w);
)";
        if (k.fog && k.fog_table_mode != 0) s += "        v_eye_depth = clip.w;\n";
        for (int i = 0; i < 2 && k.clip_enable; ++i)
            s += "        gl_ClipDistance[" + std::to_string(i) +
                 "] = " + ((k.clip_enable >> i) & 1 ? "dot(world, u_clip_plane[" + std::to_string(i) + "])" : "1.0") +
                 ";\n";
        if (k.lighting) s += lighting(k);
        if (vertex_fog && k.fog_vertex_mode != 0)
            s += std::string("        float d = ") + (k.range_fog ? "length(eye.xyz)" : "abs(eye.z)") +
                 ";\n        v_vertex_fog = fog_factor(" + std::to_string(k.fog_vertex_mode) + ", d);\n";
        s += "    }\n";
    }
    s += "    v_diffuse = diffuse;\n";
    if (needs_specular(k)) s += "    v_specular = specular;\n";
    s += texture_coordinates(k);
    s += "}\n";
    return s;
}

std::string specialised_fragment_source(const ff_key_t& k)
{
    std::string s = "#version 330 core\n";
    s += varyings(k, "in");
    s += R"(out vec4 o_colour;
uniform sampler2D u_texture[3];
uniform vec4 u_stage_constant[3];
uniform vec4 u_texture_factor;
uniform float u_alpha_ref;
uniform vec3 u_fog_params;
uniform vec3 u_fog_colour;
)";
    if (k.fog) s += fog_factor_source();
    s += "void main() {\n    vec4 current = v_diffuse;\n    vec4 temp = vec4(0.0);\n    vec4 tex = vec4(1.0);\n";
    for (int i = 0; i < k.stage_count; ++i) {
        const ff_key_t::stage_t& st = k.stages[i];
        const std::string n = std::to_string(i);
        s += stage_samples(st) ? "    tex = texture(u_texture[" + n + "], v_tc" + n + ");\n" : "    tex = vec4(1.0);\n";
        s += "    {\n        vec4 c = clamp(" +
             combine(st.colour_op, arg(st.colour_arg1, i), arg(st.colour_arg2, i), arg(st.colour_arg0, i)) +
             ", 0.0, 1.0);\n";
        if (st.alpha_op == 1)
            s += "        float a = current.a;\n";
        else
            s += "        float a = clamp((" +
                 combine(st.alpha_op, arg(st.alpha_arg1, i), arg(st.alpha_arg2, i), arg(st.alpha_arg0, i)) +
                 ").a, 0.0, 1.0);\n";
        s += std::string("        ") + (st.to_temp ? "temp" : "current") + " = vec4(c.rgb, a);\n    }\n";
    }
    s += "    vec4 colour = current;\n";
    if (k.alpha_func) {
        static const char* const tests[] = {"",
                                            "false",
                                            "x < u_alpha_ref",
                                            "x == u_alpha_ref",
                                            "x <= u_alpha_ref",
                                            "x > u_alpha_ref",
                                            "x != u_alpha_ref",
                                            "x >= u_alpha_ref"};
        s += std::string("    {\n        float x = floor(colour.a * 255.0 + 0.5);\n        if (!(") +
             tests[k.alpha_func] + ")) discard;\n    }\n";
    }
    if (k.specular) s += "    colour.rgb = clamp(colour.rgb + v_specular.rgb, 0.0, 1.0);\n";
    if (k.fog) {
        s += k.fog_table_mode != 0
                 ? "    float f = fog_factor(" + std::to_string(k.fog_table_mode) + ", v_eye_depth);\n"
                 : std::string("    float f = clamp(v_vertex_fog, 0.0, 1.0);\n");
        s += "    colour.rgb = mix(u_fog_colour, colour.rgb, f);\n";
    }
    s += "    o_colour = colour;\n}\n";
    return s;
}

} // namespace platform::d3d9
