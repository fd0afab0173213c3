// The operation guide over a page of the scenario and the manual window, on a headless device
// with the sample data's battle texts and the default keys; cell texts squeezed into their cells.
#include "battle/keycfg/keycfg.h"
#include "battle/system/presentation.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"
#include "core/core.h"
#include "interface/hud/operation_guide.h"
#include "script/scenario_fixture.h"
#include "script/stage/scene.h"

#include <cmath>
#include <limits>
#include <tuple>

namespace halvex::Interface {
namespace {

// A NaN placement leaves the table at its default place.
constexpr float unset_placement = std::numeric_limits<float>::quiet_NaN();

class OperationGuideGolden : public scenario_window_fixture {
protected:
    void SetUp() override
    {
        scenario_window_fixture::SetUp();
        // The battle texts come from the archive just mounted, not from a table an earlier test
        // loaded (or failed to load) without it.
        battle::bt_text_reset();
        saved_keys_ = data::key_config();
        data::key_config() = data::KEYCFG::make_defaults();
        install_operation_guide();
    }
    void TearDown() override
    {
        close_operation_guides();
        set_operation_guide_panels(nullptr);
        script::set_scene_guide_panels(nullptr);
        set_input_guide_text(nullptr);
        battle::set_bt_text_source(nullptr);
        // The sample's texts go with the archive the fixture unmounts.
        battle::bt_text_reset();
        data::key_config() = saved_keys_;
        scenario_window_fixture::TearDown();
    }
    // A page of the scenario, read to its end.
    void show_page()
    {
        enter("guide_page",
              scenario_test::cp932("_name(\"ミナ\") _text(\"操作の一覧です。\") _page(1, 0, false) wait()"));
        frame();
        click();
        frames(2);
    }

    data::KEYCFG saved_keys_;
};

TEST_F(OperationGuideGolden, TheGuideOverAPageOfTheScenario)
{
    show_page();
    set_operation_guide(true, unset_placement, 0.0);
    frame();
    EXPECT_TRUE(golden::matches("../interface/operation_guide_over_page", picture(), 1280, 720, 8));
    set_operation_guide(false, unset_placement, 0.0);
    frame();
    EXPECT_TRUE(operation_guides().empty()) << "hidden without a fade, it goes at the next draw";
}

// The warm-up draws its panel where nothing shows: the picture, the target, the viewport and the
// scissor rectangle stay, and no panel is left in the list.
TEST_F(OperationGuideGolden, TheWarmUpLeavesThePictureAndTheDeviceAsTheyWere)
{
    show_page();
    IDirect3DDevice9* device = app->device;
    const D3DVIEWPORT9 viewport{10, 20, 300, 200, 0.0f, 1.0f};
    const RECT scissor{5, 6, 70, 80};
    device->SetViewport(&viewport);
    device->SetScissorRect(&scissor);
    IDirect3DSurface9* before = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->GetRenderTarget(0, &before)));
    const auto shown = picture();
    warm_up_operation_guide();
    EXPECT_EQ(picture(), shown);
    IDirect3DSurface9* after = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->GetRenderTarget(0, &after)));
    EXPECT_EQ(after, before);
    after->Release();
    before->Release();
    D3DVIEWPORT9 v{};
    device->GetViewport(&v);
    EXPECT_EQ(std::tuple(v.X, v.Y, v.Width, v.Height),
              std::tuple(viewport.X, viewport.Y, viewport.Width, viewport.Height));
    RECT r{};
    device->GetScissorRect(&r);
    EXPECT_EQ(std::tuple(r.left, r.top, r.right, r.bottom),
              std::tuple(scissor.left, scissor.top, scissor.right, scissor.bottom));
    EXPECT_TRUE(operation_guides().empty());
}

TEST_F(OperationGuideGolden, TheManualWindow)
{
    show_page();
    core::core_t core;
    const auto window = make_manual(core, [] {});
    core.draws.draw_all(draw::state_t{});
    EXPECT_TRUE(golden::matches("../interface/manual_window", picture(), 1280, 720, 8));
}

TEST_F(OperationGuideGolden, CellTextsWiderThanTheirCellAreSqueezedAndTheCacheKeepsThem)
{
    struct {
        const char* name;
        int repeat; // copies of the pad text of the last row
        bool squeezed;
    } const cases[] = {{"under half the cell", 2, false}, {"twice the cell", 10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto texts = battle::bt_text_table_t::sample();
        std::string wide;
        for (int i = 0; i < c.repeat; ++i)
            wide += "Button ";
        texts.set(0, 409, {"Guide", "Open", "F2", wide});
        battle::set_bt_text_source(&texts);
        manual_draw_t panel(unset_placement, 0.0);
        panel.draw();
        D3DFont* font = panel.body_font.get();
        ASSERT_TRUE(font);
        const auto& cell = panel.text_cache.at({font, 409, 3});
        EXPECT_EQ(cell.text, wide);
        // The pad cell of the last row is the last one drawn: its scale is still set.
        if (c.squeezed) {
            EXPECT_GT(cell.width, panel.column_width);
            EXPECT_FLOAT_EQ(font->scale_x * cell.width, 0.97f * panel.column_width);
            EXPECT_FLOAT_EQ(font->scale_y, std::sqrt(font->scale_x)) << "keeps more of its height";
        } else {
            EXPECT_LT(cell.width, 0.6f * panel.column_width);
            EXPECT_EQ(font->scale_x, 1.0f);
            EXPECT_EQ(font->scale_y, 1.0f);
        }
        // A text changed while the panel is shown keeps its old form there.
        texts.set(0, 409, {"Guide", "Open", "F2", "changed"});
        panel.draw();
        EXPECT_EQ(panel.text_cache.at({font, 409, 3}).text, wide);
        battle::set_bt_text_source(nullptr);
    }
}

} // namespace
} // namespace halvex::Interface
