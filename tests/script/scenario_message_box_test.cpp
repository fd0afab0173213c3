// _Message opens a classic menu box of its lines that closes on a key and gives the focus back.
// (This file sorts after the sample scripts: those expect no device made before them.)
#include "menu/classic/menu.h"
#include "platform/input/dinput.h"
#include "scenario_fixture.h"
#include "script/select/select_menu.h"

namespace {

using namespace halvex::script;

class MessageBox : public scenario_window_fixture {
protected:
    void TearDown() override
    {
        const std::vector<CMenu*> left = menu_list();
        for (CMenu* m : left)
            delete m;
        scenario_window_fixture::TearDown();
    }
    // One frame of the menus with `code` newly pressed.
    void press(int code)
    {
        auto& di = di_application();
        di.keyboard_state[code] = 0x80;
        UpdateMenus(1.0 / 60);
        di.keyboard_prev[code] = 0x80;
        di.keyboard_state[code] = 0;
        UpdateMenus(1.0 / 60);
        di.keyboard_prev[code] = 0;
    }
};

TEST_F(MessageBox, MessageOpensAClassicMenuBoxThatClosesAndGivesTheFocusBack)
{
    CMenu* before = CMenu::Open(new CMenu(), 100, 30, nullptr, 0, 0);
    CMenuItem item;
    item.text = "Underneath";
    before->AddItem(item);
    before->SetFocus();

    ScriptCmdMessageBox("*Title/+Note\rplain", false);
    ASSERT_EQ(menu_list().size(), 2u) << "the box is a classic menu";
    CMenu* box = focused_menu();
    ASSERT_NE(box, before);
    EXPECT_NE(box->flags & CMenu::flag_inactive, 0u) << "without waiting the box style is 2";
    ASSERT_EQ(box->row_count(), 3);
    EXPECT_EQ(box->GetItem(0).flags, 10);
    EXPECT_EQ(box->GetItem(0).colour, 0xFF0090FFu);
    EXPECT_STREQ(box->GetItem(1).text, "Note");
    EXPECT_EQ(box->GetItem(1).flags, 6);
    EXPECT_EQ(box->row_height, int(message_font_size() * 1.2));
    EXPECT_EQ(AllMenusHidden(), 0);

    UpdateMenus(1.0 / 60); // the key lock of the first menu goes with no key held
    press(DIK_ESCAPE);
    ASSERT_EQ(menu_list().size(), 1u) << "Escape closed the box";
    EXPECT_EQ(focused_menu(), before);
}

TEST_F(MessageBox, AWaitingBoxClosesOnReturnWithoutAnyOtherMenu)
{
    ScriptCmdMessageBox("Saved./Press a key", true);
    ASSERT_EQ(menu_list().size(), 1u);
    CMenu* box = focused_menu();
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->flags & CMenu::flag_click_outside, 0u) << "a waiting box reports clicks outside";
    UpdateMenus(1.0 / 60); // the key lock of a new menu goes with no key held
    press(DIK_RETURN);
    EXPECT_TRUE(menu_list().empty());
    EXPECT_EQ(focused_menu(), nullptr);
    EXPECT_EQ(log_text().find("_Message:"), std::string::npos) << "a real box: no fallback log lines";
}

TEST_F(MessageBox, TheBoxStaysWhileTheScriptWaits)
{
    ScriptCmdMessageBox("Saved.", true);
    ASSERT_EQ(menu_list().size(), 1u);
    EXPECT_FALSE(classic_menus_idle()) << "an open box keeps the scenario waiting";
    UpdateMenus(1.0 / 60);
    scenario().wait_ms = 500;
    press(DIK_RETURN);
    EXPECT_EQ(menu_list().size(), 1u) << "a wait is pending";
    scenario().wait_ms = 0;
    scenario().strict_deadline = 1.0;
    press(DIK_ESCAPE);
    EXPECT_EQ(menu_list().size(), 1u) << "a strict wait is pending";
    scenario().strict_deadline = 0.0;
    press(DIK_RETURN);
    EXPECT_TRUE(menu_list().empty());
    EXPECT_TRUE(classic_menus_idle());
}

TEST_F(MessageBox, ClosingForgetsTheWheelTurnedMeanwhile)
{
    ScriptCmdMessageBox("Saved.", true);
    scenario().wheel_accumulator = -600; // turned toward the player while the box was up
    UpdateMenus(1.0 / 60);
    press(DIK_RETURN);
    ASSERT_TRUE(menu_list().empty());
    EXPECT_EQ(scenario().wheel_accumulator, 0) << "the turn must not advance the page behind the box";
}

TEST_F(MessageBox, ABoxOverAChoiceSharesItsBlurredBackdrop)
{
    for (const bool backdrop : {false, true}) {
        SCOPED_TRACE(backdrop);
        AddSelectChoice("yes", 0, nullptr);
        CSelectMenu* choice = select_state().menu;
        ASSERT_TRUE(choice);
        if (backdrop) choice->flags |= CMenu::flag_backdrop;
        ScriptCmdMessageBox("Sure?", false);
        CMenu* box = focused_menu();
        ASSERT_TRUE(box && box != choice);
        EXPECT_EQ((box->flags & CMenu::flag_backdrop) != 0, backdrop);
        delete box;
        CloseSelectMenu();
    }
}

} // namespace
