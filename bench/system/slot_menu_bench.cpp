// The save menu's frame beside its glyph quads in one batched draw (goal: ratio <= 2), at
// 1280 x 720 and 1920 x 1080: ten used cells of five outlined texts with thumbnails, the tabs
// and the panel; and building a page, and the rebuild of the pages that a command mode makes,
// beside decoding the page's ten thumbnails alone (goal: ratio <= 1.5, under one frame). Both
// sides of each are timed in the same rounds; the fastest of each and their ratio are reported.
// Headless on a loaded machine it first measured: the frame 1.8 ms against 1.5 ms of glyphs
// (ratio 1.2, 1.1 at 1920 x 1080), the page 14.4 ms against 14.1 ms of decoding (ratio 1.0).
#include "base/archive/archive.h"
#include "base/path.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "graphics/texture/texture.h"
#include "menu/layer/appearance.h"
#include "menu/layer/shared_font.h"
#include "menu/layer/widgets.h"
#include "platform/win32/file.h"
#include "script/scenario/scenario_state.h"
#include "slot_menu_setup.h"
#include "system/save/save_data.h"
#include "system/save/slot_table.h"
#include "system/save/thumbnail.h"
#include "system/slots/slot_menu.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

using namespace halvex::system;
using bench_clock = std::chrono::steady_clock;

double since(bench_clock::time_point start)
{
    return std::chrono::duration<double>(bench_clock::now() - start).count();
}

// Slots 0-9 used, each with a thumbnail and a caption, in the table.
void fill_first_page()
{
    texture_from_memory_t picture;
    if (FAILED(D3D_CreateTexture(320, 180, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &picture.texture))) return;
    picture.texture->ColorFill(nullptr, 0xFF336699);
    picture.image_width = 320;
    picture.image_height = 180;
    for (int slot = 0; slot < 10; ++slot) {
        save_slot_thumbnail(slot, &picture, slot % 3 == 0, ("a caption for slot " + std::to_string(slot)).c_str());
        save_slot_entry_t e;
        save_data_t data;
        save_header_init(data);
        set_header_text(data.header.caption, "the harbour, evening " + std::to_string(slot));
        e.header = data.header;
        e.used = true;
        e.time = 134406000000000000ull + std::uint64_t(slot) * 600000000ull;
        set_slot_entry(slot, e);
    }
    picture.texture->Release();
}

// The save menu of the first page, made by the program's factory and pushed on the layer.
std::shared_ptr<save_load_menu2_t> open_save_menu()
{
    slot_menu_bench::install_menus_over_sample_pictures();
    load_slot_table(true);
    fill_first_page();
    auto menu = std::dynamic_pointer_cast<save_load_menu2_t>(slot_menu_factory().make_save_menu(1, 0, false));
    toplevel_menu_stack_push(menu);
    return menu;
}

void close_menus()
{
    slot_menu_bench::remove_menus_and_pictures();
    D3DApplication::Release();
}

void BM_SlotMenuFrame(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    if (!D3DApplication::Create(nullptr, UINT(width), UINT(height))) {
        state.SkipWithError("no headless device");
        return;
    }
    halvex::script::scenario().flags[halvex::script::LoadEnable] = 1;
    auto menu = open_save_menu();
    IDirect3DDevice9* device = d3d_application()->device;

    // The same glyphs in one draw: every text of the page, with its twelve outline copies.
    std::string all;
    for (int slot = 0; slot < 10; ++slot)
        if (const auto* r = menu->record(slot))
            for (const auto& t : r->texts)
                all += t.text;
    const auto font = get_shared_font(menu->layout().number_font, 2, 0, 0, 1.0f);
    float offsets[26];
    for (int i = 0; i < 13; ++i)
        offsets[i * 2] = 100.0f + float(i % 3), offsets[i * 2 + 1] = 100.0f + float(i / 3);

    double frame = 1e9, glyphs = 1e9;
    for (auto _ : state) {
        auto start = bench_clock::now();
        device->BeginScene();
        menu2::DrawWidgets();
        device->EndScene();
        frame = std::min(frame, since(start));
        menu2::LiveWidgetRoot()->AdvanceDrawFrame();
        start = bench_clock::now();
        device->BeginScene();
        D3DFont::Draw(font.get(), all.c_str(), offsets, 13, 0xFFFFFFFF);
        device->EndScene();
        glyphs = std::min(glyphs, since(start));
    }
    state.counters["frame_ms"] = frame * 1e3;
    state.counters["glyphs_ms"] = glyphs * 1e3;
    state.counters["ratio"] = glyphs > 0 ? frame / glyphs : 0;
    menu.reset();
    close_menus();
}
BENCHMARK(BM_SlotMenuFrame)->Args({1280, 720})->Args({1920, 1080})->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_SlotMenuPageBuild(benchmark::State& state)
{
    if (!D3DApplication::Create(nullptr, 1280, 720)) {
        state.SkipWithError("no headless device");
        return;
    }
    auto menu = open_save_menu();

    double rebuild = 1e9, decode = 1e9;
    for (auto _ : state) {
        // A refresh reads every cell of the shown page again: records, thumbnails, texts.
        auto start = bench_clock::now();
        menu->set_command_mode(save_load_menu2_t::command_none, true, -1);
        rebuild = std::min(rebuild, since(start));
        start = bench_clock::now();
        for (int slot = 0; slot < 10; ++slot) {
            texture_from_memory_t t;
            bool mosaic = false;
            std::string caption;
            if (load_slot_thumbnail(1, slot, t, mosaic, caption) == thumbnail_loaded && t.texture) t.texture->Release();
        }
        decode = std::min(decode, since(start));
    }
    state.counters["page_ms"] = rebuild * 1e3;
    state.counters["decode_ms"] = decode * 1e3;
    state.counters["ratio"] = decode > 0 ? rebuild / decode : 0;
    menu.reset();
    close_menus();
}
BENCHMARK(BM_SlotMenuPageBuild)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
