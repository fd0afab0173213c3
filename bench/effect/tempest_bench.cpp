// The tempest's tornado fading: its vertex alphas rewritten from a gradient every frame and the
// mesh drawn, beside the same mesh drawn at one alpha, on a funnel of 20,160 vertices (a far
// larger model than the sample's). The goal is a rewrite frame under 2 ms and at most twice the
// plain one.
#include "base/file.h"
#include "effect/mesh/effect_mesh.h"
#include "graphics/field/field_map.h"
#include "graphics/model/mesh_draw.h"
#include "graphics/model/model.h"
#include "graphics/model/object.h"
#include "headless_device.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <tuple>

namespace {

// The importer gives each triangle corner a vertex of its own: 6,720 triangles make 20,160.
constexpr int funnel_rows = 40;
constexpr int funnel_sides = 84;

// A text X file of a funnel 50 high, its rings twisted, every vertex coloured with an alpha.
std::string funnel_x()
{
    std::string out = "xof 0303txt 0032\n"
                      "Material Dust {\n 1.0;1.0;1.0;1.0;;\n 4.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n}\n"
                      "Frame Root {\n FrameTransformMatrix {\n  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,"
                      "0.0,0.0,0.0,1.0;;\n }\n Mesh Funnel {\n";
    const int ring = funnel_sides + 1;
    const int vertices = (funnel_rows + 1) * ring;
    out += "  " + std::to_string(vertices) + ";\n";
    for (int row = 0; row <= funnel_rows; ++row)
        for (int side = 0; side < ring; ++side) {
            const double v = double(row) / funnel_rows;
            const double a = double(side) / funnel_sides * 6.283185307 + row * 0.05;
            const double r = 3 + 17 * std::pow(v, 1.5);
            out += "  " + std::to_string(r * std::cos(a)) + ";" + std::to_string(50 * v) + ";" +
                   std::to_string(r * std::sin(a)) + (row == funnel_rows && side == ring - 1 ? ";;\n" : ";,\n");
        }
    const int faces = funnel_rows * funnel_sides * 2;
    out += "  " + std::to_string(faces) + ";\n";
    int written = 0;
    for (int row = 0; row < funnel_rows; ++row)
        for (int side = 0; side < funnel_sides; ++side) {
            const int a = row * ring + side, b = a + 1, c = a + ring, d = c + 1;
            for (const auto& [x, y, z] : {std::tuple{a, c, b}, std::tuple{b, c, d}})
                out += "  3;" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) +
                       (++written == faces ? ";;\n" : ";,\n");
        }
    out += "  MeshVertexColors {\n   " + std::to_string(vertices) + ";\n";
    for (int i = 0; i < vertices; ++i)
        out += "   " + std::to_string(i) + ";0.7;0.65;0.6;" + std::to_string(0.35 + 0.4 * (i % 7) / 6.0) +
               (i == vertices - 1 ? ";;;\n" : ";;,\n");
    out += "  }\n  MeshMaterialList {\n   1;\n   " + std::to_string(faces) + ";\n   ";
    for (int f = 0; f < faces; ++f)
        out += f == faces - 1 ? "0;;\n" : "0,";
    out += "   { Dust }\n  }\n }\n}\n";
    return out;
}

// The funnel loaded as an effect mesh (its file written beside the sample data first).
bool load_funnel(EffectMesh& mesh)
{
    const std::wstring folder = platform::wide_from_utf8(BENCH_SAMPLE_FOLDER) + L"\\mesh\\effect";
    if (!create_folders(folder)) return false;
    const std::string text = funnel_x();
    if (!SaveBuffer((folder + L"\\bench_funnel.x").c_str(), text.data(), DWORD(text.size()), false)) return false;
    if (!LoadEffectMesh(mesh, "bench_funnel", 27, true)) return false;
    mesh.model->model->flags |= CModel::RENDER_LIST;
    return true;
}

void funnel(benchmark::State& state, bool sweep)
{
    if (!bench::open_sample_device(D3DXVECTOR3(0, 30, -90), D3DXVECTOR3(0, 20, 0))) {
        state.SkipWithError("no headless device or sample archive");
        return;
    }
    EffectMesh mesh;
    if (!load_funnel(mesh)) {
        state.SkipWithError("the funnel did not load");
        return;
    }
    SetEffectMeshAlpha(mesh, 1.0f);
    model_pass_t blended;
    blended.kind = MODEL_PASS_TRANSLUCENT;
    IDirect3DDevice9* device = bench::headless_app()->device;
    double tau = 0;
    const auto frame = [&] {
        if (sweep) {
            // The fade-in's edge moves every frame, so every vertex is rewritten.
            tau = std::fmod(tau + 1.0 / 60, 2.0);
            SetEffectMeshAlphaGradient(mesh, float(1.5 * tau), float(1.5 * tau - 2));
        }
        device->BeginScene();
        CModel::RenderAll(&blended, 0);
        device->EndScene();
    };
    for (int i = 0; i < 10; ++i)
        frame();
    for (auto _ : state)
        frame();
    std::size_t vertices = 0;
    platform::d3dx::for_each_mesh_container(mesh.model->model->object->root,
                                            [&](D3DXFRAME&, D3DXMESHCONTAINER& m) { vertices += m.positions.size(); });
    state.counters["vertices"] = double(vertices);
    mesh.Release();
}

void BM_TornadoAlphaSweep(benchmark::State& state)
{
    funnel(state, true);
}
BENCHMARK(BM_TornadoAlphaSweep)->Unit(benchmark::kMillisecond);

void BM_TornadoOneAlpha(benchmark::State& state)
{
    funnel(state, false);
}
BENCHMARK(BM_TornadoOneAlpha)->Unit(benchmark::kMillisecond);

} // namespace
