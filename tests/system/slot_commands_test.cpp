// The slot commands of the save and load menus: copy, move and delete through the command
// menu and the pages, after a success, a failure and a declined question; the Delete key; and
// dragging slots with synthetic pointer frames onto slots, the bin and nowhere.
#include "platform/win32/file.h"
#include "slot_menus_fixture.h"
#include "system/slots/slot_texts.h"

namespace slot_menu_testing {
namespace {

namespace texts = halvex::system::slot_texts;

class SlotCommands : public SlotMenus {
protected:
    void TearDown() override
    {
        platform::stop_failing_file_calls();
        SlotMenus::TearDown();
    }
    static std::string caption(int slot) { return slot_entry(slot).used ? slot_entry(slot).header.caption : "-"; }
    // A page cell of a slot: (column, row).
    static menu2::cell_t cell_of(int slot)
    {
        const int i = slot % 10;
        return {i / 5, i % 5};
    }
    static void pick(save_load_menu2_t& menu, int slot)
    {
        menu.select_page(slot < 100 ? slot / 10 : slot < 110 ? 10 : 11);
        const menu2::cell_t c = cell_of(slot);
        choose(*menu.page_menu(menu.current_page()), c.column, c.row);
    }
    static void command(save_load_menu2_t& menu, int row) { choose(*menu.command_menu(), 0, row); }
    // Every file call on the slot files refused.
    static void refuse_file_calls()
    {
        platform::fail_file_calls({.calls = platform::file_call_copy | platform::file_call_delete |
                                            platform::file_call_move | platform::file_call_create,
                                   .code = ERROR_ACCESS_DENIED,
                                   .skip_part = L"save112"});
    }
};

TEST_F(SlotCommands, CopyAndMoveIntoAnEmptySlotHappenAtOnceAndTheCommandGoesOn)
{
    write_used({{4, "four"}});
    save_load_menu2_t& menu = *open_save();
    command(menu, 0); // コピー
    pick(menu, 4);
    EXPECT_EQ(menu.command(), 4);
    EXPECT_EQ(menu.prompt_text(), texts::copy_target_prompt);
    EXPECT_EQ(menu.source_slot(), 4);
    pick(menu, 7);
    EXPECT_EQ(top_box(), nullptr) << "no question for an empty target";
    EXPECT_EQ(caption(7), "four");
    EXPECT_EQ(caption(4), "four");
    EXPECT_EQ(menu.command(), 1) << "back to choosing what to copy";
    EXPECT_EQ(menu.prompt_text(), texts::copy_prompt);
    EXPECT_EQ(menu.record(7)->texts[save_load_menu2_t::text_caption].text, "four") << "the page was read anew";

    command(menu, 1); // 移動
    EXPECT_EQ(menu.command(), 2);
    pick(menu, 7);
    pick(menu, 8);
    EXPECT_EQ(caption(8), "four");
    EXPECT_EQ(caption(7), "-") << "the save moved; its old slot is empty";
    EXPECT_EQ(menu.command(), 2);

    pick(menu, 8);
    sounds();
    pick(menu, 8);
    EXPECT_EQ(sounds(), "se001");
    EXPECT_EQ(menu.command(), 0) << "the source itself as the target ends the command";
    EXPECT_EQ(caption(8), "four");
}

TEST_F(SlotCommands, CopyOverAUsedSlotAsksAndTheAnswerDecides)
{
    write_used({{1, "one"}, {2, "two"}});
    save_load_menu2_t& menu = *open_save();
    command(menu, 0);
    pick(menu, 1);
    pick(menu, 2);
    messagebox_t* box = top_box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box_lines(*box), (std::vector<std::string>{"002\x81wone\x81x\x82\xF0", "003\x81wtwo\x81x\x82\xC9",
                                                         texts::copy_question_format + 28}));
    EXPECT_EQ(menu.target_slot(), 2) << "the cell asked about is marked";
    box->close_with(IDNO);
    EXPECT_EQ(caption(2), "two");
    EXPECT_EQ(menu.target_slot(), -1);
    EXPECT_EQ(menu.command(), 4) << "still choosing a target for the same source";
    EXPECT_EQ(menu.source_slot(), 1);

    pick(menu, 2);
    ASSERT_NE(top_box(), nullptr);
    top_box()->close_with(IDYES);
    EXPECT_EQ(caption(2), "one");
    EXPECT_EQ(menu.command(), 1);
}

TEST_F(SlotCommands, AFailedCommandLeavesBothSlotsAndKeepsTheSource)
{
    write_used({{1, "one"}, {5, "five"}});
    save_load_menu2_t& menu = *open_save();
    refuse_file_calls();
    command(menu, 1); // 移動
    sounds();
    pick(menu, 1);
    pick(menu, 6);
    EXPECT_EQ(caption(1), "one");
    EXPECT_EQ(caption(6), "-");
    EXPECT_EQ(sounds(), "se001 se003") << "the source taken, the move refused";
    EXPECT_EQ(menu.command(), 5) << "choosing another target";
    EXPECT_EQ(menu.source_slot(), 1);

    cancel(*menu.page_menu(0));
    cancel(*menu.page_menu(0));
    command(menu, 2); // 削除
    pick(menu, 5);
    ASSERT_NE(top_box(), nullptr);
    top_box()->close_with(IDYES);
    EXPECT_EQ(caption(5), "five") << "a refused delete keeps the save";
    EXPECT_EQ(menu.command(), 3);
    EXPECT_TRUE(menu.record(5)->used) << "the page shows it still";
}

TEST_F(SlotCommands, AutoAndInterruptSlotsAreSourcesOnlyWhereTheyMayBe)
{
    write_used({{103, "auto"}, {110, "interrupt"}});
    save_load_menu2_t& menu = *open_load();
    struct case_t {
        int row; // the command
        bool auto_slot, interrupt;
    };
    for (const case_t& c : {case_t{0, true, false}, case_t{1, false, false}, case_t{2, false, true}}) {
        SCOPED_TRACE(c.row);
        command(menu, c.row);
        menu.select_page(10);
        EXPECT_EQ(menu.record(103)->enabled, c.auto_slot);
        menu.select_page(11);
        EXPECT_EQ(menu.record(110)->enabled, c.interrupt);
        command(menu, c.row); // the lit command again ends it
        EXPECT_EQ(menu.command(), 0);
    }
    command(menu, 0);
    pick(menu, 103);
    EXPECT_EQ(menu.command(), 4);
    pick(menu, 9);
    EXPECT_EQ(caption(9), "auto") << "an auto save copies into a user slot";
}

TEST_F(SlotCommands, TheDeleteKeyAsksAboutTheSlotUnderTheCursorAndRestoresTheMode)
{
    write_used({{0, "quick one"}});
    save_load_menu2_t& menu = *open_save();
    menu2::CMenu2& page = *menu.page_menu(0);
    command(menu, 0); // in copy mode before the key
    menu2::CMenu2& copy_page = *menu.page_menu(0);
    (void)page;
    copy_page.SetCursor(0, 1, false);
    menu2::LiveWidgetRoot()->Focus(&copy_page);
    menu.advance(0);
    key(DIK_DELETE, true);
    menu.advance(0);
    EXPECT_EQ(top_box(), nullptr) << "an empty cell: refused";
    key(DIK_DELETE, false);
    menu.advance(0);

    copy_page.SetCursor(0, 0, false);
    key(DIK_DELETE, true);
    menu.advance(0);
    key(DIK_DELETE, false);
    messagebox_t* box = top_box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box_lines(*box).front(), "001\x81wquick one\x81x\x82\xF0");
    box->close_with(IDNO);
    EXPECT_EQ(menu.command(), 1) << "back to the copy mode of before the key";
    EXPECT_EQ(caption(0), "quick one");

    menu2::LiveWidgetRoot()->Focus(menu.page_menu(0));
    menu.page_menu(0)->SetCursor(0, 0, false);
    menu.advance(0);
    key(DIK_DELETE, true);
    menu.advance(0);
    key(DIK_DELETE, false);
    ASSERT_NE(top_box(), nullptr);
    top_box()->close_with(IDYES);
    EXPECT_EQ(caption(0), "-");
    EXPECT_EQ(menu.command(), 1);
}

class SlotDrags : public SlotCommands {
protected:
    save_load_menu2_t& open_on(bool load, int page)
    {
        save_load_menu2_t& menu = load ? *open_load() : *open_save();
        menu2::CMenu2& m = menu.select_page(page);
        menu2::LiveWidgetRoot()->Focus(&m);
        return menu;
    }
    static POINT centre(save_load_menu2_t& menu, int slot)
    {
        const menu2::cell_t c = cell_of(slot);
        return cell_centre(*menu.page_menu(menu.current_page()), c.column, c.row);
    }
    static POINT offset(POINT p, int dx, int dy) { return POINT{p.x + dx, p.y + dy}; }
    static POINT bin_centre(save_load_menu2_t& menu)
    {
        const float* r = menu.bin_rect();
        return POINT{LONG((r[0] + r[2]) / 2), LONG((r[1] + r[3]) / 2)};
    }
    // Press on `from`, move by (dx, 0), and report whether a drag began.
    static bool press_and_move(save_load_menu2_t& menu, POINT from, int dx)
    {
        frame(menu, from, true);
        frame(menu, offset(from, dx, 0), true);
        return menu.drag().slot >= 0;
    }
};

TEST_F(SlotDrags, ADragStartsAtSixteenPixelsAndMovesTheSlot)
{
    write_used({{4, "four"}});
    save_load_menu2_t& menu = open_on(false, 0);
    const POINT four = centre(menu, 4);
    EXPECT_FALSE(press_and_move(menu, four, 15)) << "15 pixels";
    frame(menu, offset(four, 15, 0), false);
    EXPECT_TRUE(press_and_move(menu, four, 16)) << "16 pixels";
    EXPECT_EQ(menu.drag().slot, 4);
    EXPECT_EQ(menu.command(), 5) << "a user slot dragged with no command moves";
    EXPECT_EQ(menu.source_slot(), 4);
    EXPECT_FALSE(menu.mode_menu()->IsActive()) << "the menus beside take no input while dragging";

    const POINT five = centre(menu, 5);
    frame(menu, five, true);
    frame(menu, five, false);
    EXPECT_EQ(caption(5), "four");
    EXPECT_EQ(caption(4), "-");
    EXPECT_EQ(menu.command(), 0) << "the mode of before the drag";
    EXPECT_EQ(menu.drag().slot, -1);
    EXPECT_TRUE(menu.mode_menu()->IsActive());
}

TEST_F(SlotDrags, APressThatLeftItsCellStartsNoDragUntilPressedAgain)
{
    write_used({{4, "four"}});
    save_load_menu2_t& menu = open_on(false, 0);
    const POINT four = centre(menu, 4);
    frame(menu, four, true);
    const POINT outside_cell = offset(four, 0, -int(menu.layout().cell_height));
    frame(menu, outside_cell, true);
    EXPECT_EQ(menu.drag().slot, -1);
    frame(menu, four, true);
    frame(menu, offset(four, 20, 0), true);
    EXPECT_EQ(menu.drag().slot, -1) << "the press was judged already";
    frame(menu, four, false);
    EXPECT_TRUE(press_and_move(menu, four, 20));
}

TEST_F(SlotDrags, CtrlCopiesAndADropNowhereOrADeclinedBinPutsTheModeBack)
{
    write_used({{4, "four"}});
    save_load_menu2_t& menu = open_on(false, 0);
    const POINT four = centre(menu, 4);
    ASSERT_TRUE(press_and_move(menu, four, 20));
    key(DIK_LCONTROL, true);
    frame(menu, centre(menu, 6), true);
    EXPECT_EQ(menu.command(), 4) << "Ctrl: copy";
    frame(menu, centre(menu, 6), false);
    key(DIK_LCONTROL, false);
    EXPECT_EQ(caption(6), "four");
    EXPECT_EQ(caption(4), "four");
    EXPECT_EQ(menu.command(), 0);

    ASSERT_TRUE(press_and_move(menu, four, 20));
    frame(menu, POINT{3, 3}, true);
    sounds();
    frame(menu, POINT{3, 3}, false);
    EXPECT_EQ(sounds(), "se002");
    EXPECT_EQ(top_box(), nullptr);
    EXPECT_EQ(menu.command(), 0) << "a drop outside every slot and the bin changes nothing";
    EXPECT_EQ(caption(4), "four");

    ASSERT_TRUE(press_and_move(menu, four, 20));
    frame(menu, bin_centre(menu), true);
    EXPECT_TRUE(menu.drag().over_bin);
    frame(menu, bin_centre(menu), false);
    messagebox_t* box = top_box();
    ASSERT_NE(box, nullptr) << "the bin asks to delete";
    EXPECT_EQ(box_lines(*box).front(), "005\x81wfour\x81x\x82\xF0");
    EXPECT_EQ(menu.target_slot(), 4);
    box->close_with(IDNO);
    EXPECT_EQ(menu.command(), 0);
    EXPECT_EQ(menu.target_slot(), -1) << "the red mark is gone";
    EXPECT_EQ(caption(4), "four");
}

TEST_F(SlotDrags, AnAutoSlotCopiesAndCannotBeExchangedOrBinned)
{
    write_used({{103, "auto"}, {2, "two"}});
    save_load_menu2_t& menu = open_on(true, 10);
    const POINT from = centre(menu, 103);
    ASSERT_TRUE(press_and_move(menu, from, 20));
    EXPECT_EQ(menu.command(), 4) << "an auto slot is copied";
    key(DIK_LSHIFT, true);
    frame(menu, offset(from, 20, 0), true);
    EXPECT_EQ(menu.command(), 5) << "Shift: move";
    // The tab of page 0 under the pointer shows that page while dragging.
    menu.on_tab_cursor_moved({0, 0});
    EXPECT_EQ(menu.current_page(), 0);
    menu2::LiveWidgetRoot()->Focus(menu.page_menu(0));
    frame(menu, centre(menu, 2), true);
    frame(menu, centre(menu, 2), false);
    key(DIK_LSHIFT, false);
    EXPECT_EQ(caption(2), "two") << "an auto slot is never exchanged";
    EXPECT_EQ(caption(103), "auto");
    EXPECT_EQ(menu.command(), 0);

    menu.select_page(10);
    menu2::LiveWidgetRoot()->Focus(menu.page_menu(10));
    ASSERT_TRUE(press_and_move(menu, from, 20));
    frame(menu, bin_centre(menu), true);
    EXPECT_FALSE(menu.drag().over_bin) << "an auto slot is not dropped on the bin";
    sounds();
    frame(menu, bin_centre(menu), false);
    EXPECT_EQ(sounds(), "se003");
    EXPECT_EQ(top_box(), nullptr);
    EXPECT_EQ(caption(103), "auto");
}

} // namespace
} // namespace slot_menu_testing
