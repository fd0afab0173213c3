#pragma once
// The OpenGL objects behind a device, shared by the device and its resources.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/gl_state.h"
#include "platform/d3d9/specialised.h"
#include "platform/gl/context.h"

#include <cstdint>
#include <epoxy/gl.h>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::d3d9 {
// What d3d9_last_error reports.
void set_last_error(std::string text);
} // namespace platform::d3d9

// Drops errors left by earlier calls, so that a check after a call sees only its own.
inline void clear_gl_errors()
{
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// A fixed-function program with its uniform locations, looked up once (-1: not used).
struct IDirect3DDevice9::ff_program_t {
    ff_program_t(GLuint program, platform::d3d9::gl_state_t& gl);
    GLuint name;
    platform::d3d9::uniform_cache_t cache;
    GLint pretransformed, viewport, world, world_view, world_view_proj, has_normal, has_diffuse, has_specular,
        tex_count, lighting, ambient, mat_diffuse, mat_ambient, mat_specular, mat_emissive, mat_power, diffuse_source,
        ambient_source, specular_source, emissive_source, specular_enable, light_count, light_type, light_diffuse,
        light_specular, light_ambient, light_position, light_direction, light_atten, fog_vertex_mode, range_fog,
        fog_params, tex_index, tex_transform, tex_matrix, clip_enable, clip_plane, has_texture, colour_ops, alpha_ops,
        result_arg, stage_constant, texture_factor, alpha_test, alpha_func, alpha_ref, fog, fog_table_mode, fog_colour;
};

struct IDirect3DDevice9::impl_t {
    std::unique_ptr<platform::gl::context_t> context;
    GLuint program = 0;
    GLuint blit_program = 0;
    GLuint vao = 0;
    GLuint stream_vbo = 0;
    GLuint stream_ibo = 0;
    GLuint draw_fbo = 0;
    GLuint read_fbo = 0;
    GLuint back_buffer = 0;   // texture, RGBA8, back-buffer size
    GLuint depth_stencil = 0; // renderbuffer, DEPTH24_STENCIL8
    UINT depth_width = 0;
    UINT depth_height = 0;
    GLuint samplers[3] = {};
    GLuint effect_sampler = 0; // linear and clamped, for the textures programs name
    platform::d3d9::gl_state_t gl;
    // Vertices and indices drawn from user memory are appended to one buffer each; a full one
    // is orphaned (GL keeps the old store for draws in flight) and filled again from its start.
    struct stream_t {
        GLuint name = 0;
        GLenum target = 0;
        std::size_t capacity = 0;
        std::size_t used = 0;
        // Copies `bytes` to a free place aligned to `align`; its offset in the buffer.
        std::size_t append(const void* data, std::size_t bytes, std::size_t align);
    };
    stream_t vertex_stream, index_stream;
    // One vertex array per vertex format and source: its attributes point at `buffer` from
    // `offset` (below one stride), so draws move through the buffer by first vertex.
    struct vertex_source_t {
        DWORD fvf;
        UINT stride;
        GLuint buffer;
        UINT offset;
        bool operator==(const vertex_source_t&) const = default;
    };
    struct vertex_source_hash_t {
        std::size_t operator()(const vertex_source_t& s) const
        {
            const std::uint64_t a = (std::uint64_t(s.fvf) << 32) | s.buffer;
            const std::uint64_t b = (std::uint64_t(s.stride) << 32) | s.offset;
            return std::hash<std::uint64_t>()(a * 0x9E3779B97F4A7C15ull ^ b);
        }
    };
    struct vertex_array_t {
        GLuint vao;
        GLuint element_buffer; // what the array has bound as indices
    };
    // Looked up at every draw: a floor with many meshes keeps hundreds.
    std::unordered_map<vertex_source_t, vertex_array_t, vertex_source_hash_t> vertex_arrays;
    vertex_array_t* last_vertex_array = nullptr;
    vertex_source_t last_vertex_source{};
    // Binds the vertex array for the format, made on first use.
    void bind_vertex_array(DWORD fvf, UINT stride, GLuint buffer, UINT offset);
    void bind_element_buffer(GLuint buffer);
    // A buffer about to be deleted: its vertex arrays go, and no array keeps its name as indices.
    void forget_buffer(GLuint buffer);
    // Sets the GL state the device relies on and that no draw sets: vertex defaults, alignment.
    void set_fixed_gl_state();
    bool target_complete = false;
    // Live resources, so that the device can let go of their GL names when it goes first.
    std::set<IDirect3DTexture9*> textures;
    std::set<d3d9_buffer_t*> buffers;
    std::set<IDirect3DSurface9*> surfaces;
    std::set<d3d9_program_t*> programs;
    // The general program reads all state from uniforms; the specialised ones are built on first
    // use of their state (null when one did not build: the general program stands in).
    std::unique_ptr<IDirect3DDevice9::ff_program_t> general;
    std::unordered_map<platform::d3d9::ff_key_t, std::unique_ptr<IDirect3DDevice9::ff_program_t>,
                       platform::d3d9::ff_key_hash_t>
        specialised;
    const platform::d3d9::ff_key_t* last_key = nullptr;
    IDirect3DDevice9::ff_program_t* last_program = nullptr;
    bool use_general = false;
    // Last framebuffer attachment, to skip redundant binds.
    GLuint attached_colour = 0;
    GLuint attached_level = 0;

    // Binds draw_fbo with the surface as colour and, when the target fits, the depth buffer.
    bool bind_target(IDirect3DSurface9* surface, UINT& width, UINT& height);
    // The GL texture and level behind a surface; false for plain surfaces.
    bool surface_texture(IDirect3DSurface9* surface, GLuint& texture, GLint& level, UINT& width, UINT& height);
};
