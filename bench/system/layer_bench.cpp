// Opening and closing the system menu layer over a busy screen (20 classic menus of 10 rows,
// 50 text balloons and 200 sprites) beside taking its screen copy alone: the freeze and thaw
// should cost little beside the copy (goal: ratio <= 3). Headless it first measured about 25
// (5 ms against 0.2 ms): each widget made searched again for the frame pictures that are
// missing here, and each run made its menu font's glyph sheet anew; now about 1.6 to 1.9.
// Both sides are timed in the same rounds; the fastest of each and their ratio are reported.
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "menu/balloon/balloon.h"
#include "menu/classic/menu.h"
#include "sprite/sprite/sprite.h"
#include "system/box/screen_copy.h"
#include "system/layer/toplevel_menu.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace halvex::system;
using layer_clock = std::chrono::steady_clock;

struct bench_menu_t : toplevel_menu_t {
    bench_menu_t() : toplevel_menu_t(1) {}
    void decide(menu2::CMenu2&, bool, const menu2::cell_t*) override {}
};

void BM_LayerOverABusyScreen(benchmark::State& state)
{
    if (!D3DApplication::Create(nullptr, 1280, 720)) {
        state.SkipWithError("no headless device");
        return;
    }
    IDirect3DDevice9* device = d3d_application()->device;
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0);
    std::vector<CMenu*> menus;
    for (int i = 0; i < 20; ++i) {
        CMenu* menu = new CMenu();
        for (int r = 0; r < 10; ++r) {
            const std::string text = "Row " + std::to_string(r);
            CMenuItem row;
            row.text = text.c_str();
            menu->AddItem(row);
        }
        menus.push_back(menu);
    }
    std::vector<std::unique_ptr<CBalloon>> balloons;
    for (int i = 0; i < 50; ++i)
        balloons.push_back(std::make_unique<CBalloon>());
    std::vector<std::unique_ptr<ISprite>> sprites;
    for (int i = 0; i < 200; ++i) {
        sprites.push_back(std::make_unique<ISprite>());
        sprites.back()->flags = ISprite::flag_auto_draw | ISprite::flag_playing;
    }

    double layer = 1e9, copy = 1e9;
    for (auto _ : state) {
        auto start = layer_clock::now();
        toplevel_menu_stack_push(std::make_shared<bench_menu_t>());
        toplevel_clear();
        layer = std::min(layer, std::chrono::duration<double>(layer_clock::now() - start).count());
        start = layer_clock::now();
        UINT w = 640, h = 360;
        D3DTexture* texture = copy_back_buffer(w, h, D3DTEXF_LINEAR, "bench copy");
        benchmark::DoNotOptimize(texture);
        if (texture) texture->Release();
        copy = std::min(copy, std::chrono::duration<double>(layer_clock::now() - start).count());
    }
    state.counters["layer_ms"] = layer * 1e3;
    state.counters["copy_ms"] = copy * 1e3;
    state.counters["ratio"] = copy > 0 ? layer / copy : 0;

    sprites.clear();
    balloons.clear();
    for (CMenu* menu : menus)
        delete menu;
    D3DApplication::Release();
}
BENCHMARK(BM_LayerOverABusyScreen)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace
