// Per-frame CPU time of the headless device: 10,000 textured screen quads in batches, and
// 2,000 text draws, each ending with a read of one pixel so the frame's work is finished.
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

void finish_frame(IDirect3DDevice9* device)
{
    // Reading back one pixel waits for the GPU (here the software rasteriser) to finish.
    static std::vector<std::uint32_t> pixel;
    IDirect3DSurface9* bb = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    const RECT one{0, 0, 1, 1};
    UINT w, h;
    device->read_pixels(bb, &one, pixel, w, h);
    bb->Release();
    benchmark::DoNotOptimize(pixel.data());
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
    for (auto _ : state) {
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
        finish_frame(d);
    }
    d->SetTexture(0, nullptr);
    texture->Release();
    state.counters["quads/frame"] = 10000;
}
BENCHMARK(BM_TexturedQuads10000)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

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
    for (auto _ : state) {
        app->device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        for (int i = 0; i < 2000; ++i)
            D3DFont::Draw(font, "HP [FF8080]120[] / 300", float((i * 61) % 1200), float((i * 29) % 700), 0xFFFFFFFF);
        finish_frame(app->device);
    }
    font->Release();
    state.counters["texts/frame"] = 2000;
}
BENCHMARK(BM_FontDraws2000)->Unit(benchmark::kMillisecond);

} // namespace
