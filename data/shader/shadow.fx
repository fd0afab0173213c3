Shadow map: "Depth" writes each caster's depth as seen from the light into a 16-bit colour
target drawn with the minimum blend, so the nearest caster stays; "Receive" darkens the surfaces it draws where the
map holds something nearer to the light. Parameters: LightViewProj (world to the light's
clip space), ShadowMap, ShadowColour (rgb and strength in alpha), TexelSize (1 / map size),
Bias (in light depth, 0..1), FogMode (0 none, 1 exp, 2 exp2, 3 linear) with FogParams
(start, end, density): fog fades the shadow as it fades the surface under it.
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
out float v_eye_depth;
void main() {
    v_light = LightViewProj * (u_world * vec4(a_position.xyz, 1.0));
    vec4 p = u_world_view_proj * vec4(a_position.xyz, 1.0);
    v_eye_depth = p.w;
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
uniform float FogMode;
uniform vec4 FogParams;
in vec4 v_light;
in float v_eye_depth;
out vec4 o_colour;
float stored(vec2 uv) {
    return texture(ShadowMap, uv).r;
}
float fog_factor(float d) {
    if (FogMode == 3.0) return clamp((FogParams.y - d) / (FogParams.y - FogParams.x), 0.0, 1.0);
    if (FogMode == 1.0) return clamp(exp(-FogParams.z * d), 0.0, 1.0);
    if (FogMode == 2.0) { float t = FogParams.z * d; return clamp(exp(-t * t), 0.0, 1.0); }
    return 1.0;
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
    float shade = (1.0 - lit / 9.0) * fog_factor(v_eye_depth);
    if (shade <= 0.0) discard;
    o_colour = vec4(ShadowColour.rgb, ShadowColour.a * shade);
}
