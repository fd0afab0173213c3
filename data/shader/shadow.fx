Shadow map: "Depth" writes each caster's depth as seen from the light into a 16-bit colour
target drawn with the minimum blend, so the nearest caster stays; "Receive" darkens the surfaces it draws where the
map holds something nearer to the light. Parameters: LightViewProj (world to the light's
clip space), ShadowMap, ShadowColour (rgb and strength in alpha), TexelSize (1 / map size),
Bias (in light depth, 0..1).
@technique Depth
@vertex
#version 330 core
layout(location = 0) in vec4 a_position;
uniform mat4 u_world;
uniform mat4 LightViewProj;
out float v_depth;
void main() {
    vec4 p = LightViewProj * (u_world * vec4(a_position.xyz, 1.0));
    v_depth = p.z / p.w;
    gl_Position = p;
}
@fragment
#version 330 core
in float v_depth;
out vec4 o_colour;
void main() {
    float d = clamp(v_depth, 0.0, 1.0);
    o_colour = vec4(d, d, d, 1.0);
}
@technique Receive
@vertex
#version 330 core
layout(location = 0) in vec4 a_position;
uniform mat4 u_world;
uniform mat4 u_world_view_proj;
uniform mat4 LightViewProj;
out vec4 v_light;
void main() {
    v_light = LightViewProj * (u_world * vec4(a_position.xyz, 1.0));
    vec4 p = u_world_view_proj * vec4(a_position.xyz, 1.0);
    // A hair nearer than the scene pass drew the same surface, so it passes the depth test.
    p.z -= 1e-5 * p.w;
    gl_Position = p;
}
@fragment
#version 330 core
uniform sampler2D ShadowMap;
uniform vec4 ShadowColour;
uniform float TexelSize;
uniform float Bias;
in vec4 v_light;
out vec4 o_colour;
float stored(vec2 uv) {
    return texture(ShadowMap, uv).r;
}
void main() {
    vec3 p = v_light.xyz / v_light.w;
    vec2 uv = vec2(0.5 + 0.5 * p.x, 0.5 - 0.5 * p.y);
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))) || p.z >= 1.0) discard;
    // Nine taps soften the edge.
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += p.z - Bias > stored(uv + vec2(x, y) * TexelSize) ? 0.0 : 1.0;
    float shade = 1.0 - lit / 9.0;
    if (shade <= 0.0) discard;
    o_colour = vec4(ShadowColour.rgb, ShadowColour.a * shade);
}
