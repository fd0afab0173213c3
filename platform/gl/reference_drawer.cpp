#include "platform/gl/reference_drawer.h"

#include <cstdint>
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <time.h>

namespace platform::gl {

double process_cpu_ms()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

double thread_cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

namespace {

GLuint compile(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}
GLuint link(const char* vertex, const char* fragment)
{
    GLuint program = glCreateProgram();
    GLuint vs = compile(GL_VERTEX_SHADER, vertex), fs = compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

} // namespace

reference_drawer_t::reference_drawer_t(int width, int height, bool three_d)
    : width_(width), height_(height), three_d_(three_d)
{
    const char* vertex_2d = R"(#version 330 core
layout(location = 0) in vec4 a_position;
layout(location = 2) in vec4 a_colour;
layout(location = 4) in vec2 a_uv;
uniform vec2 u_size;
out vec4 v_colour;
out vec2 v_uv;
void main() {
    vec2 ndc = (a_position.xy + 0.5) / u_size * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, a_position.z * 2.0 - 1.0, 1.0);
    v_colour = a_colour;
    v_uv = a_uv;
}
)";
    const char* vertex_3d = R"(#version 330 core
layout(location = 0) in vec4 a_position;
layout(location = 2) in vec4 a_colour;
layout(location = 4) in vec2 a_uv;
uniform mat4 u_matrix;
out vec4 v_colour;
out vec2 v_uv;
void main() {
    vec4 clip = u_matrix * vec4(a_position.xyz, 1.0);
    gl_Position = vec4(clip.x, -clip.y, clip.z * 2.0 - clip.w, clip.w);
    v_colour = a_colour;
    v_uv = a_uv;
}
)";
    const char* fragment = R"(#version 330 core
in vec4 v_colour;
in vec2 v_uv;
uniform sampler2D u_texture;
out vec4 o_colour;
void main() { o_colour = texture(u_texture, v_uv) * v_colour; }
)";
    program_ = link(three_d ? vertex_3d : vertex_2d, fragment);
    size_at_ = glGetUniformLocation(program_, "u_size");
    matrix_at_ = glGetUniformLocation(program_, "u_matrix");
    glGenTextures(1, &target_);
    glBindTexture(GL_TEXTURE_2D, target_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(reference_vertex_t);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(16));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(20));
    glBindVertexArray(0);
}
reference_drawer_t::~reference_drawer_t()
{
    glDeleteProgram(program_);
    glDeleteTextures(1, &target_);
    glDeleteTextures(1, &texture_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
}

void reference_drawer_t::set_texture(int width, int height, std::uint32_t argb)
{
    std::vector<std::uint32_t> pixels(std::size_t(width) * height, argb);
    if (!texture_) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
}

void reference_drawer_t::begin_frame(const float* matrix)
{
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | (three_d_ ? GL_DEPTH_BUFFER_BIT : 0));
    if (three_d_) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    if (three_d_)
        glUniformMatrix4fv(matrix_at_, 1, GL_FALSE, matrix);
    else
        glUniform2f(size_at_, float(width_), float(height_));
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
}

void reference_drawer_t::end_frame()
{
    glBindVertexArray(0);
    std::uint32_t pixel = 0;
    glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
}

void reference_drawer_t::frame(const std::vector<reference_vertex_t>& vertices, const float* matrix)
{
    begin_frame(matrix);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(reference_vertex_t)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
    end_frame();
}

void reference_drawer_t::set_static(const std::vector<reference_vertex_t>& vertices,
                                    const std::vector<std::uint32_t>& indices)
{
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(reference_vertex_t)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(vao_);
    if (!ibo_) glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
}

void reference_drawer_t::frame_static(const std::vector<std::pair<int, int>>& runs, const float* matrix)
{
    begin_frame(matrix);
    for (const auto& [first, count] : runs)
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(std::uintptr_t(first) * sizeof(std::uint32_t)));
    end_frame();
}

} // namespace platform::gl
