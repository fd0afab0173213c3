#pragma once
// The one GLSL program that emulates Direct3D's fixed-function pipeline.
#include <string>

namespace platform::d3d9 {

constexpr int max_stages = 3;
constexpr int max_lights = 8;
constexpr int max_clip_planes = 2;

// Attribute locations of the vertex layout.
enum attribute_t { attr_position = 0, attr_normal, attr_diffuse, attr_specular, attr_tex0, attr_tex1, attr_tex2 };

const char* fixed_function_vertex_source();
// GLSL of `float fog_factor(int mode, float d)` over `uniform vec3 u_fog_params`.
const char* fog_factor_source();
const char* fixed_function_fragment_source();
// Simple program blitting a texture, for StretchRect and Present.
const char* blit_vertex_source();
const char* blit_fragment_source();

// Compiles and links; 0 with the log in `error` on failure.
unsigned build_program(const char* vertex, const char* fragment, std::string& error);

} // namespace platform::d3d9
