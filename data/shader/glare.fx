// Glare: bright parts of the scene, blurred along one axis per pass.
@technique Glare
@vertex
#version 330 core
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec2 a_uv;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = a_position;
}
@fragment
#version 330 core
uniform sampler2D u_scene;
uniform vec2 u_step;
uniform float u_threshold;
in vec2 v_uv;
out vec4 o_colour;
void main() {
    vec3 sum = vec3(0.0);
    const float weights[5] = float[](0.227, 0.194, 0.121, 0.054, 0.016);
    for (int i = -4; i <= 4; ++i) {
        vec3 c = texture(u_scene, v_uv + u_step * float(i)).rgb;
        sum += max(c - vec3(u_threshold), vec3(0.0)) * weights[abs(i)];
    }
    o_colour = vec4(sum, 1.0);
}
