// The save, load and import menus: their tabs and layout by kind, the cells of a page, the
// badges and the start page, the mode menu by the script's flags, the filters' moves between
// pages, tabs and menus with wrapping and repeats, the direct keys, the switch between saving
// and loading, cancelling, and the import menu's "Result".
#include "graphics/font/d3dfont.h"
#include "menu/layer/shared_font.h"
#include "script/variables/script_variables.h"
#include "slot_menus_fixture.h"
#include "system/layer/system_menu.h"
#include "system/save/game_save.h"
#include "system/slots/slot_texts.h"

namespace slot_menu_testing {
namespace {

using halvex::system::slot_texts::empty_slot_text;

TEST_F(SlotMenus, EachKindHasItsTabsAndTheLayoutFollowsTheUnit)
{
    struct case_t {
        const char* name;
        std::function<save_load_menu2_t*()> open;
        std::vector<std::string> last_tabs;
        int tab_width;
        bool command_menu, bin;
    };
    const case_t cases[] = {
        {"save", [] { return open_save(); }, {"9", "10"}, 82, true, true},
        {"load",
         [] { return open_load(); },
         {"10", "Auto", halvex::system::slot_texts::interrupt_label},
         68,
         true,
         true},
        {"import",
         [] { return pushed<save_load_menu2_t>(slot_menu_factory().make_import_menu()); },
         {"10", "Auto"},
         75,
         false,
         false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        save_load_menu2_t* menu = c.open();
        ASSERT_NE(menu, nullptr);
        menu2::CMenu2& tabs = menu->tab_bar();
        EXPECT_EQ(menu->tab_count(), int(tabs.GetColumnCount()));
        std::vector<std::string> last;
        for (int i = menu->tab_count() - int(c.last_tabs.size()); i < menu->tab_count(); ++i)
            last.push_back(tabs.GetItemAt(i, 0)->text);
        EXPECT_EQ(last, c.last_tabs);
        EXPECT_EQ(tabs.GetItemAt(0, 0)->text, "1");
        const slot_layout_t& l = menu->layout();
        EXPECT_EQ(l.cell_width, 450);
        EXPECT_EQ(l.cell_height, 110);
        EXPECT_EQ(l.thumbnail_width, 166);
        EXPECT_EQ(l.thumbnail_height, 94);
        EXPECT_EQ(l.margin, 8.0f);
        EXPECT_EQ(std::pair(l.panel_x, l.panel_y), std::pair(255, 85));
        EXPECT_EQ(std::pair(l.panel_width, l.panel_height), std::pair(900, 580));
        EXPECT_EQ(l.tab_width, c.tab_width);
        EXPECT_EQ(menu->command_menu() != nullptr, c.command_menu);
        EXPECT_EQ(menu->bin_rect()[2] > menu->bin_rect()[0], c.bin) << "the bin picture is there for own saves";
        toplevel_clear();
    }
}

TEST_F(SlotMenus, TheInterruptPageShowsSlot110AndNineBlankCells)
{
    set_used(interrupt_slot, "interrupted", 500);
    save_load_menu2_t& menu = *open_load();
    menu2::CMenu2& page = menu.select_page(11);
    const auto* first = menu.record_at(page, {0, 0});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->slot, 110);
    EXPECT_TRUE(first->used && first->enabled);
    EXPECT_EQ(first->texts[save_load_menu2_t::text_number].text, "111");
    for (int i = 1; i < 10; ++i) {
        SCOPED_TRACE(i);
        const auto* r = menu.record_at(page, {i / 5, i % 5});
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->slot, 110 + i);
        EXPECT_FALSE(r->enabled);
        for (const auto& t : r->texts)
            EXPECT_EQ(t.text, "") << "a slot past 110 shows nothing";
        EXPECT_EQ(r->thumbnail, nullptr);
    }
}

TEST_F(SlotMenus, BadgesMarkTheQuickSlotAndTheNewestSavesAndTheMenuOpensOnTheNewest)
{
    // No save at all: page 0.
    EXPECT_EQ(open_load()->current_page(), 0);
    toplevel_clear();

    set_used(0, "quick", 900); // the quick slot is never the newest
    set_used(23, "older", 100);
    set_used(34, "tie, visited first", 300);
    set_used(47, "tie, visited later", 300);
    set_used(102, "auto old", 50);
    set_used(105, "auto new", 80);
    save_load_menu2_t& menu = *open_load();
    EXPECT_EQ(menu.newest_slot(), 34) << "on equal times the lower slot wins";
    EXPECT_EQ(menu.newest_auto_slot(), 105);
    EXPECT_EQ(menu.current_page(), 3) << "the page of the newest save";
    EXPECT_TRUE(focused(&menu.tab_bar())) << "the menu chose its page: the tabs have the focus";
    EXPECT_EQ(cursor(&menu.tab_bar()).column, 3);

    const auto badge = [&](int slot) {
        menu.select_page(slot < 100 ? slot / 10 : 10);
        return menu.record(slot)->badge;
    };
    EXPECT_EQ(badge(0), save_load_menu2_t::badge_quick);
    EXPECT_EQ(badge(34), save_load_menu2_t::badge_new);
    EXPECT_EQ(badge(47), save_load_menu2_t::badge_plain);
    EXPECT_EQ(badge(105), save_load_menu2_t::badge_new);
    EXPECT_EQ(badge(102), save_load_menu2_t::badge_plain);
    EXPECT_NE(menu.record(0)->badge_picture, nullptr) << "the quick picture";
    EXPECT_EQ(menu.record(0)->texts[save_load_menu2_t::text_label].text, "") << "a picture replaces the label";
}

TEST_F(SlotMenus, CellsShowCaptionsDatesAndEmptySlotsAndOnlyChoosableOnesAreChosen)
{
    set_used(2, "harbour", 133000000000000000ull);
    save_load_menu2_t& load = *open_load();
    menu2::CMenu2& page = load.select_page(0);
    const auto* used = load.record(2);
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used->texts[save_load_menu2_t::text_caption].text, "harbour");
    EXPECT_EQ(used->texts[save_load_menu2_t::text_number].text, "003");
    EXPECT_FALSE(used->texts[save_load_menu2_t::text_date].text.empty());
    EXPECT_NE(used->thumbnail, nullptr) << "no picture of its own: the empty thumbnail";
    const slot_layout_t& l = load.layout();
    const auto font = get_shared_font(l.date_font, 2, 0, 0, 1.0f);
    D3DFont* date_font = font.get();
    const std::string& date = used->texts[save_load_menu2_t::text_date].text;
    const float right = used->texts[save_load_menu2_t::text_date].x +
                        float(date_font->Measure(date.data(), date.data() + date.size(), 0).cx);
    EXPECT_FLOAT_EQ(right, float(l.cell_width - l.thumbnail_width) - 2 * l.margin)
        << "the date ends a margin left of the thumbnail";

    const auto* empty = load.record(3);
    EXPECT_EQ(empty->texts[save_load_menu2_t::text_caption].text, empty_slot_text);
    EXPECT_FALSE(empty->enabled) << "an empty slot cannot be loaded";
    choose(page, 0, 3);
    EXPECT_EQ(load.load_target(), -1) << "nothing is loaded from an empty slot";
    EXPECT_EQ(top_slot_menu(), &load);
    toplevel_clear();

    save_load_menu2_t& save = *open_save();
    EXPECT_TRUE(save.record(3)->enabled) << "any user slot takes a save";
}

TEST_F(SlotMenus, TheModeMenuFollowsTheFlagsAndWhoOpenedIt)
{
    struct case_t {
        const char* name;
        bool save_menu;
        int group;
        int save_flag, load_flag;
        bool can_switch;
        std::vector<std::pair<D3DCOLOR, bool>> items; // colour, choosable
        int cursor_row;
    };
    constexpr D3DCOLOR lit = 0xFF7FF4FF, white = 0xFFFFFFFF, grey = 0xFF808080;
    const case_t cases[] = {
        {"save from the system menu", true, 1, 1, 1, true, {{lit, true}, {white, true}, {white, true}}, 1},
        {"load from the system menu", false, 1, 1, 1, true, {{white, true}, {lit, true}, {white, true}}, 0},
        {"save while loading is forbidden", true, 1, 1, 0, false, {{lit, false}, {grey, false}, {white, true}}, 2},
        {"a script's load menu", false, 0, 1, 1, false, {{grey, false}, {lit, false}, {white, true}}, 2},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        flags()[halvex::script::SaveEnable] = c.save_flag;
        flags()[halvex::script::LoadEnable] = c.load_flag;
        save_load_menu2_t& menu = c.save_menu ? *open_save(c.group) : *open_load(c.group);
        EXPECT_EQ(menu.can_switch(), c.can_switch);
        std::vector<std::pair<D3DCOLOR, bool>> items;
        for (int i = 0; i < menu.mode_menu()->GetItemCount(); ++i) {
            const menu2::CMenu2Item* item = menu.mode_menu()->GetItem(std::size_t(i));
            items.emplace_back(item->colours[0], !(item->flags & menu2::CMenu2Item::flag_decide_without_cell));
        }
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(cursor(menu.mode_menu()).row, c.cursor_row);
        toplevel_clear();
    }
}

TEST_F(SlotMenus, PageKeysWheelHomeAndEndMoveBetweenPagesWithWrappingButNotOnRepeats)
{
    save_load_menu2_t& menu = *open_save();
    menu2::CMenu2& tabs = menu.tab_bar();
    struct step_t {
        const char* name;
        int input;
        bool repeat;
        int page;
    };
    const step_t steps[] = {
        {"End", 14, false, 9},
        {"page down repeating stays on the last page", 10, true, 9},
        {"page down wraps to the first", 10, false, 0},
        {"page up wraps to the last", 9, false, 9},
        {"the wheel never wraps", 24, false, 9},
        {"wheel up", 23, false, 8},
        {"Home", 13, false, 0},
        {"wheel up on the first page", 23, false, 0},
        {"shifted page up wraps as well", 11, false, 9},
    };
    for (const step_t& s : steps) {
        SCOPED_TRACE(s.name);
        send(tabs, s.input, s.repeat);
        EXPECT_EQ(menu.current_page(), s.page);
        EXPECT_TRUE(focused(menu.page_menu(s.page))) << "the page's menu has the focus";
    }
    toplevel_clear();

    save_load_menu2_t& load = *open_load();
    send(load.tab_bar(), 14);
    EXPECT_EQ(load.current_page(), 11) << "End: the last tab, the interrupt page";
}

TEST_F(SlotMenus, ArrowsCrossFromPagesToTabsAndToNeighbouringPagesKeepingTheRow)
{
    save_load_menu2_t& menu = *open_save();
    menu.select_page(3).SetCursor(0, 2, false);
    send(*menu.page_menu(3), 3); // left in the left column
    EXPECT_EQ(menu.current_page(), 2);
    EXPECT_EQ(cursor(menu.page_menu(2)), (menu2::cell_t{1, 2})) << "the right column of the same row";
    EXPECT_TRUE(focused(menu.page_menu(2)));

    menu2::CMenu2& page = *menu.page_menu(2);
    page.SetCursor(1, 0, false);
    send(page, 1, true);
    EXPECT_TRUE(focused(&page)) << "a repeating Up on the top row stays";
    send(page, 1);
    EXPECT_TRUE(focused(&menu.tab_bar())) << "Up on the top row: the tabs";
    EXPECT_EQ(cursor(&menu.tab_bar()).column, 2) << "on that page's tab";
    send(menu.tab_bar(), 2);
    EXPECT_TRUE(focused(&page));
    EXPECT_EQ(cursor(&page), (menu2::cell_t{1, 0})) << "Down on the tabs: row 0 of the page";
    send(menu.tab_bar(), 1);
    EXPECT_EQ(cursor(&page), (menu2::cell_t{1, 4})) << "Up on the tabs: the last row";

    // Right in the right column of the last page wraps to the first unless repeating.
    menu2::CMenu2& last = menu.select_page(9);
    last.SetCursor(1, 3, false);
    send(last, 4, true);
    EXPECT_EQ(menu.current_page(), 9);
    send(last, 4);
    EXPECT_EQ(menu.current_page(), 0);
    EXPECT_EQ(cursor(menu.page_menu(0)), (menu2::cell_t{0, 3}));

    // Tab moves between the page, the mode menu and the command menu.
    send(*menu.page_menu(0), 17);
    EXPECT_TRUE(focused(menu.mode_menu()));
    send(*menu.mode_menu(), 17);
    EXPECT_TRUE(focused(menu.command_menu()));
    send(*menu.command_menu(), 17);
    EXPECT_TRUE(focused(menu.page_menu(0)));
    send(*menu.page_menu(0), 18);
    EXPECT_TRUE(focused(menu.command_menu()));
}

TEST_F(SlotMenus, DirectKeysActOnlyAfterBeingReleasedAndShowTheirPage)
{
    key(DIK_5, true); // held as the menu opens
    save_load_menu2_t& menu = *open_save();
    menu.advance(0);
    EXPECT_EQ(menu.current_page(), 0) << "a key held while opening waits for its release";
    key(DIK_5, false);
    menu.advance(0);
    key(DIK_5, true);
    menu.advance(0);
    EXPECT_EQ(menu.current_page(), 4);
    EXPECT_TRUE(focused(menu.page_menu(4)));
    menu.advance(0);
    EXPECT_EQ(menu.current_page(), 4) << "held: once";
    key(DIK_5, false);

    key(DIK_0, true);
    menu.advance(0);
    EXPECT_EQ(menu.current_page(), 9) << "0: the tab \"10\"";
    key(DIK_0, false);
    key(DIK_MINUS, true);
    menu.advance(0);
    EXPECT_EQ(menu.current_page(), 9) << "a save menu has no Auto page";
    key(DIK_MINUS, false);
    toplevel_clear();

    save_load_menu2_t& load = *open_load();
    load.advance(0);
    key(DIK_MINUS, true);
    load.advance(0);
    EXPECT_EQ(load.current_page(), 10);
}

TEST_F(SlotMenus, SwitchingKeepsPageAndCursorAndAForbiddenSwitchSaysSo)
{
    save_load_menu2_t& load = *open_load();
    load.select_page(6).SetCursor(1, 3, false);
    flags()[halvex::script::SaveEnable] = 0;
    choose(*load.mode_menu(), 0, 0); // セーブ
    messagebox_t* box = top_box();
    ASSERT_NE(box, nullptr) << "the switch is refused with a notice";
    EXPECT_EQ(box_lines(*box), std::vector<std::string>{halvex::system::slot_texts::save_forbidden_text});
    box->close_with(IDOK);
    EXPECT_EQ(top_slot_menu(), &load) << "the load menu stays";

    flags()[halvex::script::SaveEnable] = 1;
    choose(*load.mode_menu(), 0, 0);
    save_load_menu2_t* save = top_slot_menu();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->kind(), 1);
    EXPECT_EQ(toplevel_menu_stack().size(), 1u) << "the load menu is gone";
    EXPECT_EQ(save->current_page(), 6);
    EXPECT_EQ(cursor(save->page_menu(6)), (menu2::cell_t{1, 3}));
    EXPECT_TRUE(focused(save->mode_menu())) << "the replacement's mode menu has the focus";
    EXPECT_EQ(save->group(), 1);
}

TEST_F(SlotMenus, CancellingStepsBackThroughTheCommandModesThenCloses)
{
    write_used({{4, "four"}});
    save_load_menu2_t& menu = *open_save();
    choose(*menu.command_menu(), 0, 0); // コピー
    EXPECT_EQ(menu.command(), 1);
    EXPECT_EQ(menu.prompt_text(), halvex::system::slot_texts::copy_prompt);
    choose(*menu.page_menu(0), 0, 4);
    EXPECT_EQ(menu.command(), 4);
    EXPECT_EQ(menu.source_slot(), 4);
    cancel(*menu.page_menu(0));
    EXPECT_EQ(menu.command(), 1);
    cancel(*menu.page_menu(0));
    EXPECT_EQ(menu.command(), 0);
    EXPECT_EQ(menu.prompt_text(), "");
    sounds();
    cancel(*menu.page_menu(0));
    EXPECT_EQ(top_slot_menu(), nullptr) << "closed";
    EXPECT_EQ(sounds(), "se002");
}

// Taking a usable slot into "Result" is played through by the import scene (tests/app/play).
TEST_F(SlotMenus, TheImportMenuRefusesASlotThatDoesNotLoadAndLeavingWritesMinusOne)
{
    set_script_variable("Result", 99u);
    ASSERT_TRUE(toplevel_open_import_menu());
    save_load_menu2_t& menu = *top_slot_menu();
    EXPECT_EQ(menu.kind(), 2);
    EXPECT_FALSE(menu.can_switch());
    EXPECT_EQ(get_script_variable("Result"), 99u) << "showing the page leaves the waiting scenario's variables alone";
    sounds();
    menu.execute(7);
    EXPECT_EQ(sounds(), "se003") << "the source has no slot 7";
    EXPECT_EQ(top_slot_menu(), &menu) << "the menu stays";
    EXPECT_EQ(get_script_variable("Result"), 99u);
    cancel(*menu.page_menu(menu.current_page()));
    EXPECT_TRUE(toplevel_menu_stack().empty());
    EXPECT_EQ(get_script_variable("Result"), std::uint32_t(-1));
}

TEST_F(SlotMenus, TheSystemMenuOpensRealSlotMenus)
{
    flags()[halvex::script::SaveEnable] = 1;
    ASSERT_TRUE(toplevel_open_system_menu());
    const auto& stack = toplevel_menu_stack();
    auto* system = dynamic_cast<system_menu_t*>(stack.front().get());
    ASSERT_NE(system, nullptr);
    choose(system->menu(), 0, 0); // セーブ
    save_load_menu2_t* save = top_slot_menu();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->kind(), 1);
    EXPECT_EQ(save->group(), 1);
    EXPECT_EQ(stack.size(), 2u) << "over the system menu";
}

TEST_F(SlotMenus, ALongCaptionIsCutAtACharacterBoundary)
{
    const auto font = get_shared_font(19, 2, 0, 0, 1.0f);
    ASSERT_TRUE(font);
    // 港の鐘 repeated, all two-byte characters.
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "\x8D\x60\x82\xCC\x8F\xE0";
    const float full = float(font->Measure(text.data(), text.data() + text.size(), 0).cx);
    for (float limit : {full, full * 0.5f + 3, 41.0f, 0.0f}) {
        SCOPED_TRACE(limit);
        const std::string cut = halvex::system::fit_slot_caption(text, font.get(), limit);
        EXPECT_EQ(cut.size() % 2, 0u) << "never half a character";
        EXPECT_LE(float(font->Measure(cut.data(), cut.data() + cut.size(), 0).cx), limit);
        EXPECT_EQ(text.compare(0, cut.size(), cut), 0);
    }
}

TEST_F(SlotMenus, ADamagedSlotShowsEmptyAndMissingPicturesLeaveTheirPlacesEmpty)
{
    write_used({{4, "four"}});
    save_testing::bytes_t bytes = save_testing::read_bytes(slot_path(4));
    bytes.resize(bytes.size() / 2);
    save_testing::write_bytes(slot_path(5), bytes);
    load_slot_table(true);
    log_lines();

    // A program folder without the menus' pictures.
    halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::make_temp_dir("no_pictures")));
    save_load_menu2_t& menu = *open_load();
    const std::string log = log_lines();
    for (const char* name : {"new", "quick", "load", "bin"})
        EXPECT_NE(log.find(std::string("the picture ") + name + ": error"), std::string::npos) << name;
    EXPECT_EQ(menu.bin_rect()[2], 0.0f) << "no bin to drop on";
    const auto* damaged = menu.record(5);
    EXPECT_EQ(damaged->texts[save_load_menu2_t::text_caption].text, empty_slot_text);
    EXPECT_FALSE(damaged->enabled) << "a damaged save cannot be loaded";
    const auto* good = menu.record(4);
    EXPECT_EQ(good->thumbnail, nullptr) << "no empty thumbnail to show";
    EXPECT_EQ(menu.record(0)->texts[save_load_menu2_t::text_label].text, "Quick") << "the label stands for the badge";
}

TEST_F(SlotMenus, ASaveClosesTheSystemMenusGroupButAScriptsSaveMenuOnlyItself)
{
    ASSERT_EQ(SaveCheckpoint("bells", nullptr, false, false, false, checkpoint_main), saveload_done);
    // From the system menu: the save closes the whole group.
    ASSERT_TRUE(toplevel_open_system_menu());
    save_load_menu2_t& from_system = *open_save(1);
    from_system.execute(3);
    EXPECT_TRUE(slot_entry(3).used);
    EXPECT_FALSE(toplevel_has_system_menu()) << "the system menu went with the save menu";
    EXPECT_EQ(top_slot_menu(), nullptr);
    toplevel_clear();

    // A script's save menu over a menu of the group: only the save menu goes.
    ASSERT_TRUE(toplevel_open_system_menu());
    save_load_menu2_t& scripts = *open_save(0);
    scripts.execute(4);
    EXPECT_TRUE(slot_entry(4).used);
    EXPECT_EQ(top_slot_menu(), nullptr);
    EXPECT_TRUE(toplevel_has_system_menu());
    toplevel_clear();

    // Overwriting asks; declined, the menu stays with its mark cleared.
    save_load_menu2_t& again = *open_save(1);
    again.execute(3);
    EXPECT_EQ(again.target_slot(), 3) << "marked while the question is open";
    ASSERT_NE(top_box(), nullptr);
    top_box()->close_with(IDNO);
    EXPECT_EQ(again.target_slot(), -1);
    EXPECT_EQ(top_slot_menu(), &again);
}

} // namespace
} // namespace slot_menu_testing
