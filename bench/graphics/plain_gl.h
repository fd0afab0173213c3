#pragma once
// What the draw benchmarks share: plain GL beside the device on its context, a warm-up
// before the timed frames, and CPU per frame over all threads and the main thread.
#include "platform/d3d9/d3d9.h"
#include "platform/gl/reference_drawer.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace bench {

using gl_vertex_t = platform::gl::reference_vertex_t;
using plain_gl_t = platform::gl::reference_drawer_t;
using platform::gl::process_cpu_ms;
using platform::gl::thread_cpu_ms;

// Measures CPU over the timed loop; report() adds per-frame counters.
class cpu_meter_t {
public:
    cpu_meter_t() : process_(process_cpu_ms()), thread_(thread_cpu_ms()) {}
    void report(benchmark::State& state) const
    {
        const double frames = double(state.iterations());
        if (frames <= 0) return;
        state.counters["cpu_all_ms"] = (process_cpu_ms() - process_) / frames;
        state.counters["cpu_main_ms"] = (thread_cpu_ms() - thread_) / frames;
    }

private:
    double process_, thread_;
};

// Runs `frame` a few times untimed (shader builds, first allocations), then the timed loop,
// reporting CPU per frame.
template <class F> void run_frames(benchmark::State& state, F frame)
{
    for (int i = 0; i < 5; ++i)
        frame();
    cpu_meter_t meter;
    for (auto _ : state)
        frame();
    meter.report(state);
}

// Reads back one pixel of the device's back buffer: waits for the GPU (here the software
// rasteriser) to finish the frame.
inline void read_one_pixel(IDirect3DDevice9* device)
{
    static std::vector<std::uint32_t> pixel;
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    const RECT one{0, 0, 1, 1};
    UINT w = 0, h = 0;
    device->read_pixels(back, &one, pixel, w, h);
    back->Release();
    benchmark::DoNotOptimize(pixel.data());
}

// Plain GL on the device's context: the device sends its state again afterwards.
class on_device_context_t {
public:
    explicit on_device_context_t(IDirect3DDevice9* device) : device_(device) {}
    ~on_device_context_t() { device_->invalidate_gl_state(); }

private:
    IDirect3DDevice9* device_;
};

} // namespace bench
