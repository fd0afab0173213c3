// The backlog screen: opening from a waiting page, scrolling by keys, wheel and scroll bar,
// closing past the newest entry, the voice mark and its golden picture.
#include "platform/input/dinput.h"
#include "scenario_fixture.h"
#include "script/backlog/backlog_view.h"
#include "script/message/message_window.h"

namespace {

using namespace halvex::script;

class Backlog : public scenario_window_fixture {
protected:
    // `logged` entries before the waiting page (which is logged too once it shows).
    void waiting_page(int logged, const char* voice_of_first = nullptr)
    {
        for (int i = 0; i < logged; ++i) {
            MessageLogEntry e;
            e.name = i % 2 ? "Mina" : "";
            e.font = default_message_font_description();
            e.msg = {"Entry " + std::to_string(i), "second line of entry " + std::to_string(i)};
            if (i == 0 && voice_of_first) e.voice = {voice_of_first};
            GetMessageLog().entries.push_back(std::move(e));
        }
        enter("page", "_text('The page that waits.') _page(1, 0, false) wait()");
        frame();
        click(); // the rest of the page at once
        frames(2);
        ASSERT_TRUE(scenario().page_click_wait);
        ASSERT_EQ(current_bank().state, 2);
    }
    CBacklogView& view()
    {
        CBacklogView* v = backlog_view();
        EXPECT_TRUE(v);
        return *v;
    }
    void wheel(int amount)
    {
        di_application().mouse_state.wheel = amount;
        frame();
    }
    // Past the input block that opening and closing set.
    void settle() { frames(14); }
    int sounds_named(const char* name)
    {
        return int(std::count(scenario_test::sounds.begin(), scenario_test::sounds.end(), name));
    }
    static int count() { return int(GetMessageLog().entries.size()); }
};

TEST_F(Backlog, WheelScrollsTheTopWhileArrowsMoveTheHighlightFirst)
{
    waiting_page(4); // with the page: five entries, a range of one
    ASSERT_EQ(count(), 5);
    wheel(120);
    ASSERT_TRUE(GetMessageLog().IsViewOpen()) << "a wheel step up opened the screen";
    EXPECT_EQ(view().top, 1) << "at the newest page";
    EXPECT_EQ(view().highlight, 3);
    EXPECT_EQ(sounds_named("se001"), 1);
    EXPECT_EQ(current_bank().state, 0) << "the message window is hidden";
    settle();
    const int cursor_sounds = sounds_named("se004");
    wheel(120);
    EXPECT_EQ(view().top, 0) << "the wheel scrolls first";
    EXPECT_EQ(view().highlight, 3) << "the highlight keeps its slot";
    EXPECT_EQ(sounds_named("se004"), cursor_sounds) << "a move of the top alone is silent";
    ScrollBacklogDown(1);
    EXPECT_EQ(view().top, 1);
    press(DIK_UP);
    EXPECT_EQ(view().top, 1) << "the arrow moves the highlight first";
    EXPECT_EQ(view().highlight, 2);
    EXPECT_EQ(sounds_named("se004"), cursor_sounds + 1);
    view().highlight = 0;
    press(DIK_UP);
    EXPECT_EQ(view().top, 0) << "from the first slot the arrow scrolls";
}

TEST_F(Backlog, StepDownOnTheNewestEntryClosesAndTheWheelWaitsBeforeAdvancing)
{
    waiting_page(6);
    press(DIK_UP);
    ASSERT_TRUE(GetMessageLog().IsViewOpen());
    settle();
    EXPECT_EQ(view().highlight, 3);
    press(DIK_DOWN);
    EXPECT_FALSE(GetMessageLog().IsViewOpen()) << "past the newest entry the screen closes";
    EXPECT_EQ(sounds_named("se002"), 1);
    EXPECT_GT(scenario().backlog_gesture_delay, 0.4);
    EXPECT_EQ(current_bank().state, 2) << "the window comes back";
    const int page_wait = scenario().page_click_wait;
    frames(15); // past the input block, within the gesture delay
    wheel(-120);
    EXPECT_EQ(scenario().page_click_wait, page_wait) << "the same wheel does not advance the page at once";
    frames(20);
    EXPECT_FALSE(backlog_view()) << "the view goes once its fade has ended";
    EXPECT_EQ(scenario().page_click_wait, page_wait) << "nor once the delay has run out";
    wheel(-120);
    EXPECT_EQ(scenario().page_click_wait, 0) << "a turn after it advances the page";
}

TEST_F(Backlog, EscapeBackspaceSpaceAndTheRightButtonCloseTheScreen)
{
    waiting_page(6);
    struct close_case {
        const char* name;
        int key; // 0: the right button inside the canvas
    };
    for (const close_case c : {close_case{"Escape", DIK_ESCAPE}, close_case{"Backspace", DIK_BACK},
                               close_case{"Space", DIK_SPACE}, close_case{"right button", 0}}) {
        SCOPED_TRACE(c.name);
        press(DIK_UP);
        ASSERT_TRUE(GetMessageLog().IsViewOpen());
        settle();
        const int before = sounds_named("se002");
        if (c.key) {
            press(c.key);
        } else {
            di_application().mouse_state.buttons[1] = 0x80;
            frame();
            di_application().mouse_state.buttons[1] = 0;
            frame();
        }
        EXPECT_FALSE(GetMessageLog().IsViewOpen());
        EXPECT_EQ(sounds_named("se002") - before, 1) << "one closing sound";
        EXPECT_EQ(current_bank().state, 2) << "the page's window is back";
        EXPECT_NE(scenario().page_click_wait, 0) << "and still waits";
        settle();
    }
}

TEST_F(Backlog, HomeOpensAtTheOldestAndNothingOpensWhileTextIsTyped)
{
    for (int i = 0; i < 6; ++i) {
        MessageLogEntry e;
        e.msg = {"old " + std::to_string(i)};
        GetMessageLog().entries.push_back(std::move(e));
    }
    enter("typing", "_text('A page that is still being typed out slowly.') _page(1, 0, false) wait()");
    frame();
    ASSERT_TRUE(scenario().page_click_wait);
    press(DIK_HOME);
    EXPECT_FALSE(GetMessageLog().IsViewOpen()) << "not while the page is typed";
    click(); // typed out
    frames(2);
    press(DIK_HOME);
    ASSERT_TRUE(GetMessageLog().IsViewOpen());
    EXPECT_EQ(view().top, 0);
    EXPECT_EQ(view().highlight, 0);
}

TEST_F(Backlog, TheBacklogCommandOpensAndClosesThroughTheLogButton)
{
    waiting_page(3);
    scenario().flags[DisableLog] = 1;
    EXPECT_FALSE(ToggleBacklog()) << "DisableLog forbids it";
    scenario().flags[DisableLog] = 0;
    ASSERT_TRUE(ToggleBacklog());
    EXPECT_TRUE(GetMessageLog().IsViewOpen());
    settle();
    ASSERT_TRUE(ToggleBacklog());
    EXPECT_FALSE(GetMessageLog().IsViewOpen()) << "the same command closes it";
    settle();
    CProcess other("Camp");
    EXPECT_FALSE(ToggleBacklog()) << "only over the scenario";
}

TEST_F(Backlog, TheWindowCommandReachesTheBacklog)
{
    using namespace halvex::app;
    waiting_page(3);
    main_window_proc(nullptr, WM_COMMAND, command_backlog, 0);
    ASSERT_TRUE(GetMessageLog().IsViewOpen());
    settle();
    main_window_proc(nullptr, WM_COMMAND, command_backlog, 0);
    EXPECT_FALSE(GetMessageLog().IsViewOpen());
}

TEST_F(Backlog, PageDownOrEndOnTheNewestEntryCloses)
{
    waiting_page(9);
    for (const int key : {DIK_NEXT, DIK_END}) {
        SCOPED_TRACE(key);
        press(DIK_UP);
        ASSERT_TRUE(GetMessageLog().IsViewOpen());
        settle();
        press(key);
        EXPECT_FALSE(GetMessageLog().IsViewOpen());
        settle();
    }
}

TEST_F(Backlog, TheDumpListsTheFourSlotsWhileTheScreenIsOpen)
{
    waiting_page(5);
    ScrollBacklogUp(3);
    ASSERT_TRUE(GetMessageLog().IsViewOpen());
    DumpMessageLog();
    const std::string dump = printed();
    const std::size_t back0 = dump.find("<back 0>"), back3 = dump.find("<back 3>"), fresh = dump.find("<new>");
    ASSERT_NE(back0, std::string::npos);
    ASSERT_NE(back3, std::string::npos);
    ASSERT_NE(fresh, std::string::npos);
    EXPECT_LT(back0, back3);
    EXPECT_NE(dump.find(" msg   : Entry 0", back0), std::string::npos);
    EXPECT_NE(dump.find(" msg   : The page that waits.", fresh), std::string::npos) << "then the newest entry";
}

TEST_F(Backlog, OnlyAnEntryWithAVoiceShowsTheMarkAndReplaysIt)
{
    waiting_page(3, "v01_01");
    ScrollBacklogUp(3);
    ScrollBacklogUp(0);
    ASSERT_TRUE(GetMessageLog().IsViewOpen());
    EXPECT_TRUE(GetMessageLog().CanReplayVoice(0));
    EXPECT_FALSE(GetMessageLog().CanReplayVoice(1)) << "no voice";
    EXPECT_FALSE(GetMessageLog().CanReplayVoice(7)) << "no such slot";
}

TEST_F(Backlog, DraggingTheThumbFarSidewaysPutsItBack)
{
    waiting_page(12);
    press(DIK_UP);
    settle();
    CBacklogView& v = view();
    ASSERT_TRUE(v.bar.built);
    const int newest = v.top;
    const POINT grab{(v.bar.thumb.left + v.bar.thumb.right) / 2, (v.bar.thumb.top + v.bar.thumb.bottom) / 2};
    scenario_test::mouse = grab;
    di_application().mouse_state.buttons[0] = 0x80;
    frame();
    scenario_test::mouse = {grab.x, grab.y - 400};
    frame();
    EXPECT_LT(v.top, newest) << "dragging up scrolls toward the oldest";
    const int dragged = v.top;
    scenario_test::mouse = {grab.x - 500, grab.y - 400};
    frame();
    EXPECT_EQ(v.top, newest) << "too far sideways: back where it was grabbed";
    scenario_test::mouse = {grab.x, grab.y - 400};
    frame();
    EXPECT_EQ(v.top, dragged) << "coming back resumes the drag";
    di_application().mouse_state.buttons[0] = 0;
    frame();
    EXPECT_EQ(v.bar.drag, CBacklogView::not_dragging);
}

TEST_F(Backlog, AFramePictureTooTallForTheCanvasBuildsNoScrollBar)
{
    waiting_page(12);
    press(DIK_UP);
    CBacklogView& v = view();
    ASSERT_TRUE(v.bar.built);
    for (const int height : {480, 481, 2000}) {
        SCOPED_TRACE(height);
        EXPECT_LE(backlog_track_length(height), 0);
        v.bar.h = height;
        v.LayoutScrollBar();
        EXPECT_FALSE(v.bar.built);
        ScrollBacklogTo(0);
        frame();
    }
    EXPECT_NE(printed().find("frame4 leaves no room"), std::string::npos);
}

TEST_F(Backlog, TheStillOfTheSceneIsTakenAgainOnlyWhenTheSlotsAreRefilled)
{
    halvex::app::shell_settings().AdvEffectEnable = 0; // no fade: the planes at full strength
    waiting_page(6);
    ScrollBacklogUp(3); // opens at the oldest entry
    ASSERT_TRUE(GetMessageLog().IsViewOpen());
    frame(); // the still of the (black) scene
    ASSERT_TRUE(view().composed) << "the composed plane";
    IDirect3DDevice9* device = app->device;
    const RECT slot = backlog_slot_rect(3);                                         // not highlighted
    const std::size_t spot = std::size_t((slot.top + slot.bottom) / 2) * 1280 + 20; // left of the text
    auto red_after_redraw = [&] {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
        DrawBacklogView();
        return int(picture()[spot] >> 16 & 0xFF);
    };
    EXPECT_LT(red_after_redraw(), 16) << "the still does not follow the scene";
    ASSERT_TRUE(ScrollBacklogDown(1)); // the top moves: the slots are refilled
    EXPECT_NEAR(red_after_redraw(), 127, 8) << "a new still of the red scene under the dim";
}

TEST_F(Backlog, GoldenBacklogWithScrollBarAndVoiceMark)
{
    halvex::app::shell_settings().AdvEffectEnable = 0; // no fade: the picture at full strength
    waiting_page(6, "v01_01");
    ScrollBacklogUp(3);
    ASSERT_TRUE(GetMessageLog().IsViewOpen());
    ScrollBacklogDown(0);
    frame();
    EXPECT_TRUE(golden::matches("script_backlog", picture(), 1280, 720, 8));
}

} // namespace
