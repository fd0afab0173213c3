// The title screen against the plain work it is built on, side by side in one run:
// - a title frame of 80 items (picture, drop shadow, hover pulse and four motions each) beside
//   the same quads drawn in a plain loop (goal: ratio <= 1.5);
// - title_load_flag_data with 500 seen names over 300 entries of eight pieces beside a plain
//   loop of the same case-folded compares (goal: ratio <= 1.5);
// - title_end_add_items over 80 targets (goal: under 1 ms).
// Each case reports the fastest round of each side and their ratio.
#include "base/name.h"
#include "base/path.h"
#include "graphics/device/application.h"
#include "graphics/texture/screen_vertex.h"
#include "graphics/texture/texture.h"
#include "platform/win32/file.h"
#include "script/functions/title_data.h"
#include "system/title/title_cursor.h"
#include "system/title/title_items.h"
#include "system/title/title_state.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace halvex::system;
using title_clock = std::chrono::steady_clock;

double title_seconds_since(title_clock::time_point start)
{
    return std::chrono::duration<double>(title_clock::now() - start).count();
}

constexpr int bench_items = 80;

// 80 items in a grid, each with a picture and four running motions (move, scale, rotate,
// colour).
void fill_items(STitleState& state, D3DTexture* picture)
{
    for (int i = 0; i < bench_items; ++i) {
        auto item = std::make_unique<STitleItem>();
        item->rect = {LONG(20 + (i % 10) * 120), LONG(20 + (i / 10) * 80), LONG(120 + (i % 10) * 120),
                      LONG(80 + (i / 10) * 80)};
        item->flags = STitleItem::flag_shadow | STitleItem::flag_pulse;
        item->left_result = i;
        for (int k = 1; k < 3; ++k) {
            picture->AddRef();
            item->pictures[k - 1] = picture;
            item->sources[k - 1] = {0, 0, 100, 60};
        }
        for (int kind = 1; kind <= 4; ++kind) {
            STitleMotion m;
            m.pictures = 3;
            m.duration = 10;
            m.elapsed = 2;
            m.kind = kind;
            m.curve = 2;
            m.a = m.b = m.c = m.d = 0.5f;
            item->motions.push_back(m);
        }
        state.items.push_back(std::move(item));
    }
}

void BM_TitleFrameOf80Items(benchmark::State& state)
{
    if (!D3DApplication::Create(nullptr, 1280, 720)) {
        state.SkipWithError("no headless device");
        return;
    }
    IDirect3DDevice9* device = d3d_application()->device;
    D3DTexture* picture = nullptr;
    D3D_CreateTexture(128, 64, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &picture);
    title_init();
    fill_items(*title_state(), picture);
    // The quads of one item: two shadow edges, the picture, the pulse.
    std::vector<halvex::graphic::screen_vertex_t> quads;
    for (const auto& item : title_state()->items)
        for (int q = 0; q < 4; ++q)
            for (int v = 0; v < 4; ++v) {
                halvex::graphic::screen_vertex_t vertex;
                vertex.x = float(v & 1 ? item->rect.right : item->rect.left) - 0.5f;
                vertex.y = float(v & 2 ? item->rect.bottom : item->rect.top) - 0.5f;
                vertex.u = float(v & 1);
                vertex.v = float(v >> 1);
                quads.push_back(vertex);
            }
    double title = 1e9, plain = 1e9;
    for (auto _ : state) {
        auto start = title_clock::now();
        for (auto& item : title_state()->items)
            title_draw_item(*item, 1, 128, 0);
        title = std::min(title, title_seconds_since(start));
        start = title_clock::now();
        device->SetFVF(halvex::graphic::screen_vertex_t::fvf);
        for (std::size_t i = 0; i < quads.size(); i += 4) {
            device->SetTexture(0, (i / 4) % 4 == 2 ? picture->texture : nullptr);
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, &quads[i], sizeof quads[i]);
        }
        plain = std::min(plain, title_seconds_since(start));
    }
    state.counters["title_ms"] = title * 1e3;
    state.counters["plain_ms"] = plain * 1e3;
    state.counters["ratio"] = plain > 0 ? title / plain : 0;
    title_shutdown();
    picture->Release();
    D3DApplication::Release();
}
BENCHMARK(BM_TitleFrameOf80Items)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_TitleLoadFlagData(benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "halvex-bench-title-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    setenv("XDG_DATA_HOME", made ? made : "/tmp", 1);
    auto& t = halvex::script::title_lists();
    t = {};
    t.key = 0x9E3779B9u;
    std::vector<std::string> seen;
    for (int i = 0; i < 300; ++i) {
        std::string name;
        for (int k = 0; k < 8; ++k) {
            const std::string piece = "Entry" + std::to_string(i) + "_Piece" + std::to_string(k);
            name += (k ? "+" : "") + piece;
            if (seen.size() < 500 && (i * 8 + k) % 4 == 0) seen.push_back(piece);
        }
        t.names.push_back(name);
    }
    while (seen.size() < 500)
        seen.push_back("missing" + std::to_string(seen.size()));
    // The flag file once, with every name seen.
    t.flags.assign(t.names.size(), 0);
    const wchar_t* path = ResourcePathW(user_path_table, 1, 990);
    t.flag_path = path ? path : L"";
    std::filesystem::create_directories(std::filesystem::path(t.flag_path).parent_path());
    for (const std::string& name : seen)
        halvex::script::title_set_me_flag(name, false);
    halvex::script::title_write_flag_file();

    double load = 1e9, plain = 1e9;
    for (auto _ : state) {
        auto start = title_clock::now();
        benchmark::DoNotOptimize(halvex::script::title_load_flag_data(990));
        load = std::min(load, title_seconds_since(start));
        start = title_clock::now();
        int found = 0;
        for (const std::string& name : seen)
            for (const std::string& entry : t.names) {
                bool hit = false;
                std::size_t at = 0;
                while (at <= entry.size()) {
                    const std::size_t plus = std::min(entry.find('+', at), entry.size());
                    if (halvex::names::equal(std::string_view(entry).substr(at, plus - at), name)) {
                        hit = true;
                        break;
                    }
                    at = plus + 1;
                }
                if (hit) {
                    ++found;
                    break;
                }
            }
        benchmark::DoNotOptimize(found);
        plain = std::min(plain, title_seconds_since(start));
    }
    state.counters["load_ms"] = load * 1e3;
    state.counters["compares_ms"] = plain * 1e3;
    state.counters["ratio"] = plain > 0 ? load / plain : 0;
    t = {};
    if (made) std::filesystem::remove_all(made);
}
BENCHMARK(BM_TitleLoadFlagData)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_TitleEndAddItemsOver80Targets(benchmark::State& state)
{
    title_init();
    for (int i = 0; i < bench_items; ++i) {
        auto item = std::make_unique<STitleItem>();
        item->rect = {LONG((i % 10) * 120), LONG((i / 10) * 80), LONG((i % 10) * 120 + 100), LONG((i / 10) * 80 + 60)};
        item->left_result = i;
        title_state()->items.push_back(std::move(item));
    }
    double fastest = 1e9;
    for (auto _ : state) {
        const auto start = title_clock::now();
        title_end_add_items();
        fastest = std::min(fastest, title_seconds_since(start));
    }
    state.counters["fastest_ms"] = fastest * 1e3;
    title_shutdown();
}
BENCHMARK(BM_TitleEndAddItemsOver80Targets)->Iterations(100)->Unit(benchmark::kMicrosecond);

} // namespace
