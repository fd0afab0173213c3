// The scenario functions of branches, save points, the curtain, movies, existence tests,
// screen sizes, captures, clears, the message font and skips, called from Lua on the headless
// scenario window.
#include "app/process.h"
#include "base/registry.h"
#include "core/effect_port.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "scenario_fixture.h"
#include "script/LuaScript/replay.h"
#include "script/bindings/function_index.h"
#include "script/functions/stage_functions.h"
#include "script/process/checkpoint.h"
#include "script/scenario/choice_log.h"
#include "script/stage/layer_actions.h"
#include "script/stage/scene.h"
#include "script/stage/snapshot.h"

#include <cstring>

namespace {

using namespace halvex::script;

class StageFunctions : public scenario_window_fixture {
protected:
    void SetUp() override
    {
        install_script_functions();
        scenario_window_fixture::SetUp();
        saved_rect_ = visible_screen_rect;
        ASSERT_TRUE(EnsureScriptHost());
    }
    void TearDown() override
    {
        visible_screen_rect = saved_rect_;
        replay_state() = {};
        page_counter = 0;
        set_movie_player(nullptr);
        halvex::core::reset_effect_port();
        ResetEffectGlobals();
        scenario_window_fixture::TearDown();
    }
    static CLayer* fill(const char* name, int width = 100, int height = 100)
    {
        CreateLayer(name, 0xFFFFFFFF, 0, width, height);
        return FindLayerPlane(name);
    }
    static std::size_t layer_count() { return layer_list().size(); }

    RECT saved_rect_{};
};

TEST_F(StageFunctions, BranchJumpsToTheLabelOfItsIndex)
{
    write_script(
        "br", "Script(\"br\", {\n"
              "top = function() _branch(BranchTo, '', 'second', '', '', '', '', '', '', '', '', '', '', '', '', '', '')"
              " print('br: stayed')"
              " while true do wait() end end,\n"
              "second = function() print('br: second') while true do wait() end end })\n");
    const struct {
        int index;
        bool jumps;
        bool logs;
    } cases[] = {{1, true, false}, {2, false, false}, {16, false, true}, {-1, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        run(("BranchTo = " + std::to_string(c.index)).c_str());
        const std::size_t before = printed().size();
        ASSERT_EQ(ExecScriptLabel(path_of("br").c_str(), "top"), 1);
        frames(2);
        const std::string after = printed().substr(before);
        EXPECT_EQ(after.find("br: second") != std::string::npos, c.jumps) << after;
        const std::string error = "Branch(16): error no. (" + std::to_string(c.index) + ")";
        EXPECT_EQ(after.find(error) != std::string::npos, c.logs) << after;
    }
}

TEST_F(StageFunctions, SavePointsForgetChoicesAndTheLoadedLabelIsReadable)
{
    run("__l = _saved_label()");
    EXPECT_EQ(global_text("__l"), "") << "before any load";
    record_choice(1, 7);
    write_script("sp", "Script(\"sp\", {\n"
                       "top = function() _save('cap', 'again', true) while true do wait() end end,\n"
                       "again = function() __l = _saved_label() while true do wait() end end })\n");
    ASSERT_EQ(ExecScriptLabel(path_of("sp").c_str(), "top"), 1);
    frames(2);
    EXPECT_TRUE(choice_log().records.empty()) << "a choice from before the save point would be replayed after it";
    // As a load leaves it (the save data's own tests load for real).
    loaded_save_label() = "again";
    ASSERT_EQ(ExecScriptLabel(path_of("sp").c_str(), "again"), 1);
    frames(2);
    EXPECT_EQ(global_text("__l"), "again");
    reset_checkpoint_state();
    run("__l = _saved_label()");
    EXPECT_EQ(global_text("__l"), "") << "a new game forgets the label";

    // Only a replay is cut short.
    page_counter = 2;
    run("_abort_save_point()");
    EXPECT_EQ(page_counter, 2);
    replay_state().active = true;
    replay_state().target = 5;
    run("_abort_save_point()");
    EXPECT_EQ(page_counter, 5);
}

TEST_F(StageFunctions, TheCurtainMovesOnlyOverLetterboxBars)
{
    const struct {
        const char* name;
        RECT canvas;
        const char* call;
        double time;
        int closing;
    } cases[] = {
        {"canvas fills the window", {0, 0, 1280, 720}, "_curtain(true, 2)", 0.0, 0},
        {"side bars, closing", {100, 0, 1180, 720}, "_curtain(true, 2)", 2.0, 1},
        {"bars above and below, negative time", {0, 40, 1280, 680}, "_curtain(false, -1)", 0.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scenario().curtain = 0.0;
        scenario().curtain_closing = 0;
        scenario().flags[MsgSkipFlag] = scenario().flags[MsgSkipMode] = 1;
        visible_screen_rect = c.canvas;
        run(c.call);
        EXPECT_DOUBLE_EQ(scenario().curtain, c.time);
        EXPECT_EQ(scenario().curtain_closing, c.closing);
        EXPECT_EQ(scenario().flags[MsgSkipFlag] + scenario().flags[MsgSkipMode], 0) << "the skip stops";
    }
    halvex::app::shell_settings().MsgSkipLowCancel = 1;
    scenario().flags[MsgSkipFlag] = 1;
    run("_curtain(true, 1)");
    EXPECT_EQ(scenario().flags[MsgSkipFlag], 1) << "kept by the setting";
}

TEST_F(StageFunctions, MoviesLeaveAnEmptySceneAndEndAtOnce)
{
    fill("A");
    EXPECT_FALSE(truth("_playmovie('op')"));
    EXPECT_EQ(layer_count(), 0u) << "every layer is released";
    EXPECT_FALSE(truth("_waitmovie()")) << "nothing plays";
    run("_stopmovie() _playmovie('ed')");
    const std::string log = printed();
    const auto first = log.find("movie player");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("movie player", first + 1), std::string::npos) << "logged once";

    struct fake_player_t final : movie_player_t {
        std::string path;
        bool on = false;
        bool play(const char* p) override { return path = p, on = true; }
        bool playing() const override { return on; }
        void stop() override { on = false; }
    };
    static fake_player_t fake;
    fake = {};
    set_movie_player(&fake);
    EXPECT_FALSE(truth("_playmovie('op')")) << "the start never reports success";
    EXPECT_NE(fake.path.find("op.avi"), std::string::npos);
    EXPECT_TRUE(truth("_waitmovie()"));
    run("_stopmovie()");
    EXPECT_FALSE(truth("_waitmovie()"));
    halvex::app::shell_settings().MovieSkip = 1;
    fake.path.clear();
    run("_playmovie('op')");
    EXPECT_TRUE(fake.path.empty()) << "skipped by the setting";
}

TEST_F(StageFunctions, ExistenceByKindStaysInsideTheDataFolders)
{
    write_script("probe", "Script(\"probe\", { top = function() while true do wait() end end })\n");
    ASSERT_EQ(ExecScriptLabel(path_of("probe").c_str(), "top"), 1);
    fill("pic");
    ASSERT_TRUE(CreateSpriteLayer("spr", "link"));
    auto* texture = new D3DTexture();
    texture->SetName("probe_texture");
    const struct {
        const char* call;
        bool expected;
    } cases[] = {
        {"_is_exist('script\\\\probe.scb', 1)", true},
        {"_is_exist('script\\\\none.scb', 1)", false},
        {"_is_exist('..\\\\outside.txt', 1)", false},
        {"_is_exist('/etc/hostname', 1)", false},
        {"_is_exist('probe_texture', 2)", true},
        {"_is_exist('pic', 3)", true},
        {"_is_exist('spr', 3)", false},
        {"_is_exist('spr', 4)", true},
        {"_is_exist('pic', 5)", false},
        {"_is_exist_label('top', '')", true},
        {"_is_exist_label('nowhere', '*')", false},
        {"_is_exist_label('top', 'probe')", true},
        {"_is_exist_label('top', '../probe')", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(truth(c.call), c.expected);
    }
    texture->Release();
    EXPECT_NE(printed().find("_is_exist: the name ..\\outside.txt leaves the data folders"), std::string::npos);
}

TEST_F(StageFunctions, ScreenSizesFollowTheClientAndTheCanvas)
{
    visible_screen_rect = {100, 0, 1180, 720};
    const struct {
        const char* call;
        double expected;
    } cases[] = {
        {"_ClientWidthBase()", 1280}, {"_ClientHeightBase()", 720}, {"_ClientWidth()", 1280},
        {"_ClientHeight()", 720},     {"_VisualWidth()", 1080},     {"_VisualHeight()", 720},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(number_of(c.call), c.expected);
    }
}

TEST_F(StageFunctions, CapturesCopyTheScreenOrALayerAndClearsRelease)
{
    fill("A", 100, 60);
    run("_capture('', '', -1, 1.0, 0)");
    const LayerEntry* bg = FindLayer("BG");
    ASSERT_TRUE(bg && bg->plane);
    EXPECT_EQ(bg->priority, 1) << "a negative priority";
    EXPECT_EQ(bg->plane->image_width, 1280.0f);
    EXPECT_EQ(last_layer_name(), "BG");

    run("_capture('half', 'BG', 3, 0.5, 2)");
    const CLayer* half = FindLayerPlane("half");
    ASSERT_TRUE(half);
    EXPECT_EQ(half->image_width, 640.0f);
    EXPECT_EQ(half->image_height, 360.0f);
    EXPECT_EQ(FindLayerEntry(half)->priority, 3);
    EXPECT_EQ(scenario().capture.layer, "half");
    EXPECT_EQ(scenario().capture.interval, 2.0);

    // A layer copied onto itself is read before it is replaced.
    run("_capture('BG', 'BG', 0, 0.25, 0)");
    ASSERT_TRUE(FindLayerPlane("BG"));
    EXPECT_EQ(FindLayerPlane("BG")->image_width, 320.0f);
    const std::size_t before = layer_count();
    run("_capture('none', 'missing', 0, 1, 0) _capture('plain', 'A', 0, 1, 0)"
        " _capture('zero', 'BG', 0, 0, 0) _capture('nan', 'BG', 0, 0/0, 0) _capture('huge', 'BG', 0, 1e300, 0)");
    EXPECT_EQ(layer_count(), before) << "no source picture, no size";
    EXPECT_NE(printed().find("CaptureLayer: error: \"zero\" scaled by 0 has no usable size."), std::string::npos);

    snapshot_state().pending = false;
    run("_clear('half')");
    EXPECT_FALSE(FindLayer("half"));
    EXPECT_TRUE(FindLayer("A"));
    EXPECT_TRUE(snapshot_state().pending);
    run("_setbgcolor(300, 0, 0)");
    EXPECT_EQ(scenario().background_colour, 0xFF2C0000u);
    run("_clear('')");
    EXPECT_EQ(layer_count(), 0u);
    EXPECT_EQ(scenario().background_colour, 0xFF000000u);
}

TEST_F(StageFunctions, WaitOnANamedLayerReportsItsStateAndSetsNoWait)
{
    fill("A");
    ASSERT_TRUE(CreateSpriteLayer("spr", "link"));
    const struct {
        const char* call;
        double state;
    } cases[] = {{"_wait('none', 1.5, false)", 0}, {"_wait('A', 1.5, false)", 1}, {"_wait('spr', 1.5, false)", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(number_of(c.call), c.state);
        EXPECT_EQ(scenario().wait_ms, 0u);
    }
    ScriptCmdEffect(3, 0.5, 0, 0, 0, 0, 0, "A", 1.0, 0);
    ScriptCmdEffect(0, 0, 0, 0, 0, 0, 0, "A", 0, 0);
    EXPECT_EQ(number_of("_wait('A', 1.5, false)"), 2) << "a move is running";
    EXPECT_EQ(number_of("_wait('', 1.5, false)"), 0);
    EXPECT_EQ(scenario().wait_ms, 1500u);
}

TEST_F(StageFunctions, ASnapshotRequestIsForcedPastDisabledSavePoints)
{
    scenario().flags[DisableSavePoint] = 1;
    snapshot_state().pending = snapshot_state().request = false;
    run("_request_snapshot_for_save(false)");
    EXPECT_FALSE(snapshot_state().pending) << "save points are disabled";
    run("_request_snapshot_for_save(true)");
    EXPECT_TRUE(snapshot_state().pending);
    EXPECT_TRUE(snapshot_state().request) << "armed";
}

TEST_F(StageFunctions, FontFillsTheCurrentBanksRecord)
{
    const FontDesc system = default_message_font_description();
    const struct {
        const char* name;
        const char* call;
        const char* face;
        LONG weight;
        LONG height;
        bool default_mark;
        int quality;
        D3DCOLOR colour;
    } cases[] = {
        {"empty face, weight kept", "_font(1.5, -1, false, false, false, '', 300, 0, 0)", system.logfont.lfFaceName,
         system.logfont.lfWeight, LONG(float(message_line_height()) * 1.5f), true, 4, 0xFF2C0000},
        {"own face, bold", "_font(1, 700, true, true, false, 'Sitka Small', 1, 2, 3)", "Sitka Small", 700,
         message_line_height(), false, 3, 0xFF010203},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(c.call);
        const MessageBank& bank = current_bank();
        EXPECT_STREQ(bank.stored_desc.logfont.lfFaceName, c.face);
        EXPECT_EQ(bank.stored_desc.logfont.lfWeight, c.weight);
        EXPECT_EQ(bank.stored_desc.logfont.lfHeight, c.height);
        EXPECT_EQ(bank.stored_desc_flag, c.default_mark);
        EXPECT_EQ(bank.draw_quality, c.quality);
        EXPECT_EQ(bank.text_colour, c.colour);
    }
    EXPECT_TRUE(current_bank().stored_desc.logfont.lfItalic);
    EXPECT_FLOAT_EQ(current_bank().face_adjustment, 0.43f);
    // The chosen face is the one the window types with.
    RefreshMessageFont();
    ASSERT_TRUE(current_bank().font);
    EXPECT_STREQ(current_bank_font_description().logfont.lfFaceName, "Sitka Small");
    run("_font(1, -1, false, false, false, '', 255, 255, 255)");
    RefreshMessageFont();
    EXPECT_STREQ(current_bank_font_description().logfont.lfFaceName, system.logfont.lfFaceName);

    // A face longer than the record keeps its first 31 bytes.
    run("_font(1, -1, false, false, false, string.rep('x', 40), 0, 0, 0)");
    EXPECT_EQ(std::strlen(current_bank().stored_desc.logfont.lfFaceName), 31u);
}

class recording_process_t : public CProcess {
public:
    using CProcess::CProcess;
    bool Update(double elapsed) override
    {
        advanced += elapsed;
        return true;
    }
    double advanced = 0.0;
};

TEST_F(StageFunctions, SkipAdvancesTheSceneOrCountsWhileReplaying)
{
    // The effect table records what it was advanced by, and under which update mask.
    struct fake_t {
        double skipped = 0.0;
        std::uint32_t mask = 0;
    };
    static fake_t fake;
    fake = {};
    struct skipping_port_t final : halvex::core::idle_effect_port_t {
        void update(double seconds) override
        {
            fake.skipped += seconds;
            fake.mask = EffectUpdateMask;
        }
    };
    static skipping_port_t port;
    halvex::core::set_effect_port(&port);
    auto* field = new recording_process_t("Field");
    auto* menu = new recording_process_t("SystemMenu");
    CLayer* a = fill("A");
    ScriptCmdEffect(3, 0.5, 0, 0, 0, 0, 0, "A", 1.0, 0);
    ScriptCmdEffect(0, 0, 0, 0, 0, 0, 0, "A", 0, 0);
    scenario().wait_ms = 500;

    run("_skip(2)");
    EXPECT_EQ(fake.skipped, 2.0);
    EXPECT_EQ(fake.mask, 0x80000000u) << "only the scenario's effects";
    EXPECT_EQ(EffectUpdateMask, 0xFFFFFFFFu) << "the mask is put back";
    EXPECT_EQ(field->advanced, 2.0) << "the first process under the menus";
    EXPECT_EQ(menu->advanced, 0.0);
    EXPECT_FLOAT_EQ(a->x, 640.0f) << "the move ran to its end";
    EXPECT_EQ(scenario().wait_ms, 0u);

    menu->active = 0;
    run("_skip(1)");
    EXPECT_EQ(field->advanced, 2.0) << "an inactive process ends the walk";
    menu->active = 1;

    replay_state().active = true;
    run("_skip(3)");
    EXPECT_EQ(replay_state().time, 3.0);
    EXPECT_EQ(fake.skipped, 3.0) << "while replaying nothing advances";
    EXPECT_EQ(field->advanced, 2.0);
    menu->Release();
    field->Release();
}

TEST_F(StageFunctions, TheSampleStageTourBranchesToAClosingPageAndReturns)
{
    visible_screen_rect = {100, 0, 1180, 720};
    enter("tourhost", "call('stage-tour', 'top') print('tourhost: back')");
    frames(2);
    EXPECT_TRUE(FindLayerPlane("snap"));
    EXPECT_FALSE(current_bank().stored_desc_flag) << "the tour's own face";
    // Two pages; after the closing one the tour returns to its caller.
    for (int step = 0; step < 400 && printed().find("tourhost: back") == std::string::npos; ++step) {
        di_application().mouse_state.buttons[0] = step % 40 == 39 ? 0x80 : 0;
        frame();
    }
    di_application().mouse_state.buttons[0] = 0;
    const std::string log = printed();
    EXPECT_NE(log.find("tourhost: back"), std::string::npos) << "the caller goes on after the branch";
    EXPECT_NE(log.find("stage-tour: top, canvas 1080x720"), std::string::npos);
    EXPECT_TRUE(log.find("stage-tour: calm") != std::string::npos || log.find("stage-tour: storm") != std::string::npos)
        << log;
    EXPECT_FALSE(FindLayerPlane("snap"));
    EXPECT_TRUE(current_bank().stored_desc_flag) << "the default font again";
}

} // namespace
