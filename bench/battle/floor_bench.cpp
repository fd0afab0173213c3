// Dungeon floors: generation over 1000 floor states on the default and the large room record
// (mean and worst per floor; goal: a mean of at most 1 ms on the default record) beside
// copying one floor's tiles; route tracing on a junction-heavy record beside the build
// without it; find_path over a few hundred waypoints beside one copy of the link graph
// (goal: at most 3 times the copy); radar painting of floors up to 70 x 70 beside one fill of
// its texture; a frame of the full-floor grid with a moving and with a still camera; the
// environment load of floors up to 70 x 70, first and with its models cached; a frame of the
// floor's field beside plain GL drawing the same meshes from static buffers (goal: main-thread
// time at most 1.5 times plain GL on a 70 x 70 floor, growing at most linearly with the
// pieces). The floor build and
// the generation sweep their sizes: the build over a square of rooms (goal: 441 rooms within
// 25 times 25 rooms), the generation over a block grid whose tiles grow fourfold per step. The
// record-driven benchmarks run the record as it stands and sweep it: its block grid at one, four
// and sixteen times the area with up to as many times the rooms.
#include "base/log.h"
#include "base/path.h"
#include "battle/floor/environment.h"
#include "battle/floor/floor.h"
#include "bench/common/growth.h"
#include "bench/graphics/plain_gl.h"
#include "core/has_3d.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "graphics/field/field_set.h"
#include "graphics/model/model.h"
#include "graphics/texture/texture.h"
#include "platform/win32/file.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
using namespace halvex::stratum;
using clock_type = std::chrono::steady_clock;

void prepare_folder()
{
    static const bool done = [] {
        log_enabled = false;
        const std::filesystem::path folder = std::filesystem::path(BENCH_BINARY_DIR) / "floor_program";
        std::filesystem::create_directories(folder / "data");
        std::filesystem::copy_file(BENCH_ROOM_TABLE, folder / "data" / "btRoom.dat",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy(std::filesystem::path(BENCH_SOURCE_DIR) / "data" / "field", folder / "field",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        halvex::paths::set_program_folder(platform::wide_from_utf8(folder.string()));
        return true;
    }();
    (void)done;
}

xorshift128_state_t state_of(std::uint32_t seed)
{
    return {seed * 2654435761u + 1u, seed ^ 0x9e3779b9u, ~seed, seed + 12345u};
}

double seconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// Generates a sample record's map: at scale 0 the record's own generation; otherwise with its
// block grid `scale` times the area (each side times the square root) and from half its fewest
// to all its most rooms times `scale`, as an exact count would take thousands of tries on the
// larger grids. Keeps the record's room, block and tile sizes, so the floor stays like the
// sample's.
void generate_scaled(ROGUE::CRogueMap& map, std::uint32_t room_id, const xorshift128_state_t& state, int scale)
{
    if (scale == 0) return CreateRogueMap(map, room_id, state);
    xorshift128_engine_t local{state};
    const roominf_t* found = find_room_record(room_id, local);
    const roominf_t& r = found ? *found : default_room_record;
    const int side = int(std::lround(std::sqrt(double(scale))));
    global_xorshift_state = state;
    if (!map.SplitRect(std::max(1, std::min(r.rooms_lo, r.rooms_hi) * scale / 2),
                       std::max(r.rooms_lo, r.rooms_hi) * scale, r.width * side, r.height * side, r.room_min_w,
                       r.room_min_h, r.room_max_w, r.room_max_h) ||
        !map.SetPass() ||
        !map.SetTip(r.block_min_w, r.block_min_h, r.block_max_w, r.block_max_h, r.tile_room_min_w, r.tile_room_min_h))
        throw std::domain_error("rouge map error.");
}

map_builder_t scaled_builder(std::uint32_t room_id, const xorshift128_state_t& state, int scale)
{
    return [=](ROGUE::CRogueMap& map) { generate_scaled(map, room_id, state, scale); };
}

// 1000 floors of one record: mean and worst per floor, and one copy of a floor's tiles. Scale 0
// is the record as it stands; scales 1, 4 and 16 sweep its area (1000, 250 and 62 floors), the
// growth by the mean tiles of their floors.
void BM_GenerationOver1000States(benchmark::State& state)
{
    prepare_folder();
    static std::map<std::int64_t, bench::growth_t> growth;
    const auto room_id = static_cast<std::uint32_t>(state.range(0));
    const int scale = int(state.range(1));
    // Fewer floors of the larger records keep the run short; the figures are per floor.
    const std::uint32_t states = 1000u / std::uint32_t(std::max(1, scale));
    double total = 0, worst = 0, copy = 0, tiles = 0;
    std::size_t floors = 0, failed = 0;
    for (auto _ : state) {
        for (std::uint32_t seed = 0; seed < states; ++seed) {
            ROGUE::CRogueMap map;
            const auto start = clock_type::now();
            try {
                generate_scaled(map, room_id, state_of(seed), scale);
            } catch (const std::domain_error&) {
                ++failed;
            }
            const double t = seconds_since(start);
            total += t;
            worst = std::max(worst, t);
            ++floors;
            const auto copy_start = clock_type::now();
            std::vector<ROGUE::TileInfo> copied = map.tiles;
            benchmark::DoNotOptimize(copied.data());
            copy += seconds_since(copy_start);
            tiles += double(map.tiles.size());
        }
    }
    state.counters["mean_ms"] = total / double(floors) * 1e3;
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["tile_copy_ms"] = copy / double(floors) * 1e3;
    state.counters["tiles"] = tiles / double(floors);
    state.counters["failed"] = double(failed);
    if (scale > 0) growth[state.range(0)].report(state, tiles / double(floors), total / double(floors));
}
BENCHMARK(BM_GenerationOver1000States)
    ->Args({1, 0})
    ->Args({9, 0})
    ->ArgsProduct({{1, 9}, {1, 4, 16}})
    ->ArgNames({"room_id", "scale"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A square of side x side one-block rooms, each open to its neighbours, carved with blocks of
// 8 to 10 tiles: every room has entrances and routes to the rooms beside it.
map_builder_t room_square_builder(int side)
{
    return [side](ROGUE::CRogueMap& map) {
        map.width = map.height = side;
        map.blocks.assign(std::size_t(side) * std::size_t(side), ROGUE::BlockInfo{});
        map.block_rooms.clear();
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x) {
                ROGUE::BlockInfo& b = map.blocks[std::size_t(x + z * side)];
                b.kind = ROGUE::block_room;
                map.block_rooms.push_back({x, z, 1, 1});
                b.room = int(map.block_rooms.size());
                b.side[ROGUE::side_west] = x > 0 ? ROGUE::side_room : ROGUE::side_wall;
                b.side[ROGUE::side_east] = x + 1 < side ? ROGUE::side_room : ROGUE::side_wall;
                b.side[ROGUE::side_north] = z > 0 ? ROGUE::side_room : ROGUE::side_wall;
                b.side[ROGUE::side_south] = z + 1 < side ? ROGUE::side_room : ROGUE::side_wall;
            }
        if (!map.SetTip(8, 8, 10, 10, 3, 3)) throw std::domain_error("rouge map error.");
    };
}

// The floor build (rooms, entrances, routes, links; the map made by the builder included) of a
// square of rooms, by the number of rooms.
void BM_FloorBuildByRooms(benchmark::State& state)
{
    prepare_folder();
    static bench::growth_t growth;
    const int rooms = int(state.range(0));
    const int side = int(std::lround(std::sqrt(double(rooms))));
    const map_builder_t builder = room_square_builder(side);
    // The best build: the machine's noise only ever adds. Each build draws another layout of
    // the square: the program never builds one floor over and over, and a processor that sees
    // the same small floor every time learns its branches, which would flatter the small size.
    double best = 1e9;
    std::size_t routes = 0;
    std::uint32_t layout = 0;
    for (auto _ : state) {
        global_xorshift_state = state_of(7 + layout++ % 64);
        floor_slot_t slot;
        const auto start = clock_type::now();
        if (!slot.create(nullptr, nullptr, nullptr, builder)) {
            state.SkipWithError("the floor was not built");
            break;
        }
        best = std::min(best, seconds_since(start));
        routes = slot.floor->routes.size();
    }
    state.counters["build_ms"] = best * 1e3;
    state.counters["routes"] = double(routes);
    growth.report(state, double(side * side), best);
}
BENCHMARK(BM_FloorBuildByRooms)->Apply(bench::sweep<25>)->Arg(441)->Unit(benchmark::kMillisecond);

// Generation of 50 floors of a block grid of side x side blocks with a room per five blocks,
// by the tiles of the floors; the best of five passes over the 50 keeps the machine's noise out.
void BM_GenerationByTiles(benchmark::State& state)
{
    prepare_folder();
    static bench::growth_t growth;
    const int blocks = int(state.range(0));
    const int side = int(std::lround(std::sqrt(double(blocks))));
    const int rooms = side * side / 5;
    constexpr int floors = 50;
    double best = 1e9;
    std::size_t tiles = 0, failed = 0;
    for (auto _ : state) {
        double pass = 0;
        tiles = failed = 0;
        for (std::uint32_t seed = 0; seed < floors; ++seed) {
            ROGUE::CRogueMap map;
            global_xorshift_state = state_of(seed);
            const auto start = clock_type::now();
            const bool made = map.SplitRect(rooms, rooms, side, side, 1, 1, 2, 2) && map.SetPass() &&
                              map.SetTip(10, 10, 13, 13, 6, 6);
            pass += seconds_since(start);
            failed += !made;
            tiles += map.tiles.size();
        }
        best = std::min(best, pass);
    }
    state.counters["mean_ms"] = best / floors * 1e3;
    state.counters["failed"] = double(failed);
    growth.report(state, double(tiles) / floors, best / floors);
}
BENCHMARK(BM_GenerationByTiles)->Apply(bench::sweep<25>)->Iterations(5)->Unit(benchmark::kMillisecond);

// The floor build with its routes and links against generating the same map alone: on the
// junction-heavy record as it stands, and swept over the default record at one, four and
// sixteen times its area (the growth is the build's by the floor's tiles). Tracing lists every
// way through the passages without crossing itself, so its count grows exponentially with
// passage junctions: the junction-heavy record at four times its area already runs out of
// memory, and the sweep keeps to the sample's mix of rooms and passages.
void BM_RoutesOnAJunctionHeavyRecord(benchmark::State& state)
{
    prepare_folder();
    static bench::growth_t growth;
    const auto room_id = static_cast<std::uint32_t>(state.range(0));
    const int scale = int(state.range(1));
    double with_routes = 0, without = 0, tiles = 0;
    std::size_t floors = 0, routes = 0, most_routes = 0, failed = 0;
    for (auto _ : state) {
        for (std::uint32_t seed = 0; seed < 200; ++seed) {
            const xorshift128_state_t s = state_of(seed);
            auto start = clock_type::now();
            ROGUE::CRogueMap map;
            try {
                generate_scaled(map, room_id, s, scale);
            } catch (const std::domain_error&) {
                ++failed;
                continue;
            }
            without += seconds_since(start);
            floor_slot_t slot;
            start = clock_type::now();
            if (!slot.create(&s, nullptr, nullptr, scaled_builder(room_id, s, scale))) {
                ++failed;
                continue;
            }
            with_routes += seconds_since(start);
            routes += slot.floor->routes.size();
            most_routes = std::max(most_routes, slot.floor->routes.size());
            tiles += double(slot.floor->cell_count);
            ++floors;
        }
    }
    if (floors == 0) return state.SkipWithError("no floor was built");
    state.counters["build_ms"] = with_routes / double(floors) * 1e3;
    state.counters["generation_only_ms"] = without / double(floors) * 1e3;
    state.counters["routes_per_floor"] = double(routes) / double(floors);
    state.counters["most_routes"] = double(most_routes);
    state.counters["failed"] = double(failed);
    if (scale > 0) growth.report(state, tiles / double(floors), with_routes / double(floors));
}
BENCHMARK(BM_RoutesOnAJunctionHeavyRecord)
    ->Args({7, 0})
    ->ArgsProduct({{1}, {1, 4, 16}})
    ->ArgNames({"room_id", "scale"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Paths between consecutive waypoints (entrances and passage cells) against copying the graph,
// on the default record at growing areas; the growth is one path's by the floor's tiles.
void BM_FindPathOverWaypoints(benchmark::State& state)
{
    prepare_folder();
    static bench::growth_t growth;
    const int scale = int(state.range(0));
    floor_slot_t slot;
    const xorshift128_state_t s = state_of(3);
    if (!slot.create(&s, nullptr, nullptr, scaled_builder(1, s, scale)))
        return state.SkipWithError("the floor was not built");
    const floor_t& floor = *slot.floor;
    std::vector<grid_no> waypoints;
    for (const auto& cells : floor.room_entrances)
        waypoints.insert(waypoints.end(), cells.begin(), cells.end());
    for (const auto& [key, route] : floor.routes)
        waypoints.insert(waypoints.end(), route.cells.begin(), route.cells.end());
    // Spread over the whole floor: the first few hundred would stay in its first rooms.
    const std::size_t step = std::max<std::size_t>(1, waypoints.size() / 300);
    std::vector<grid_no> spread;
    for (std::size_t i = 0; i < waypoints.size() && spread.size() < 300; i += step)
        spread.push_back(waypoints[i]);
    waypoints.swap(spread);
    double planning = 0, copying = 0;
    std::size_t calls = 0, found = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i + 1 < waypoints.size(); ++i) {
            auto start = clock_type::now();
            const std::vector<grid_no> path = floor.find_path(waypoints[i], waypoints[waypoints.size() - 1 - i], {});
            planning += seconds_since(start);
            found += !path.empty();
            start = clock_type::now();
            link_graph_t copy = floor.links;
            benchmark::DoNotOptimize(&copy);
            copying += seconds_since(start);
            ++calls;
        }
    }
    state.counters["find_path_us"] = planning / double(calls) * 1e6;
    state.counters["graph_copy_us"] = copying / double(calls) * 1e6;
    state.counters["ratio"] = planning / copying;
    state.counters["found"] = double(found) / double(calls);
    state.counters["waypoints"] = double(waypoints.size());
    if (scale > 0) growth.report(state, double(floor.cell_count), planning / double(calls));
}
BENCHMARK(BM_FindPathOverWaypoints)->Arg(0)->Apply(bench::sweep<1>)->Iterations(1)->Unit(benchmark::kMillisecond);

// A headless device for the drawing benchmarks; skipped where none can be made.
struct device_scope {
    device_scope() : app(D3DApplication::Create(nullptr, 1280, 720)) {}
    ~device_scope()
    {
        if (app) D3DApplication::Release();
    }
    D3DApplication* app;
};

void BM_RadarPaintingAgainstOneFill(benchmark::State& state)
{
    prepare_folder();
    device_scope device;
    if (!device.app) return state.SkipWithError("no headless device");
    static bench::growth_t growth;
    const int side = int(state.range(0));
    floor_slot_t slot;
    slot.create(nullptr, nullptr, nullptr, fixed_map_builder(side, side - 1));
    ROGUE::CRogueMap& map = *slot.floor->map;
    double painting = 0, filling = 0;
    int rounds = 0;
    for (auto _ : state) {
        auto start = clock_type::now();
        map.CreateRadarMap(8, true);
        map.UpdateRadarMap();
        painting += seconds_since(start);
        start = clock_type::now();
        map.radar_texture->ColorFill(nullptr, 0xff4040ff);
        filling += seconds_since(start);
        ++rounds;
    }
    state.counters["paint_ms"] = painting / rounds * 1e3;
    state.counters["one_fill_ms"] = filling / rounds * 1e3;
    growth.report(state, double(map.tiles.size()), painting / rounds);
}
// Floors of 16, 33 and 66 tiles across: a fourfold area each step.
BENCHMARK(BM_RadarPaintingAgainstOneFill)->Arg(16)->Arg(33)->Arg(66)->Iterations(20)->Unit(benchmark::kMillisecond);

// The default record at growing areas; the growth is the moving camera's frame by the tiles.
void BM_FullGridFrameMovingAgainstStillCamera(benchmark::State& state)
{
    prepare_folder();
    device_scope device;
    if (!device.app) return state.SkipWithError("no headless device");
    static bench::growth_t growth;
    halvex::draw::container_t registry;
    floor_slot_t slot;
    const xorshift128_state_t s = state_of(4);
    if (!slot.create(&s, nullptr, &registry, scaled_builder(1, s, int(state.range(0)))))
        return state.SkipWithError("the floor was not built");
    auto grid = slot.floor->grid_line();
    halvex::core::current_camera_t& cam = halvex::core::current_camera();
    cam.viewport = {0, 0, 1280, 720, 0, 1};
    D3DXMATRIX view, projection;
    D3DXMatrixPerspectiveFovLH(&projection, 0.35f, 16.0f / 9.0f, 1.0f, 1000.0f);
    double moving = 0, still = 0;
    int frames = 0;
    IDirect3DDevice9* d = device.app->device;
    for (auto _ : state) {
        for (int moved = 1; moved >= 0; --moved) {
            const D3DXVECTOR3 eye(float(frames % 40), 80, -60), at(float(frames % 40), 0, 0), up(0, 1, 0);
            D3DXMatrixLookAtLH(&view, &eye, &at, &up);
            if (moved) {
                D3DXMatrixMultiply(&cam.view_projection, &view, &projection);
                ++cam.change_counter;
            }
            const auto start = clock_type::now();
            d->BeginScene();
            registry.draw_all({});
            d->EndScene();
            (moved ? moving : still) += seconds_since(start);
        }
        ++frames;
    }
    state.counters["moving_ms"] = moving / frames * 1e3;
    state.counters["still_ms"] = still / frames * 1e3;
    state.counters["segments"] = double(grid->points().size() / 2);
    if (state.range(0) > 0) growth.report(state, double(slot.floor->cell_count), moving / frames);
}
BENCHMARK(BM_FullGridFrameMovingAgainstStillCamera)
    ->Arg(0)
    ->Apply(bench::sweep<1>)
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

void BM_EnvironmentLoadByFloorSize(benchmark::State& state)
{
    prepare_folder();
    device_scope device;
    if (!device.app) return state.SkipWithError("no headless device");
    static bench::growth_t growth;
    const int side = int(state.range(0));
    floor_slot_t slot;
    const xorshift128_state_t s = state_of(6);
    slot.create(&s, nullptr, nullptr, fixed_map_builder(side, side - 1));
    double first = 0, cached = 0;
    std::size_t pieces = 0;
    for (auto _ : state) {
        for (int round = 0; round < 2; ++round) {
            field_container_t field;
            const auto start = clock_type::now();
            floor_env_load(*slot.floor, field, &s, 1, "field\\cave");
            (round == 0 ? first : cached) += seconds_since(start);
            pieces = field.maps.size();
        }
    }
    state.counters["first_ms"] = first * 1e3;
    state.counters["cached_ms"] = cached * 1e3;
    state.counters["pieces"] = double(pieces);
    // The first load of the smallest floor also loads the models: the cached loads compare.
    growth.report(state, double(slot.floor->cell_count), cached);
}
// Floors of 16, 33 and 66 tiles across (the last one 70 x 70 with its border).
BENCHMARK(BM_EnvironmentLoadByFloorSize)->Arg(16)->Arg(33)->Arg(66)->Iterations(1)->Unit(benchmark::kMillisecond);

// The meshes of the field's pieces as plain GL draws them: placed in the world once, one run
// of indexed triangles per material, the material's colour on every vertex.
struct plain_field_t {
    std::vector<bench::gl_vertex_t> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<std::pair<int, int>> runs;
};
plain_field_t plain_field_geometry(const std::vector<std::shared_ptr<CFieldMap>>& pieces)
{
    struct run_t {
        std::vector<bench::gl_vertex_t> vertices;
        std::vector<std::uint32_t> indices;
    };
    std::map<std::string, run_t> by_material;
    for (const auto& piece : pieces) {
        if (!piece || !piece->model || !piece->model->object) continue;
        platform::d3dx::for_each_mesh_container(piece->model->object->root, [&](D3DXFRAME& f, D3DXMESHCONTAINER& m) {
            const auto& c = m.mat.diffuse;
            const auto channel = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
            const std::uint32_t colour = channel(c[3]) << 24 | channel(c[0]) << 16 | channel(c[1]) << 8 | channel(c[2]);
            run_t& run = by_material[m.mat.name];
            const auto base = std::uint32_t(run.vertices.size());
            for (const auto& position : m.positions) {
                const auto p = platform::d3dx::transform_coord(position, f.combined);
                run.vertices.push_back({p.x, p.y, p.z, 1, colour, 0, 0});
            }
            for (std::uint32_t i : m.indices)
                run.indices.push_back(base + i);
        });
    }
    plain_field_t out;
    for (const auto& [name, run] : by_material) {
        const auto base = std::uint32_t(out.vertices.size());
        out.runs.push_back({int(out.indices.size()), int(run.indices.size())});
        out.vertices.insert(out.vertices.end(), run.vertices.begin(), run.vertices.end());
        for (std::uint32_t i : run.indices)
            out.indices.push_back(base + i);
    }
    return out;
}

void BM_FieldFrameAgainstPlainGL(benchmark::State& state)
{
    prepare_folder();
    device_scope device;
    if (!device.app) return state.SkipWithError("no headless device");
    static bench::growth_t growth;
    const int side = int(state.range(0));
    floor_slot_t slot;
    const xorshift128_state_t s = state_of(6);
    slot.create(&s, nullptr, nullptr, fixed_map_builder(side, side - 1));
    field_container_t work;
    floor_env_load(*slot.floor, work, &s, 1, "field\\cave");
    halvex::graphic::field_set_t field;
    field.settings = work.settings;
    field.maps = std::move(work.maps);
    const double pieces = double(field.maps.size());

    IDirect3DDevice9* d = device.app->device;
    const D3DVIEWPORT9 viewport{0, 0, 1280, 720, 0, 1};
    const auto ours = [&] {
        d->SetViewport(&viewport);
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d->BeginScene();
        field.render({});
        d->EndScene();
        bench::read_one_pixel(d);
    };
    for (int i = 0; i < 3; ++i)
        ours(); // the first frame gathers the field and sets up the camera

    const plain_field_t geometry = plain_field_geometry(field.maps);
    D3DXMATRIX view_projection = scene_camera.view * scene_camera.projection;
    d->invalidate_gl_state();
    bench::plain_gl_t plain(1280, 720, true);
    plain.set_static(geometry.vertices, geometry.indices);
    const auto baseline = [&] {
        plain.frame_static(geometry.runs, &view_projection.m[0][0]);
        d->invalidate_gl_state();
    };
    for (int i = 0; i < 3; ++i)
        baseline();

    double ours_ms = 0, plain_ms = 0;
    int frames = 0;
    for (auto _ : state) {
        double start = bench::thread_cpu_ms();
        ours();
        ours_ms += bench::thread_cpu_ms() - start;
        start = bench::thread_cpu_ms();
        baseline();
        plain_ms += bench::thread_cpu_ms() - start;
        ++frames;
    }
    state.counters["pieces"] = pieces;
    state.counters["main_ms"] = ours_ms / frames;
    state.counters["plain_main_ms"] = plain_ms / frames;
    state.counters["vs_plain"] = ours_ms / std::max(plain_ms, 1e-9);
    growth.report(state, pieces, ours_ms / frames / 1e3);
}
// Floors of 16, 33 and 66 tiles across (the last one 70 x 70 with its border): about four
// times the pieces each step.
BENCHMARK(BM_FieldFrameAgainstPlainGL)->Arg(16)->Arg(33)->Arg(66)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
