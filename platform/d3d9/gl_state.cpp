#include "platform/d3d9/gl_state.h"

#include <cstring>

namespace platform::d3d9 {

namespace {

// Copies `n` values into `kept` and answers true when they differ from what it held.
template <class T> bool update(T* kept, const T* values, int n)
{
    if (std::memcmp(kept, values, sizeof(T) * std::size_t(n)) == 0) return false;
    std::memcpy(kept, values, sizeof(T) * std::size_t(n));
    return true;
}

} // namespace

void gl_state_t::invalidate()
{
    program_ = active_unit_ = unknown;
    textures_.fill(unknown);
    unit_samplers_.fill(unknown);
    for (auto& s : sampler_values_) {
        s.min = s.mag = s.wrap_s = s.wrap_t = -1;
        std::memset(s.border, 0xFF, sizeof s.border); // NaN: equal to no colour
    }
    caps_.fill(-1);
    for (GLenum* e : {&blend_[0], &blend_[1], &blend_[2], &blend_[3], &equation_[0], &equation_[1], &depth_func_,
                      &stencil_func_, &stencil_op_[0], &stencil_op_[1], &stencil_op_[2], &cull_, &polygon_})
        *e = unknown;
    std::memset(blend_colour_, 0xFF, sizeof blend_colour_);
    std::memset(clear_colour_, 0xFF, sizeof clear_colour_);
    std::memset(depth_range_, 0xFF, sizeof depth_range_);
    std::memset(&clear_depth_, 0xFF, sizeof clear_depth_);
    stencil_ref_ = clear_stencil_ = -1;
    stencil_mask_ = stencil_write_ = unknown;
    depth_mask_ = -1;
    colour_mask_ = unknown;
    std::memset(viewport_, 0xFF, sizeof viewport_);
    std::memset(scissor_, 0xFF, sizeof scissor_);
    draw_fbo_ = read_fbo_ = vao_ = array_buffer_ = unknown;
}

void gl_state_t::use_program(GLuint program)
{
    if (program_ == program) return;
    program_ = program;
    glUseProgram(program);
}

void gl_state_t::forget_program(GLuint program)
{
    if (program_ == program) program_ = unknown;
}

void gl_state_t::bind_texture(int unit, GLuint texture)
{
    if (textures_[unit] == texture) return;
    if (active_unit_ != GLuint(unit)) {
        active_unit_ = GLuint(unit);
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    }
    textures_[unit] = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void gl_state_t::bind_texture_to_edit(GLuint texture)
{
    if (active_unit_ == unknown || active_unit_ >= GLuint(units)) {
        active_unit_ = 0;
        glActiveTexture(GL_TEXTURE0);
    }
    textures_[active_unit_] = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void gl_state_t::forget_texture(GLuint texture)
{
    for (auto& t : textures_)
        if (t == texture) t = unknown;
}

void gl_state_t::bind_sampler(int unit, GLuint sampler)
{
    if (unit_samplers_[unit] == sampler) return;
    unit_samplers_[unit] = sampler;
    glBindSampler(GLuint(unit), sampler);
}

void gl_state_t::sampler_parameter(int index, GLuint sampler, GLenum name, GLint value)
{
    sampler_t& s = sampler_values_[index];
    GLint* kept = name == GL_TEXTURE_MIN_FILTER   ? &s.min
                  : name == GL_TEXTURE_MAG_FILTER ? &s.mag
                  : name == GL_TEXTURE_WRAP_S     ? &s.wrap_s
                                                  : &s.wrap_t;
    if (*kept == value) return;
    *kept = value;
    glSamplerParameteri(sampler, name, value);
}

void gl_state_t::sampler_border(int index, GLuint sampler, const float colour[4])
{
    if (update(sampler_values_[index].border, colour, 4))
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, colour);
}

void gl_state_t::enable(GLenum capability, bool on)
{
    int cap = cap_blend;
    switch (capability) {
    case GL_BLEND: cap = cap_blend; break;
    case GL_DEPTH_TEST: cap = cap_depth; break;
    case GL_STENCIL_TEST: cap = cap_stencil; break;
    case GL_CULL_FACE: cap = cap_cull; break;
    case GL_SCISSOR_TEST: cap = cap_scissor; break;
    case GL_CLIP_DISTANCE0: cap = cap_clip0; break;
    case GL_CLIP_DISTANCE1: cap = cap_clip1; break;
    default:
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
        return;
    }
    if (caps_[cap] == (on ? 1 : 0)) return;
    caps_[cap] = on ? 1 : 0;
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

void gl_state_t::blend_func(GLenum src, GLenum dst, GLenum src_alpha, GLenum dst_alpha)
{
    const GLenum v[4] = {src, dst, src_alpha, dst_alpha};
    if (update(blend_, v, 4)) glBlendFuncSeparate(src, dst, src_alpha, dst_alpha);
}

void gl_state_t::blend_equation(GLenum colour, GLenum alpha)
{
    const GLenum v[2] = {colour, alpha};
    if (update(equation_, v, 2)) glBlendEquationSeparate(colour, alpha);
}

void gl_state_t::blend_colour(const float colour[4])
{
    if (update(blend_colour_, colour, 4)) glBlendColor(colour[0], colour[1], colour[2], colour[3]);
}

void gl_state_t::depth_func(GLenum func)
{
    if (update(&depth_func_, &func, 1)) glDepthFunc(func);
}

void gl_state_t::depth_mask(bool write)
{
    if (depth_mask_ == (write ? 1 : 0)) return;
    depth_mask_ = write ? 1 : 0;
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void gl_state_t::depth_range(float near, float far)
{
    const float v[2] = {near, far};
    if (update(depth_range_, v, 2)) glDepthRange(near, far);
}

void gl_state_t::stencil_func(GLenum func, GLint ref, GLuint mask)
{
    if (stencil_func_ == func && stencil_ref_ == ref && stencil_mask_ == mask) return;
    stencil_func_ = func;
    stencil_ref_ = ref;
    stencil_mask_ = mask;
    glStencilFunc(func, ref, mask);
}

void gl_state_t::stencil_op(GLenum fail, GLenum zfail, GLenum pass)
{
    const GLenum v[3] = {fail, zfail, pass};
    if (update(stencil_op_, v, 3)) glStencilOp(fail, zfail, pass);
}

void gl_state_t::stencil_mask(GLuint mask)
{
    if (update(&stencil_write_, &mask, 1)) glStencilMask(mask);
}

void gl_state_t::colour_mask(unsigned rgba)
{
    if (colour_mask_ == rgba) return;
    colour_mask_ = rgba;
    glColorMask(rgba & 1 ? GL_TRUE : GL_FALSE, rgba & 2 ? GL_TRUE : GL_FALSE, rgba & 4 ? GL_TRUE : GL_FALSE,
                rgba & 8 ? GL_TRUE : GL_FALSE);
}

void gl_state_t::cull_face(GLenum face)
{
    if (update(&cull_, &face, 1)) glCullFace(face);
}

void gl_state_t::polygon_mode(GLenum mode)
{
    if (update(&polygon_, &mode, 1)) glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void gl_state_t::viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    const GLint v[4] = {x, y, width, height};
    if (update(viewport_, v, 4)) glViewport(x, y, width, height);
}

void gl_state_t::scissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    const GLint v[4] = {x, y, width, height};
    if (update(scissor_, v, 4)) glScissor(x, y, width, height);
}

void gl_state_t::clear_colour(const float colour[4])
{
    if (update(clear_colour_, colour, 4)) glClearColor(colour[0], colour[1], colour[2], colour[3]);
}

void gl_state_t::clear_depth(float depth)
{
    if (update(&clear_depth_, &depth, 1)) glClearDepth(depth);
}

void gl_state_t::clear_stencil(GLint stencil)
{
    if (update(&clear_stencil_, &stencil, 1)) glClearStencil(stencil);
}

void gl_state_t::bind_framebuffer(GLenum target, GLuint framebuffer)
{
    if (target == GL_FRAMEBUFFER) {
        if (draw_fbo_ == framebuffer && read_fbo_ == framebuffer) return;
        draw_fbo_ = read_fbo_ = framebuffer;
    } else {
        GLuint& kept = target == GL_READ_FRAMEBUFFER ? read_fbo_ : draw_fbo_;
        if (kept == framebuffer) return;
        kept = framebuffer;
    }
    glBindFramebuffer(target, framebuffer);
}

void gl_state_t::bind_vertex_array(GLuint vao)
{
    if (update(&vao_, &vao, 1)) glBindVertexArray(vao);
}

void gl_state_t::bind_array_buffer(GLuint buffer)
{
    if (update(&array_buffer_, &buffer, 1)) glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void gl_state_t::forget_buffer(GLuint buffer)
{
    if (array_buffer_ == buffer) array_buffer_ = unknown;
}

bool uniform_cache_t::changed(GLint location, const void* data, std::size_t bytes)
{
    if (location < 0) return false;
    // Locations are small numbers in practice; a large one is sent without a copy kept.
    if (location >= 4096) return true;
    if (std::size_t(location) >= slots_.size()) slots_.resize(std::size_t(location) + 1);
    auto& kept = slots_[std::size_t(location)];
    if (kept.size() == bytes && std::memcmp(kept.data(), data, bytes) == 0) return false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    kept.assign(p, p + bytes);
    return true;
}

void uniform_cache_t::send_1i(GLint location, GLint v)
{
    if (changed(location, &v, sizeof v)) glUniform1i(location, v);
}

void uniform_cache_t::send_iv(GLint location, GLsizei count, const GLint* v)
{
    if (changed(location, v, sizeof(GLint) * std::size_t(count))) glUniform1iv(location, count, v);
}

void uniform_cache_t::send_4iv(GLint location, GLsizei count, const GLint* v)
{
    if (changed(location, v, sizeof(GLint) * 4 * std::size_t(count))) glUniform4iv(location, count, v);
}

void uniform_cache_t::send_1f(GLint location, float v)
{
    if (changed(location, &v, sizeof v)) glUniform1f(location, v);
}

void uniform_cache_t::send_2f(GLint location, float x, float y)
{
    const float v[2] = {x, y};
    if (changed(location, v, sizeof v)) glUniform2f(location, x, y);
}

void uniform_cache_t::send_fv(GLint location, int components, GLsizei count, const float* v)
{
    if (!changed(location, v, sizeof(float) * std::size_t(components) * std::size_t(count))) return;
    switch (components) {
    case 1: glUniform1fv(location, count, v); break;
    case 2: glUniform2fv(location, count, v); break;
    case 3: glUniform3fv(location, count, v); break;
    default: glUniform4fv(location, count, v); break;
    }
}

void uniform_cache_t::send_matrices(GLint location, GLsizei count, const float* m)
{
    if (changed(location, m, sizeof(float) * 16 * std::size_t(count))) glUniformMatrix4fv(location, count, GL_FALSE, m);
}

} // namespace platform::d3d9
