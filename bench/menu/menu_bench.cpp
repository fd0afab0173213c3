// The widget layer side by side with simpler work of the same size, reported as ratios:
// occluded drawing of three groups against plain drawing of one, the advancable pass against
// plain virtual calls, and the bokeh backdrop against one textured quad.
#include "bench_helpers.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "menu/classic/menu.h"
#include "menu/layer/advancable.h"
#include "menu/layer/bokeh.h"
#include "menu/layer/grid_menu.h"
#include "menu/layer/item_text.h"
#include "menu/layer/scopes.h"
#include "menu/layer/shared_font.h"
#include "menu/layer/widgets.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace menu_bench;

D3DTexture* disc_texture()
{
    static D3DTexture* t = [] {
        D3DTexture* made = nullptr;
        D3D_CreateTexture(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &made);
        D3DLOCKED_RECT locked;
        made->texture->LockRect(0, &locked, nullptr, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int dx = x - 32, dy = y - 32;
                const std::uint32_t argb = dx * dx + dy * dy <= 32 * 32 ? 0xA0FFFFFF : 0;
                std::memcpy(static_cast<char*>(locked.pBits) + y * locked.Pitch + x * 4, &argb, 4);
            }
        made->texture->UnlockRect(0);
        return made;
    }();
    return t;
}

struct quad_widget_t : menu2::CWidget {
    quad_widget_t(float left, float top) : area{left, top, left + 200, top + 150} {}
    void Draw(bool) override { D3DTexture::DrawQuad(disc_texture(), area, nullptr, 0xFF80C0FF); }
    std::uint32_t HandleEvent(const menu2::SInputEvent&, std::uint32_t flags) override { return flags; }
    float area[4];
};

// One shell frame of the layer: update, draw, frame numbers, and the device finishing.
void layer_frame(IDirect3DDevice9* device)
{
    device->BeginScene();
    menu2::UpdateWidgets(1.0 / 60);
    widget_root().DrawWidgets();
    widget_root().AdvanceDrawFrame();
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

// 30 widgets in three groups (two stencil passes, two clears) against 30 in one group.
void BM_WidgetsThreeGroupsAgainstOne(benchmark::State& state)
{
    D3DApplication* app = open_device();
    if (!app) return state.SkipWithError("no device");
    std::vector<std::shared_ptr<quad_widget_t>> grouped, single;
    for (int g = 0; g < 3; ++g) {
        for (int i = 0; i < 10; ++i)
            grouped.push_back(std::make_shared<quad_widget_t>(float(i * 100), float(g * 200)));
        widget_root().BringGroupToFront(grouped.back().get());
    }
    for (int i = 0; i < 30; ++i)
        single.push_back(std::make_shared<quad_widget_t>(float(i % 10 * 100), float(i / 10 * 200)));
    auto show = [&](bool three) {
        for (auto& w : grouped)
            w->visible = three;
        for (auto& w : single)
            w->visible = !three;
    };
    for (int i = 0; i < 5; ++i)
        show(i % 2 == 0), layer_frame(app->device);
    double occluded = 0, plain = 0;
    for (auto _ : state) {
        show(true);
        auto start = clock_type::now();
        layer_frame(app->device);
        occluded += seconds_since(start);
        show(false);
        start = clock_type::now();
        layer_frame(app->device);
        plain += seconds_since(start);
    }
    state.counters["three_groups_us"] = occluded / double(state.iterations()) * 1e6;
    state.counters["one_group_us"] = plain / double(state.iterations()) * 1e6;
    state.counters["ratio"] = occluded / plain;
}
BENCHMARK(BM_WidgetsThreeGroupsAgainstOne)->Unit(benchmark::kMicrosecond);

// Two kinds, alternating, so that neither loop can guess one target for its virtual calls.
struct clock_advancable_t : menu2::CAdvancable {
    void Advance(double seconds) override { clock += seconds; }
    double clock = 0;
};
struct half_clock_advancable_t : clock_advancable_t {
    void Advance(double seconds) override { clock += seconds * 0.5; }
};

// The restartable pass over 500 advancables against a loop making the same virtual calls on
// the same objects.
void BM_AdvanceAllAgainstPlainCalls(benchmark::State& state)
{
    std::vector<std::unique_ptr<clock_advancable_t>> listed;
    std::vector<menu2::CAdvancable*> plain;
    for (int i = 0; i < 500; ++i) {
        if (i % 2)
            listed.push_back(std::make_unique<half_clock_advancable_t>());
        else
            listed.push_back(std::make_unique<clock_advancable_t>());
        plain.push_back(listed.back().get());
    }
    // Each side's fastest round: on a busy machine a round that was preempted says nothing.
    double pass = 1e9, loop = 1e9;
    for (auto _ : state) {
        auto start = clock_type::now();
        for (int k = 0; k < 20; ++k)
            menu2::AdvanceAll(1.0 / 60);
        pass = std::min(pass, seconds_since(start));
        start = clock_type::now();
        for (int k = 0; k < 20; ++k)
            for (auto& p : plain)
                p->Advance(1.0 / 60);
        benchmark::ClobberMemory();
        loop = std::min(loop, seconds_since(start));
    }
    benchmark::DoNotOptimize(listed.front()->clock);
    state.counters["advance_all_us"] = pass / 20 * 1e6;
    state.counters["plain_us"] = loop / 20 * 1e6;
    state.counters["ratio"] = pass / loop;
}
BENCHMARK(BM_AdvanceAllAgainstPlainCalls)->Unit(benchmark::kMicrosecond);

// The backdrop of a 960 x 540 region against one textured quad of that size.
void BM_BokehAgainstOneQuad(benchmark::State& state)
{
    D3DApplication* app = open_device();
    if (!app) return state.SkipWithError("no device");
    IDirect3DDevice9* device = app->device;
    menu2::bokeh_t bokeh;
    const RECT region{160, 90, 1120, 630};
    const float quad[4] = {160, 90, 1120, 630};
    auto finish = [&] {
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        device->BeginScene();
    };
    device->BeginScene();
    for (int i = 0; i < 5; ++i)
        bokeh.Draw(&region, 1.0f), D3DTexture::DrawQuad(disc_texture(), quad, nullptr, 0xFFFFFFFF), finish();
    double blurred = 0, textured = 0;
    for (auto _ : state) {
        auto start = clock_type::now();
        if (!bokeh.Draw(&region, 1.0f)) state.SkipWithError("the backdrop did not draw");
        finish();
        blurred += seconds_since(start);
        start = clock_type::now();
        D3DTexture::DrawQuad(disc_texture(), quad, nullptr, 0xFFFFFFFF);
        finish();
        textured += seconds_since(start);
    }
    device->EndScene();
    state.counters["bokeh_us"] = blurred / double(state.iterations()) * 1e6;
    state.counters["quad_us"] = textured / double(state.iterations()) * 1e6;
    state.counters["ratio"] = blurred / textured;
}
BENCHMARK(BM_BokehAgainstOneQuad)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// 60 aligned item texts: the first frame measures each (code-page conversion and regular
// expressions included), the second finds every layout in its cache. The layout step is timed
// on its own as well: the whole frame is dominated by rasterising the edge passes, which a
// cache hit does not save.
void BM_AlignedTextsCachedAgainstFirstFrame(benchmark::State& state)
{
    D3DApplication* app = open_device();
    if (!app) return state.SkipWithError("no device");
    auto font = get_shared_font(20, 1, 0, 0, std::numeric_limits<float>::quiet_NaN());
    if (!font) return state.SkipWithError("no font");
    std::vector<std::string> texts;
    for (int i = 0; i < 60; ++i)
        texts.push_back("Item " + std::to_string(i) + " \x83\x41\x83\x43\x83\x65\x83\x80\x81\x42");
    auto params = [](int i) {
        return menu2::item_text_params_t{
            menu2::ITEM_HALF_WIDTH_PUNCTUATION, 1, float(i % 2 * 600), float(i / 2 * 24), 560, 24};
    };
    auto draw_all = [&](std::vector<menu2::item_layout_cache_t>& caches) {
        for (int i = 0; i < 60; ++i)
            menu2::DrawAlignedText(params(i), font.get(), 0xFFFFFFFF, 0xFF000000, nullptr,
                                   texts[std::size_t(i)].c_str(), -1, menu2::ALIGN_RIGHT, &caches[std::size_t(i)]);
    };
    auto layout_all = [&](std::vector<menu2::item_layout_cache_t>& caches) {
        int hits = 0;
        for (int i = 0; i < 60; ++i)
            hits += menu2::LayoutAlignedText(params(i), font.get(), texts[std::size_t(i)].c_str(), -1,
                                             menu2::ALIGN_RIGHT, &caches[std::size_t(i)]);
        return hits;
    };
    IDirect3DDevice9* device = app->device;
    device->BeginScene();
    std::vector<menu2::item_layout_cache_t> warm(60);
    draw_all(warm);
    double first = 1e9, second = 1e9, first_layout = 1e9, second_layout = 1e9;
    int hits = 0;
    for (auto _ : state) {
        std::vector<menu2::item_layout_cache_t> caches(60);
        auto start = clock_type::now();
        draw_all(caches);
        first = std::min(first, seconds_since(start));
        start = clock_type::now();
        draw_all(caches);
        second = std::min(second, seconds_since(start));

        std::vector<menu2::item_layout_cache_t> layouts(60);
        start = clock_type::now();
        hits += layout_all(layouts);
        first_layout = std::min(first_layout, seconds_since(start));
        start = clock_type::now();
        hits += layout_all(layouts);
        second_layout = std::min(second_layout, seconds_since(start));
    }
    benchmark::DoNotOptimize(hits);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    state.counters["first_us"] = first * 1e6;
    state.counters["cached_us"] = second * 1e6;
    state.counters["ratio"] = first / second;
    state.counters["layout_first_us"] = first_layout * 1e6;
    state.counters["layout_cached_us"] = second_layout * 1e6;
    state.counters["layout_ratio"] = first_layout / second_layout;
}
BENCHMARK(BM_AlignedTextsCachedAgainstFirstFrame)->Unit(benchmark::kMicrosecond);

// A 2-column grid menu of 999 rows against one of 20, the same size and scroll position: only
// the visible cells are visited, so both cost about the same.
void BM_GridMenu999RowsAgainst20(benchmark::State& state)
{
    D3DApplication* app = open_device();
    if (!app) return state.SkipWithError("no device");
    auto make = [](int rows) {
        auto m = menu2::CMenu2::Create(D3DXVECTOR2{100, 100}, D3DXVECTOR2{400, 300});
        m->visible = false; // drawn here, not by the root
        m->SetFont(20, std::numeric_limits<float>::quiet_NaN());
        m->SetColumnCount(2);
        for (int c = 0; c < 2; ++c) {
            m->SetEditingColumn(c);
            for (int r = 0; r < rows; ++r)
                m->AddItem(menu2::CMenu2Item(0, "Row " + std::to_string(r) + (c ? " value" : " name")));
        }
        m->SetEditingColumn(0);
        m->SetScroll(0, 120);
        m->SetCursor(0, 8, false);
        return m;
    };
    auto many = make(999), few = make(20);
    IDirect3DDevice9* device = app->device;
    auto draw = [&](menu2::CMenu2& m) {
        device->BeginScene();
        const auto start = clock_type::now();
        {
            menu2::draw_scope_t scope;
            m.Draw(false);
        }
        const double took = seconds_since(start);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        return took;
    };
    for (int i = 0; i < 3; ++i)
        draw(*many), draw(*few);
    if (many->GetAppliedScroll() != few->GetAppliedScroll()) state.SkipWithError("the scroll positions differ");
    double big = 1e9, small = 1e9;
    for (auto _ : state) {
        big = std::min(big, draw(*many));
        small = std::min(small, draw(*few));
    }
    state.counters["rows_999_us"] = big * 1e6;
    state.counters["rows_20_us"] = small * 1e6;
    state.counters["ratio"] = big / small;
}
BENCHMARK(BM_GridMenu999RowsAgainst20)->Unit(benchmark::kMicrosecond);

// Five open classic menus of twelve rows each: one frame of input and drawing, as a share of
// a 60 Hz frame.
void BM_FiveClassicMenusPerFrame(benchmark::State& state)
{
    D3DApplication* app = open_device();
    if (!app) {
        state.SkipWithError("no headless device");
        return;
    }
    // The classic frame pictures beside the sample data.
    LoadMenuFrames(BENCH_SOURCE_DIR "/data/frame.png");
    std::vector<CMenu*> menus;
    for (int i = 0; i < 5; ++i) {
        CMenu* m = CMenu::Open(new CMenu(), 40 + i * 120, 30, nullptr, 0, 0);
        for (int r = 0; r < 12; ++r) {
            const std::string text = "Menu " + std::to_string(i) + ", row " + std::to_string(r);
            CMenuItem item;
            item.text = text.c_str();
            m->AddItem(item);
        }
        m->height = 100;
        m->Layout();
        menus.push_back(m);
    }
    menus.back()->SetFocus();
    IDirect3DDevice9* device = app->device;
    double total = 0;
    for (auto _ : state) {
        device->BeginScene();
        const auto start = clock_type::now();
        UpdateMenus(1.0 / 60);
        DrawMenus();
        total += seconds_since(start);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    for (CMenu* m : menus)
        delete m;
    ReleaseMenuFrames();
    const double per_frame = total / double(state.iterations());
    state.counters["frame_us"] = per_frame * 1e6;
    state.counters["share_of_16_7ms"] = per_frame / (1.0 / 60);
}
BENCHMARK(BM_FiveClassicMenusPerFrame)->Unit(benchmark::kMicrosecond);

} // namespace
