// One frame with the system menu and a yes/no message box open over the layer (the frame's
// message through the layer's handlers, the blurred background, the widgets' update and
// draw) beside a frame of the same widgets over a plain clear: the layer should cost little
// beside the widgets it shows (goal: ratio <= 1.5). Headless it first measured about 5 (6 ms
// against 1.1 ms): five screen-sized blended layers each frame; with the first frame's
// background kept and copied back before anything else is drawn, about 1.1 to 1.2. Both
// frames are presented, so that the software renderer's fill is inside the time; both are
// timed in the same rounds and the fastest of each and their ratio are reported.
#include "base/archive/archive.h"
#include "base/path.h"
#include "graphics/device/application.h"
#include "menu/layer/appearance.h"
#include "menu/layer/widgets.h"
#include "platform/win32/file.h"
#include "system/layer/messagebox.h"
#include "system/layer/system_menu.h"
#include "system/layer/toplevel.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace halvex::system;
using frame_clock = std::chrono::steady_clock;

double frame_seconds(frame_clock::time_point start)
{
    return std::chrono::duration<double>(frame_clock::now() - start).count();
}

void BM_LayerFrameAgainstItsWidgets(benchmark::State& state)
{
    // The sample data's frame pictures and layout, so that the widgets draw as in the game;
    // the program folder is given back at the end for the other benchmarks.
    const std::wstring program_folder = halvex::paths::program_folder();
    halvex::paths::set_program_folder(platform::wide_from_utf8(BENCH_SAMPLE_FOLDER));
    const bool mounted = halvex::archive::mount_folder(platform::wide_from_utf8(BENCH_SAMPLE_FOLDER)) > 0;
    menu2::ReleaseFramePictures();
    menu2::ResetFrameLayout();
    auto give_back = [&] {
        halvex::archive::unmount_all();
        halvex::paths::set_program_folder(program_folder);
        menu2::ResetFrameLayout();
    };
    if (!mounted || !D3DApplication::Create(nullptr, 1280, 720)) {
        give_back();
        state.SkipWithError("no sample data or no headless device");
        return;
    }
    IDirect3DDevice9* device = d3d_application()->device;
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0);
    // "Save over this slot?" as the save question asks it.
    const char* const question = "\x82\xB1\x82\xCC\x83\x58\x83\x8D\x83\x62\x83\x67\x82\xC9\x8F\xE3\x8F\x91\x82\xAB\x82"
                                 "\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48";
    if (!toplevel_open_system_menu()) {
        D3DApplication::Release();
        give_back();
        state.SkipWithError("the system menu did not open");
        return;
    }
    toplevel_menu_stack_push(std::make_shared<messagebox_t>(1, question, nullptr, 4, nullptr));
    const std::shared_ptr<toplevel_t> layer = toplevel_t::current();
    menu2::CWidgets* root = menu2::LiveWidgetRoot();

    constexpr double step = 1.0 / 60.0;
    auto widgets = [&] {
        menu2::UpdateWidgets(step);
        if (root) {
            root->DrawWidgets();
            root->AdvanceDrawFrame();
        }
    };
    auto layer_frame = [&] {
        layer->Update(step);
        device->BeginScene();
        layer->Draw();
        widgets();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    };
    auto plain_frame = [&] {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        widgets();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    };
    // The first frames lay the menus out, render their glyphs and warm the driver.
    for (int i = 0; i < 30; ++i) {
        layer_frame();
        plain_frame();
    }

    double with_layer = 1e9, plain = 1e9;
    for (auto _ : state) {
        auto start = frame_clock::now();
        layer_frame();
        with_layer = std::min(with_layer, frame_seconds(start));
        start = frame_clock::now();
        plain_frame();
        plain = std::min(plain, frame_seconds(start));
    }
    state.counters["layer_frame_ms"] = with_layer * 1e3;
    state.counters["widgets_frame_ms"] = plain * 1e3;
    state.counters["ratio"] = plain > 0 ? with_layer / plain : 0;

    const bool stayed = toplevel_has_system_menu() && toplevel_find_messagebox() != toplevel_menu_stack().end();
    toplevel_clear();
    menu2::ReleaseFramePictures();
    D3DApplication::Release();
    give_back();
    if (!stayed) state.SkipWithError("a frame closed the menus");
}
BENCHMARK(BM_LayerFrameAgainstItsWidgets)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
