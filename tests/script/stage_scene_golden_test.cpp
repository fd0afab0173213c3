// Golden pictures of the scenario scene: the rule wipe through the transition shader, the
// mosaic, the cross-fade at its midpoint, portraits in three slots and the curtain's side bars.
#include "app/settings.h"
#include "core/effect_port.h"
#include "graphics/model/effect.h"
#include "graphics/texture/texture.h"
#include "scenario_fixture.h"
#include "script/stage/layer_actions.h"
#include "script/stage/scene.h"
#include "script/stage/stand.h"

namespace {

using namespace halvex::script;

class StageScene : public scenario_window_fixture {
protected:
    static void effect(int kind, double x, double y, const char* name, double duration)
    {
        ScriptCmdEffect(kind, x, y, 0, 0, 0, 0, name, duration, 0);
    }
    static void commit(const char* name) { ScriptCmdEffect(0, 0, 0, 0, 0, 0, 0, name, 0, 0); }
    std::vector<std::uint32_t> drawn()
    {
        DrawScenarioScene(1.0f);
        return picture();
    }
    static std::uint32_t rgb(const std::vector<std::uint32_t>& p, int x, int y) { return p[y * 1280 + x] & 0xFFFFFF; }
    static int red(const std::vector<std::uint32_t>& p, int x, int y) { return int(p[y * 1280 + x] >> 16 & 255); }
};

TEST_F(StageScene, ARuleWipeThroughTheShaderHasASoftEdge)
{
    ScriptCmdLayer("bg01", "BG", 255, 0, 0, 0, 0, -1, -1);
    ScriptCmdTrans("BG", "wipe01", 0.25f);
    if (!ps20_available()) GTEST_SKIP() << "the headless device has no programmable stages";
    ASSERT_NE(FindLayer("BG")->effect, nullptr) << "the transition shader loads for a positive smoothness";
    scenario().background_colour = 0xFF000000;
    const auto at = [&](int alpha) {
        effect(4, alpha / 255.0, 0, "BG", 1000);
        commit("BG");
        return drawn();
    };
    const auto full = at(255);
    const auto half = at(128);
    const int y = 600;
    EXPECT_EQ(rgb(half, 1270, y), rgb(full, 1270, y)) << "the rule's opaque end shows";
    EXPECT_EQ(rgb(half, 10, y), 0u) << "its clear end does not yet";
    int partly = 0;
    for (int x = 0; x < 1280; x += 4) {
        const double shown = double(half[y * 1280 + x] & 255) / double(std::max(1u, full[y * 1280 + x] & 255));
        partly += shown > 0.15 && shown < 0.85;
    }
    EXPECT_GT(partly, 8) << "a soft edge, not the alpha test's hard one";
    EXPECT_TRUE(golden::matches("stage_rule_wipe_shader_half", half, 1280, 720, 8));

    // Smoothness 0 goes back to the alpha-test path.
    ScriptCmdTrans("BG", "wipe01", 0.0f);
    EXPECT_EQ(FindLayer("BG")->effect, nullptr);
}

TEST_F(StageScene, AMosaicShowsTheSceneUnderItInCoarseBlocks)
{
    ScriptCmdLayer("bg01", "BG", 255, 0, 0, 0, 0, -1, -1);
    CreateLayer("M", 0xFFFFFFFF, 5, 400, 288);
    CLayer* m = FindLayerPlane("M");
    ASSERT_TRUE(m);
    m->x = m->base_x = 200, m->y = m->base_y = 100;
    ScriptCmdTrans("M", "wipe01", 0.0f);
    effect(9, -1, 16, "M", 1000);
    commit("M");
    ASSERT_EQ(m->mosaic_block, 16);
    const auto pixels = drawn();
    ASSERT_TRUE(m->texture) << "the fill layer got its coarse texture";
    EXPECT_EQ(m->image_width, 25.0f) << "400 pixels in blocks of 16";
    EXPECT_EQ(m->image_height, 18.0f);
    // Every 16 × 16 block of the mosaic is one colour; outside it the background is untouched.
    for (int by = 0; by < 3; ++by)
        for (int bx = 0; bx < 3; ++bx) {
            const int x0 = 200 + 16 * (bx + 4), y0 = 100 + 16 * (by + 4);
            for (int d : {2, 8, 13})
                EXPECT_EQ(rgb(pixels, x0 + d, y0 + d), rgb(pixels, x0 + 2, y0 + 2)) << bx << "," << by;
        }
    EXPECT_TRUE(golden::matches("stage_mosaic", pixels, 1280, 720, 8));
}

TEST_F(StageScene, ACrossFadeAtItsMidpointShowsBothPictures)
{
    ScriptCmdLayer("", "BG", 255, 255, 0, 0, -1, -1, -1);
    DrawScenarioScene(1.0f);
    ScriptCmdFade(1.0);
    ScriptCmdLayer("", "BG", 255, 0, 0, 255, -1, -1, -1);
    AdvanceLayers(0.0);
    AdvanceLayers(0.5);
    const auto half = drawn();
    const std::uint32_t c = rgb(half, 640, 360);
    EXPECT_NEAR(int(c >> 16 & 255), 128, 8) << "half of the old red";
    EXPECT_NEAR(int(c & 255), 127, 8) << "half of the new blue";
    EXPECT_TRUE(golden::matches("stage_cross_fade_half", half, 1280, 720, 8));
    AdvanceLayers(0.6);
    EXPECT_EQ(FindLayer("FADE"), nullptr) << "the fade removes itself";
}

TEST_F(StageScene, PortraitsInThreeSlots)
{
    halvex::app::shell_settings().AdvEffectEnable = 0;
    ScriptCmdLayer("bg01", "BG", 255, 0, 0, 0, 0, -1, -1);
    ScriptCmdStand("s_hero01", 3, 0, 0);
    ScriptCmdStand("s_mina02", 4, 0, 0);
    StandPortrait("s_hero01", 5, 0, 0, "hero_right");
    ASSERT_NE(FindLayerPlane("s_hero01"), nullptr);
    ASSERT_NE(FindLayerPlane("s_mina02"), nullptr);
    ASSERT_NE(FindLayerPlane("hero_right"), nullptr);
    EXPECT_LT(FindLayerPlane("s_mina02")->x, FindLayerPlane("s_hero01")->x);
    EXPECT_LT(FindLayerPlane("s_hero01")->x, FindLayerPlane("hero_right")->x);
    EXPECT_TRUE(golden::matches("stage_portraits_three", drawn(), 1280, 720, 8));
}

TEST_F(StageScene, TheCurtainClosesOverTheSideBars)
{
    // White over the whole back buffer, bars included.
    CreateLayer("W", 0xFFFFFFFF, 0, 1280, 720);
    CLayer* w = FindLayerPlane("W");
    ASSERT_TRUE(w);
    w->x = w->base_x = 0, w->y = w->base_y = 0;
    // A window wider than the canvas: 100-pixel bars on both sides.
    const RECT saved = visible_screen_rect;
    visible_screen_rect = {100, 0, 1180, 720};
    scenario().curtain = 0.125; // f = 0.25: a quarter dark, the bars half drawn in
    const auto pixels = drawn();
    visible_screen_rect = saved;
    scenario().curtain = 0.0;
    EXPECT_NEAR(red(pixels, 10, 360), 191, 3) << "the left bar darkens";
    EXPECT_EQ(red(pixels, 60, 360), 255) << "beyond half the bar nothing yet";
    EXPECT_NEAR(red(pixels, 1270, 360), 191, 3) << "the right bar grows from the window's edge";
    EXPECT_EQ(red(pixels, 640, 360), 255) << "the canvas stays clear";
    EXPECT_TRUE(golden::matches("stage_curtain_side_bars", pixels, 1280, 720, 8));
}

TEST_F(StageScene, EffectsAndGuidePanelsDrawOverTheLayersAndUnderTheCurtain)
{
    static std::vector<std::string> order;
    order.clear();
    // The effect table as the scene sees it: one live effect, drawn in layer 5.
    struct one_effect_port_t final : halvex::core::idle_effect_port_t {
        unsigned live_count() override { return 1u; }
        void draw_layer(int layer, std::uint32_t mask) override
        {
            order.push_back("effects " + std::to_string(layer));
            EXPECT_EQ(mask, 0xFFFFFFFFu) << "every group of layer 5";
            IDirect3DDevice9* device = d3d_application()->device;
            DWORD src = 0, dest = 0;
            device->GetRenderState(D3DRS_SRCBLEND, &src);
            device->GetRenderState(D3DRS_DESTBLEND, &dest);
            EXPECT_EQ(src, DWORD(D3DBLEND_SRCALPHA));
            EXPECT_EQ(dest, DWORD(D3DBLEND_ONE)) << "effects add to the scene";
        }
    };
    static one_effect_port_t port;
    halvex::core::set_effect_port(&port);
    struct panels_t final : scene_guide_panels_t {
        std::vector<std::string>& order;
        explicit panels_t(std::vector<std::string>& order) : order(order) {}
        void draw() override
        {
            order.push_back("guides");
            // A panel: a black square over the white layer.
            const float rect[4] = {600, 300, 680, 380};
            D3DTexture::DrawQuad(nullptr, rect, nullptr, 0xFF000000);
        }
    } panels(order);
    set_scene_guide_panels(&panels);
    ScriptCmdLayer("", "BG", 255, 255, 255, 255, -1, -1, -1);
    const auto pixels = drawn();
    halvex::core::reset_effect_port();
    set_scene_guide_panels(nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"effects 5", "guides"}));
    EXPECT_EQ(rgb(pixels, 640, 340), 0u) << "the panel lies over the layers";
    EXPECT_EQ(rgb(pixels, 100, 100), 0xFFFFFFu);
}

// A 4:3 back buffer: the canvas is letterboxed and the rule picture is corrected for the shape.
class StageSceneFourThree : public StageScene {
protected:
    StageSceneFourThree() { back_buffer_width = 960, back_buffer_height = 720; }
};

TEST_F(StageSceneFourThree, ARuleWipeIsCorrectedForTheWindowShape)
{
    ScriptCmdLayer("", "", 255, 255, 255, 255, -1, -1, -1);
    ScriptCmdTrans("BG", "wipe01", 0.0f);
    scenario().background_colour = 0xFF000000;
    effect(4, 128 / 255.0, 0, "BG", 1000);
    commit("BG");
    DrawScenarioScene(1.0f);
    const auto half = golden::back_buffer_pixels(app->device);
    ASSERT_EQ(half.size(), std::size_t(960 * 720));
    const CLayer* p = FindLayerPlane("BG");
    ASSERT_TRUE(p);
    const auto* v = reinterpret_cast<const D3DPlane::vertex2_t*>(p->vertices.data());
    EXPECT_NEAR(v[0].v2, -0.09375f, 1e-4f) << "the rule's top edge moves up by the shape's share";
    EXPECT_NEAR(v[2].v2, 1.09375f, 1e-4f);
    EXPECT_TRUE(golden::matches("stage_rule_wipe_4_3", half, 960, 720, 8));
}

} // namespace
