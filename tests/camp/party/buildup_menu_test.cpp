// The barn's build-up list and its level submenu on the real barn over the sample tables: the
// rows from the largest number of levels down, the money's edge, the valet at and below the
// cap, a build-up carried out, a refused one, and the build-up view the list asks for.
#include "barn_fixture.h"
#include "camp/describe/valet_description.h"
#include "camp/viewer/money_viewer.h"

using namespace party_test;

namespace {

class BuildUpMenu : public barn_fixture {
protected:
    void SetUp() override
    {
        barn_fixture::SetUp();
        const std::pair<int, const char*> level_texts[] = {{69, "Raise"}, {176, "+%u"}, {206, "Lv"}, {241, "Top"}};
        for (const auto& [id, text] : level_texts)
            texts.set(0, id, {text});
        // A cap of 10 and a price table of 10 levels.
        write_config({{6, 10}, {7, 10}, {8, 10}, {10, 10}, {11, 1000}, {13, 100}});
        data::forget_build_up_prices();
    }
    void TearDown() override
    {
        barn_fixture::TearDown();
        data::forget_build_up_prices();
    }
    // The build-up valet at `level` with the experience of that level, which its build-up
    // record keeps as the most it reached.
    static void set_level(std::int32_t level)
    {
        set_valet(buildup_valet, level, {0, 0, 0, 0});
        const std::int32_t experience = info::level_exp(level);
        data::game_records().dvalet.edit()[buildup_valet].level.experience = experience;
        data::game_records().bexp.edit()[buildup_valet] = experience;
    }
    static std::int32_t money() { return data::signed_variable_at(data::signed_index::money); }
    static void set_money(std::int32_t v) { data::set_signed_variable(data::signed_index::money, v); }
    // The prices of 0, 1, 2 … more levels from the valet's level, whatever the money.
    static std::vector<std::int32_t> all_costs() { return data::build_up_cost(buildup_valet, false); }
    std::shared_ptr<buildup_menu_t> open_levels()
    {
        const auto list = open_barn_list(party_text::buildup_list);
        if (!list) return nullptr;
        lists.push_back(list);
        auto menu = open_sub_menu<buildup_menu_t>(*list, buildup_valet);
        return menu;
    }
};

TEST_F(BuildUpMenu, RowsRunFromTheLargestAffordableNumberDownWithTheCursorOnOne)
{
    set_level(5);
    const std::vector<std::int32_t> costs = all_costs();
    ASSERT_EQ(costs.size(), 6u) << "levels 6 to 10";
    struct case_t {
        const char* name;
        std::int32_t money;
        std::vector<std::string> rows;
    } cases[] = {
        {"exactly the price of three", costs[3], {"+3", "+2", "+1", "Back"}},
        {"one below it", costs[3] - 1, {"+2", "+1", "Back"}},
        {"every level", costs[5], {"+5", "+4", "+3", "+2", "+1", "Back"}},
    };
    const auto list = open_barn_list(party_text::buildup_list);
    ASSERT_TRUE(list);
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        set_money(c.money);
        auto menu = open_sub_menu<buildup_menu_t>(*list, buildup_valet);
        ASSERT_TRUE(menu && menu->widget);
        EXPECT_EQ(row_texts(*menu->widget), c.rows);
        EXPECT_EQ(menu->widget->current_index, std::int32_t(c.rows.size()) - 2) << "the row of one level";
        EXPECT_TRUE(buildup_menu_t::buildup_offered);
        EXPECT_EQ(sounds.back(), "se001");
        menu->kill();
    }
}

TEST_F(BuildUpMenu, OneBelowTheCapOffersOneLevelAndAtTheCapNothing)
{
    set_level(9);
    set_money(all_costs().at(1));
    const auto list = open_barn_list(party_text::buildup_list);
    ASSERT_TRUE(list && list->widget);
    auto menu = open_sub_menu<buildup_menu_t>(*list, buildup_valet);
    ASSERT_TRUE(menu && menu->widget);
    EXPECT_EQ(row_texts(*menu->widget), (std::vector<std::string>{"+1", "Back"}));
    EXPECT_EQ(menu->widget->current_index, 0);
    menu->kill();

    set_level(10);
    const buildup_menu_t::data_t row(barn_system, list, buildup_valet);
    EXPECT_EQ(row.colour(true), 0xFF808080u) << "grey at the cap";
    EXPECT_EQ(std::string(row.sub_text().c_str()), "10");
    sounds.clear();
    auto top = open_sub_menu<buildup_menu_t>(*list, buildup_valet);
    ASSERT_TRUE(top && top->widget);
    EXPECT_EQ(row_texts(*top->widget), std::vector<std::string>{"Top"});
    EXPECT_FALSE(buildup_menu_t::buildup_offered);
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    sounds.clear();
    decide_value(*top, any::CAny());
    EXPECT_EQ(sounds, std::vector<std::string>{"se002"}) << "the inactive row cancels";
    EXPECT_FALSE(top->attached());
}

TEST_F(BuildUpMenu, MoneyShortOfOneLevelShowsItsTextAndThePriceStaysShown)
{
    set_level(5);
    set_money(all_costs().at(1) - 1);
    auto menu = open_levels();
    ASSERT_TRUE(menu && menu->widget);
    EXPECT_EQ(row_texts(*menu->widget), std::vector<std::string>{"Poor"});
    EXPECT_EQ(sounds.back(), "se003");
    auto* panel = dynamic_cast<dynamic_money_viewer_t*>(barn_system->money_viewer.get());
    ASSERT_TRUE(panel);
    const auto change = panel->pending_change();
    ASSERT_TRUE(change) << "the submenu keeps the row's description";
    EXPECT_EQ(change->delta, -all_costs().at(1));
    EXPECT_FALSE(menu->viewer_parts.empty());
    EXPECT_EQ(money(), all_costs().at(1) - 1) << "nothing charged";
}

TEST_F(BuildUpMenu, ChoosingNPaysItsPriceRaisesTheValetAndCloses)
{
    set_level(5);
    const std::vector<std::int32_t> costs = all_costs();
    set_money(costs[2] + 7);
    auto menu = open_levels();
    ASSERT_TRUE(menu && menu->widget);
    description_list_t parts;
    menu->on_focus(menu->widget->grid()->GetItemAt(0, 0), parts);
    auto* panel = dynamic_cast<dynamic_money_viewer_t*>(barn_system->money_viewer.get());
    ASSERT_TRUE(panel && panel->pending_change());
    EXPECT_EQ(panel->pending_change()->delta, -costs[2]) << "the top row, two levels";
    sounds.clear();
    decide(*menu, 2);
    EXPECT_EQ(data::valet_level(buildup_valet), 7);
    EXPECT_EQ(money(), 7);
    EXPECT_EQ(panel->current_amount(), 7) << "the panel was given the money";
    EXPECT_EQ(lights().size(), 2u) << "the party change effect";
    EXPECT_TRUE(notices.empty()) << "a raise takes nothing: no notice before or after";
    EXPECT_FALSE(menu->attached());
}

TEST_F(BuildUpMenu, ABuildUpTheMoneyNoLongerPaysIsRefusedAndTheMenuStays)
{
    set_level(5);
    const std::vector<std::int32_t> costs = all_costs();
    set_money(costs[2]);
    auto menu = open_levels();
    ASSERT_TRUE(menu && menu->widget);
    set_money(costs[2] - 1);
    sounds.clear();
    decide(*menu, 2);
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    EXPECT_EQ(data::valet_level(buildup_valet), 5);
    EXPECT_EQ(money(), costs[2] - 1);
    EXPECT_TRUE(menu->attached());

    sounds.clear();
    decide(*menu, 3);
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"}) << "past the rows offered";
    decide(*menu, 0);
    EXPECT_TRUE(sounds.size() == 1u) << "n of 0 closes without a sound";
    EXPECT_FALSE(menu->attached());
}

TEST_F(BuildUpMenu, ALossTheBuildUpBringsIsToldBeforeItIsCarriedOut)
{
    // The sample valet's level skills hold below level 100: a cap of 100 lets the build-up pass
    // them. (The sample's level table ends at 99, so the level itself stays there.)
    write_config({{6, 100}, {7, 100}, {8, 100}, {10, 100}, {11, 100}, {13, 100}});
    data::forget_build_up_prices();
    set_level(99);
    set_money(100000);
    texts.set(0, 254, {"Forgets %s."});
    auto menu = open_levels();
    ASSERT_TRUE(menu && menu->widget);
    decide(*menu, 1);
    std::shared_ptr<Interface::notice_msgbox_t> notice;
    barn_system->suiciders.for_each([&](const std::shared_ptr<suicider::node_t>& node) {
        if (auto box = std::dynamic_pointer_cast<Interface::notice_msgbox_t>(node)) notice = box;
    });
    ASSERT_TRUE(notice) << "the skills the level passes";
    EXPECT_EQ(notice_rows(*notice), (std::vector<std::string>{"", "Forgets Tackle.", "Forgets Double cut."}));
    EXPECT_EQ(money(), 100000) << "not yet carried out";
    EXPECT_TRUE(menu->attached());
    notice->kill();
    EXPECT_EQ(money(), 100000 - 100) << "carried out once the notice closed";
    EXPECT_FALSE(menu->attached());
}

TEST_F(BuildUpMenu, TheListAsksForTheBuildUpViewWhileItLives)
{
    set_level(5);
    auto list = open_barn_list(party_text::buildup_list);
    for (auto& x : sounds)
        fprintf(stderr, "SOUND %s\n", x.c_str());
    fprintf(stderr, "TOP %p\n", (void*)top_menu<menu_node_t>().get());
    ASSERT_TRUE(list);
    EXPECT_TRUE(buildup_view_wanted());
    EXPECT_EQ(row_valets(*list->widget), std::vector<std::int32_t>{buildup_valet});
    list->kill();
    list.reset();
    run_camp_frame();
    EXPECT_FALSE(buildup_view_wanted());
}

} // namespace

namespace {

// Known fault: the level rows are data used as a format with the number of levels. Only a
// conversion that fits a number is filled; any other leaves the text as it stands.
TEST_F(BuildUpMenu, LevelRowsFillOnlyAFittingConversion)
{
    set_level(5);
    set_money(all_costs().at(1));
    const std::pair<const char*, const char*> cases[] = {
        {"+%u", "+1"}, {"%d levels", "1 levels"}, {"+%s", "+%s"}, {"+%u %u", "+%u %u"}, {"+%n", "+%n"}};
    const auto list = open_barn_list(party_text::buildup_list);
    ASSERT_TRUE(list);
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text);
        texts.set(0, buildup_menu_text::levels_row, {text});
        auto menu = open_sub_menu<buildup_menu_t>(*list, buildup_valet);
        ASSERT_TRUE(menu && menu->widget);
        EXPECT_EQ(row_texts(*menu->widget).at(0), shown);
        menu->kill();
    }
}

} // namespace

namespace {

// Without a configuration the table is built from the top: level 99 costs 999999 and each
// level below it the one above plus 100, truncated to tens, so the prices rise toward level 1.
TEST_F(BuildUpMenu, TheDefaultTableIsBuiltFromTheTop)
{
    remove_config();
    data::forget_build_up_prices();
    const std::vector<std::int32_t> top = data::build_up_cost_list(97, 99, false);
    EXPECT_EQ(top, (std::vector<std::int32_t>{0, 1000090, 1000090 + 999999}));
    const std::vector<std::int32_t> low = data::build_up_cost_list(0, 2, false);
    ASSERT_EQ(low.size(), 3u);
    EXPECT_EQ(low[1], 1009790) << "dearer toward the lower levels";
}

} // namespace
