Transition of a layer over the scene through a rule picture. The layer is drawn with
pretransformed vertices: its picture on stage 0 tinted by the vertex colour, the rule
picture on stage 1. The layer's alpha a (the vertex colour's) is the progress: a pixel
shows once the rule's alpha reaches 1 - a, over a soft edge of width "Smooth".
@technique universal
@vertex
#version 330 core
layout(location = 0) in vec4 a_position;
layout(location = 2) in vec4 a_diffuse;
layout(location = 4) in vec4 a_tex0;
layout(location = 5) in vec4 a_tex1;
uniform vec4 u_viewport;
uniform int u_tex_index[3];
out vec4 v_colour;
out vec2 v_picture;
out vec2 v_rule;
void main() {
    // Screen pixels to Direct3D clip space.
    vec2 ndc = vec2((a_position.x - u_viewport.x) / u_viewport.z * 2.0 - 1.0,
                    1.0 - (a_position.y - u_viewport.y) / u_viewport.w * 2.0);
    gl_Position = vec4(ndc, a_position.z, 1.0);
    v_colour = a_diffuse;
    v_picture = a_tex0.xy;
    v_rule = u_tex_index[1] == 1 ? a_tex1.xy : a_tex0.xy;
}
@fragment
#version 330 core
uniform sampler2D u_stage0;
uniform sampler2D u_stage1;
uniform float Smooth;
in vec4 v_colour;
in vec2 v_picture;
in vec2 v_rule;
out vec4 o_colour;
void main() {
    vec4 picture = texture(u_stage0, v_picture);
    float rule = texture(u_stage1, v_rule).a;
    float s = max(Smooth, 1.0 / 256.0);
    float shown = clamp((rule - (1.0 - v_colour.a) * (1.0 + s) + s) / s, 0.0, 1.0);
    o_colour = vec4(picture.rgb * v_colour.rgb, picture.a * shown);
}
