#pragma once
// What the device last told OpenGL, so that a draw sends only what changed. Every GL call
// that changes a value kept here goes through it; after GL calls made elsewhere on the
// context, invalidate() makes the next use send everything again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <epoxy/gl.h>
#include <vector>

namespace platform::d3d9 {

class gl_state_t {
public:
    static constexpr int units = 16;
    static constexpr int samplers = 3;

    gl_state_t() { invalidate(); }
    void invalidate();

    void use_program(GLuint program);
    // A program that is about to be deleted: GL may hand its name out again.
    void forget_program(GLuint program);
    void bind_texture(int unit, GLuint texture);
    // Binds a texture on the active unit to change it (storage, pixels, mipmaps).
    void bind_texture_to_edit(GLuint texture);
    void forget_texture(GLuint texture);
    void bind_sampler(int unit, GLuint sampler);
    // Parameters of sampler object `index` (0..samplers-1) named `sampler`.
    void sampler_parameter(int index, GLuint sampler, GLenum name, GLint value);
    void sampler_border(int index, GLuint sampler, const float colour[4]);

    void enable(GLenum capability, bool on);
    void blend_func(GLenum src, GLenum dst, GLenum src_alpha, GLenum dst_alpha);
    void blend_equation(GLenum colour, GLenum alpha);
    void blend_colour(const float colour[4]);
    void depth_func(GLenum func);
    void depth_mask(bool write);
    void depth_range(float near, float far);
    void stencil_func(GLenum func, GLint ref, GLuint mask);
    void stencil_op(GLenum fail, GLenum zfail, GLenum pass);
    void stencil_mask(GLuint mask);
    void colour_mask(unsigned rgba); // bit 0 red .. bit 3 alpha
    void cull_face(GLenum face);
    void polygon_mode(GLenum mode);
    void viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void scissor(GLint x, GLint y, GLsizei width, GLsizei height);
    void clear_colour(const float colour[4]);
    void clear_depth(float depth);
    void clear_stencil(GLint stencil);

    // GL_FRAMEBUFFER binds both.
    void bind_framebuffer(GLenum target, GLuint framebuffer);
    void bind_vertex_array(GLuint vao);
    GLuint vertex_array() const { return vao_; }
    void bind_array_buffer(GLuint buffer);
    void forget_buffer(GLuint buffer);

private:
    static constexpr GLuint unknown = 0xFFFFFFFFu;
    enum cap_t { cap_blend, cap_depth, cap_stencil, cap_cull, cap_scissor, cap_clip0, cap_clip1, cap_count };
    struct sampler_t {
        GLint min, mag, wrap_s, wrap_t;
        float border[4];
    };

    GLuint program_;
    GLuint active_unit_;
    std::array<GLuint, units> textures_;
    std::array<GLuint, units> unit_samplers_;
    std::array<sampler_t, samplers> sampler_values_;
    std::array<std::int8_t, cap_count> caps_; // -1 unknown
    GLenum blend_[4], equation_[2], depth_func_, stencil_func_, stencil_op_[3], cull_, polygon_;
    float blend_colour_[4], clear_colour_[4], depth_range_[2], clear_depth_;
    GLint stencil_ref_, clear_stencil_;
    GLuint stencil_mask_, stencil_write_;
    int depth_mask_;
    unsigned colour_mask_;
    GLint viewport_[4], scissor_[4];
    GLuint draw_fbo_, read_fbo_, vao_, array_buffer_;
};

// Uniform values last sent to one program, by location, so that unchanged ones are not sent.
class uniform_cache_t {
public:
    // True (and kept) when `bytes` at `location` differ from what was last sent.
    bool changed(GLint location, const void* data, std::size_t bytes);

    void send_1i(GLint location, GLint v);
    void send_iv(GLint location, GLsizei count, const GLint* v);
    void send_4iv(GLint location, GLsizei count, const GLint* v);
    void send_1f(GLint location, float v);
    void send_2f(GLint location, float x, float y);
    void send_fv(GLint location, int components, GLsizei count, const float* v);
    void send_matrices(GLint location, GLsizei count, const float* m);

private:
    std::vector<std::vector<std::uint8_t>> slots_;
};

} // namespace platform::d3d9
