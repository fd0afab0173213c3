// The barn's youkon: the party lists' order and rows, the youkon submenu's reset and question,
// the party change effect's node and camera, and the distribution grid's states, steps,
// refusals and answers, on the real menus over the sample tables.
#include "barn_fixture.h"
#include "battle/data/youkon.h"
#include "camp/party/party_effect.h"
#include "camp/widget/widgets.h"
#include "effect/core/effect.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"

#include <cmath>

using namespace party_test;

namespace {

constexpr std::int32_t kuro = 0x20000100;      // the sample's first valet (record position 2)
constexpr std::int32_t no_info = 0x20000FF0;   // a valet without a unit info record
constexpr std::int32_t hidden_id = 0x20000190; // record position 7, added hidden

class Barn : public barn_fixture {
protected:
    static std::int32_t pool() { return data::signed_variable_at(data::signed_index::youkon_pool); }
    static std::int32_t money() { return data::signed_variable_at(data::signed_index::money); }
    static void set_pool(std::int32_t v) { data::set_signed_variable(data::signed_index::youkon_pool, v); }
    static std::array<std::int32_t, 4> youkon_of(std::int32_t valet)
    {
        const std::int32_t* y = data::find_valet_youkon(valet);
        return {y[0], y[1], y[2], y[3]};
    }
    // The youkon submenu of the valet, with these youkon values, its reset decided.
    std::shared_ptr<youkon_sub_menu_t> reset_decided(std::int32_t valet, std::array<std::int32_t, 4> youkon)
    {
        set_valet(valet, 5, youkon);
        const auto list = open_youkon_list();
        auto sub = list ? open_sub_menu(*list, valet) : nullptr;
        EXPECT_TRUE(sub);
        if (!sub) return nullptr;
        sounds.clear();
        decide(*sub, youkon_sub_text::reset);
        return sub;
    }
    // The grid opened for the valet, with `pool` points in the pool.
    std::shared_ptr<distribute_menu_t> grid_for(std::int32_t valet, std::array<std::int32_t, 4> youkon,
                                                std::int32_t pool_points)
    {
        set_valet(valet, 5, youkon);
        set_pool(pool_points);
        auto grid = open_grid(valet);
        EXPECT_TRUE(grid && grid->widget);
        sounds.clear();
        return grid;
    }
};

// ---- the party lists ----

TEST_F(Barn, TheListsOrderByRecordPositionHideTheHiddenAndPutAValetWithoutInfoLast)
{
    set_valet(no_info, 1, {0, 0, 0, 0});
    set_valet(buildup_valet, 1, {0, 0, 0, 0});
    set_valet(kuro, 1, {0, 5, 10, 0});
    set_valet(hidden_id, 1, {0, 0, 0, 0});
    data::game_records().dvalet.edit()[hidden_id].info_flag = 1;
    EXPECT_EQ(collect_party_valets(), (std::vector<std::int32_t>{kuro, buildup_valet, no_info}));

    const auto list = open_youkon_list();
    ASSERT_TRUE(list && list->widget);
    EXPECT_EQ(row_valets(*list->widget), (std::vector<std::int32_t>{kuro, buildup_valet, no_info}));
    const youkon_menu_t::data_t row(barn_system, list, kuro);
    EXPECT_EQ(std::string(row.sub_text().c_str()), "15") << "the youkon total of 5, 10 and 0";
    EXPECT_EQ(std::string(youkon_menu_t::data_t(barn_system, list, 0x20000FF1).sub_text().c_str()), "0")
        << "a valet without a level record";
    EXPECT_TRUE(sounds.empty() || sounds.back() == "se001");
}

TEST_F(Barn, OpeningTheYoukonListNormalisesTheSpoofersFirst)
{
    set_valet(spoofer, 1, {0, 10, 0, 0});
    set_valet(spoofer_sibling, 1, {0, 0, 5, 0});
    const auto list = open_youkon_list();
    ASSERT_TRUE(list);
    EXPECT_EQ(youkon_of(spoofer), youkon_of(spoofer_sibling));
    EXPECT_EQ(youkon_of(spoofer)[1], 10);
    EXPECT_EQ(youkon_of(spoofer)[2], 5);
}

TEST_F(Barn, TheYoukonListAsksTheBarnsPanelForThePoolWhileItLives)
{
    auto list = open_youkon_list();
    ASSERT_TRUE(list);
    auto* panel = dynamic_cast<dynamic_youkon_viewer_t*>(barn_system->money_viewer.get());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->build_lines().count(3), 1u) << "the pool's lines while the list lives";
    list->kill();
    list.reset();
    lists.clear();
    run_camp_frame();
    EXPECT_EQ(panel->build_lines().count(3), 0u);
}

// ---- the youkon submenu and its question ----

TEST_F(Barn, AResetGivesThePointsBackWithinThePoolsCapAndRefreshesTheSubmenu)
{
    write_config({{179, 999}});
    set_pool(990);
    const auto sub = reset_decided(kuro, {1, 5, 5, 5});
    ASSERT_TRUE(sub);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Reset Kuro?");
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    answer(true);
    EXPECT_EQ(sounds[1], "ef098") << "the reset's sound, before the values change";
    EXPECT_EQ(youkon_of(kuro), (std::array<std::int32_t, 4>{1, 0, 0, 0})) << "value 0 is untouched";
    EXPECT_EQ(pool(), 999) << "6 of the 15 points are lost above the cap";

    EXPECT_EQ(popups, (std::vector<popup_seen_t>{{kuro, 2}, {kuro, 4}})) << "the figure and the youkon pop-up";
}

TEST_F(Barn, AResetThatTakesEveryPointShowsTheSummaryAndRefreshesTheSubmenuOnceItCloses)
{
    const auto sub = reset_decided(kuro, {0, 5, 0, 0});
    ASSERT_TRUE(sub);
    const auto built = sub->widget;
    answer(true);
    std::shared_ptr<Interface::notice_msgbox_t> summary;
    running_system()->suiciders.for_each([&](const std::shared_ptr<suicider::node_t>& node) {
        if (auto notice = std::dynamic_pointer_cast<Interface::notice_msgbox_t>(node)) summary = notice;
    });
    ASSERT_TRUE(summary) << "the valet before the reset against the valet now";
    const auto rows = notice_rows(*summary);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), "Kuro has less youkon.");
    EXPECT_EQ(sub->widget, built) << "the submenu waits for the summary";
    summary->kill();
    EXPECT_NE(sub->widget, built) << "and is refreshed once it closes";
}

TEST_F(Barn, AGreyResetIsSelectableAndRefusedWithItsNotice)
{
    const auto sub = reset_decided(kuro, {0, 0, 0, 0});
    ASSERT_TRUE(sub);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(notices, std::vector<std::string>{"Empty"});
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
}

TEST_F(Barn, NoToTheResetKeepsTheValetAndTheSubmenu)
{
    const auto sub = reset_decided(kuro, {0, 5, 0, 0});
    ASSERT_TRUE(sub);
    answer(false);
    EXPECT_EQ(youkon_of(kuro)[1], 5);
    EXPECT_TRUE(sub->widget) << "refreshed, not closed";
}

// Known fault 1: the questions are data used as formats. Only a conversion that fits its
// argument is filled; any other leaves the text raw.
TEST_F(Barn, TheQuestionFillsOnlyAFittingConversion)
{
    struct case_t {
        const char* text;
        std::int32_t valet;
        const char* shown;
    };
    const case_t cases[] = {
        {"Reset %s?", kuro, "Reset Kuro?"},
        {"Reset %s?", 0x20000FF1, "Reset ?"},   // a valet without a name: an empty argument
        {"Reset %d %s?", kuro, "Reset %d %s?"}, // a number conversion for a text: raw
        {"Reset %s %s?", kuro, "Reset %s %s?"}, // more conversions than arguments: raw
        {"Reset %n?", kuro, "Reset %n?"},       // printf would write through it: raw
    };
    for (const case_t& c : cases) {
        texts.set(0, party_text::youkon_question, {c.text});
        EXPECT_EQ(party_question_text(party_text::youkon_question, c.valet), c.shown) << c.text;
    }
}

// ---- the party change effect ----

TEST_F(Barn, ASecondChangeExtendsTheOneNodeWhichWaitsForLiveEffects)
{
    const auto command = open_barn();
    ASSERT_TRUE(command);
    play_party_change_effect(*barn_system);
    const auto first = camp_effects().lock();
    ASSERT_TRUE(first);
    first->remaining = 4.0;
    play_party_change_effect(*barn_system);
    EXPECT_EQ(camp_effects().lock(), first) << "one node";
    EXPECT_EQ(first->remaining, 10.0);
    EXPECT_EQ(lights().size(), 4u) << "two uppers each time";

    first->remaining = 0.0;
    ASSERT_GT(LiveEffectCount(), 0u);
    advancer::input_gate_t gate;
    gate.dt = 0.0;
    first->advance(gate);
    EXPECT_TRUE(first->attached()) << "an effect still lives";
    EXPECT_EQ(first->remaining, 1.0);
    ResetEffects();
    first->remaining = 0.0;
    first->advance(gate);
    EXPECT_FALSE(first->attached()) << "time up, nothing alive";
}

TEST_F(Barn, InTheDungeonOnlyTheThreeSoundsPlay)
{
    const auto command = open_barn();
    ASSERT_TRUE(command);
    struct dungeon_io_t : camp_io_t {
        bool in_dungeon() override { return true; }
    };
    const auto saved = barn_system->io;
    barn_system->io = std::make_shared<dungeon_io_t>();
    camp_effects().reset();
    sounds.clear();
    play_party_change_effect(*barn_system);
    barn_system->io = saved;
    EXPECT_EQ(sounds, (std::vector<std::string>{"ef064", "ef109", "ef802"}));
    EXPECT_FALSE(camp_effects().lock());
    EXPECT_TRUE(lights().empty());
}

TEST_F(Barn, OnAFourByThreeScreenTheCamerasDepthOffsetGrows)
{
    const D3DXVECTOR3 saved_eye = scene_camera.eye, saved_at = scene_camera.at;
    const int saved_w = screen_width, saved_h = screen_height;
    write_config({{71, 0}});
    scene_camera.at = {0, 0, 0};
    scene_camera.eye = {0, 10, -30};
    screen_width = 1280;
    screen_height = 720;
    reset_camp_effect_camera();
    const float wide = camp_effect_camera().eye.z;
    screen_width = 1024;
    screen_height = 768;
    reset_camp_effect_camera();
    const float narrow = camp_effect_camera().eye.z;
    EXPECT_NEAR(narrow / wide, (16.0 / 9.0) / (4.0 / 3.0), 1e-5);
    EXPECT_EQ(camp_effect_camera().eye.y, 10.0f) << "the height is kept";
    scene_camera.eye = saved_eye;
    scene_camera.at = saved_at;
    screen_width = saved_w;
    screen_height = saved_h;
    reset_camp_effect_camera();
}

// ---- the distribution grid ----

TEST_F(Barn, TheGridHearsItsWidgetsInputAndCursorWhileItLives)
{
    auto grid = grid_for(kuro, {0, 0, 0, 0}, 100);
    ASSERT_TRUE(grid);
    const auto widget = grid->widget;
    menu2::CMenu2& cells = *widget->grid();
    ASSERT_EQ(grid->cursor(), (std::pair<int, int>{4, 0}));

    // The grid menu queues what it is handed; the widget's turn hands it to the grid's filter.
    cells.final_filter(cells, menu2::INPUT_WHEEL_FORWARD, false, false, false);
    inputter::state_t state;
    widget->input(state);
    EXPECT_EQ(grid->pending[1], 5);
    EXPECT_EQ(sounds, std::vector<std::string>{"se004"});
    EXPECT_EQ(state.accepts_input, 0) << "a swallowed input is taken";

    // A decide on an add cell waits for the grid's own turn.
    cells.final_filter(cells, menu2::INPUT_DECIDE, false, false, false);
    inputter::state_t decided;
    widget->input(decided);
    EXPECT_EQ(grid->pending[1], 5);
    ASSERT_EQ(grid->events.size(), 1u);
    inputter::state_t turn;
    grid->distribute_handle_events(turn);
    EXPECT_EQ(grid->pending[1], 10);

    // The cursor's moves reach the grid's focus.
    cells.SetCursor(4, 3, true);
    EXPECT_TRUE(grid->keep_shape) << "the confirm button keeps the frame's shape";
    cells.SetCursor(7, 1, true);
    EXPECT_FALSE(grid->keep_shape);

    const std::size_t heard = sounds.size();
    const std::weak_ptr<distribute_menu_t> weak = grid;
    grid->kill();
    grid.reset();
    ASSERT_TRUE(weak.expired());
    cells.final_filter(cells, menu2::INPUT_WHEEL_FORWARD, false, false, false);
    inputter::state_t after;
    widget->input(after);
    cells.SetCursor(4, 0, true);
    EXPECT_EQ(sounds.size(), heard) << "a widget that outlives its grid calls nothing";
}

TEST_F(Barn, AShortPoolGreysTheAddCellsAndPutsTheFirstCursorOnBack)
{
    auto grid = grid_for(kuro, {0, 0, 0, 0}, 3);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->add_state, 1);
    EXPECT_EQ(grid->cursor(), (std::pair<int, int>{8, 4})) << "nothing to add or take back";
    grid->set_cursor(4, 0);
    grid_input(*grid, menu2::INPUT_LEFT);
    EXPECT_EQ(notices, std::vector<std::string>{"No pool"});
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    grid_input(*grid, menu2::INPUT_DECIDE, true);
    EXPECT_EQ(sounds.size(), 1u) << "a refused held press is silent";
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(Barn, AHeldDecideRepeatsAStep)
{
    auto grid = grid_for(kuro, {0, 0, 0, 0}, 100);
    ASSERT_TRUE(grid);
    grid_input(*grid, menu2::INPUT_DECIDE);
    grid_input(*grid, menu2::INPUT_DECIDE, true);
    grid_input(*grid, menu2::INPUT_DECIDE, true);
    EXPECT_EQ(grid->pending[1], 15);
    EXPECT_EQ(sounds, (std::vector<std::string>{"se004", "se004", "se004"}));
}

TEST_F(Barn, TheAddStateNamesTheCapOrThePoolWhichWins)
{
    struct case_t {
        std::array<std::int32_t, 4> youkon;
        std::int32_t pool;
        std::int32_t state;
    };
    for (const case_t& c :
         {case_t{{0, 20, 20, 8}, 500, 2}, case_t{{0, 20, 20, 8}, 4, 1}, case_t{{0, 0, 0, 0}, 10, -1}}) {
        auto grid = grid_for(kuro, c.youkon, c.pool);
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->add_state, c.state) << c.pool;
        grid->kill();
        run_camp_frame();
    }
}

TEST_F(Barn, TakingBackNeedsPendingPointsAndConfirmingNeedsSomethingPending)
{
    auto grid = grid_for(kuro, {0, 5, 0, 0}, 100);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->remove_states, (std::array<std::int32_t, 3>{3, 4, 4}));
    EXPECT_EQ(grid->confirm_state, 5);
    EXPECT_NE(grid->widget->grid()->GetItemAt(4, 3)->colours[0], 0xFFFFFF00u);
    grid->set_cursor(4, 3);
    grid_input(*grid, menu2::INPUT_DECIDE);
    EXPECT_EQ(notices, std::vector<std::string>{"Nothing"});

    grid->set_cursor(4, 0);
    grid_input(*grid, menu2::INPUT_WHEEL_FORWARD);
    EXPECT_EQ(grid->pending[1], 5);
    EXPECT_EQ(grid->remove_states[0], -1);
    EXPECT_EQ(grid->widget->grid()->GetItemAt(4, 3)->colours[0], 0xFFFFFF00u) << "lit while something is pending";
    EXPECT_EQ(grid->widget->grid()->GetItemAt(6, 0)->text, "10  ") << "the value with the pending points";
    EXPECT_EQ(grid->total_caption, "10 / 50");
    grid_input(*grid, menu2::INPUT_WHEEL_BACKWARD);
    EXPECT_EQ(grid->pending[1], 0);
    EXPECT_EQ(grid->widget->grid()->repeat_limit, distribute_menu_t::repeat_limit) << "a held decide repeats";
    EXPECT_EQ(sounds, (std::vector<std::string>{"se003", "se004", "se004"}));
}

TEST_F(Barn, TheFirstLineKeyAddsUntilRefusedAndPlaysOnce)
{
    auto grid = grid_for(kuro, {0, 0, 0, 0}, 23);
    ASSERT_TRUE(grid);
    grid->set_cursor(7, 1);
    grid_input(*grid, menu2::INPUT_FIRST_ROW);
    EXPECT_EQ(grid->pending[2], 20) << "four steps of 5 from a pool of 23";
    EXPECT_EQ(grid->cursor(), (std::pair<int, int>{4, 1}));
    EXPECT_EQ(sounds, std::vector<std::string>{"se004"});
    grid_input(*grid, menu2::INPUT_FIRST_ROW, true);
    EXPECT_EQ(sounds.size(), 1u) << "a repeat is swallowed";
    grid_input(*grid, menu2::INPUT_LAST_ROW);
    EXPECT_EQ(grid->pending[2], 0);
    EXPECT_EQ(grid->cursor(), (std::pair<int, int>{7, 1}));
}

TEST_F(Barn, YesPaysTheShownPriceLowersThePoolAndClosesTheGrid)
{
    write_config({{179, 999}, {180, 50}, {181, 10}});
    auto grid = grid_for(kuro, {0, 0, 0, 0}, 100);
    ASSERT_TRUE(grid);
    for (int i = 0; i < 3; ++i)
        grid_input(*grid, menu2::INPUT_WHEEL_FORWARD);
    EXPECT_EQ(grid->distribute_pending_cost(), 150) << "15 points at 10";
    grid->set_cursor(4, 3);
    grid_input(*grid, menu2::INPUT_DECIDE);
    ASSERT_EQ(questions.size(), 1u);
    answer(false);
    EXPECT_EQ(grid->pending[1], 15) << "no keeps the grid and its points";
    EXPECT_TRUE(grid->widget);
    grid_input(*grid, menu2::INPUT_DECIDE);
    answer(true);
    EXPECT_EQ(youkon_of(kuro)[1], 15);
    EXPECT_EQ(pool(), 85);
    EXPECT_EQ(money(), 850);
    EXPECT_EQ(grid->pending, (std::array<std::int32_t, 4>{}));
    EXPECT_FALSE(grid->widget) << "the grid closed";
    EXPECT_EQ(lights().size(), 2u);
}

// The commit floors the money at 0 for a price above it; the grid refuses that confirmation
// before asking, so the floor never acts.
TEST_F(Barn, AConfirmationAboveTheMoneyIsRefusedBeforeTheQuestion)
{
    write_config({{179, 999}, {180, 50}, {181, 100}});
    data::set_signed_variable(data::signed_index::money, 400);
    auto grid = grid_for(kuro, {0, 0, 0, 0}, 100);
    ASSERT_TRUE(grid);
    grid_input(*grid, menu2::INPUT_WHEEL_FORWARD);
    grid->set_cursor(4, 3);
    grid_input(*grid, menu2::INPUT_DECIDE);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(notices, std::vector<std::string>{"Poor"});
    EXPECT_EQ(money(), 400);
    EXPECT_EQ(grid->pending[1], 5) << "nothing changes, the grid stays";
}

TEST_F(Barn, TheCursorFrameSpansTwoCellsOnTheKindLinesAndKeepsItsShapeOnTheButtons)
{
    auto grid = grid_for(kuro, {0, 0, 0, 0}, 100);
    ASSERT_TRUE(grid && grid->appearance);
    EXPECT_EQ(grid->cursor(), (std::pair<int, int>{4, 0})) << "the first cursor on the add cell";
    grid->set_cursor(4, 3);
    EXPECT_TRUE(grid->keep_shape);
    grid->set_cursor(7, 2);
    EXPECT_FALSE(grid->keep_shape);
    ASSERT_TRUE(grid->appearance->relayout);
    grid->appearance->relayout(*grid->appearance);
    const float left = grid->appearance->corners[0].x, right = grid->appearance->corners[1].x;
    const float w = float(std::nearbyint(grid->widget->grid()->Geometry().cell.x));
    EXPECT_NEAR(right - left, 2 * w, 1.0f) << "two cells wide, centred on column 7";
}

} // namespace
