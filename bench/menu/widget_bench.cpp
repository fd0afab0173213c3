// The widget toolkit, side by side with simpler work of the same size, reported as ratios:
// prepare of 500 widgets with nothing changed against the same after a change each, the image
// table's search against a linear scan, and a heads-up frame on the headless device as a share
// of a 60 Hz frame, with its outlined texts against the same texts without an edge, in wall
// time and in the main thread's time.
#include "base/file.h"
#include "base/path.h"
#include "bench/common/growth.h"
#include "bench_helpers.h"
#include "graphics/device/application.h"
#include "menu/layer/scopes.h"
#include "menu/widget/font_text.h"
#include "menu/widget/image_box.h"
#include "menu/widget/image_table.h"
#include "menu/widget/shapes.h"
#include "platform/gl/reference_drawer.h"
#include "platform/win32/file.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Named, so that the unity batch with the other menu benchmarks keeps the helpers apart.
namespace widget_bench {

using namespace halvex::widget;
using namespace menu_bench;

// 250 gauges and 250 gradation boxes: prepared with nothing changed, after a colour change
// each (no geometry moves), and after a value or rectangle change each (all of it is rebuilt).
void BM_PrepareUnchangedAgainstChanged(benchmark::State& state)
{
    std::vector<std::shared_ptr<solid_gauge_t>> gauges;
    std::vector<std::shared_ptr<gradation_box_t>> boxes;
    for (int i = 0; i < 250; ++i) {
        const float x = float(i % 25) * 40, y = float(i / 25) * 40;
        gauges.push_back(
            std::make_shared<solid_gauge_t>(rect_t{x, y, x + 30, y + 8}, directional_t::right, 0xFFFF0000));
        boxes.push_back(std::make_shared<gradation_box_t>(rect_t{x, y + 10, x + 30, y + 30}, 6.0f, directional_t::up,
                                                          0xFF000000, 0xFFFFFFFF));
    }
    halvex::draw::state_t s;
    auto prepare_all = [&] {
        for (auto& g : gauges)
            g->prepare(s);
        for (auto& b : boxes)
            b->prepare(s);
    };
    prepare_all();
    double unchanged = 1e9, coloured = 1e9, rebuilt = 1e9;
    int round = 0;
    for (auto _ : state) {
        ++round;
        auto start = clock_type::now();
        for (int k = 0; k < 20; ++k)
            prepare_all();
        unchanged = std::min(unchanged, seconds_since(start));
        start = clock_type::now();
        for (int k = 0; k < 20; ++k) {
            for (auto& g : gauges)
                g->set_color(0xFF000000u | std::uint32_t(round * 20 + k));
            prepare_all();
        }
        coloured = std::min(coloured, seconds_since(start));
        start = clock_type::now();
        for (int k = 0; k < 20; ++k) {
            const float t = float(k) / 20;
            for (auto& g : gauges)
                g->set_value(t);
            for (auto& b : boxes)
                b->set_rect(0, t, 30, 20 + t);
            prepare_all();
        }
        rebuilt = std::min(rebuilt, seconds_since(start));
    }
    state.counters["unchanged_us"] = unchanged / 20 * 1e6;
    state.counters["after_colour_us"] = coloured / 20 * 1e6;
    state.counters["after_value_us"] = rebuilt / 20 * 1e6;
    // A colour change recomputes nothing here (colours are applied when drawing), so this side
    // differs from the unchanged one only by the setter calls.
    state.counters["colour_over_unchanged"] = coloured / unchanged;
    state.counters["value_over_unchanged"] = rebuilt / unchanged;
}
BENCHMARK(BM_PrepareUnchangedAgainstChanged)->Unit(benchmark::kMicrosecond);

// 10,000 image records in a table of their own.
struct image_folder_t {
    std::wstring folder = halvex::paths::temp_folder() + L"\\halvex-bench-widget";
    image_folder_t()
    {
        CreateDirectoryW(folder.c_str(), nullptr);
        CreateDirectoryW((folder + L"\\data").c_str(), nullptr);
        std::string bytes("FLD1", 4);
        const std::uint32_t count = 10000, size = sizeof(halvex::imageinf_t), total = 16 + count * size;
        bytes.append(reinterpret_cast<const char*>(&total), 4);
        bytes.append(reinterpret_cast<const char*>(&size), 4);
        bytes.append(reinterpret_cast<const char*>(&count), 4);
        for (std::uint32_t i = 0; i < count; ++i) {
            halvex::imageinf_t r{};
            r.id = std::int32_t(i * 3); // gaps between the ids
            bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
        }
        SaveBuffer((folder + L"\\data\\btImage.dat").c_str(), bytes.data(), DWORD(bytes.size()), false);
        halvex::paths::set_program_folder(folder);
        halvex::imageinf_table().unload();
    }
    ~image_folder_t()
    {
        halvex::imageinf_table().unload();
        DeleteFileW((folder + L"\\data\\btImage.dat").c_str());
        halvex::paths::set_program_folder(L"");
    }
};

void BM_FindImageAgainstLinearScan(benchmark::State& state)
{
    image_folder_t folder;
    if (halvex::imageinf_table().size() != 10000) return state.SkipWithError("the table did not load");
    const halvex::imageinf_t* first = halvex::imageinf_table().begin();
    const halvex::imageinf_t* last = halvex::imageinf_table().end();
    double search = 1e9, scan = 1e9;
    std::int64_t found = 0;
    for (auto _ : state) {
        auto start = clock_type::now();
        for (std::int32_t id = 0; id < 30000; id += 7)
            found += halvex::find_imageinf(id) != nullptr;
        search = std::min(search, seconds_since(start));
        start = clock_type::now();
        for (std::int32_t id = 0; id < 30000; id += 7)
            found += std::find_if(first, last, [id](const halvex::imageinf_t& r) { return r.id == id; }) != last;
        scan = std::min(scan, seconds_since(start));
    }
    benchmark::DoNotOptimize(found);
    state.counters["search_ns"] = search / (30000.0 / 7) * 1e9;
    state.counters["scan_ns"] = scan / (30000.0 / 7) * 1e9;
    state.counters["scan_over_search"] = scan / search;
}
BENCHMARK(BM_FindImageAgainstLinearScan)->Unit(benchmark::kMicrosecond);

// Font texts (200 in the heads-up display of the sample), 100 image boxes (no picture:
// untextured quads) and 20 gauges in one frame; the texts unchanged from frame to frame.
void BM_HeadsUpFrame(benchmark::State& state)
{
    D3DApplication* app = open_device();
    if (!app) return state.SkipWithError("no device");
    IDirect3DDevice9* device = app->device;
    std::vector<std::shared_ptr<font_text_t>> texts;
    std::vector<std::shared_ptr<halvex::draw::node_t>> others;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        // Rows of ten, wrapping round the top of the screen past twenty rows.
        auto t = std::make_shared<font_text_t>(18, D3DXVECTOR2{float(i % 10) * 120 + 10, float(i / 10 % 20) * 34 + 10},
                                               0xFFFFFFFF);
        t->set_align(-1, -1).set_text("HP " + std::to_string(i * 37 % 1000));
        t->set_edge_color(0xFF000000);
        texts.push_back(t);
    }
    for (int i = 0; i < 100; ++i) {
        auto box = std::make_shared<image_box_t>(-1, D3DXVECTOR2{float(i % 20) * 60, float(i / 20) * 60 + 400});
        others.push_back(box);
    }
    for (int i = 0; i < 20; ++i) {
        auto g = std::make_shared<solid_gauge_t>(rect_t{float(i) * 60, 700, float(i) * 60 + 50, 710},
                                                 directional_t::right, 0xFF40E040);
        g->set_value(0.5 + 0.02 * i);
        others.push_back(g);
    }
    auto frame = [&](std::int32_t mode) {
        for (auto& t : texts)
            t->set_edge_mode(mode);
        halvex::draw::state_t s;
        device->BeginScene();
        {
            menu2::draw_scope_t scope;
            for (auto& t : texts)
                t->prepare(s), t->draw(s);
            for (auto& o : others)
                o->prepare(s), o->draw(s);
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    };
    // The first frames make the pictures and the driver's own first-use work.
    for (int i = 0; i < 3; ++i) {
        frame(font_text_t::thick_outline);
        frame(font_text_t::no_edge);
    }
    // The least wall time and main-thread time of a frame of each kind.
    double outlined = 1e9, plain = 1e9, outlined_main = 1e9, plain_main = 1e9;
    for (auto _ : state) {
        auto start = clock_type::now();
        double main_start = platform::gl::thread_cpu_ms();
        frame(font_text_t::thick_outline);
        outlined = std::min(outlined, seconds_since(start));
        outlined_main = std::min(outlined_main, platform::gl::thread_cpu_ms() - main_start);
        start = clock_type::now();
        main_start = platform::gl::thread_cpu_ms();
        frame(font_text_t::no_edge);
        plain = std::min(plain, seconds_since(start));
        plain_main = std::min(plain_main, platform::gl::thread_cpu_ms() - main_start);
    }
    state.counters["frame_ms"] = outlined * 1e3;
    state.counters["share_of_16_7ms"] = outlined / (1.0 / 60);
    state.counters["no_edge_ms"] = plain * 1e3;
    state.counters["outline_over_plain"] = outlined / plain;
    state.counters["cpu_main_ms"] = outlined_main;
    state.counters["no_edge_cpu_main_ms"] = plain_main;
    state.counters["cpu_main_outline_over_plain"] = outlined_main / plain_main;
    static bench::growth_t growth;
    growth.report(state, double(state.range(0)), outlined);
}
// 50 texts, and four and sixteen times as many.
BENCHMARK(BM_HeadsUpFrame)->Apply(bench::sweep<50>)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace widget_bench
