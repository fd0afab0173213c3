// Per-frame time of the headless device: 10,000 textured screen quads in batches, and 2,000
// text draws, each ending with a read of one pixel so the frame's work is finished. Beside
// each, plain GL doing the same work in one draw on the same context (the PlainGL cases);
// cpu_all_ms counts the rasteriser's threads too, cpu_main_ms the calling thread only.
#include "bench/graphics/plain_gl.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "graphics/texture/texture.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

struct vertex_t {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

D3DApplication* start()
{
    D3DApplication* app = d3d_application();
    if (!app) app = D3DApplication::Create(nullptr, 1280, 720);
    return app;
}

void BM_TexturedQuads10000(benchmark::State& state)
{
    D3DApplication* app = start();
    if (!app) {
        state.SkipWithError("no headless device");
        return;
    }
    IDirect3DDevice9* d = app->device;
    D3DTexture* texture = nullptr;
    D3D_CreateTexture(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    texture->ColorFill(nullptr, 0x80FFFFFF);
    const int batch = int(state.range(0));
    std::vector<vertex_t> vertices;
    vertices.reserve(std::size_t(batch) * 6);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetTexture(0, texture->texture);
    d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    bench::run_frames(state, [&] {
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        for (int q = 0; q < 10000; q += batch) {
            vertices.clear();
            for (int i = q; i < q + batch && i < 10000; ++i) {
                const float x = float((i * 37) % 1240), y = float((i * 53) % 690);
                const vertex_t a{x, y, 0, 1, 0xFFFFFFFF, 0, 0}, b{x + 32, y, 0, 1, 0xFFFFFFFF, 1, 0},
                    c{x + 32, y + 32, 0, 1, 0xFFFFFFFF, 1, 1}, e{x, y + 32, 0, 1, 0xFFFFFFFF, 0, 1};
                vertices.insert(vertices.end(), {a, b, c, a, c, e});
            }
            d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(vertices.size() / 3), vertices.data(), sizeof(vertex_t));
        }
        bench::read_one_pixel(d);
    });
    d->SetTexture(0, nullptr);
    texture->Release();
    state.counters["quads/frame"] = 10000;
}
BENCHMARK(BM_TexturedQuads10000)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// `count` screen quads of w × h pixels in a spread-out pattern, as plain GL vertices in `v`.
void screen_quads(std::vector<bench::gl_vertex_t>& v, int count, float w, float h, int step_x, int step_y)
{
    v.clear();
    for (int i = 0; i < count; ++i) {
        const float x = float((i * step_x) % 1240), y = float((i * step_y) % 690);
        const bench::gl_vertex_t a{x, y, 0, 1, 0xFFFFFFFF, 0, 0}, b{x + w, y, 0, 1, 0xFFFFFFFF, 1, 0},
            c{x + w, y + h, 0, 1, 0xFFFFFFFF, 1, 1}, e{x, y + h, 0, 1, 0xFFFFFFFF, 0, 1};
        v.insert(v.end(), {a, b, c, a, c, e});
    }
}

// Plain GL drawing `count` quads of w × h pixels with a texture of one colour, one draw a
// frame; the vertices are rebuilt every frame, as the device's callers do.
void plain_gl_quads(benchmark::State& state, int count, float w, float h, int step_x, int step_y, int texture_size,
                    std::uint32_t texel)
{
    D3DApplication* app = start();
    if (!app) {
        state.SkipWithError("no headless device");
        return;
    }
    app->device->invalidate_gl_state();
    bench::on_device_context_t restore(app->device);
    bench::plain_gl_t gl(1280, 720, false);
    gl.set_texture(texture_size, texture_size, texel);
    std::vector<bench::gl_vertex_t> vertices;
    bench::run_frames(state, [&] {
        screen_quads(vertices, count, w, h, step_x, step_y);
        gl.frame(vertices);
    });
}

void BM_PlainGL_TexturedQuads10000(benchmark::State& state)
{
    plain_gl_quads(state, 10000, 32, 32, 37, 53, 64, 0x80FFFFFF);
    state.counters["quads/frame"] = 10000;
}
BENCHMARK(BM_PlainGL_TexturedQuads10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FontDraws2000(benchmark::State& state)
{
    D3DApplication* app = start();
    if (!app) {
        state.SkipWithError("no headless device");
        return;
    }
    D3DFont* font = nullptr;
    if (FAILED(D3D_CreateFont(gothic_font_description(20), 0, &font))) {
        state.SkipWithError("no font");
        return;
    }
    font->flags = font_colour_tags;
    bench::run_frames(state, [&] {
        app->device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        for (int i = 0; i < 2000; ++i)
            D3DFont::Draw(font, "HP [FF8080]120[] / 300", float((i * 61) % 1200), float((i * 29) % 700), 0xFFFFFFFF);
        bench::read_one_pixel(app->device);
    });
    font->Release();
    state.counters["texts/frame"] = 2000;
}
BENCHMARK(BM_FontDraws2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The text draws' floor: their 20,000 glyph quads (ten per text) from one atlas in one draw.
void BM_PlainGL_Glyphs20000(benchmark::State& state)
{
    plain_gl_quads(state, 20000, 10, 20, 61, 29, 256, 0xFFFFFFFF);
    state.counters["texts/frame"] = 2000;
}
BENCHMARK(BM_PlainGL_Glyphs20000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
