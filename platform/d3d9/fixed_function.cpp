#include "platform/d3d9/fixed_function.h"

#include <epoxy/gl.h>
#include <string>

namespace platform::d3d9 {

// Fog factor by mode (1 exp, 2 exp2, 3 linear) at distance d; both stages use it.
const char* const fog_glsl = R"(
float fog_factor(int mode, float d) {
    if (mode == 3) return clamp((u_fog_params.y - d) / (u_fog_params.y - u_fog_params.x), 0.0, 1.0);
    if (mode == 1) return clamp(exp(-u_fog_params.z * d), 0.0, 1.0);
    if (mode == 2) { float t = u_fog_params.z * d; return clamp(exp(-t * t), 0.0, 1.0); }
    return 1.0;
}
)";

const char* fog_factor_source()
{
    return fog_glsl;
}

const char* fixed_function_vertex_source()
{
    static const std::string source = std::string(R"(#version 330 core
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_diffuse;
layout(location = 3) in vec4 a_specular;
layout(location = 4) in vec4 a_tex0;
layout(location = 5) in vec4 a_tex1;
layout(location = 6) in vec4 a_tex2;

uniform bool u_pretransformed;
uniform vec4 u_viewport;        // x, y, width, height of the current viewport in target pixels
uniform mat4 u_world;
uniform mat4 u_world_view;
uniform mat4 u_world_view_proj;
uniform bool u_has_normal;
uniform bool u_has_diffuse;
uniform bool u_has_specular;
uniform int u_tex_count;

uniform bool u_lighting;
uniform vec4 u_ambient;
uniform vec4 u_mat_diffuse;
uniform vec4 u_mat_ambient;
uniform vec4 u_mat_specular;
uniform vec4 u_mat_emissive;
uniform float u_mat_power;
uniform int u_diffuse_source;
uniform int u_ambient_source;
uniform int u_specular_source;
uniform int u_emissive_source;
uniform bool u_specular_enable;
uniform int u_light_count;
uniform int u_light_type[8];
uniform vec4 u_light_diffuse[8];
uniform vec4 u_light_specular[8];
uniform vec4 u_light_ambient[8];
uniform vec3 u_light_position[8];   // view space
uniform vec3 u_light_direction[8];  // view space
uniform vec4 u_light_atten[8];      // att0, att1, att2, range

uniform int u_fog_vertex_mode;
uniform bool u_range_fog;
uniform vec3 u_fog_params;          // start, end, density

uniform int u_tex_index[3];
uniform int u_tex_transform[3];
uniform mat4 u_tex_matrix[3];

uniform int u_clip_enable;
uniform vec4 u_clip_plane[2];

out vec4 v_diffuse;
out vec4 v_specular;
out vec2 v_tc[3];
out float v_vertex_fog;
out float v_eye_depth;
out float gl_ClipDistance[2];

vec4 source_colour(int source, vec4 material) {
    if (source == 1 && u_has_diffuse) return a_diffuse;
    if (source == 2 && u_has_specular) return a_specular;
    return material;
}

)" + std::string(fog_glsl) + R"(
void main() {
    vec4 texcoord[3] = vec4[3](a_tex0, a_tex1, a_tex2);
    vec4 diffuse = u_has_diffuse ? a_diffuse : vec4(1.0);
    vec4 specular = u_has_specular ? a_specular : vec4(0.0, 0.0, 0.0, 1.0);
    v_vertex_fog = specular.a;
    if (u_pretransformed) {
        float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;
        // Direct3D samples pixel centres at whole coordinates, OpenGL at halves.
        vec2 ndc = ((a_position.xy + 0.5 - u_viewport.xy) / u_viewport.zw) * 2.0 - 1.0;
        gl_Position = vec4(ndc.x * w, ndc.y * w, (a_position.z * 2.0 - 1.0) * w, w);
        v_eye_depth = w;
        for (int i = 0; i < 2; ++i) gl_ClipDistance[i] = 1.0;
    } else {
        vec4 world = u_world * vec4(a_position.xyz, 1.0);
        vec4 eye = u_world_view * vec4(a_position.xyz, 1.0);
        vec4 clip = u_world_view_proj * vec4(a_position.xyz, 1.0);
        // Flip y so that row 0 of every target is the top, shift by half a pixel, z 0..1 -> -1..1.
        gl_Position = vec4(clip.x + clip.w / u_viewport.z, -clip.y + clip.w / u_viewport.w, clip.z * 2.0 - clip.w, clip.w);
        v_eye_depth = clip.w;
        for (int i = 0; i < 2; ++i)
            gl_ClipDistance[i] = ((u_clip_enable >> i) & 1) != 0 ? dot(world, u_clip_plane[i]) : 1.0;

        if (u_lighting) {
            vec3 n = u_has_normal ? normalize(mat3(u_world_view) * a_normal) : vec3(0.0);
            vec4 md = source_colour(u_diffuse_source, u_mat_diffuse);
            vec4 ma = source_colour(u_ambient_source, u_mat_ambient);
            vec4 ms = source_colour(u_specular_source, u_mat_specular);
            vec4 me = source_colour(u_emissive_source, u_mat_emissive);
            vec3 amb = u_ambient.rgb;
            vec3 dif = vec3(0.0);
            vec3 spe = vec3(0.0);
            for (int i = 0; i < u_light_count; ++i) {
                vec3 l;
                float att = 1.0;
                if (u_light_type[i] == 3) {
                    l = -normalize(u_light_direction[i]);
                } else {
                    vec3 d = u_light_position[i] - eye.xyz;
                    float dist = length(d);
                    if (dist > u_light_atten[i].w) continue;
                    l = dist > 0.0 ? d / dist : vec3(0.0, 0.0, 1.0);
                    float a = u_light_atten[i].x + u_light_atten[i].y * dist + u_light_atten[i].z * dist * dist;
                    att = a > 0.0 ? 1.0 / a : 1.0;
                }
                amb += u_light_ambient[i].rgb * att;
                float ndl = max(dot(n, l), 0.0);
                dif += u_light_diffuse[i].rgb * ndl * att;
                if (u_specular_enable && ndl > 0.0) {
                    vec3 h = normalize(l - normalize(eye.xyz));
                    spe += u_light_specular[i].rgb * pow(max(dot(n, h), 0.0), u_mat_power) * att;
                }
            }
            diffuse = vec4(clamp(me.rgb + ma.rgb * amb + md.rgb * dif, 0.0, 1.0), md.a);
            specular = vec4(clamp(ms.rgb * spe, 0.0, 1.0), specular.a);
        }
        if (u_fog_vertex_mode != 0) {
            float d = u_range_fog ? length(eye.xyz) : abs(eye.z);
            v_vertex_fog = fog_factor(u_fog_vertex_mode, d);
        }
    }
    v_diffuse = diffuse;
    v_specular = specular;
    for (int s = 0; s < 3; ++s) {
        int index = u_tex_index[s] & 0xFFFF;
        vec4 t = index < u_tex_count ? texcoord[index] : vec4(0.0);
        if (u_tex_transform[s] != 0) {
            // Two-component coordinates take the third row as their translation.
            vec4 in_tc = vec4(t.xy, 1.0, 0.0);
            vec4 o = u_tex_matrix[s] * in_tc;
            if ((u_tex_transform[s] & 256) != 0) {
                int count = u_tex_transform[s] & 255;
                float q = count == 3 ? o.z : (count == 4 ? o.w : o.y);
                if (q != 0.0) o.xy /= q;
            }
            t = o;
        }
        v_tc[s] = t.xy;
    }
}
)");
    return source.c_str();
}

const char* fixed_function_fragment_source()
{
    static const std::string source = std::string(R"(#version 330 core
in vec4 v_diffuse;
in vec4 v_specular;
in vec2 v_tc[3];
in float v_vertex_fog;
in float v_eye_depth;
out vec4 o_colour;

uniform sampler2D u_texture[3];
uniform bool u_has_texture[3];
uniform ivec4 u_colour_ops[3];   // op, arg1, arg2, arg0
uniform ivec4 u_alpha_ops[3];    // op, arg1, arg2, arg0
uniform int u_result_arg[3];
uniform vec4 u_stage_constant[3];
uniform vec4 u_texture_factor;
uniform bool u_alpha_test;
uniform int u_alpha_func;
uniform float u_alpha_ref;       // 0..255
uniform bool u_specular_enable;
uniform bool u_fog;
uniform int u_fog_table_mode;
uniform vec3 u_fog_params;
uniform vec3 u_fog_colour;

vec4 current = vec4(1.0);
vec4 temp = vec4(0.0);
vec4 tex = vec4(1.0);

// Sampler arrays may only be indexed by constants.
vec4 sample_stage(int s) {
    if (s == 0) return texture(u_texture[0], v_tc[0]);
    if (s == 1) return texture(u_texture[1], v_tc[1]);
    return texture(u_texture[2], v_tc[2]);
}

vec4 arg(int a, int stage) {
    int which = a & 15;
    vec4 v;
    if (which == 0) v = v_diffuse;
    else if (which == 1) v = current;
    else if (which == 2) v = tex;
    else if (which == 3) v = u_texture_factor;
    else if (which == 4) v = v_specular;
    else if (which == 5) v = temp;
    else v = u_stage_constant[stage];
    if ((a & 16) != 0) v = vec4(1.0) - v;
    if ((a & 32) != 0) v = vec4(v.a);
    return v;
}

vec4 combine(int op, vec4 a1, vec4 a2, vec4 a0, int stage) {
    if (op == 2) return a1;
    if (op == 3) return a2;
    if (op == 4) return a1 * a2;
    if (op == 5) return a1 * a2 * 2.0;
    if (op == 6) return a1 * a2 * 4.0;
    if (op == 7) return a1 + a2;
    if (op == 8) return a1 + a2 - 0.5;
    if (op == 9) return (a1 + a2 - 0.5) * 2.0;
    if (op == 10) return a1 - a2;
    if (op == 11) return a1 + a2 - a1 * a2;
    if (op == 12) return mix(a2, a1, v_diffuse.a);
    if (op == 13) return mix(a2, a1, tex.a);
    if (op == 14) return mix(a2, a1, u_texture_factor.a);
    if (op == 15) return a1 + a2 * (1.0 - tex.a);
    if (op == 16) return mix(a2, a1, current.a);
    if (op == 18) return vec4(a1.rgb + a1.a * a2.rgb, a1.a);
    if (op == 24) { float d = clamp(dot(a1.rgb - 0.5, a2.rgb - 0.5) * 4.0, 0.0, 1.0); return vec4(d); }
    if (op == 25) return a0 + a1 * a2;
    if (op == 26) return mix(a2, a1, a0);
    return a1 * a2;
}

bool compare(int func, float a, float ref) {
    if (func == 1) return false;
    if (func == 2) return a < ref;
    if (func == 3) return a == ref;
    if (func == 4) return a <= ref;
    if (func == 5) return a > ref;
    if (func == 6) return a != ref;
    if (func == 7) return a >= ref;
    return true;
}

)" + std::string(fog_glsl) + R"(
void main() {
    current = v_diffuse;
    temp = vec4(0.0);
    for (int s = 0; s < 3; ++s) {
        if (u_colour_ops[s].x == 1) break;
        // A stage without a texture reads opaque white, so untextured draws show their colour.
        tex = u_has_texture[s] ? sample_stage(s) : vec4(1.0);
        vec4 c = clamp(combine(u_colour_ops[s].x, arg(u_colour_ops[s].y, s), arg(u_colour_ops[s].z, s),
                               arg(u_colour_ops[s].w, s), s), 0.0, 1.0);
        float a = current.a;
        if (u_alpha_ops[s].x != 1)
            a = clamp(combine(u_alpha_ops[s].x, arg(u_alpha_ops[s].y, s), arg(u_alpha_ops[s].z, s),
                              arg(u_alpha_ops[s].w, s), s).a, 0.0, 1.0);
        vec4 result = vec4(c.rgb, a);
        if (u_result_arg[s] == 5) temp = result; else current = result;
    }
    vec4 colour = current;
    if (u_alpha_test && !compare(u_alpha_func, floor(colour.a * 255.0 + 0.5), u_alpha_ref)) discard;
    if (u_specular_enable) colour.rgb = clamp(colour.rgb + v_specular.rgb, 0.0, 1.0);
    if (u_fog) {
        float f = u_fog_table_mode != 0 ? fog_factor(u_fog_table_mode, v_eye_depth) : clamp(v_vertex_fog, 0.0, 1.0);
        colour.rgb = mix(u_fog_colour, colour.rgb, f);
    }
    o_colour = colour;
}
)");
    return source.c_str();
}

const char* blit_vertex_source()
{
    return R"(#version 330 core
uniform vec4 u_dest;    // x0, y0, x1, y1 in normalised device coordinates
uniform vec4 u_source;  // u0, v0, u1, v1
out vec2 v_uv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    gl_Position = vec4(mix(u_dest.xy, u_dest.zw, corner), 0.0, 1.0);
    v_uv = mix(u_source.xy, u_source.zw, corner);
}
)";
}

const char* blit_fragment_source()
{
    return R"(#version 330 core
in vec2 v_uv;
out vec4 o_colour;
uniform sampler2D u_texture;
void main() { o_colour = texture(u_texture, v_uv); }
)";
}

namespace {
GLuint compile(GLenum kind, const char* source, std::string& error)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

unsigned build_program(const char* vertex, const char* fragment, std::string& error)
{
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace platform::d3d9
