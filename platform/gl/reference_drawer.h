#pragma once
// Plain OpenGL drawing of textured, coloured triangles in the fewest calls (one texture ×
// colour program, one upload, one draw a frame) into a target of its own on the current
// context: the floor the device's benchmarks are measured against. Also the CPU clocks they
// report: the whole process (the software rasteriser works on its own threads) and the
// calling thread.
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::gl {

double process_cpu_ms();
double thread_cpu_ms();

// Positions are screen pixels (x, y, z, rhw) or, with a matrix, 3-D points (x, y, z, 1).
struct reference_vertex_t {
    float x, y, z, w;
    std::uint32_t colour; // 0xAARRGGBB, as Direct3D's
    float u, v;
};

class reference_drawer_t {
public:
    // `three_d`: positions go through a row-vector matrix, with a depth test.
    reference_drawer_t(int width, int height, bool three_d);
    ~reference_drawer_t();
    reference_drawer_t(const reference_drawer_t&) = delete;
    reference_drawer_t& operator=(const reference_drawer_t&) = delete;

    // A texture of one ARGB colour, sampled by nearest texel as the device's default sampler does.
    void set_texture(int width, int height, std::uint32_t argb);
    // One frame: clear, upload, one draw with alpha blending, and one pixel read to finish it.
    void frame(const std::vector<reference_vertex_t>& vertices, const float* matrix = nullptr);
    // Indexed triangles that stay: uploaded once here, then drawn by frame_static without an
    // upload.
    void set_static(const std::vector<reference_vertex_t>& vertices, const std::vector<std::uint32_t>& indices);
    // One frame of the static triangles: clear, one draw per run of (first index, index
    // count), and one pixel read to finish it.
    void frame_static(const std::vector<std::pair<int, int>>& runs, const float* matrix = nullptr);

private:
    void begin_frame(const float* matrix);
    void end_frame();

    int width_, height_;
    bool three_d_;
    unsigned program_ = 0, target_ = 0, texture_ = 0, depth_ = 0, fbo_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    int size_at_ = -1, matrix_at_ = -1;
};

} // namespace platform::gl
