// The radar's vertex rebuild beside a plain loop filling the same array, both timed in the
// same rounds (the fastest round of each counts):
// - 200 markers of the unit and floor-object classes, a tenth of them of the class that pings
//   every second, so that about 20 rings are alive; a frame is one rebuild after 1/60 s.
//   The plain loop writes the same number of quads from positions worked out beforehand.
//   Reported: microseconds per frame each side, their ratio, quads per frame and allocations
//   per frame once warm (goal 0: the lists are cleared, not freed).
#include "base/object.h"
#include "battle/floor/geometry.h"
#include "bench/common/alloc_counter.h"
#include "bench/common/growth.h"
#include "core/core.h"
#include "interface/actor/actor.h"
#include "interface/implement.h"
#include "interface/radar/radar.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {
namespace iface = halvex::Interface;
using bench::seconds_since;
using clock_type = std::chrono::steady_clock;

constexpr int marker_count = 200;
constexpr int frames = 600;
constexpr float cell = 8.0f;

// An actor of a plain sprite kind with a shown marker of the class at the cell.
iface::actor_ptr make_marked(iface::implement_t& implement, std::int32_t unit_id, std::int32_t display_class, int col,
                             int row)
{
    static const iface::actorinf_t plain_kind{.key = 1, .puppet_kind = 'S'};
    iface::unit_actor_init_t init;
    init.unit_id = unit_id;
    iface::actor_setup_t setup;
    setup.implement = &implement;
    setup.record = &plain_kind;
    auto actor = halvex::make_pre_shared<iface::actor_t>(init, setup);
    actor->marker.display_class = display_class;
    actor->marker.shown = true;
    const D3DXVECTOR3 w = halvex::stratum::point_world({float(col), float(row)}, 0.0f);
    actor->set_position({w.x, w.y, w.z});
    return actor;
}

// Every tenth marker pings each second; the rest are spread over the other drawn classes that
// never ping.
std::int32_t class_of(int i)
{
    if (i % 10 == 0) return 8;
    const std::int32_t c = 2 + i % 11;
    return c == 8 ? 9 : c;
}

// What the plain loop needs of a quad.
struct plain_quad_t {
    float cx, cy, half;
    std::uint32_t colour;
};

void fill_plain(const std::vector<plain_quad_t>& quads, std::vector<iface::radar_vertex_t>& vertices,
                std::vector<std::uint16_t>& indices)
{
    vertices.clear();
    indices.clear();
    for (const plain_quad_t& q : quads) {
        const auto b = std::uint16_t(vertices.size());
        vertices.push_back({q.cx - q.half, q.cy - q.half, 0, 1, q.colour, 0.5f, 0});
        vertices.push_back({q.cx + q.half, q.cy - q.half, 0, 1, q.colour, 1, 0});
        vertices.push_back({q.cx - q.half, q.cy + q.half, 0, 1, q.colour, 0.5f, 0.5f});
        vertices.push_back({q.cx + q.half, q.cy + q.half, 0, 1, q.colour, 1, 0.5f});
        for (int i : {0, 1, 3, 0, 2, 3})
            indices.push_back(std::uint16_t(b + i));
    }
}

void BM_RadarRebuildBesidePlainLoop(benchmark::State& state)
{
    halvex::stratum::set_dimensions(64, 64);
    halvex::core::core_t core;
    const auto implement = halvex::make_pre_shared<iface::implement_t>(core, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < marker_count; ++i) {
        const std::int32_t id = 0x1000 + i * 7;
        implement->actors[id] = make_marked(*implement, id, class_of(i), (i * 13) % 64, (i * 29) % 64);
        ++implement->created_count;
    }
    iface::radar_t radar(implement.get());
    halvex::advancer::input_gate_t gate;
    gate.dt = 1.0 / 60.0;
    // Warm: the tracked list, the pings and the lists' capacity.
    for (int k = 0; k < 120; ++k) {
        radar.advance(gate);
        radar.rebuild(100.0f, 50.0f, cell);
    }
    std::vector<plain_quad_t> quads;
    for (std::size_t i = 0; i + 3 < radar.vertices().size(); i += 4) {
        const iface::radar_vertex_t& a = radar.vertices()[i];
        const iface::radar_vertex_t& d = radar.vertices()[i + 3];
        quads.push_back({(a.x + d.x) * 0.5f, (a.y + d.y) * 0.5f, (d.x - a.x) * 0.5f, a.diffuse});
    }
    std::vector<iface::radar_vertex_t> vertices;
    std::vector<std::uint16_t> indices;
    fill_plain(quads, vertices, indices);
    double rebuild = 1e9, plain = 1e9;
    std::uint64_t allocations = 0;
    std::size_t quads_drawn = 0;
    for (auto _ : state) {
        const bench::allocation_scope_t counted;
        auto start = clock_type::now();
        for (int k = 0; k < frames; ++k) {
            radar.advance(gate);
            radar.rebuild(100.0f, 50.0f, cell);
        }
        rebuild = std::min(rebuild, seconds_since(start) / frames);
        allocations = std::max(allocations, counted.count());
        quads_drawn = radar.vertices().size() / 4;
        start = clock_type::now();
        for (int k = 0; k < frames; ++k) {
            fill_plain(quads, vertices, indices);
            benchmark::DoNotOptimize(vertices.data());
        }
        plain = std::min(plain, seconds_since(start) / frames);
    }
    state.counters["rebuild_us"] = rebuild * 1e6;
    state.counters["plain_us"] = plain * 1e6;
    state.counters["ratio"] = rebuild / plain;
    state.counters["quads_per_frame"] = double(quads_drawn);
    state.counters["allocations_per_frame"] = double(allocations) / frames;
    halvex::stratum::set_dimensions(0, 0);
}
BENCHMARK(BM_RadarRebuildBesidePlainLoop)->Unit(benchmark::kMillisecond);

} // namespace
