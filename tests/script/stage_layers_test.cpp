// Scenario layers, their actions, portraits and the scene drawing on the headless device.
#include "base/file.h"
#include "base/path.h"
#include "base/random.h"
#include "graphics/texture/texture.h"
#include "scenario_fixture.h"
#include "script/LuaScript/replay.h"
#include "script/bindings/function_index.h"
#include "script/stage/layer_actions.h"
#include "script/stage/scene.h"
#include "script/stage/stage_sound.h"
#include "script/stage/stand.h"
#include "script/variables/script_variables.h"

namespace {

using namespace halvex::script;

class StageLayers : public scenario_window_fixture {
protected:
    void SetUp() override
    {
        halvex::script::install_script_functions(); // the sample's `_save` among them
        scenario_window_fixture::SetUp();
    }
    // A 100 × 100 fill layer at the canvas corner.
    CLayer* fill(const char* name, int priority = 0, D3DCOLOR colour = 0xFFFFFFFF)
    {
        CreateLayer(name, colour, priority, 100, 100);
        return FindLayerPlane(name);
    }
    static void effect(int kind, double x, double y, const char* name, double duration, int easing = 0)
    {
        ScriptCmdEffect(kind, x, y, 0, 0, 0, 0, name, duration, easing);
    }
    static void commit(const char* name, double mode = 0) { ScriptCmdEffect(0, mode, 0, 0, 0, 0, 0, name, 0, 0); }
    static std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (const LayerEntry* e : layer_list())
            out.push_back(e->name);
        return out;
    }
};

TEST_F(StageLayers, DurationsWaitRunInParallelOrAreInstant)
{
    struct row_t {
        const char* name;
        double duration;
        float x_after_half; // the move (second action) after 0.5 s
        float x_after_one_and_half;
        float x_after_one_and_three_quarters;
    };
    // A move by 0.1 of the canvas width (128 px) over 1 s after an alpha action.
    const row_t rows[] = {
        {"instant (1000)", 1000.0, 64.0f, 128.0f, 128.0f},
        {"parallel (-1)", -1.0, 64.0f, 128.0f, 128.0f},
        // The move's first frame only captures; the 0.5 s overshoot is in its clock by then.
        {"waits (1)", 1.0, 0.0f, 0.0f, 96.0f},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.name);
        CLayer* p = fill("A");
        effect(4, 0.0, 0, "A", row.duration);
        effect(3, 0.1, 0, "A", 1.0);
        commit("A");
        AdvanceLayers(0.0); // the first frame captures the start values
        AdvanceLayers(0.5);
        EXPECT_NEAR(p->x, row.x_after_half, 0.01f);
        AdvanceLayers(1.0);
        EXPECT_NEAR(p->x, row.x_after_one_and_half, 0.01f);
        AdvanceLayers(0.25);
        EXPECT_NEAR(p->x, row.x_after_one_and_three_quarters, 0.01f);
        ReleaseLayers(nullptr);
    }
}

TEST_F(StageLayers, EasingShapesTheProgress)
{
    EXPECT_NEAR(EaseProgress(0.5, 1), 1.0 / 3.0, 1e-9);
    EXPECT_NEAR(EaseProgress(0.5, -1), 2.0 / 3.0, 1e-9);
    EXPECT_DOUBLE_EQ(EaseProgress(0.25, 0), 0.25);
}

TEST_F(StageLayers, InstantListsApplyAtCommitAndRemovalEndsTheLayer)
{
    CLayer* p = fill("A");
    effect(4, 0.5, 0, "A", 1000);
    effect(5, 2.0, 2.0, "A", 1000);
    commit("A");
    EXPECT_EQ(p->colour >> 24, 127u);
    EXPECT_FLOAT_EQ(p->scale_x, 2.0f);
    EXPECT_TRUE(p->actions.empty());
    EXPECT_TRUE(pending_actions().empty());

    effect(10, 0, 0, "A", 1000);
    commit("A");
    EXPECT_EQ(FindLayer("A"), nullptr);
}

TEST_F(StageLayers, CommitModeThreeDiscardsThePendingActions)
{
    CLayer* p = fill("A");
    effect(3, 0.1, 0, "A", 1.0);
    commit("A");
    ASSERT_EQ(p->actions.size(), 1u);
    effect(4, 0, 0, "A", 1.0);
    commit("A", 3);
    EXPECT_EQ(p->actions.size(), 1u);
    EXPECT_TRUE(pending_actions().empty());
}

TEST_F(StageLayers, LoopsReturnToTheFirstLabelOrRestartTheList)
{
    CLayer* p = fill("A");
    effect(3, 0.1, 0, "A", 1.0);
    effect(17, 0, 0, "first", 0);
    effect(3, 0.1, 0, "A", 1.0);
    effect(17, 0, 0, "second", 0);
    effect(12, 0, 0, "second", 0);
    commit("A");
    AdvanceLayers(0.0);
    AdvanceLayers(1.0); // the first move ends
    AdvanceLayers(1.0); // the second ends; the loop returns after the first label
    EXPECT_NEAR(p->x, 256.0f, 0.01f);
    EXPECT_TRUE(p->actions[2].flags & LayerAction::active);
    EXPECT_FALSE(p->actions[0].flags & LayerAction::active);

    const std::size_t mark = log_text().size();
    CLayer* q = fill("B");
    effect(3, 0.1, 0, "B", 1.0);
    effect(12, 0, 0, "nowhere", 0);
    commit("B");
    AdvanceLayers(0.0);
    AdvanceLayers(1.0);
    EXPECT_NE(log_text().find("rewind error. is not found label [nowhere]", mark), std::string::npos);
    EXPECT_TRUE(q->actions[0].flags & LayerAction::active);
}

TEST_F(StageLayers, SkippingCompletesEveryActionAtCommit)
{
    scenario().flags[MsgSkipFlag] = 1;
    CLayer* p = fill("A");
    effect(3, 0.1, 0, "A", 2.0);
    effect(4, 0, 0, "A", 3.0);
    commit("A");
    EXPECT_NEAR(p->x, 128.0f, 0.01f);
    EXPECT_EQ(p->colour >> 24, 0u);
    EXPECT_TRUE(p->actions.empty());
}

TEST_F(StageLayers, StillLayersDrawWithPointFilteringAndTurnedOnesLinear)
{
    CLayer* p = fill("A");
    effect(7, 0, 0, "A", 1000);
    commit("A");
    EXPECT_EQ(p->filter, 1u);
    effect(6, 0.25, 0, "A", 1000);
    commit("A");
    EXPECT_EQ(p->filter, 2u);
}

TEST_F(StageLayers, TheShakeStaysWithinItsAmplitudeAndReturnsToTheBase)
{
    set_random_seed_source_seed(7);
    seed_global_xorshift();
    CLayer* p = fill("A");
    effect(8, 0.01, 0.01, "A", 1000);
    commit("A");
    for (int i = 0; i < 30; ++i) {
        AdvanceLayers(1.0 / 60.0);
        EXPECT_LT(std::fabs(p->x - p->base_x), 0.01f * 1280.0f / 1280.0f * 1.0f + 0.01f);
    }
    effect(8, 0, 0, "A", 1000);
    commit("A");
    EXPECT_FLOAT_EQ(p->x, p->base_x);
}

TEST_F(StageLayers, LookupsSortAndRelease)
{
    fill("BG2", 5);
    fill("BG", 5);
    fill("B3", 1);
    EXPECT_EQ(FindLayer("B")->name, "BG2");
    EXPECT_EQ(FindLayerPlane("B"), nullptr);
    EXPECT_NE(FindLayerPlane("bg"), nullptr);
    // Equal priorities put the greater x first; lower priorities first.
    FindLayerPlane("BG")->x = 50;
    SortLayers();
    EXPECT_EQ(names(), (std::vector<std::string>{"B3", "BG", "BG2"}));
    // A new layer of an existing name replaces it at the end.
    fill("B3", 1);
    EXPECT_EQ(layer_list().size(), 3u);
    ReleaseLayers("*bg");
    EXPECT_EQ(names(), (std::vector<std::string>{"BG"}));
}

TEST_F(StageLayers, LayerCommandDefaults)
{
    ScriptCmdLayer("", "", 255, 10, 20, 30, -1, -1, -1);
    const LayerEntry* e = FindLayer("BG");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->priority, 0);
    EXPECT_EQ(e->plane->colour, 0xFF0A141Eu);
    EXPECT_FLOAT_EQ(e->plane->image_width, 1280.0f);
    EXPECT_FLOAT_EQ(e->plane->image_height, 720.0f);
    EXPECT_EQ(last_layer_name(), "BG");

    ScriptCmdLayer("bg01", "far", 255, 0, 0, 0, -1, 2, -1);
    const LayerEntry* far = FindLayer("far");
    ASSERT_TRUE(far && far->plane->texture);
    EXPECT_EQ(far->priority, 1);
    EXPECT_FLOAT_EQ(far->plane->image_width, 2560.0f); // repeated, not stretched
    EXPECT_GT(far->plane->source_uv[2], 1.0f);

    ScriptCmdLayer("#far", "copy", 255, 0, 0, 0, 3, -1, -1);
    const LayerEntry* copy = FindLayer("copy");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->plane->texture, far->plane->texture);
    ScriptCmdLayer("#missing", "none", 255, 0, 0, 0, 3, -1, -1);
    EXPECT_EQ(FindLayer("none"), nullptr);
}

TEST_F(StageLayers, PortraitsEnterMoveAndLeave)
{
    ScriptCmdLayer("", "", 255, 0, 0, 0, -1, -1, -1);
    ScriptCmdStand("s_hero01", 4, 0.3, 0);
    CLayer* hero = FindLayerPlane("s_hero01");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->standing_slot, 4);
    EXPECT_FLOAT_EQ(hero->x, 320.0f);
    EXPECT_EQ(FindLayer("s_hero01")->priority, 108);
    EXPECT_EQ(hero->colour >> 24, 0u); // fading in
    AdvanceLayers(0.0);
    AdvanceLayers(0.3);
    EXPECT_EQ(hero->colour >> 24, 255u);

    // Another slot: moved and rescaled in place, the same plane.
    ScriptCmdStand("s_hero01", 5, 0.3, 0);
    EXPECT_EQ(FindLayerPlane("s_hero01"), hero);
    AdvanceLayers(0.0);
    AdvanceLayers(0.3);
    AdvanceLayers(0.3);
    EXPECT_FLOAT_EQ(hero->x, 960.0f);
    EXPECT_EQ(FindLayer("s_hero01")->priority, 109);
    // The same picture in slot 1 changes nothing.
    ScriptCmdStand("s_hero01", 1, 0.3, 0);
    EXPECT_TRUE(hero->actions.empty());

    // Only the side pictures exist: the left one for a left slot.
    ScriptCmdStand("s_mina02", 4, 0, 0);
    CLayer* mina = FindLayerPlane("s_mina02");
    ASSERT_TRUE(mina && mina->texture);
    EXPECT_NE(mina->texture->name.find("s_mina02l"), std::string::npos);

    // Slots outside the table are refused.
    ScriptCmdStand("s_hero01", 11, 0, 0);
    EXPECT_EQ(FindLayerPlane("s_hero01"), hero);

    // An empty file leaves the slot (instantly here); an empty call in slot 1 clears all portraits.
    ScriptCmdStand("", 5, 0, 0);
    EXPECT_EQ(FindLayerPlane("s_hero01"), nullptr);
    ScriptCmdStand("", 1, 0, 0);
    EXPECT_EQ(FindLayerPlane("s_mina02"), nullptr);
    EXPECT_NE(FindLayerPlane("BG"), nullptr);
}

TEST_F(StageLayers, AManualMoveTakesAPortraitOutOfItsSlot)
{
    halvex::app::shell_settings().AdvEffectEnable = 0;
    ScriptCmdStand("s_hero01", 3, 0.3, 0);
    CLayer* hero = FindLayerPlane("s_hero01");
    ASSERT_TRUE(hero);
    EXPECT_TRUE(hero->actions.empty()); // effects off: no fade
    effect(2, 0.1, 0.5, "s_hero01", 0.5);
    commit("s_hero01");
    EXPECT_EQ(hero->standing_slot, 1);
}

TEST_F(StageLayers, RuleCoordinatesFollowTheBackBufferShape)
{
    CLayer* p = fill("A");
    D3DTexture* rule = nullptr;
    ASSERT_EQ(D3D_CreateTexture(320, 180, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &rule), S_OK);
    rule->image_width = rule->surface_width = 320;
    rule->image_height = rule->surface_height = 180;
    SetRuleCoordinates(p, rule, 1024, 768);
    rule->Release();
    const auto* v = reinterpret_cast<const D3DPlane::vertex2_t*>(p->vertices.data());
    EXPECT_NEAR(v[0].v2, -0.09375f, 1e-5f);
    EXPECT_NEAR(v[2].v2, 1.09375f, 1e-5f);
    EXPECT_NEAR(v[0].u2, 0.0f, 1e-6f);
    EXPECT_EQ(p->rule_coordinates, -1);
}

TEST_F(StageLayers, ARuleWipeShowsNothingAtAlphaZeroAndAllAtFull)
{
    ScriptCmdLayer("", "", 255, 255, 255, 255, -1, -1, -1);
    ScriptCmdTrans("BG", "wipe01", 0.0f);
    ASSERT_TRUE(FindLayer("BG")->rule);
    scenario().background_colour = 0xFF000000;
    const auto at = [&](int alpha) {
        effect(4, alpha / 255.0, 0, "BG", 1000);
        commit("BG");
        DrawScenarioScene(1.0f);
        return picture();
    };
    const auto none = at(0);
    EXPECT_EQ(none[360 * 1280 + 1200] & 0xFFFFFF, 0u);
    const auto all = at(255);
    EXPECT_EQ(all[360 * 1280 + 10] & 0xFFFFFF, 0xFFFFFFu);
    // Half way: the opaque end of the gradient (right) shows, the clear end (left) not yet.
    const auto half = at(128);
    EXPECT_EQ(half[360 * 1280 + 1200] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(half[360 * 1280 + 40] & 0xFFFFFF, 0u);
    EXPECT_TRUE(golden::matches("stage_rule_wipe_half", half, 1280, 720, 8));
}

TEST_F(StageLayers, LayersDrawInPriorityOrderWithTheirBlendModes)
{
    ScriptCmdLayer("bg01", "BG", 255, 0, 0, 0, 0, -1, -1);
    CLayer* red = fill("red", 5, 0xFFFF0000);
    CLayer* add = fill("add", 6, 0xFF0000FF);
    add->x += 50, add->y += 50;
    effect(9, 2, 0, "add", 1000); // additive
    commit("add");
    CLayer* over = fill("over", 4, 0xFF00FF00); // under "red" by priority
    over->x += 25;
    (void)red;
    (void)over;
    DrawScenarioScene(1.0f);
    const auto pixels = picture();
    EXPECT_EQ(pixels[10 * 1280 + 30] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixels[75 * 1280 + 75] & 0xFFFFFF, 0xFF00FFu);
    EXPECT_TRUE(golden::matches("stage_layers_blend", pixels, 1280, 720, 8));
}

TEST_F(StageLayers, ACrossFadeOfZeroEndsInItsFirstAdvance)
{
    ScriptCmdLayer("", "", 255, 255, 0, 0, -1, -1, -1);
    ScriptCmdFade(0.0);
    ASSERT_NE(FindLayer("FADE"), nullptr);
    EXPECT_EQ(FindLayer("FADE")->priority, 199);
    AdvanceLayers(1.0 / 60.0);
    EXPECT_EQ(FindLayer("FADE"), nullptr);
}

TEST_F(StageLayers, ReplayDefersMusicAndPlaysOnlyLoopingSounds)
{
    replay_state().active = true;
    PlayMusic(3, 1, 70);
    EXPECT_EQ(replay_state().music.number, 3);
    EXPECT_EQ(get_script_variable("MusicNo"), 3u);
    StopMusic();
    EXPECT_EQ(replay_state().music.number, 0);
    EXPECT_TRUE(PlayVoice("v01_01"));
    EXPECT_FALSE(scenario().voice_played);
    replay_state() = {};
}

TEST_F(StageLayers, AReplayTotalsItsActionTimesAndTheRealTimeClockMeasuresFrames)
{
    replay_state().active = true;
    effect(3, 0.1, 0, "A", 2.0);
    effect(4, 0.0, 0, "A", -1.5);
    EXPECT_DOUBLE_EQ(replay_state().time, 3.5) << "waiting and parallel effects both count";
    scenario().flags[CancelLoadSkip] = 1;
    effect(3, 0.1, 0, "A", 1.0);
    EXPECT_DOUBLE_EQ(replay_state().time, 3.5) << "not while CancelLoadSkip is set";
    LayerAction::value_t zero;
    zero.i = 0;
    MakeLayerAction(4, zero, zero, -0.5, 0);
    EXPECT_DOUBLE_EQ(replay_state().time, 4.0) << "built actions (fades, portraits) count always";
    scenario().flags[CancelLoadSkip] = 0;
    pending_actions().clear();
    replay_state() = {};

    CLayer* p = fill("A");
    effect(3, 0.1, 0, "A", 1.0);
    commit("A");
    ScriptCmdSetSystemFlag(EnableRealtimeScene, 1);
    scenario_test::clock_now += 0.5;
    AdvanceLayers(5.0);
    EXPECT_NEAR(p->x, 64.0f, 0.01f) << "half a second passed, whatever the frame time says";
    scenario_test::clock_now += 0.25;
    AdvanceLayers(0.0);
    EXPECT_NEAR(p->x, 96.0f, 0.01f);
    ScriptCmdSetSystemFlag(EnableRealtimeScene, 0);
    AdvanceLayers(0.125);
    EXPECT_NEAR(p->x, 112.0f, 0.01f) << "the frame time again";
}

TEST_F(StageLayers, TheSampleScenarioShowsItsBackgroundAndPortrait)
{
    ASSERT_EQ(ExecScriptLabel(path_of("start").c_str(), "new_game"), 1);
    frames(80);
    ASSERT_NE(FindLayerPlane("BG"), nullptr);
    ASSERT_NE(FindLayerPlane("s_hero01"), nullptr);
    const auto pixels = picture();
    // The harbour sky at the top, not the background colour.
    EXPECT_NE(pixels[20 * 1280 + 640] & 0xFFFFFF, 0x141828u);
}

} // namespace

namespace {

TEST_F(StageLayers, APatchIsCutToTheTextureAndTheMarkerAlwaysGoes)
{
    const wchar_t* marker = ResourcePathW(user_path_table, 0, L"LimitDifferenceCGCheck.dat");
    ASSERT_TRUE(marker);
    const std::wstring marker_path = marker;
    // The layer bears the patch's path as its name; it shows the second background.
    ScriptCmdLayer("bg02", "visual\\bg01", 255, 0, 0, 0, 0, -1, -1);
    DrawScenarioScene(1.0f);
    const auto before = picture();
    // The first background at the bottom-right corner: most of it lies outside.
    ScriptCmdPatch("bg01", 1200, 700);
    DrawScenarioScene(1.0f);
    const auto after = picture();
    EXPECT_NE(after[710 * 1280 + 1210], before[710 * 1280 + 1210]) << "the corner is pasted";
    EXPECT_EQ(after[600 * 1280 + 1100], before[600 * 1280 + 1100]) << "the rest is kept";
    EXPECT_NE(printed().find("is cut to the texture"), std::string::npos);
    EXPECT_FALSE(FileExistsWide(marker_path.c_str()));
    // Wholly outside, or from a picture that is not there: nothing written, no marker left.
    ScriptCmdLayer("bg02", "visual\\no_such_picture", 255, 0, 0, 0, -1, -1, -1);
    ScriptCmdPatch("bg01", 5000, -5000);
    ScriptCmdPatch("no_such_picture", 0, 0);
    EXPECT_NE(printed().find("\"visual\\no_such_picture\" not read"), std::string::npos);
    DrawScenarioScene(1.0f);
    EXPECT_EQ(picture(), after);
    EXPECT_FALSE(FileExistsWide(marker_path.c_str()));
    // With the limit setting, positions from 512 on are refused.
    halvex::app::shell_settings().LimitDifferenceCG = 1;
    ScriptCmdPatch("bg01", 0, 600);
    DrawScenarioScene(1.0f);
    EXPECT_EQ(picture(), after);
    const RECT r = ClipPatchRect({-10, 5, 30, 40}, 20, 20);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 20);
    EXPECT_EQ(r.bottom, 20);
}

} // namespace
