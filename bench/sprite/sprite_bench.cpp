// The sprite player's per-frame update and the reader at the format's limits.
#include "base/path.h"
#include "bench/common/alloc_counter.h"
#include "bench/common/growth.h"
#include "bench/graphics/plain_gl.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "platform/d3d9/d3dx9math.h"
#include "platform/win32/file.h"
#include "sprite/sprite/sprite.h"
#include "sprite/sprite/sprite_services.h"
#include "sprite/sprite/sprite_stand_ins.h"
#include "tools/spritemake/sprite_format.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> file_of(const spritemake::description_t& d)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    spritemake::write_file(d, bytes, error);
    return bytes;
}

// 256 textures, 2,000 cells and animations that fill the 64 KiB command buffer.
std::vector<std::uint8_t> largest_file()
{
    spritemake::description_t d;
    d.magic = "SPX5";
    for (int i = 0; i < 256; ++i)
        d.textures.push_back({i % 5, "texture" + std::to_string(i) + ".png"});
    for (int i = 0; i < 2000; ++i)
        d.cells.push_back({i % 256, i / 4, (i % 16) * 16, 0, 16, 16, -8, -16});
    for (int i = 0; i < 100; ++i)
        d.animations.push_back({"ANIM_" + std::to_string(i), "s30 p0-120 a (hit) p121-299 m1,2,3"});
    return file_of(d);
}

void BM_ReadLargestFile(benchmark::State& state)
{
    halvex::sprite::install_stand_in_services();
    const std::vector<std::uint8_t> bytes = largest_file();
    for (auto _ : state) {
        auto* data = new SpriteData;
        const bool ok = SpriteData::Parse(bytes.data(), bytes.size(), "sprite\\big.spr", data, 1);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("the largest file did not load");
        data->ReleaseResources();
        SpriteData::Destroy(data);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_ReadLargestFile);

// 500 sprites playing looping walks with marks, moves and sounds, one frame at 60 Hz.
void BM_UpdateAll500(benchmark::State& state)
{
    halvex::sprite::install_stand_in_services();
    spritemake::description_t d;
    d.magic = "SPA5";
    d.textures.push_back({0, "walk.png"});
    for (int i = 0; i < 8; ++i)
        d.cells.push_back({0, i, i * 32, 0, 32, 32, -16, -32});
    d.animations.push_back({"WALK", "s50 p0-3 a (step) m8,0 p4-7 b (step) m8,0"});
    const std::vector<std::uint8_t> bytes = file_of(d);
    auto* data = new SpriteData;
    SpriteData::Parse(bytes.data(), bytes.size(), "sprite\\walk.spr", data, 1);
    data->reference_count = 0;
    std::vector<std::unique_ptr<ISprite>> sprites;
    for (int i = 0; i < 500; ++i) {
        auto sprite = std::make_unique<ISprite>();
        sprite->data = data;
        ++data->reference_count;
        sprite->SetAnimation(&data->animations[0], ISprite::flag_playing | ISprite::flag_loop, i * 0.001);
        sprites.push_back(std::move(sprite));
    }
    ISprite::UpdateAll(1.0 / 60.0);
    const bench::allocation_scope_t frames;
    for (auto _ : state)
        ISprite::UpdateAll(1.0 / 60.0);
    state.counters["allocs/frame"] = double(frames.count()) / double(state.iterations());
    sprites.clear();
}
BENCHMARK(BM_UpdateAll500);

// Sprites of four cells each, from two textures in turn, drawn into the 3-D scene of a
// headless 1280x720 device, one frame per iteration (the device's work included, as a frame
// would wait for it); 50, 200 and 800 sprites. Reports the heap allocations of a frame once
// warm: the draw should make none.
void BM_Draw3D(benchmark::State& state)
{
    halvex::sprite::reset_services();
    halvex::paths::set_program_folder(platform::wide_from_utf8(std::string(HALVEX_SOURCE_DIR) + "/data"));
    D3DApplication* app = D3DApplication::Create(nullptr, 1280, 720);
    if (!app) {
        state.SkipWithError("no headless device");
        return;
    }
    const D3DXVECTOR3 eye(0, 6, -14), at(0, 0, 4), up(0, 1, 0);
    SetCameraLookAt(&eye, &at, &up);
    D3D_SetPerspective(D3DX_PI / 4, 16.0f / 9.0f, 1.0f, 200.0f);
    spritemake::description_t d;
    d.magic = "SPX5";
    d.textures.push_back({0, "hero.png"});
    d.textures.push_back({2, "spark.png"});
    for (int frame = 0; frame < 4; ++frame)
        for (int cell = 0; cell < 4; ++cell)
            d.cells.push_back({cell % 2, frame, (frame % 4) * 32, 0, 32, 32, -16 + 8 * cell, -32});
    d.animations.push_back({"WALK", "s100 p0-3"});
    const std::vector<std::uint8_t> bytes = file_of(d);
    auto* data = new SpriteData;
    if (!SpriteData::Parse(bytes.data(), bytes.size(), "sprite\\bench.spr", data, 1)) {
        state.SkipWithError("the sprite did not load");
        data->ReleaseResources();
        SpriteData::Destroy(data);
        D3DApplication::Release();
        return;
    }
    data->reference_count = 0;
    std::vector<std::unique_ptr<ISprite>> sprites;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto sprite = std::make_unique<ISprite>();
        sprite->data = data;
        ++data->reference_count;
        sprite->scale[0] = sprite->scale[1] = sprite->scale[2] = 1.0f;
        sprite->colour = 0xFFFFFFFF;
        sprite->pixels_per_unit = 24.0f;
        sprite->position[0] = float(i % 20) - 10.0f;
        sprite->position[2] = float(i / 20) * 2.0f;
        sprite->SetAnimation(&data->animations[0], ISprite::flag_playing | ISprite::flag_loop, i * 0.01);
        sprites.push_back(std::move(sprite));
    }
    IDirect3DDevice9* device = app->device;
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Allocations are counted once the warm-up frames of run_frames are over.
    int frames = 0;
    std::uint64_t frame_allocations = 0, draw_allocations = 0;
    bench::run_frames(state, [&] {
        const bench::allocation_scope_t whole;
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        const bench::allocation_scope_t draws;
        for (auto& sprite : sprites)
            sprite->Draw3D(ISprite::pass_all_blends);
        const std::uint64_t drawn = draws.count();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        if (++frames > 5) {
            draw_allocations += drawn;
            frame_allocations += whole.count();
        }
    });
    static bench::growth_t growth;
    // Grows with the main thread's time, which the goal is about.
    growth.report(state, double(count), state.counters["cpu_main_ms"].value / 1e3);
    state.counters["allocs/frame"] = double(frame_allocations) / double(state.iterations());
    state.counters["Draw3D_allocs/frame"] = double(draw_allocations) / double(state.iterations());
    sprites.clear();
    D3DApplication::Release();
    halvex::paths::set_program_folder(L"");
}
BENCHMARK(BM_Draw3D)->Apply(bench::sweep<50>)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of the frame above: its cells as 3-D quads in one draw with one texture × colour
// program, through the same camera, on the device's context.
void BM_PlainGL_Draw3D(benchmark::State& state)
{
    D3DApplication* app = D3DApplication::Create(nullptr, 1280, 720);
    if (!app) {
        state.SkipWithError("no headless device");
        return;
    }
    {
        app->device->invalidate_gl_state();
        bench::on_device_context_t restore(app->device);
        D3DXMATRIX view, projection, view_projection;
        const D3DXVECTOR3 eye(0, 6, -14), at(0, 0, 4), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 16.0f / 9.0f, 1.0f, 200.0f);
        D3DXMatrixMultiply(&view_projection, &view, &projection);
        bench::plain_gl_t gl(1280, 720, true);
        gl.set_texture(128, 32, 0xC0FFFFFF);
        std::vector<bench::gl_vertex_t> vertices;
        const int count = int(state.range(0));
        bench::run_frames(state, [&] {
            vertices.clear();
            const float size = 32.0f / 24.0f;
            for (int i = 0; i < count; ++i)
                for (int cell = 0; cell < 4; ++cell) {
                    const float x = float(i % 20) - 10.0f + float(-16 + 8 * cell) / 24.0f, y = 0,
                                z = float(i / 20) * 2.0f;
                    const bench::gl_vertex_t a{x, y + size, z, 1, 0xFFFFFFFF, 0, 0},
                        b{x + size, y + size, z, 1, 0xFFFFFFFF, 0.25f, 0}, c{x + size, y, z, 1, 0xFFFFFFFF, 0.25f, 1},
                        e{x, y, z, 1, 0xFFFFFFFF, 0, 1};
                    vertices.insert(vertices.end(), {a, b, c, a, c, e});
                }
            gl.frame(vertices, &view_projection.m[0][0]);
        });
        static bench::growth_t growth;
        // Grows with the main thread's time, which the goal is about.
        growth.report(state, double(count), state.counters["cpu_main_ms"].value / 1e3);
    }
    D3DApplication::Release();
}
BENCHMARK(BM_PlainGL_Draw3D)->Apply(bench::sweep<50>)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
