// The floor-object step after a command: what it gathers from the walk, which objects it
// picks up, triggers or only announces, the close of the player's step, and the automatic
// pick-up under a unit.
#include "floor_step_fixture.h"
#include "testing/skip_key.h"

#include <climits>
#include <gtest/gtest.h>

using namespace halvex::battle;

TEST_F(floor_step_fixture, AWalkOverThreeItemsPicksUpOnlyTheStoppingCellsItem)
{
    for (const bool fast_forward : {false, true}) {
        SCOPED_TRACE(fast_forward ? "fast-forward held" : "no key held");
        testing_env::skip_key_t skip_key;
        skip_key.down = fast_forward;
        halvex::data::bag_items().items.clear();
        battle->lowers.clear();
        secondary().clear();
        const auto first = drop(floors::herb, {5, 5}), second = drop(floors::stone, {6, 5}),
                   last = drop(floors::herb, {7, 5});
        node->walk_trail = {{{5, 5, 6, 6}, false}, {{6, 5, 7, 6}, false}};
        node->player_check_cell = -1;
        node->after_step = 0;

        run_steps();
        EXPECT_EQ(node->after_step, 4);
        EXPECT_FALSE(node->lowers);
        EXPECT_TRUE(node->walk_trail.empty());
        EXPECT_TRUE(on_floor(first));
        EXPECT_TRUE(on_floor(second));
        EXPECT_EQ(on_floor(last), fast_forward);
        const auto& bag = halvex::data::bag_items().items;
        ASSERT_EQ(bag.size(), fast_forward ? 0u : 1u);
        const std::vector<std::string> farthest_first{"Herb lies here.", "Stone lies here."};
        auto lines = log_lines();
        ASSERT_EQ(lines.size(), 3u);
        lines.resize(2);
        EXPECT_EQ(lines, farthest_first) << "the passed cells' items are announced only, farthest first";
        EXPECT_EQ(log_lines().back(), fast_forward ? "Herb lies here." : "Got Herb.");
        EXPECT_EQ(count_of("play_se"), fast_forward ? 0u : 1u);
    }
}

TEST_F(floor_step_fixture, TrapsOnPassedCellsActByTheirKindAndTimeStopSkipsAllButKindThree)
{
    // Counts the trap skills run; the player stays silent.
    struct counted_trap_hooks_t final : trap_hooks_t {
        int skill_runs = 0;
        std::int32_t run_trap_action(act::order_list_t&, units::ltrap_t&, const halvex::info::skillinf_t&, bool,
                                     units::unit_t&) override
        {
            ++skill_runs;
            return 0;
        }
        void speak(halvex::Interface::lane_t&, units::unit_t&, std::int32_t) override {}
    } hooks;
    int& skill_runs = hooks.skill_runs;
    set_trap_hooks(&hooks);
    struct case_t {
        const char* name;
        bool time_stop;
        std::vector<std::string> lines;
        int skill_runs;
    };
    for (const case_t& c : {case_t{"plain", false, {"A Snare.", "Passed Sly.", "A Plate."}, 1},
                            case_t{"time stop", true, {"A Plate."}, 0}}) {
        SCOPED_TRACE(c.name);
        battle->lowers.clear();
        secondary().clear();
        skill_runs = 0;
        if (c.time_stop) battle->field_effects.stop_the_world = std::make_unique<field_effects_t::stop_the_world_t>();
        texts.set(2, 158, {"Passed <trap>."});
        lay_trap(floors::stop_trap, {5, 5});
        const auto passed = lay_trap(floors::sly, {6, 5});
        lay_trap(floors::snare, {5, 5});
        node->walk_trail = {{{5, 5, 6, 6}, false}, {{6, 5, 7, 6}, false}};
        node->player_check_cell = -1;
        node->after_step = 0;
        run_steps();
        EXPECT_EQ(log_lines(), c.lines) << "largest kind first: kind 5 triggered, kind 4 triggered as passed (its "
                                           "announcement taken back), kind 3 only announced";
        EXPECT_EQ(skill_runs, c.skill_runs) << "only the kind-5 trap runs its skill on passing";
        EXPECT_TRUE(on_floor(passed));
        battle->field_effects.stop_the_world.reset();
    }
    set_trap_hooks(nullptr);
}

TEST_F(floor_step_fixture, AnObjectReachedTwiceIsHandledOncePerFlag)
{
    lay_trap(floors::stop_trap, {7, 5});
    struct case_t {
        const char* name;
        std::vector<main_t::trail_step_t> trail;
        std::size_t announcements;
    };
    // Two cells wide, so that the player's own cell does not replace it in the trail.
    const main_t::trail_step_t passed{{6, 5, 8, 6}, false};
    for (const case_t& c :
         {case_t{"passed twice", {passed, passed}, 1}, case_t{"passed, then stopped on", {passed}, 2}}) {
        SCOPED_TRACE(c.name);
        secondary().clear();
        node->walk_trail = c.trail;
        // The stopping cell joins the trail only when the player reached a new cell.
        node->player_check_cell = c.announcements == 2 ? -1 : halvex::stratum::cell_index({7, 5});
        node->after_step = 0;
        run_steps();
        EXPECT_EQ(log_lines().size(), c.announcements);
    }
}

TEST_F(floor_step_fixture, TheStepAdvancesOncePerCallAndHoldsWhileObjectsWait)
{
    drop(floors::herb, {7, 5});
    lay_trap(floors::stop_trap, {7, 5});
    node->player_check_cell = -1;
    halvex::battle::checkpoint_pending = false;
    std::vector<std::int32_t> steps;
    for (int i = 0; i < 6; ++i) {
        floor_object_step(*node, state);
        steps.push_back(node->after_step);
    }
    EXPECT_EQ(steps, (std::vector<std::int32_t>{1, 1, 1, 2, 4, 4}))
        << "two objects hold state 1 for a call each; state 2 goes on to the checkpoint at once";
    EXPECT_TRUE(halvex::battle::checkpoint_pending);
}

TEST_F(floor_step_fixture, WithoutAPlayerTheTrailAndTheObjectsAreDropped)
{
    drop(floors::herb, {7, 5});
    node->walk_trail = {{{5, 5, 6, 6}, false}};
    node->player_check_cell = -1;
    floor_object_step(*node, state);
    ASSERT_TRUE(node->lowers);
    battle->units.erase(player->id);
    battle->player_cache.reset();
    floor_object_step(*node, state);
    EXPECT_FALSE(node->lowers);
    EXPECT_EQ(node->after_step, 2);
    EXPECT_TRUE(halvex::data::bag_items().items.empty());
    battle->units[player->id] = player;
    battle->player_cache = player;
}

TEST_F(floor_step_fixture, ClosingTheStepPassesTheTurnByTheBlockReason)
{
    texts.set(2, 159, {"<unit> is slowed."});
    texts.set(2, 160, {"<unit> is bound."});
    // Passive 54 seals the player; the two conditions say why, and kind 25 over the whole act
    // mask stops it without a line.
    constexpr std::int32_t slowed = 0x24000002, bound = 0x24000004, sealed = 0x24000070, stopped = 0x24000071;
    write_table("btCondition", 54,
                {record_builder(54).i32(0, slowed), record_builder(54).i32(0, bound), record_builder(54).i32(0, sealed),
                 record_builder(54).i32(0, stopped)});
    // A condition is held through its passive records: 99 does nothing.
    write_table("btPassive", 48,
                {units::passive(slowed, 99), units::passive(bound, 99), units::passive(sealed, 54),
                 units::passive(stopped, 25, 0x0F3A)});
    halvex::info::condition_table().unload();
    halvex::info::passive_table().unload();
    struct case_t {
        const char* name;
        std::vector<std::int32_t> conditions;
        bool ahead;
        std::size_t lines;
        bool passed;
    };
    for (const case_t& c :
         {case_t{"free", {}, false, 0, false}, case_t{"sealed", {sealed}, false, 0, true},
          case_t{"bound", {sealed, bound}, false, 1, true}, case_t{"slowed", {sealed, slowed}, false, 1, true},
          case_t{"both", {sealed, bound, slowed}, false, 2, true},
          case_t{"the conditions without the seal", {bound, slowed}, false, 0, false},
          case_t{"every way of acting forbidden", {stopped}, false, 0, true},
          case_t{"counts ahead", {sealed, bound, slowed}, true, 0, true}}) {
        SCOPED_TRACE(c.name);
        player->clear_conditions();
        for (const std::int32_t id : c.conditions)
            ASSERT_TRUE(player->add_condition(condition(id), 5).changed) << std::hex << id;
        secondary().clear();
        node->last_command = 0;
        (*node->turn_stamp) = {-1, -1};
        if (c.ahead) battle->turns.pc = battle->turns.en + 1;
        end_player_step(*node, state);
        EXPECT_EQ(node->last_command, c.passed ? 5 : 0) << "a pass commits with its orders dropped";
        const auto lines = log_lines();
        ASSERT_EQ(lines.size(), c.lines);
        if (c.lines == 2) {
            EXPECT_NE(lines[0].find("bound"), std::string::npos) << lines[0];
            EXPECT_NE(lines[1].find("slowed"), std::string::npos) << lines[1];
        }
        battle->turns.pc = battle->turns.en;
    }
    player->clear_conditions();
}

TEST_F(floor_step_fixture, ARefusedItemStaysOnTheFloorAndIsNotLost)
{
    const auto herb_object = drop(floors::herb, {7, 5});
    auto& bag = halvex::data::bag_items();
    bag.items = {item(floors::stone, 9)};
    bag.limit = 1; // full, and the stone stack cannot take a herb

    message_list_t messages = make_message_list(*battle);
    messages.add_object_lines(*herb_object);
    const lower_result_t r = pick_up_item(*node, *herb_object, *player, messages);
    EXPECT_EQ(r.inventory_index, -1);
    EXPECT_TRUE(on_floor(herb_object)) << "the herb must not vanish when the bag did not take it";
    EXPECT_EQ(bag.items.size(), 1u);
    EXPECT_EQ(count_of("play_se"), 0u);
    EXPECT_EQ(lines_of(messages), (std::vector<std::string>{"Herb lies here."}));

    bag.limit = -1;
    const lower_result_t taken = pick_up_item(*node, *herb_object, *player, messages);
    EXPECT_EQ(taken.inventory_index, 1);
    EXPECT_FALSE(on_floor(herb_object));
    EXPECT_EQ(commands(secondary()), (std::vector<std::string>{"remove_actor", "play_se"}));
    EXPECT_EQ(lines_of(messages), (std::vector<std::string>{"Got Herb."}));
}

TEST_F(floor_step_fixture, TheAutomaticPickUpTakesWhatTheBagAcceptsOncePerCell)
{
    const auto a = drop(floors::herb, {7, 5}), b = drop(floors::stone, {7, 5});
    auto& bag = halvex::data::bag_items();
    bag.items = {item(floors::herb, 8)};
    bag.limit = 1;
    node->player_check_cell = -1;

    const pick_up_items_t r = pick_up_items_at(*battle, *player);
    EXPECT_FALSE(r.not_handled);
    ASSERT_EQ(r.taken.size(), 1u);
    EXPECT_EQ(r.taken[0], a) << "the herb stacks";
    ASSERT_EQ(r.left.size(), 1u);
    EXPECT_EQ(r.left[0], b) << "the stone finds no room and stays";
    EXPECT_TRUE(on_floor(b));
    EXPECT_FALSE(on_floor(a));

    const pick_up_items_t again = pick_up_items_at(*battle, *player);
    EXPECT_TRUE(again.taken.empty() && again.left.empty()) << "the checked cell is not taken twice";

    node->player_check_cell = -1;
    testing_env::skip_key_t skip_key;
    skip_key.down = true;
    const pick_up_items_t held = pick_up_items_at(*battle, *player);
    EXPECT_EQ(held.left.size(), 1u) << "fast-forward leaves every item";
    EXPECT_TRUE(held.taken.empty());

    lay_trap(floors::stop_trap, {7, 5});
    node->player_check_cell = -1;
    EXPECT_TRUE(pick_up_items_at(*battle, *player).not_handled) << "a trap blocks the pick-up";
}

TEST_F(floor_step_fixture, UnsetPositionsSortAfterEveryDistance)
{
    std::vector<std::pair<std::shared_ptr<units::lower_t>, bool>> list;
    const auto lost = drop(floors::herb, {INT_MIN, INT_MIN}), near = drop(floors::herb, {8, 5}),
               far = drop(floors::herb, {12, 5}), lost2 = drop(floors::stone, {INT_MIN, 3}),
               mid = drop(floors::herb, {7, 9});
    for (const auto& o : {lost, near, lost2, far, mid})
        list.emplace_back(o, false);
    sort_by_distance(list, {7.5f, 5.5f});
    std::vector<std::shared_ptr<units::lower_t>> order;
    for (const auto& [o, flag] : list)
        order.push_back(o);
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0], far);
    EXPECT_EQ(order[1], mid);
    EXPECT_EQ(order[2], near);
    EXPECT_TRUE((order[3] == lost && order[4] == lost2) || (order[3] == lost2 && order[4] == lost))
        << "an unset position has no distance and goes last";
}

TEST_F(floor_step_fixture, TheTurnDriverPopsTheItemsUnderThePlayerAndLeavesATrapToTheStep)
{
    const auto herb_there = drop(floors::herb, {7, 5});
    node->player_check_cell = -1;
    halvex::battle::act::order_list_t orders;
    EXPECT_TRUE(node->turn_services().pop_item(*player, orders)) << "an item popped";
    EXPECT_FALSE(on_floor(herb_there));
    EXPECT_EQ(halvex::data::bag_items().items.size(), 1u);
    const auto pops = std::count_if(orders.begin(), orders.end(), [](const auto& o) {
        return dynamic_cast<const halvex::battle::act::pop_item_t*>(o.get()) != nullptr;
    });
    EXPECT_EQ(pops, 1);

    lay_trap(floors::stop_trap, {8, 5});
    player->set_area({8, 5, 9, 6});
    orders.clear();
    EXPECT_FALSE(node->turn_services().pop_item(*player, orders))
        << "the turn moves on, so that the step meets the trap";
    EXPECT_TRUE(orders.empty());
}

// A step onto an item pops it: the turn runs the companions' single pass and does not advance;
// the close of the player's step then passes the rest of the turn, in which the enemies act.
TEST_F(floor_step_fixture, AnItemPoppedShortensTheTurnAndTheStepsClosePassesTheRest)
{
    const auto herb_there = drop(floors::herb, {8, 5});
    const auto foe1 = foe(units::enemy_kind, {15, 15});
    node->player_check_cell = -1;
    std::vector<std::int32_t> asked;
    quiet.on_decide = [&](halvex::battle::turn_context_t&, units::unit_t& unit, std::int32_t, std::int32_t, bool, bool,
                          bool) {
        asked.push_back(unit.id);
        return 0;
    };
    const halvex::battle::choose_t step_east = [&](halvex::battle::act::order_list_t&,
                                                   std::shared_ptr<halvex::battle::act::action_t>&,
                                                   halvex::battle::flick_weapon_t&) {
        player->set_area({8, 5, 9, 6});
        return false;
    };
    const std::int32_t count = battle->turns.pc, clock = battle->turns.en;
    const auto orders = halvex::battle::run_turns(*player, step_east, false, false, node->turn_services());
    EXPECT_FALSE(on_floor(herb_there));
    EXPECT_EQ(halvex::data::bag_items().items.size(), 1u);
    EXPECT_TRUE(asked.empty()) << "only the companions' pass ran";
    EXPECT_EQ(battle->turns.pc, count + 1) << "the turn is counted";
    EXPECT_EQ(battle->turns.en, clock) << "and does not advance";

    end_player_step(*node, state);
    EXPECT_EQ(node->last_command, 5) << "the rest of the turn passes";
    EXPECT_EQ(asked, (std::vector<std::int32_t>{foe1->id, foe1->id})) << "the enemy is asked in both of its passes";
    EXPECT_EQ(battle->turns.pc, count + 1);
    EXPECT_EQ(battle->turns.en, clock + 1);
}
