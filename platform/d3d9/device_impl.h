#pragma once
// The OpenGL objects behind a device, shared by the device and its resources.
#include "platform/d3d9/d3d9.h"
#include "platform/gl/context.h"

#include <epoxy/gl.h>
#include <set>
#include <string>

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
    // Live resources, so that the device can let go of their GL names when it goes first.
    std::set<IDirect3DTexture9*> textures;
    std::set<d3d9_buffer_t*> buffers;
    std::set<IDirect3DSurface9*> surfaces;
    std::set<d3d9_program_t*> programs;
    // Uniform locations by name, looked up once.
    struct uniforms_t;
    std::unique_ptr<uniforms_t> u;
    void find_uniforms();
    impl_t();
    ~impl_t();
    // Last framebuffer attachment, to skip redundant binds.
    GLuint attached_colour = 0;
    GLuint attached_level = 0;

    // Binds draw_fbo with the surface as colour and, when the target fits, the depth buffer.
    bool bind_target(IDirect3DSurface9* surface, UINT& width, UINT& height);
    // The GL texture and level behind a surface; false for plain surfaces.
    bool surface_texture(IDirect3DSurface9* surface, GLuint& texture, GLint& level, UINT& width, UINT& height);
};
