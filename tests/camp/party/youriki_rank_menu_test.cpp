// The youriki list's rank submenu on the real barn over the sample tables: its rows in every
// state with the cursor on the last reachable rank, a raise over several ranks paying each,
// the refusals and their notices, the reset and its question, and the boxes' callbacks that
// give the widgets back.
#include "barn_fixture.h"
#include "battle/data/youkon.h"
#include "camp/party/party_callbacks.h"
#include "camp/viewer/money_viewer.h"

using namespace party_test;

namespace {

constexpr std::int32_t hidden_id = 0x20000190; // the sample's valet hidden from the party lists

class YourikiRanks : public barn_fixture {
protected:
    using skill_t = youriki_menu_t::skill_t;

    void SetUp() override
    {
        barn_fixture::SetUp();
        const std::pair<int, const char*> rank_texts[] = {
            {82, "Reset"},         {168, "Poor"},    {238, "Have it"}, {239, "Weak"},    {265, "Reset %s?"},
            {266, "%s is reset."}, {267, "Nothing"}, {268, "Take %s"}, {269, "Have %s"}, {270, "Far %s"},
        };
        for (const auto& [id, text] : rank_texts)
            texts.set(0, id, {text});
    }
    // Five ranks: rank r needs youriki `needs[r - 1]` and costs `prices[r - 1]`.
    void five_ranks(std::array<std::int32_t, 5> needs, std::array<std::int32_t, 5> prices)
    {
        std::map<int, std::int64_t> config{{7, 99}, {8, 99}, {190, 5}};
        for (int r = 1; r <= 5; ++r) {
            config[189 + 2 * r] = needs[std::size_t(r - 1)];
            config[190 + 2 * r] = prices[std::size_t(r - 1)];
        }
        write_config(config);
    }
    static void set_youriki(std::int32_t valet, std::int32_t value)
    {
        data::game_records().vyriki.edit()[valet] = value;
    }
    static std::int32_t money() { return data::signed_variable_at(data::signed_index::money); }
    static void set_money(std::int32_t v) { data::set_signed_variable(data::signed_index::money, v); }
    std::shared_ptr<youriki_menu_t> open_ranks(std::int32_t valet)
    {
        const auto list = open_barn_list(party_text::youriki_list);
        if (!list) return nullptr;
        lists.push_back(list);
        return open_ranks_on(*list, valet);
    }
    std::shared_ptr<youriki_menu_t> open_ranks_on(itemlike_menu_t& list, std::int32_t valet)
    {
        auto menu = open_sub_menu<youriki_menu_t>(list, valet);
        sounds.clear();
        return menu;
    }
    // The build-up valet at rank 2 of five ranks (`prices`; needing 0, 0, 10, 20 and 50
    // youriki) with `youriki` and `purse`, its rank submenu open.
    std::shared_ptr<youriki_menu_t> at_rank_two(std::array<std::int32_t, 5> prices, std::int32_t youriki,
                                                std::int32_t purse)
    {
        five_ranks({0, 0, 10, 20, 50}, prices);
        set_valet(buildup_valet, 5, {0, 0, 0, 0}, 2);
        set_youriki(buildup_valet, youriki);
        set_money(purse);
        return open_ranks(buildup_valet);
    }
    static std::vector<std::int32_t> states(const youriki_menu_t& menu)
    {
        std::vector<std::int32_t> out;
        for (const skill_t& e : menu.entries)
            out.push_back(e.state);
        return out;
    }
    // Decides the rank row of `rank`.
    static void decide_rank(youriki_menu_t& menu, std::int32_t rank)
    {
        for (const seen_row_t& r : seen_rows(*menu.widget))
            if (const skill_t* e = r.value.held<skill_t>(); e && e->target_rank == rank) {
                decide_value(menu, r.value);
                return;
            }
        ADD_FAILURE() << "no row for rank " << rank;
    }
};

TEST_F(YourikiRanks, RowsInEveryStateWithTheCursorOnTheLastReachableRank)
{
    // From rank 2 with 20 youriki and 250 money: ranks 3 and 4 (100 each) are in reach; rank 5
    // needs 50 youriki, or with the youriki it costs 300.
    auto menu = at_rank_two({10, 10, 100, 100, 100}, 20, 250);
    ASSERT_TRUE(menu && menu->widget);
    EXPECT_EQ(states(*menu), (std::vector<std::int32_t>{skill_t::acquired, skill_t::acquired, skill_t::available,
                                                        skill_t::available, skill_t::youriki_short}));
    const auto rows = seen_rows(*menu->widget);
    ASSERT_EQ(rows.size(), 7u) << "five ranks, reset and back";
    const std::vector<std::string> texts_seen = row_texts(*menu->widget);
    EXPECT_EQ(texts_seen,
              (std::vector<std::string>{"Have", "Have Healing wind", "Take", "Take", "Far", "Reset", "Back"}))
        << "rank 2 brings the sample's rank skill; the others none";
    const std::uint32_t grey = 0xFF808080, white = 0xFFFFFFFF;
    EXPECT_EQ((std::vector<std::uint32_t>{rows[0].colour, rows[1].colour, rows[2].colour, rows[3].colour,
                                          rows[4].colour, rows[5].colour, rows[6].colour}),
              (std::vector<std::uint32_t>{grey, grey, white, white, grey, white, white}));
    EXPECT_EQ(rows[5].value.int64_value(), youriki_text::reset);
    EXPECT_EQ(rows[6].value.int64_value(), youriki_text::back);
    EXPECT_EQ(menu->widget->current_index, 3) << "the cursor starts on rank 4";
    EXPECT_EQ(menu->entries[3].price, 200) << "ranks 3 and 4 from rank 2";
    EXPECT_EQ(menu->entries[3].ranks_to_go, 2);
    EXPECT_EQ(menu->entries[0].price, 10) << "an acquired rank shows its price from rank 0";
    EXPECT_EQ(menu->entries[1].price, 20);

    set_youriki(buildup_valet, 50);
    menu->refresh_layout();
    EXPECT_EQ(menu->entries[4].state, skill_t::money_short) << "the youriki reached, 300 not";
}

TEST_F(YourikiRanks, ARaiseJumpsToTheRankPayingEveryRankPassedAndKeepsTheYouriki)
{
    auto menu = at_rank_two({10, 10, 100, 150, 100}, 20, 260);
    ASSERT_TRUE(menu && menu->widget);
    decide_rank(*menu, 4);
    EXPECT_EQ(data::valet_youriki_rank(buildup_valet), 4);
    EXPECT_EQ(money(), 10) << "the prices of ranks 3 and 4 (btConfig 196 and 198)";
    EXPECT_EQ(data::valet_youriki_value(buildup_valet), 20) << "youriki is a threshold, not spent";
    EXPECT_FALSE(menu->attached()) << "closed after the change";
    EXPECT_EQ(lights().size(), 2u) << "the party change effect";
    EXPECT_TRUE(notices.empty()) << "a raise takes nothing: no report";
}

TEST_F(YourikiRanks, RefusalsShowTheirNoticeAndKeepTheMenu)
{
    five_ranks({0, 0, 10, 20, 50}, {10, 10, 100, 100, 100});
    struct case_t {
        const char* name;
        std::int32_t rank, youriki, money;
        const char* notice;
    } cases[] = {
        {"an acquired rank", 1, 50, 1000, "Have it"},
        {"too little youriki", 5, 20, 1000, "Weak"},
        {"too little money", 5, 50, 250, "Poor"},
    };
    set_valet(buildup_valet, 5, {0, 0, 0, 0}, 2);
    const auto list = open_barn_list(party_text::youriki_list);
    ASSERT_TRUE(list);
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        set_youriki(buildup_valet, c.youriki);
        set_money(c.money);
        auto menu = open_ranks_on(*list, buildup_valet);
        ASSERT_TRUE(menu && menu->widget);
        notices.clear();
        decide_rank(*menu, c.rank);
        EXPECT_EQ(notices, std::vector<std::string>{c.notice});
        EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
        EXPECT_EQ(data::valet_youriki_rank(buildup_valet), 2);
        EXPECT_EQ(money(), c.money);
        EXPECT_TRUE(menu->attached());
        EXPECT_TRUE(menu->held_widgets.empty()) << "the notice's closing gave the widgets back";
        menu->kill();
    }
}

TEST_F(YourikiRanks, AStateThatChangedSinceTheBuildIsRefusedByTheDataModel)
{
    auto menu = at_rank_two({10, 10, 100, 100, 100}, 20, 250);
    ASSERT_TRUE(menu && menu->widget);
    set_money(150);
    decide_rank(*menu, 4);
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    EXPECT_EQ(data::valet_youriki_rank(buildup_valet), 2);
    EXPECT_EQ(money(), 150);
    EXPECT_TRUE(menu->attached());
}

TEST_F(YourikiRanks, AResetAsksNamingTheValetThenSetsRankZeroAndClosesAfterItsNotice)
{
    set_valet(buildup_valet, 5, {0, 0, 0, 0}, 2);
    set_youriki(buildup_valet, 30);
    set_money(500);
    auto menu = open_ranks(buildup_valet);
    ASSERT_TRUE(menu && menu->widget);
    decide(*menu, youriki_text::reset);
    ASSERT_EQ(questions, std::vector<std::string>{"Reset Haku?"});
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    EXPECT_FALSE(menu->held_widgets.empty()) << "held while the question is up";

    answer(false);
    EXPECT_EQ(data::valet_youriki_rank(buildup_valet), 2);
    EXPECT_TRUE(menu->attached());
    EXPECT_TRUE(menu->held_widgets.empty());

    decide(*menu, youriki_text::reset);
    answer(true);
    EXPECT_EQ(data::valet_youriki_rank(buildup_valet), 0);
    EXPECT_EQ(money(), 500) << "nothing is paid back";
    EXPECT_EQ(notices, std::vector<std::string>{"Haku is reset."});
    EXPECT_EQ(sounds.back(), "ef098");
    EXPECT_FALSE(menu->attached()) << "closed when the notice closed";
}

TEST_F(YourikiRanks, AnAnswerAfterTheMenuClosedChangesNothing)
{
    set_valet(buildup_valet, 5, {0, 0, 0, 0}, 1);
    auto menu = open_ranks(buildup_valet);
    ASSERT_TRUE(menu && menu->widget);
    decide(*menu, youriki_text::reset);
    menu->kill();
    menu.reset();
    answer(true);
    EXPECT_EQ(data::valet_youriki_rank(buildup_valet), 1);
    EXPECT_TRUE(notices.empty());
}

TEST_F(YourikiRanks, AtRankZeroTheGreyResetRefusesWithItsNotice)
{
    set_valet(buildup_valet, 5, {0, 0, 0, 0}, 0);
    auto menu = open_ranks(buildup_valet);
    ASSERT_TRUE(menu && menu->widget);
    const auto rows = seen_rows(*menu->widget);
    ASSERT_EQ(rows.size(), 5u) << "the sample's three ranks, reset and back";
    EXPECT_EQ(rows[3].value.int64_value(), youriki_text::nothing_to_reset);
    EXPECT_EQ(rows[3].colour, 0xFF808080u);
    decide_value(*menu, rows[3].value);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(notices, std::vector<std::string>{"Nothing"});
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    EXPECT_TRUE(menu->attached());
}

TEST_F(YourikiRanks, ALimitOfZeroLeavesOnlyResetAndBackWithTheCursorOnBack)
{
    write_config({{7, 99}, {8, 99}, {190, 0}});
    set_valet(buildup_valet, 5, {0, 0, 0, 0}, 0);
    auto menu = open_ranks(buildup_valet);
    ASSERT_TRUE(menu && menu->widget);
    EXPECT_TRUE(menu->entries.empty());
    EXPECT_EQ(row_texts(*menu->widget), (std::vector<std::string>{"Reset", "Back"}));
    EXPECT_EQ(menu->widget->current_index, 1);
    decide(*menu, youriki_text::back);
    EXPECT_EQ(sounds, std::vector<std::string>{"se002"});
    EXPECT_FALSE(menu->attached());
}

TEST_F(YourikiRanks, AHiddenValetsReachableRanksAreBlocked)
{
    // The sample's hidden valet has rank skills for ranks 1 to 3, as the sample's table has ranks;
    // its youriki reaches the first two, and a youriki short of the third tells that first.
    set_valet(hidden_id, 5, {0, 0, 0, 0}, 0);
    set_youriki(hidden_id, 30);
    set_money(1000);
    const auto list = open_barn_list(party_text::youriki_list);
    ASSERT_TRUE(list);
    // The lists leave it out: its row is made as a stale list would hold it.
    const youriki_menu_t::data_t row(barn_system, list, hidden_id);
    auto menu = make_pre_shared_object<youriki_menu_t>(barn_system, list->path, row);
    ASSERT_TRUE(menu && menu->widget);
    EXPECT_EQ(states(*menu), (std::vector<std::int32_t>{skill_t::blocked, skill_t::blocked, skill_t::youriki_short}));
    const auto rows = seen_rows(*menu->widget);
    EXPECT_EQ(rows[0].text, "Far " + std::string(battle::bt_text_get(1, 0x22000012).str()));
    EXPECT_EQ(rows[0].colour, 0xFF808080u);
    sounds.clear();
    decide_rank(*menu, 1);
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    EXPECT_TRUE(notices.empty()) << "no reason given";
    EXPECT_EQ(data::valet_youriki_rank(hidden_id), 0);
}

TEST_F(YourikiRanks, TheListRowsColoursFollowRankAndLimit)
{
    struct case_t {
        const char* name;
        std::map<int, std::int64_t> config;
        std::int32_t rank, youriki;
        std::uint32_t colour;
    } cases[] = {
        {"at the limit, even a limit of 0", {{190, 0}}, 0, 0, 0xFFFFFF00},
        {"rank 0 with a limit of 0", {{190, 0}}, 0, 50, 0xFFFFFF00},
        {"a rank below the limit", {{190, 2}, {191, 10}}, 1, 0, 0xFFFFFFFF},
        {"rank 0 with the youriki for rank 1", {{190, 2}, {191, 10}}, 0, 10, 0xFFFFFFFF},
        {"rank 0 short of it", {{190, 2}, {191, 10}}, 0, 9, 0xFF808080},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        write_config(c.config);
        set_valet(buildup_valet, 1, {0, 0, 0, 0}, c.rank);
        set_youriki(buildup_valet, c.youriki);
        const youriki_menu_t::data_t row(nullptr, {}, buildup_valet);
        EXPECT_EQ(row.colour(true), c.colour);
    }
}

TEST_F(YourikiRanks, EveryFocusedRowPreviewsItsPriceOnTheMoneyPanel)
{
    set_valet(buildup_valet, 5, {0, 0, 0, 0}, 0);
    set_youriki(buildup_valet, 30);
    set_money(685);
    auto menu = open_ranks(buildup_valet);
    ASSERT_TRUE(menu && menu->widget);
    auto* panel = dynamic_cast<dynamic_money_viewer_t*>(barn_system->money_viewer.get());
    ASSERT_TRUE(panel);
    struct case_t {
        const char* name;
        int row;
        std::int32_t delta;
    } cases[] = {{"rank 1", 0, -100},
                 {"rank 2: both ranks", 1, -300},
                 {"rank 3, out of reach: all three", 2, -600},
                 {"reset", 3, 0},
                 {"back", 4, 0}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        description_list_t parts;
        menu->on_focus(menu->widget->grid()->GetItemAt(0, c.row), parts);
        const auto change = panel->pending_change();
        ASSERT_TRUE(change);
        EXPECT_EQ(change->delta, c.delta);
    }
    EXPECT_EQ(menu->widget->current_index, 1) << "the play-through's raise: rank 2 for 300";
}

// The callbacks the menu hands its boxes: they apply what is pending (the held widgets) while
// the menu lives, drop the reference the menu answers, and the second form closes it.
TEST_F(YourikiRanks, TheApplyCallbacksGiveTheWidgetsBackAndTheSecondClosesTheMenu)
{
    set_valet(buildup_valet, 5, {0, 0, 0, 0}, 1);
    auto menu = open_ranks(buildup_valet);
    ASSERT_TRUE(menu && menu->widget);
    const std::weak_ptr<youriki_menu_t> weak = menu;
    const auto apply = youriki_apply_callback(weak, false);
    const auto apply_and_end = youriki_apply_callback(weak, true);
    menu->hold_menu_widgets();
    ASSERT_EQ(menu->held_widgets.size(), 1u);
    apply();
    EXPECT_TRUE(menu->held_widgets.empty());
    EXPECT_EQ(menu.use_count(), 2) << "the answered reference is dropped (the test and the node tree hold it)";
    EXPECT_TRUE(menu->attached());
    apply_and_end();
    EXPECT_FALSE(menu->attached()) << "the menu's node ended";

    menu.reset();
    ASSERT_TRUE(weak.expired());
    apply();
    apply_and_end();
}

TEST_F(YourikiRanks, TheAnswerForwarderReachesTheMenuWhileItLives)
{
    set_valet(buildup_valet, 5, {0, 0, 0, 0}, 1);
    auto menu = open_ranks(buildup_valet);
    ASSERT_TRUE(menu && menu->widget);
    const std::weak_ptr<youriki_menu_t> weak = menu;
    const auto answer_no = forward_to(weak, &youriki_menu_t::reset_youriki_answered);
    menu->hold_menu_widgets();
    answer_no(false);
    EXPECT_TRUE(menu->held_widgets.empty()) << "a no gives the widgets back";
    EXPECT_EQ(data::valet_youriki_rank(buildup_valet), 1);

    const auto empty = forward_to(weak, static_cast<void (youriki_menu_t::*)(bool)>(nullptr));
    EXPECT_THROW(empty(true), std::bad_function_call);

    ASSERT_EQ(menu->entries.at(0).state, youriki_menu_t::skill_t::acquired);
    data::set_valet_youriki_rank(buildup_valet, 0);
    const auto refresh = refresh_callback(std::static_pointer_cast<menu_node_t>(menu));
    refresh();
    EXPECT_NE(menu->entries.at(0).state, youriki_menu_t::skill_t::acquired) << "rebuilt from the valet now";
    data::set_valet_youriki_rank(buildup_valet, 1);

    menu->kill();
    menu.reset();
    ASSERT_TRUE(weak.expired());
    answer_no(true);
    refresh();
    EXPECT_EQ(data::valet_youriki_rank(buildup_valet), 1);
}

} // namespace

namespace {

// Known fault: the rank rows and the questions are data used as formats with the names. Only a
// conversion that fits its argument is filled; any other leaves the text as it stands.
TEST_F(YourikiRanks, RowsAndQuestionsFillOnlyAFittingConversion)
{
    set_valet(buildup_valet, 5, {0, 0, 0, 0}, 2);
    struct case_t {
        const char* text;
        const char* row;
        const char* question;
    } cases[] = {
        {"Have %s", "Have Healing wind", "Have Haku"},
        {"Have %d", "Have %d", "Have %d"},          // a number conversion for a name: raw
        {"Have %s %s", "Have %s %s", "Have %s %s"}, // more conversions than names: raw
        {"Have %n", "Have %n", "Have %n"},          // printf would write through it: raw
    };
    const auto list = open_barn_list(party_text::youriki_list);
    ASSERT_TRUE(list);
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.text);
        texts.set(0, youriki_text::acquired_row, {c.text});
        texts.set(0, youriki_text::reset_question, {c.text});
        auto menu = open_ranks_on(*list, buildup_valet);
        ASSERT_TRUE(menu && menu->widget);
        EXPECT_EQ(row_texts(*menu->widget).at(1), c.row);
        questions.clear();
        decide(*menu, youriki_text::reset);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], c.question);
        answer(false);
        menu->kill();
    }
}

} // namespace
