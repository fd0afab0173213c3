// Sprite layers and sprite links on the headless device: naming, hover, keys, the decision,
// its hold on the script, cancels and the replay of recorded choices.
#include "app/cursor.h"
#include "scenario_fixture.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/replay.h"
#include "script/backlog/backlog_view.h"
#include "script/bindings/function_index.h"
#include "script/scenario/choice_log.h"
#include "script/select/select_menu.h"
#include "script/stage/layer_actions.h"
#include "script/stage/links.h"
#include "script/stage/scene.h"
#include "script/variables/script_variables.h"

namespace {

using namespace halvex::script;

POINT moved_to{-1, -1};

class StageLinks : public scenario_window_fixture {
protected:
    struct test_mover_t final : link_cursor_mover_t {
        void move(POINT p) override
        {
            moved_to = p;
            scenario_test::mouse = p;
        }
    } mover;
    void SetUp() override
    {
        scenario_window_fixture::SetUp();
        choice_log() = {};
        moved_to = {-1, -1};
        set_link_cursor_mover(&mover);
    }
    void TearDown() override
    {
        // A window a test made, and the pointer state it set.
        if (halvex::app::main_window) DestroyWindow(halvex::app::main_window);
        halvex::app::main_window = nullptr;
        halvex::app::quit_flag = false;
        halvex::app::cursor_state = {};
        platform::window::reset_queue();
        set_link_cursor_mover(nullptr);
        choice_log() = {};
        scenario_window_fixture::TearDown();
    }
    // A link button (200 × 48, centred on its position) at a fraction of the canvas.
    static CSprite* button(const char* name, double x, double y, int code, bool press = true)
    {
        ScriptCmdSprite(name, "link", "", false, x, y);
        const char* animations[5] = {"OFF", "ON", press ? "DOWN" : "", "IN", "OUT"};
        ScriptCmdSetLink(name, code, animations);
        return FindLayerSprite(name);
    }
    static void draw() { DrawScenarioScene(1.0f); }
    static LRESULT message(UINT number, WPARAM wparam = 0, LPARAM lparam = 0)
    {
        return find_process_ptr("Script")->Message(nullptr, number, wparam, lparam);
    }
    // The pointer moves to `p`: the window says so in the message.
    static void hover(POINT p)
    {
        scenario_test::mouse = p;
        message(WM_MOUSEMOVE, 0, MAKELONG(p.x, p.y));
    }
    static int code() { return int(get_script_variable("Code")); }
    // Plays a sprite's current one-shot animation to its end.
    static void finish(ISprite* sprite)
    {
        for (int i = 0; i < 30; ++i)
            sprite->Advance(0.05);
    }
};

TEST_F(StageLinks, SpriteLayersAreNamedFoundAndCopied)
{
    ScriptCmdSprite("", "link", "OFF", true, 0.5, 0.5);
    ScriptCmdSprite("", "link", "", false, 0.1, 0.1);
    EXPECT_TRUE(FindLayerSprite("sp0000"));
    EXPECT_TRUE(FindLayerSprite("SP0001"));
    EXPECT_EQ(last_layer_name(), "sp0001");
    EXPECT_FALSE(FindLayerSprite("sp")) << "whole names only";
    EXPECT_FALSE(FindLayerPlane("sp0000"));
    const LayerEntry* e = FindLayer("sp0000");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, 2);
    EXPECT_EQ(e->priority, 110);
    EXPECT_FLOAT_EQ(e->sprite->position[0], 640.0f);
    EXPECT_EQ(e->sprite->animation_name, "OFF");
    EXPECT_TRUE(e->sprite->flags & ISprite::flag_loop);

    ScriptCmdSprite("copy", "#sp0000", "", false, 0.2, 0.2);
    ASSERT_TRUE(FindLayerSprite("copy"));
    EXPECT_EQ(FindLayerSprite("copy")->data, e->sprite->data) << "a copy shares the sprite data";
    ScriptCmdSprite("bad", "#nothing", "", false, 0, 0);
    ScriptCmdSprite("bad2", "no_such_sprite", "", false, 0, 0);
    EXPECT_FALSE(FindLayer("bad"));
    EXPECT_NE(printed().find("NO_SUCH_SPRITE"), std::string::npos) << "a missing sprite is logged";

    // A moving sprite layer runs its actions and ends on kind 10.
    ScriptCmdEffect(3, 0.1, 0, 0, 0, 0, 0, "sp0000", 1.0, 0);
    ScriptCmdEffect(10, 0, 0, 0, 0, 0, 0, "sp0000", 0, 0);
    ScriptCmdEffect(0, 0, 0, 0, 0, 0, 0, "sp0000", 0, 0);
    EXPECT_TRUE(LayersInMotion());
    AdvanceLayers(0.5);
    EXPECT_NEAR(FindLayerSprite("sp0000")->position[0], 640.0f + 64.0f, 0.5f);
    AdvanceLayers(0.6);
    EXPECT_FALSE(FindLayerSprite("sp0000"));
}

TEST_F(StageLinks, SetLinkNeedsASpriteLayer)
{
    ScriptCmdLayer("", "fill", 255, 0, 0, 0, 1, 100, 100);
    const char* animations[5] = {"OFF", "", "DOWN", "", ""};
    ScriptCmdSetLink("fill", 1, animations);
    EXPECT_TRUE(link_state().links.empty());
    CSprite* b = button("b", 0.5, 0.5, 3);
    ASSERT_EQ(link_state().links.size(), 1u);
    EXPECT_EQ(b->animation_name, "OFF");
    // Names after the first empty one are not stored.
    ScriptCmdSetLink("b", 1, animations);
    EXPECT_EQ(link_state().links.back().animations.size(), 1u);
}

TEST_F(StageLinks, TheMouseHoversAndDecidesAndThePressHoldsTheScript)
{
    enter("links", "_sprite('a', 'link', 0.25, 0.5, '', false)\n"
                   "_sprite('b', 'link', 0.75, 0.5, '', false)\n"
                   "_setlink('a', 10, 'OFF', 'ON', 'DOWN', 'IN', 'OUT')\n"
                   "_setlink('b', 20, 'OFF', 'ON', 'DOWN', 'IN', 'OUT')\n"
                   "_startlink(false, '', 'pick')\n"
                   "wait()\nprint('picked')");
    frame();
    ASSERT_EQ(link_state().active, 1);
    EXPECT_EQ(scenario().links_busy, 1) << "the script waits for the pick";
    draw();
    CSprite* b = FindLayerSprite("b");
    hover({960, 360});
    EXPECT_EQ(link_state().focused, 1);
    EXPECT_EQ(b->animation_name, "IN");
    EXPECT_EQ(halvex::app::requested_cursor_kind, 2);
    finish(b);
    EXPECT_EQ(b->animation_name, "ON") << "the hover settles into state 1";
    hover({640, 100});
    EXPECT_EQ(link_state().focused, -1);
    EXPECT_EQ(b->animation_name, "OUT");

    // The move is tested where it happened, whatever the pointer reads by the time it is handled.
    scenario_test::mouse = {320, 360};
    message(WM_MOUSEMOVE, 0, MAKELONG(960, 360));
    EXPECT_EQ(link_state().focused, 1);
    scenario_test::sounds.clear();
    EXPECT_EQ(message(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(code(), 20);
    EXPECT_EQ(b->animation_name, "DOWN");
    EXPECT_EQ(link_state().active, 0);
    EXPECT_TRUE(link_state().links.empty());
    EXPECT_EQ(scenario_test::sounds, std::vector<std::string>{"se001"});
    ASSERT_EQ(choice_log().records.size(), 1u);
    EXPECT_EQ(choice_log().records[0].index, 1);
    EXPECT_EQ(choice_log().records[0].value, 20);
    EXPECT_EQ(scenario().links_busy, 1) << "the press animation holds the script";
    frames(3);
    EXPECT_EQ(printed().find("picked"), std::string::npos);
    finish(b);
    EXPECT_EQ(scenario().links_busy, 0);
    frames(2);
    EXPECT_NE(printed().find("picked"), std::string::npos);
}

TEST_F(StageLinks, TheBacklogUnhoversTheLinksAndClosingItHoversTheOneUnderThePointer)
{
    using namespace halvex::app;
    enter("covered", "");
    CSprite* b = button("b", 0.75, 0.5, 2);
    button("a", 0.25, 0.5, 1);
    ScriptCmdStartLink(false, "", "");
    draw();
    hover({960, 360});
    ASSERT_EQ(link_state().focused, 0);
    MessageLogEntry logged;
    logged.msg = {"Something said before."};
    GetMessageLog().entries.push_back(logged);
    // A window to take the re-sent mouse move; the pointer rests over the second link.
    main_window =
        platform::window::create_main_window("links", 1280, 720, main_window_proc, platform::window::mode_t::hidden);
    ASSERT_TRUE(main_window);
    POINT over_b{960, 360};
    ClientToScreen(main_window, &over_b);
    SetCursorPos(int(over_b.x), int(over_b.y));
    for (const int cursor : {0, 1}) { // hidden (keys in use), then in use
        SCOPED_TRACE(cursor);
        OpenBacklogView(false);
        EXPECT_EQ(link_state().focused, -1) << "un-hovered under the backlog";
        EXPECT_EQ(b->animation_name, "OUT");
        cursor_state.state = cursor;
        CloseBacklogView();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        EXPECT_EQ(link_state().focused, cursor ? 0 : -1) << "the pointer's link again, while the pointer is in use";
        EXPECT_EQ(b->animation_name, cursor ? "IN" : "OUT");
        DestroyBacklogView();
    }
}

TEST_F(StageLinks, KeysMoveTheCursorAndReturnDecides)
{
    enter("keys", "");
    button("left", 0.25, 0.5, 1);
    button("mid", 0.5, 0.5, 2);
    button("right", 0.75, 0.5, 3);
    button("below", 0.5, 0.8, 4);
    ScriptCmdStartLink(false, "", "");
    draw();
    // No focus: the nearest link wins whatever the key.
    scenario_test::mouse = {300, 300};
    message(WM_KEYDOWN, VK_LEFT);
    EXPECT_EQ(moved_to.x, 320);
    EXPECT_EQ(moved_to.y, 360);
    hover(moved_to);
    EXPECT_EQ(link_state().focused, 0);
    // From the focused first link the start is the cursor; Right finds the middle one.
    message(WM_KEYDOWN, VK_RIGHT);
    hover(moved_to);
    EXPECT_EQ(link_state().focused, 1);
    message(WM_KEYDOWN, VK_DOWN);
    hover(moved_to);
    EXPECT_EQ(link_state().focused, 3);
    // Nothing lies further down: the cursor stays.
    moved_to = {-1, -1};
    message(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(moved_to.x, -1);
    message(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(code(), 4);
}

TEST_F(StageLinks, ADecisionWithoutAPressAnimationFreesTheScript)
{
    enter("plain", "");
    button("a", 0.25, 0.5, 5, false);
    ScriptCmdStartLink(false, "", "");
    draw();
    hover({320, 360});
    message(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(code(), 5);
    EXPECT_EQ(scenario().links_busy, 0) << "no animation: nothing may hold the script";
    // A click with nothing focused, or a second decision, changes nothing.
    message(WM_LBUTTONDOWN);
    DecideLink(7);
    EXPECT_EQ(scenario().links_busy, 0);
}

TEST_F(StageLinks, AWaitWithoutLinksDoesNotHoldTheScript)
{
    enter("none", "");
    ScriptCmdStartLink(true, "", "empty");
    EXPECT_EQ(link_state().active, 0);
    EXPECT_EQ(scenario().links_busy, 0);
    EXPECT_NE(printed().find("no links to wait for"), std::string::npos);
}

TEST_F(StageLinks, CancelOnlyWhenAllowed)
{
    enter("cancel", "");
    button("a", 0.25, 0.5, 5);
    ScriptCmdStartLink(false, "", "");
    message(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(link_state().active, 1) << "not cancellable";
    ScriptCmdClearLinks();
    link_state() = {};
    scenario().links_busy = 0;

    button("a", 0.25, 0.5, 5);
    ScriptCmdStartLink(true, "", "");
    scenario_test::sounds.clear();
    message(WM_RBUTTONDOWN);
    EXPECT_EQ(code(), -1);
    EXPECT_EQ(link_state().active, 0);
    EXPECT_EQ(scenario().links_busy, 0) << "the cancel frees the script once, never below zero";
    EXPECT_EQ(scenario_test::sounds, std::vector<std::string>{"se002"});
    ASSERT_EQ(choice_log().records.size(), 1u);
    EXPECT_EQ(choice_log().records[0].index, -1);
}

TEST_F(StageLinks, AReplayAnswersWithTheRecordedChoices)
{
    choice_log().records = {{1, 20}, {-1, -1}};
    replay_state().active = true;
    button("a", 0.25, 0.5, 10);
    button("b", 0.75, 0.5, 20);
    ScriptCmdStartLink(false, "", "");
    EXPECT_EQ(code(), 20);
    EXPECT_EQ(link_state().active, 0);
    EXPECT_TRUE(link_state().links.empty());
    EXPECT_EQ(scenario().links_busy, 0) << "a replay does not wait";
    // A replayed cancel of a cancellable wait keeps the links.
    button("a", 0.25, 0.5, 10);
    ScriptCmdStartLink(true, "", "");
    EXPECT_EQ(code(), -1);
    EXPECT_EQ(link_state().links.size(), 1u);
    // Past the end of the record: logged, "Code" unchanged.
    set_script_variable("Code", 99);
    ScriptCmdStartLink(false, "", "");
    EXPECT_EQ(code(), 99);
    EXPECT_NE(printed().find("Script Loading Error. startlink"), std::string::npos);
    EXPECT_EQ(choice_log().records.size(), 2u) << "replayed choices are not recorded again";
    replay_state() = {};
}

TEST_F(StageLinks, SelectMenusAndLinksReplayFromOneLogInDecisionOrder)
{
    choice_log().records = {{1, 7}, {0, 10}, {0, 3}};
    replay_state().active = true;
    const char* texts[] = {"A", "B"};
    ScriptCmdSelect(0, texts, 2, false, 1);
    EXPECT_EQ(get_script_variable("Result"), 1u);
    EXPECT_EQ(code(), 7);
    button("a", 0.25, 0.5, 10);
    ScriptCmdStartLink(false, "", "");
    EXPECT_EQ(code(), 10) << "the link takes the second decision";
    ScriptCmdSelect(0, texts, 2, false, 2);
    EXPECT_EQ(get_script_variable("Result"), 0u);
    EXPECT_EQ(code(), 3);
    EXPECT_EQ(choice_log().next, 3u);
    replay_state() = {};
}

TEST_F(StageLinks, ClearingAndReleasingLeaveNoHold)
{
    enter("clear", "");
    CSprite* a = button("a", 0.25, 0.5, 10);
    CSprite* other = button("other", 0.75, 0.5, 20);
    const auto foreign = [](ISprite*, double, void*) { return true; };
    other->end_callback = foreign;
    ScriptCmdClearLinks();
    EXPECT_EQ(other->end_callback, +foreign) << "callbacks of other kinds stay";
    (void)a;

    // A pressed link whose layer goes away before the press ends no longer holds the script.
    button("a", 0.25, 0.5, 10);
    ScriptCmdStartLink(false, "", "");
    DecideLink(0);
    EXPECT_EQ(scenario().links_busy, 1);
    ReleaseLayers("a");
    EXPECT_EQ(scenario().links_busy, 0);
}

} // namespace

namespace {

TEST_F(StageLinks, TheSampleScenarioEndsOnAClickableLink)
{
    // The sample reads "Code" with GetVar: the script functions join the host.
    install_script_functions();
    DestroyScriptHost();
    ASSERT_TRUE(EnsureScriptHost());
    ASSERT_EQ(ExecScriptLabel(path_of("start").c_str(), "new_game"), 1);
    // A click that lands once the choice is up would answer it: look again before each one.
    for (int page = 0; page < 30 && !link_state().active; ++page) {
        frames(40);
        if (!link_state().active) click();
    }
    ASSERT_EQ(link_state().active, 1) << "the sample reaches its link choice";
    ASSERT_TRUE(FindLayerSprite("spark")) << "with a sprite layer";
    EXPECT_TRUE(link_state().cancellable);
    frames(2);
    hover({896, 396});
    EXPECT_EQ(link_state().focused, 1);
    frame();
    EXPECT_TRUE(golden::matches("stage_link_hover", picture(), 1280, 720, 10));
    message(WM_LBUTTONDOWN);
    finish(FindLayerSprite("stay"));
    frames(3);
    EXPECT_NE(printed().find("link-choice: picked 2"), std::string::npos);
    EXPECT_FALSE(FindLayerSprite("stay")) << "the choice's sprites are removed afterwards";
}

} // namespace
