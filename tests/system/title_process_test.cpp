// The process "Title": mouse presses and releases over its items, the jumps they lead to, the
// exit, stepping aside under another process and the input lock of ActiveMouse, the code
// word, the window menu's pop-up and the variant menu's call.
#include "app/window_menu.h"
#include "script/stage/layers.h"
#include "script/variables/script_variables.h"
#include "title_fixture.h"

#include <algorithm>

namespace {

using namespace halvex::system;
using title_test::cell;

class TitleProcess : public TitleFixture {
protected:
    void SetUp() override
    {
        TitleFixture::SetUp();
        write_script("jumps",
                     "Script(\"jumps\", { go = function() print(\"jumps: go \" .. GetVar(\"Result\")) end })\n");
    }
    // Two items side by side with labels, and one without.
    void open_three()
    {
        auto a = cell(1, 100, 100, 7, 17), b = cell(2, 300, 100, 8), c = cell(3, 500, 100, 9);
        a.script = b.script = "jumps";
        a.label = b.label = "go";
        open_title({a, b, c});
    }
    void move_to(int x, int y)
    {
        point_at(x, y);
        send(WM_MOUSEMOVE);
    }
};

TEST_F(TitleProcess, APressReleasedOverAnotherItemConfirmsNothing)
{
    open_three();
    move_to(150, 120);
    EXPECT_EQ(state().hover, 0);
    EXPECT_EQ(scenario_test::sounds, (std::vector<std::string>{"se004"})) << "the pointer entered a clickable item";
    EXPECT_EQ(send(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(state().pressed, 0);
    move_to(350, 120);
    EXPECT_EQ(state().hover, -1) << "while pressed only the pressed item hovers";
    send(WM_LBUTTONUP);
    EXPECT_EQ(state().hover, 1) << "the release moves the hover to the item under it";
    EXPECT_EQ(state().pressed, -1);
    EXPECT_EQ(state().selected, -1);
    EXPECT_EQ(state().clicked, -1);
}

TEST_F(TitleProcess, AClickSetsTheResultAndTheNextUpdateCallsTheItemsLabel)
{
    open_three();
    move_to(150, 120);
    send(WM_LBUTTONDOWN);
    send(WM_LBUTTONUP);
    EXPECT_EQ(state().clicked, 0);
    EXPECT_EQ(state().selected, 0);
    EXPECT_EQ(get_script_variable("Result"), 7u);
    EXPECT_EQ(scenario_test::sounds.back(), "se001");

    frame(); // the title jumps into "jumps" at "go"
    EXPECT_EQ(state().selected, -1);
    EXPECT_EQ(state().last_called, 0);
    EXPECT_TRUE(halvex::script::FindLayer("BG")) << "the call left the title's picture";
    frame(); // the script's process runs it
    EXPECT_NE(printed().find("jumps: go 7"), std::string::npos);
    EXPECT_EQ(title_process()->active, 0) << "the title stepped aside for the script";

    // An item without a label is confirmed, but nothing follows and it stays selected.
    run("ActiveMouse()");
    title_input_lock() = false;
    bring_process_to_top(title_process());
    move_to(550, 120);
    send(WM_LBUTTONDOWN);
    send(WM_LBUTTONUP);
    EXPECT_EQ(get_script_variable("Result"), 9u);
    title_process()->Update(1.0 / 60);
    EXPECT_EQ(state().selected, 2);
}

TEST_F(TitleProcess, ARightPressActsAtOnceWithTheRightResult)
{
    open_three();
    point_at(150, 120);
    send(WM_RBUTTONDOWN);
    EXPECT_EQ(state().selected, 0);
    EXPECT_EQ(state().clicked, -1) << "a right press changes no click";
    EXPECT_EQ(get_script_variable("Result"), 17u);
    EXPECT_EQ(scenario_test::sounds.back(), "se002");
    send(WM_RBUTTONDOWN);
    EXPECT_EQ(scenario_test::sounds.size(), 1u) << "a held right button acts once";
    send(WM_RBUTTONUP);
    point_at(350, 120);
    send(WM_RBUTTONDOWN);
    EXPECT_EQ(state().selected, 0) << "an item without a right result takes no right press";
}

TEST_F(TitleProcess, ExitEndsTheTitleAtItsNextUpdateAndAStartWithoutStateDoesNothing)
{
    open_three();
    run("ExitTitle()");
    ASSERT_TRUE(title_process());
    frame();
    EXPECT_EQ(title_process(), nullptr);
    EXPECT_EQ(title_state(), nullptr) << "the state outlived the title";
    EXPECT_TRUE(halvex::script::FindLayer("BG"));
    EXPECT_EQ(std::count_if(process_stack().begin(), process_stack().end(),
                            [](const CProcess* p) { return p->name == "Title"; }),
              0);
    run("_ExecTitle() _ExecTitle()");
    ASSERT_TRUE(title_process());
    EXPECT_EQ(title_process()->Update(1.0 / 60), true);
    EXPECT_EQ(title_process()->Message(nullptr, WM_LBUTTONDOWN, 0, 0), 1) << "no state: the title leaves it";
    EXPECT_EQ(std::count_if(process_stack().begin(), process_stack().end(),
                            [](const CProcess* p) { return p->name == "Title"; }),
              1);
}

TEST_F(TitleProcess, InitTitleLetsTheRunningTitleGoAndKeepsTheNewState)
{
    open_three();
    CTitleProcess* old = title_process();
    old->AddRef(); // as the frame driver holds the process it updates
    title_init();
    EXPECT_EQ(title_process(), nullptr);
    STitleState* fresh = title_state();
    ASSERT_TRUE(fresh);
    old->Release();
    EXPECT_EQ(title_state(), fresh) << "the old title took the new state with it";
    EXPECT_EQ(fresh->cursor.keys, (std::vector<int>{37, 38, 39, 40, 13, 27}));
}

TEST_F(TitleProcess, UnderAnotherProcessTheTitleStepsAsideAndActiveMouseLocksItsInput)
{
    open_three();
    auto* camp = new CProcess("Camp");
    title_process()->Update(1.0 / 60);
    EXPECT_EQ(title_process()->active, 0);
    EXPECT_EQ(title_process()->visible, 0);
    EXPECT_TRUE(halvex::script::FindLayer("BG"));
    camp->Release();

    // The button that chose on the other screen is still down.
    di_application().mouse_state.buttons[0] = 0x80;
    poll();
    run("ActiveMouse()");
    EXPECT_EQ(title_process()->active, 1);
    EXPECT_TRUE(title_input_lock());
    point_at(150, 120);
    EXPECT_EQ(send(WM_LBUTTONDOWN), 1) << "locked input is left alone";
    frame();
    EXPECT_TRUE(title_input_lock()) << "the lock holds while the button is down";
    di_application().mouse_state.buttons[0] = 0;
    frame();
    EXPECT_FALSE(title_input_lock());
    deliver(); // the release the pump posted
    EXPECT_EQ(send(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(state().pressed, 0);
}

TEST_F(TitleProcess, TheCodeWordOpensEveryEntryWithoutWritingTheFlagFile)
{
    auto& t = halvex::script::title_lists();
    t.names = {"a+b", "c"};
    t.flags = {0, 1};
    t.key = 7;
    t.flag_path = platform::wide_from_utf8(dir_ + "/flags.dat");
    open_three();
    for (char c : std::string("xxALLshown"))
        halvex::app::append_typed_char(c);
    frame();
    EXPECT_EQ(t.flags, (std::vector<std::uint8_t>{0xFF, 0xFF}));
    EXPECT_EQ(halvex::app::typed_char_buffer[0], '\0') << "the word was taken";
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/flags.dat")) << "the code word wrote the flag file";
}

TEST_F(TitleProcess, WhileAMenuHasTheFocusUpAndDownAreLeftToIt)
{
    open_three();
    CMenu* menu = CMenu::Open(new CMenu(), CMenu::centred, 20, nullptr, 0, 0);
    ASSERT_TRUE(menu);
    menu->SetFocus();
    point_at(150, 120);
    send(WM_KEYDOWN, 40);
    EXPECT_TRUE(drain().empty()) << "Down went to the title";
    send(WM_KEYDOWN, 39);
    const auto posted = drain();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().message, WM_MOUSEMOVE) << "Right moves the pointer";
    EXPECT_EQ(pointer().x, 350);
    delete menu;
}

TEST_F(TitleProcess, TheWindowMenuPopUpListsTheLoadCommandsAndPostsTheChoice)
{
    open_three();
    EXPECT_EQ(send(1024), 0);
    ASSERT_TRUE(title_window_menu_open());
    EXPECT_EQ(send(WM_LBUTTONDOWN), 1) << "the title waits while the pop-up is open";
    CMenu* popup = focused_menu();
    ASSERT_TRUE(popup);
    ASSERT_GE(popup->row_count(), 100) << "a row for every user slot";
    EXPECT_EQ(popup->CallCallback(1, 0), 0) << "an empty slot was chosen";
    EXPECT_TRUE(drain().empty());
    popup->GetItem(0).flags = 0; // as a used slot shows
    EXPECT_EQ(popup->CallCallback(1, 0), 1);
    EXPECT_FALSE(title_window_menu_open());
    const auto posted = drain();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().message, WM_COMMAND);
    EXPECT_EQ(posted.back().wParam, 40200u) << "the first slot's load command";
    send(1024);
    EXPECT_EQ(focused_menu()->CallCallback(2, 0), 1);
    EXPECT_FALSE(title_window_menu_open()) << "a cancel closes the pop-up";
}

TEST_F(TitleProcess, AChosenVariantReachesTheTitleScriptAtMecall)
{
    write_script("title", "Script(\"title\", { _mecall = function() print(\"mecall \" .. GetVar(\"Result\")) end })\n");
    auto& t = halvex::script::title_lists();
    t.names = {"a+b+c"};
    t.flags = {0x3};
    open_three();
    run("_MeMenu(0, 'A', 'B', 'C', '', '', '', '', '')");
    CMenu* menu = halvex::script::title_me_menu_state().menu;
    ASSERT_TRUE(menu);
    EXPECT_EQ(send(WM_LBUTTONDOWN), 1) << "the title waits while the variant menu is open";
    EXPECT_EQ(menu->CallCallback(1, 1), 1);
    EXPECT_EQ(state().left_held, 1) << "the release of the choosing button must not act on the items";
    frame();
    EXPECT_EQ(halvex::script::title_me_menu_state().chosen, -1);
    frame();
    EXPECT_NE(printed().find("mecall 1"), std::string::npos);
}

} // namespace
