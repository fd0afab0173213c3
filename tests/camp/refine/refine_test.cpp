// The refinery: the cumulative costs of the refine options, and the refine list and menu on a
// headless camp opened for the refinery: its rows, messages, the charge and the outcome flag,
// and the charge of a refine that the game state refuses or cuts short.
#include "../storage/store_fixture.h"
#include "camp/flash/solid_flash.h"
#include "camp/refine/refine.h"
#include "menu/toplevel/toplevel_draw.h"
#include "script/variables/script_variables.h"

using namespace store_test;

namespace {

TEST(RefineOptions, CumulativeCostsFromTheCurrentLevel)
{
    info::unitinf_t weapon;
    weapon.set<std::int32_t>(12, 7);
    const auto piece = [&](std::int32_t level) {
        data::item_t e;
        e.id = 0x07000010;
        e.info = &weapon;
        e.flags = data::item_t::equipment;
        e.value = std::uint32_t(level);
        return e;
    };
    data::item_t plain = piece(0);
    plain.flags = 0;
    data::item_t no_info = piece(0);
    no_info.info = nullptr;
    const std::vector<std::int32_t> table{0, 100, 150, 200};
    struct case_t {
        const char* name;
        data::item_t entry;
        std::int64_t money;
        bool all_levels;
        std::vector<std::int32_t> table;
        bool answer;
        refine_options_t options;
    };
    const case_t cases[] = {
        {"+0 with 260: +1 for 100 and +2 for 250 only", piece(0), 260, false, table, true, {{1, -100}, {2, -250}}},
        {"+1 goes on from level 2", piece(1), 1000, false, table, true, {{1, -150}, {2, -350}}},
        {"-2 climbs to 0 at the price of +1, then on",
         piece(-2),
         10000,
         false,
         table,
         true,
         {{1, -100}, {2, -200}, {3, -300}, {4, -450}, {5, -650}}},
        {"-2 with 150 affords one step", piece(-2), 150, false, table, true, {{1, -100}}},
        {"a plain entry counts as +0", plain, 1000, false, table, true, {{1, -100}, {2, -250}, {3, -450}}},
        {"no money: nothing offered, but it could rise", piece(0), 0, false, table, true, {}},
        {"all levels whatever the money", piece(0), 0, true, table, true, {{1, -100}, {2, -250}, {3, -450}}},
        {"at the top of the table", piece(3), 1000, false, table, false, {}},
        {"past the top", piece(7), 1000, true, table, false, {}},
        {"no item info", no_info, 1000, false, table, false, {}},
        {"no table", piece(0), 1000, false, {}, false, {}},
        {"sums past 32 bits are not offered", piece(0), 0, true, {0, 2000000000, 2000000000}, true, {{1, -2000000000}}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        refine_options_t options{{9, -1}};
        EXPECT_EQ(build_refine_options(options, c.entry, c.money, c.all_levels, c.table), c.answer);
        EXPECT_EQ(options, c.options);
    }
}

class Refinery : public store_fixture {
protected:
    void SetUp() override
    {
        store_fixture::SetUp();
        refinery = std::make_shared<with_money_t<refinery_t>>();
    }
    void TearDown() override
    {
        EraseScriptVariable("Result");
        menu::toplevel_draw_list::instance().clear();
        store_fixture::TearDown();
    }
    // The bag, the money, and the refine list opened from the command menu.
    std::shared_ptr<itemlike_menu_t> open_list(std::vector<data::item_t> bag, std::int64_t money)
    {
        data::bag_items() = inventory(std::move(bag), 20);
        system = start(refinery);
        EXPECT_TRUE(refinery->viewer);
        if (refinery->viewer) refinery->viewer->amount = money;
        decide_command(refine_text::caption);
        return top_menu<itemlike_menu_t>();
    }
    // Decides the list's row of bag entry `index` and answers the refine menu it opened.
    std::shared_ptr<refine_menu_t> open_refine(itemlike_menu_t& list, int index)
    {
        // Row 0 is the header, row 1 the sort row.
        decide_row(list, 2 + index);
        return top_menu<refine_menu_t>();
    }

    std::shared_ptr<with_money_t<refinery_t>> refinery;
    system_t* system = nullptr;
};

TEST_F(Refinery, TheListShowsTheBagWithTheRefinableWeaponsInWhite)
{
    EXPECT_EQ(refine_cost_table(), (std::vector<std::int32_t>{0, 100, 200, 300, 400}))
        << "the sample configuration: plus levels up to 4";
    auto list = open_list({piece(sword, 0), piece(shield, 0), stack(herb, 2), piece(sword, 4)}, 1000);
    ASSERT_TRUE(list && list->widget);
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"}) << "the list opened";
    const auto seen = rows(*list->widget);
    ASSERT_EQ(seen.size(), 7u) << "header, sort row, four entries, cancel row";
    EXPECT_EQ(seen[0].text, "Refine 4/20");
    EXPECT_EQ(seen[6].value, itemlike_row::cancel);
    const std::uint32_t white = 0xFFFFFFFF, grey = 0xFF808080;
    const std::uint32_t colours[] = {white, grey, grey, grey};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(seen[std::size_t(2 + i)].text);
        EXPECT_TRUE(seen[std::size_t(2 + i)].enabled) << "every row can be decided";
        EXPECT_EQ(seen[std::size_t(2 + i)].colour, colours[i])
            << "white only for a weapon that can still rise (the last is at the top)";
    }
}

TEST_F(Refinery, ARefineChargesTheCostOfItsRowAndFlashes)
{
    auto list = open_list({piece(sword, 0)}, 350);
    ASSERT_TRUE(list);
    sounds.clear();
    auto menu = open_refine(*list, 0);
    ASSERT_TRUE(menu && menu->widget);
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    EXPECT_EQ(menu->message, 0);
    EXPECT_EQ(menu->options, (refine_options_t{{1, -100}, {2, -300}})) << "350 pays +1 (100) and +2 (300)";
    const auto seen = rows(*menu->widget);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].text, "+1 refine");
    EXPECT_EQ(seen[0].value, 1);
    EXPECT_EQ(seen[1].text, "+2 refine");
    EXPECT_EQ(seen[2].text, "Back");

    // Focusing a row shows its cost.
    refinery->viewer->changes.clear();
    menu->widget_cursor_moved({1, 1});
    EXPECT_EQ(refinery->viewer->changes, std::vector<std::int64_t>{-300});

    sounds.clear();
    const std::weak_ptr<refine_menu_t> weak = menu;
    menu.reset();
    const std::size_t advancers = system->advancers.live_count();
    decide_row(*weak.lock(), 1);
    EXPECT_EQ(data::bag_items().items[0].level(), 2);
    EXPECT_EQ(refinery->viewer->amount, 50) << "charged the 300 shown on row 2";
    EXPECT_EQ(refinery->viewer->sets, 1);
    EXPECT_EQ(refinery->refined, 1) << "the outcome flag";
    EXPECT_EQ(sounds, (std::vector<std::string>{"ef014", "ef228"}));
    EXPECT_EQ(system->advancers.live_count(), advancers + 1) << "the white flash runs";
    run_camp_frame();
    EXPECT_TRUE(weak.expired()) << "the game state's answer closes the refine menu";
}

TEST_F(Refinery, OnlyTheLevelsGainedArePaidFor)
{
    struct case_t {
        const char* name;
        bool refuse;
        std::int32_t longest;
        std::int64_t key;
        std::int32_t level;
        std::int64_t money;
        bool flag;
        std::vector<std::string> sounds;
    };
    const case_t cases[] = {
        {"a refused refine costs nothing", true, 9, 2, 0, 1000, false, {"se003"}},
        {"a raise of 1 for 3 asked costs 100, not 600", false, 1, 3, 1, 900, true, {"ef014", "ef228"}},
        {"a raise of 2 for 3 asked costs 300", false, 2, 3, 2, 700, true, {"ef014", "ef228"}},
        {"no change costs nothing", false, 0, 1, 0, 1000, false, {"se003"}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        io->refuse_level = c.refuse;
        io->longest_step = c.longest;
        io->asked.clear();
        auto list = open_list({piece(sword, 0)}, 1000);
        ASSERT_TRUE(list);
        auto menu = open_refine(*list, 0);
        ASSERT_TRUE(menu);
        sounds.clear();
        inputter::state_t state;
        menu->on_decide(state, nullptr, any::CAny(c.key), false);
        EXPECT_EQ(io->asked, std::vector<std::int32_t>{std::int32_t(c.key)});
        EXPECT_EQ(data::bag_items().items[0].level(), c.level);
        EXPECT_EQ(refinery->viewer->amount, c.money);
        EXPECT_EQ(refinery->refined, c.flag);
        EXPECT_EQ(sounds, c.sounds);
        menu.reset();
        list.reset();
        set_script_variable("Result", 99);
        end_camp();
        refinery.reset();
        EXPECT_EQ(get_script_variable("Result"), c.flag ? 1u : 0u) << "the refinery's outcome for the scripts";
        refinery = std::make_shared<with_money_t<refinery_t>>();
    }
}

TEST_F(Refinery, MessagesInPlaceOfTheRows)
{
    struct case_t {
        const char* name;
        data::item_t entry;
        std::int64_t money;
        std::int32_t message;
    };
    const case_t cases[] = {
        {"a shield", piece(shield, 0), 1000, refine_text::weapons_only},
        {"a herb", stack(herb, 1), 1000, refine_text::weapons_only},
        {"a weapon at the top", piece(sword, 4), 1000, refine_text::at_top},
        {"no money", piece(sword, 0), 0, refine_text::no_money},
        {"99 is one short of +1", piece(sword, 0), 99, refine_text::no_money},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = open_list({c.entry}, c.money);
        ASSERT_TRUE(list);
        sounds.clear();
        auto menu = open_refine(*list, 0);
        ASSERT_TRUE(menu && menu->widget);
        EXPECT_EQ(sounds, std::vector<std::string>{"se003"}) << "only a message";
        EXPECT_EQ(menu->message, c.message);
        const auto seen = rows(*menu->widget);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, battle::bt_text_get(0, c.message).c_str());
        // Deciding the message closes the menu and charges nothing.
        const std::weak_ptr<refine_menu_t> weak = menu;
        menu.reset();
        decide_row(*weak.lock(), 0);
        run_camp_frame();
        EXPECT_TRUE(weak.expired());
        EXPECT_EQ(refinery->viewer->amount, c.money);
        EXPECT_EQ(refinery->refined, 0);
        list.reset();
        end_camp();
        refinery = std::make_shared<with_money_t<refinery_t>>();
    }
}

TEST_F(Refinery, WithoutMoneyTheListStillShowsThePriceOfPlusOne)
{
    auto list = open_list({piece(sword, 0)}, 0);
    ASSERT_TRUE(list && list->widget);
    refinery->viewer->changes.clear();
    list->widget_cursor_moved({1, 2});
    EXPECT_EQ(refinery->viewer->changes, std::vector<std::int64_t>{-100});
    auto menu = open_refine(*list, 0);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->message, refine_text::no_money);
    EXPECT_EQ(menu->options.size(), 4u) << "the fill keeps every level for the description";
}

TEST_F(Refinery, AnEntryThatIsGoneAndTheCancelRow)
{
    auto list = open_list({piece(sword, 0)}, 1000);
    ASSERT_TRUE(list);
    auto menu = open_refine(*list, 0);
    ASSERT_TRUE(menu);
    // The false value does nothing; the cancel row closes.
    sounds.clear();
    inputter::state_t state;
    menu->on_decide(state, nullptr, any::CAny(false), false);
    EXPECT_TRUE(sounds.empty());
    const std::weak_ptr<refine_menu_t> weak = menu;
    menu.reset();
    decide_row(*weak.lock(), 4);
    EXPECT_EQ(sounds, std::vector<std::string>{"se002"});
    run_camp_frame();
    EXPECT_TRUE(weak.expired());

    // The entry left the bag after the list was made.
    data::bag_items().items.clear();
    decide_row(*list, 2);
    auto gone = top_menu<refine_menu_t>();
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->message, refine_text::gone);
    sounds.clear();
    gone->on_decide(state, nullptr, any::CAny(1), false);
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    EXPECT_EQ(refinery->viewer->amount, 1000);
}

TEST_F(Refinery, ThePageKeysStepTheRowsAsInTheQuantityMenus)
{
    auto list = open_list({piece(sword, 0)}, 1000);
    ASSERT_TRUE(list);
    auto menu = open_refine(*list, 0);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->filter_input(3, false, false), 10);
    EXPECT_EQ(menu->filter_input(4, false, false), 9);
    EXPECT_EQ(menu->filter_input(1, false, false), 0) << "the widget's own mapping";
}

// A refinery that makes no money viewer.
struct viewerless_refinery_t : refinery_t {
    std::shared_ptr<money_viewer_t> make_money_viewer(system_t&) override { return nullptr; }
};

TEST_F(Refinery, WithoutAMoneyViewerNothingIsRefined)
{
    data::bag_items() = inventory({piece(sword, 0)}, 20);
    auto plain = std::make_shared<viewerless_refinery_t>();
    system = start(plain);
    ASSERT_TRUE(system);
    EXPECT_FALSE(system->money_viewer);
    decide_command(refine_text::caption);
    auto list = top_menu<itemlike_menu_t>();
    ASSERT_TRUE(list);
    auto menu = open_refine(*list, 0);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->message, refine_text::no_money) << "no viewer reads as no money";
    sounds.clear();
    inputter::state_t state;
    menu->on_decide(state, nullptr, any::CAny(1), false);
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    EXPECT_EQ(data::bag_items().items[0].level(), 0);
    EXPECT_EQ(plain->refined, 0);
}

TEST_F(Refinery, TheCursorReturnsToTheWornWeaponAfterTheAutomaticSort)
{
    app::shell_settings().BtlSortMode = 3;
    auto list = open_list({stack(herb, 1), piece(sword, 0, 10), piece(shield, 0)}, 1000);
    ASSERT_TRUE(list);
    // The automatic sort puts the worn sword where it belongs; find its row.
    const auto seen = rows(*list->widget);
    int sword_row = -1;
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (seen[i].text.find("Sword") != std::string::npos) sword_row = int(i);
    ASSERT_GE(sword_row, 0);
    auto* plugin = dynamic_cast<refine_menu_t::plugin_t*>(list->plugin.get());
    ASSERT_TRUE(plugin);
    decide_row(*list, sword_row);
    EXPECT_EQ(plugin->cursor.id, sword);
    EXPECT_EQ(plugin->cursor.slot, 0);
    EXPECT_EQ(plugin->cursor.active, 10);
    list->widget->current_index = 0;
    list->refresh_layout();
    EXPECT_EQ(list->widget->current_index, sword_row) << "back on the sword";
    EXPECT_EQ(plugin->cursor.active, 0) << "the record is used once";
}

} // namespace
