// The turn driver over units whose decisions the test scripts: who acts in which pass, how the
// flags of a turn change the schedule, and what the closing order and counters say.
#include "battle/act/log_makers.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/game_records.h"
#include "battle/data/item_selection.h"
#include "battle/info/tables.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/turn/player_upkeep.h"
#include "battle/main/main_node.h"
#include "battle/main/turn_driver.h"
#include "battle/text/bt_text.h"
#include "battle/unit/logic.h"
#include "main_fixture.h"
#include "settable_services.h"

#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

using namespace halvex::battle;
using logic_moves_t = halvex::battle::logic::unit_moves_t;
namespace act = halvex::battle::act;

namespace {
struct call_t {
    std::int32_t unit, mode, pass;
    friend bool operator==(const call_t&, const call_t&) = default;
};
std::ostream& operator<<(std::ostream& os, const call_t& c)
{
    return os << "{unit " << c.unit << ", mode " << c.mode << ", pass " << c.pass << "}";
}
} // namespace

class turn_driver_test : public main_fixture {
protected:
    void SetUp() override
    {
        main_fixture::SetUp();
        player = player_at_turn();
        // Every unit acts once per decision with one log order, unless scripted otherwise.
        services.on_decide = [this](turn_context_t& context, units::unit_t& unit, std::int32_t mode, std::int32_t pass,
                                    bool, bool, bool) {
            calls.push_back({unit.id, mode, pass});
            std::int32_t result = 1;
            if (auto it = results.find(unit.id); it != results.end() && !it->second.empty()) {
                result = it->second.front();
                it->second.pop_front();
            }
            if (result > 0) context.orders->push_back(act::make_log("acts"));
            return result;
        };
    }
    act::order_list_t turn(const choose_t& choose = {}, bool companions_only = false, bool no_player_turn = false)
    {
        return run_turns(*player, choose, companions_only, no_player_turn, services);
    }
    static const act::turnend_t& end_of(const act::order_list_t& orders)
    {
        return dynamic_cast<const act::turnend_t&>(*orders.back());
    }
    std::vector<std::int32_t> passes_of(std::int32_t id) const
    {
        std::vector<std::int32_t> out;
        for (const auto& c : calls)
            if (c.unit == id) out.push_back(c.pass);
        return out;
    }
    choose_t walk_east()
    {
        return [this](act::order_list_t&, std::shared_ptr<act::action_t>&, flick_weapon_t&) {
            const auto a = player->area();
            player->set_area({a[0] + 1, a[1], a[2] + 1, a[3]});
            return true;
        };
    }

    // The battle's main node, so that the dungeon's item interface and the node's pending
    // step answer.
    std::shared_ptr<main_node_t> start_node()
    {
        install_main_maker();
        battle->start_main_loop(player);
        node = std::static_pointer_cast<main_node_t>(battle->main.lock());
        return node;
    }
    void TearDown() override
    {
        if (node) node->kill();
        node.reset();
        halvex::data::bag_items() = {};
        main_fixture::TearDown();
    }

    static constexpr std::int32_t reaction_skill = 0x22000050, ahead = 0x22100001;
    // The short throw (item action -1) and the plain use: the action and the use skill of a
    // thrown weapon.
    static constexpr std::int32_t short_throw = 0x1000002B, plain_use = 0x10000030;

    std::shared_ptr<units::unit_t> player;
    std::shared_ptr<main_node_t> node;
    settable_services_t services;
    std::vector<call_t> calls;
    std::map<std::int32_t, std::deque<std::int32_t>> results;
};

TEST_F(turn_driver_test, AFullTurnRunsCompanionsThenEnemiesAndCountsIt)
{
    const auto valet = companion({4, 5});
    const auto foe1 = foe(units::enemy_kind, {12, 12});
    const std::int32_t count = battle->turns.pc, clock = battle->turns.en;
    const auto orders = turn();
    EXPECT_EQ(passes_of(valet->id), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(passes_of(foe1->id), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(passes_of(player->id), std::vector<std::int32_t>{}) << "the player never decides in the phases";
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].unit, valet->id) << "companions before enemies";
    EXPECT_TRUE(end_of(orders).pc_turn_end);
    EXPECT_TRUE(end_of(orders).enemy_turn_end);
    EXPECT_EQ(battle->turns.pc, count + 1);
    EXPECT_EQ(battle->turns.en, clock + 1);
    EXPECT_FALSE(companion_upkeep_due(*battle) || enemy_upkeep_due(*battle)) << "the upkeep ran";
}

TEST_F(turn_driver_test, UnitsThatDoNothingAreAskedInEveryPassOfTheirGroup)
{
    const auto valet = companion({4, 5});
    const auto foe1 = foe(units::enemy_kind, {12, 12});
    results[valet->id] = {0, 0, 0};
    results[foe1->id] = {0, 0};
    turn();
    EXPECT_EQ(passes_of(valet->id), (std::vector<std::int32_t>{1, 2, 3}))
        << "no fast companion: (2, 2), (3, 2) skipped";
    EXPECT_EQ(passes_of(foe1->id), (std::vector<std::int32_t>{1, 2})) << "no fast enemy: the turn ends after (2, 3)";
}

TEST_F(turn_driver_test, TurnFlagsShapeTheSchedule)
{
    struct case_t {
        const char* name;
        bool companions_only, no_player_turn, pending, pops;
        bool companion_acts, enemy_acts, counted, advanced;
    };
    const case_t cases[] = {
        {"companions only", true, false, false, false, true, false, true, true},
        {"no player turn", false, true, false, false, true, true, false, true},
        {"pending step", false, false, true, false, false, false, false, false},
        {"an item popped", false, false, false, true, true, false, true, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        battle->units.clear();
        battle->units[player->id] = player;
        player->set_area({5, 5, 6, 6});
        logic::begin_player_turn(*battle);
        calls.clear();
        const auto valet = companion({4, 5});
        const auto foe1 = foe(units::enemy_kind, {12, 12});
        services.on_pending_step = [&] { return c.pending; };
        services.on_pop_item = [&](units::unit_t&, act::order_list_t&) { return c.pops; };
        const std::int32_t count = battle->turns.pc, clock = battle->turns.en;
        const auto orders = turn(walk_east(), c.companions_only, c.no_player_turn);
        EXPECT_EQ(!passes_of(valet->id).empty(), c.companion_acts);
        EXPECT_EQ(!passes_of(foe1->id).empty(), c.enemy_acts);
        if (c.companion_acts && (c.companions_only || c.pops)) {
            EXPECT_EQ(passes_of(valet->id), std::vector<std::int32_t>{0}) << "the single companion pass";
        }
        EXPECT_EQ(end_of(orders).pc_turn_end, c.counted);
        EXPECT_EQ(end_of(orders).enemy_turn_end, c.advanced);
        EXPECT_EQ(battle->turns.pc, count + (c.counted ? 1 : 0));
        EXPECT_EQ(battle->turns.en, clock + (c.advanced ? 1 : 0));
    }
}

TEST_F(turn_driver_test, WithoutAPlayerTurnUnitsThatActedStayOut)
{
    const auto acted = companion({4, 5}), fresh = companion({3, 5});
    acted->logic();
    acted->ai->acted = true;
    turn({}, false, true);
    EXPECT_TRUE(passes_of(acted->id).empty());
    EXPECT_EQ(passes_of(fresh->id), (std::vector<std::int32_t>{1}));
}

TEST_F(turn_driver_test, FastUnitsGetTheirExtraPasses)
{
    const auto fast = foe(mains::fast_kind, {12, 12});
    const auto plain = foe(units::enemy_kind, {15, 15});
    turn();
    EXPECT_EQ(passes_of(fast->id), (std::vector<std::int32_t>{1, 1})) << "(1, 3) then the extra (1, 4)";
    const auto mode_in_extra =
        std::find_if(calls.rbegin(), calls.rend(), [&](const call_t& c) { return c.unit == fast->id; });
    EXPECT_EQ(mode_in_extra->mode, 2);
    EXPECT_EQ(passes_of(plain->id), (std::vector<std::int32_t>{1}));
}

// The enemy's upkeep steps its conditions, which ends a skipped turn: the slow unit acts.
TEST_F(turn_driver_test, ASlowUnitsUpkeepRunsOnceAndEndsItsSkippedTurn)
{
    const auto slow = foe(mains::slow_kind, {12, 12});
    slow->logic()->state = -1;
    const act::order_list_t orders = turn();
    const auto starts = std::count_if(orders.begin(), orders.end(), [&](const auto& o) {
        const auto* start = dynamic_cast<const act::on_enemy_t*>(o.get());
        return start && start->unit == act::unit_id_t(slow->id);
    });
    EXPECT_EQ(starts, 1) << "the ordinary upkeep once; without a fast enemy no extra pass runs";
    EXPECT_EQ(slow->logic()->state, 0) << "the skipped turn is over";
    EXPECT_EQ(passes_of(slow->id), (std::vector<std::int32_t>{1}));
}

TEST_F(turn_driver_test, AnEnemysUpkeepStepsItsConditionsOnce)
{
    const auto plain = foe(units::enemy_kind, {15, 15});
    // Entries as a condition leaves them, under a sort key no passive reads.
    const auto give = [&](std::int32_t id, double turns) {
        halvex::data::condition_entry_t e;
        e.order = 9999;
        e.condition_id = id;
        e.passive = units::passive_records_of(mains::slow_kind).first;
        e.info = &condition(id);
        e.remaining = turns;
        plain->conditions_mut().emplace(e.order, e);
    };
    give(units::cond_x, 0.0);
    give(units::cond_lasting, 5.0);
    const act::order_list_t orders = turn();
    EXPECT_FALSE(plain->holds_condition(units::cond_x)) << "its last turn ran out in the upkeep";
    EXPECT_TRUE(plain->holds_condition(units::cond_lasting));
    const auto marks = std::count_if(orders.begin(), orders.end(), [&](const auto& o) {
        const auto* m = dynamic_cast<const act::actor_condition_t*>(o.get());
        return m && m->target == act::unit_id_t(plain->id);
    });
    EXPECT_EQ(marks, 1) << "the ended condition's marks, once";
}

TEST_F(turn_driver_test, EachActingEnemyTakesItsOwnIterationInSortedOrder)
{
    services.on_decide = [this](turn_context_t& context, units::unit_t& unit, std::int32_t mode, std::int32_t pass,
                                bool, bool, bool) {
        calls.push_back({unit.id, mode, pass});
        context.orders->push_back(act::make_log("acts"));
        // The acting enemy steps away: the one left nearest the player goes next.
        const auto a = unit.area();
        unit.set_area({a[0] + 10, a[1], a[2] + 10, a[3]});
        return 1;
    };
    // Apart from each other, so only the distance to the player orders them.
    const auto far = foe(mains::class1_kind, {11, 5}), near = foe(mains::class1_kind, {7, 5}),
               middle = foe(mains::class1_kind, {9, 5});
    services.on_present_moves = [](turn_context_t&, const logic_moves_t&, std::int32_t) { return 0; };
    turn();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].unit, near->id);
    EXPECT_EQ(calls[1].unit, middle->id);
    EXPECT_EQ(calls[2].unit, far->id);
}

TEST_F(turn_driver_test, ZonesCountDownOnlyOnFullTurnsOutsideATimeStop)
{
    auto& zones = battle->field_effects;
    const auto has_alert_end = [](const act::order_list_t& orders) {
        return std::any_of(orders.begin(), orders.end(),
                           [](const auto& o) { return dynamic_cast<act::show_alert_t*>(o.get()) != nullptr; });
    };
    zones.alert = std::make_unique<field_effects_t::zone_t>(field_effects_t::zone_t{1, 0.0f, 0});
    zones.stop_the_world = std::make_unique<field_effects_t::stop_the_world_t>();
    EXPECT_FALSE(has_alert_end(turn()));
    ASSERT_TRUE(zones.alert) << "no count-down during a time stop";
    zones.stop_the_world.reset();
    EXPECT_FALSE(has_alert_end(turn({}, true))) << "nor in the single companion pass";
    EXPECT_TRUE(has_alert_end(turn()));
    EXPECT_FALSE(zones.alert);
}

// The anacoustic zone's marks and the rain's auras come off with the zone: every unit's marks
// are shown again, bound to the last actor when there is one.
TEST_F(turn_driver_test, ExpiringZonesRefreshTheMarksAndAuras)
{
    auto& zones = battle->field_effects;
    foe(units::enemy_kind, {12, 12});
    const auto marks = [](const act::order_list_t& orders) {
        return std::count_if(orders.begin(), orders.end(),
                             [](const auto& o) { return dynamic_cast<act::actor_condition_t*>(o.get()) != nullptr; });
    };
    const std::size_t units = battle->units.size();
    EXPECT_EQ(marks(turn()), 0) << "no zone ran out";
    zones.anacoustic = std::make_unique<field_effects_t::zone_t>(field_effects_t::zone_t{1, 0.0f, 0});
    EXPECT_EQ(std::size_t(marks(turn())), units);
    zones.poison_rain = std::make_unique<std::int32_t>(1);
    EXPECT_EQ(std::size_t(marks(turn())), units);
    EXPECT_FALSE(zones.anacoustic || zones.poison_rain);
}

TEST_F(turn_driver_test, SpawnClockFollowsThePeriodAndThePlayersSpeed)
{
    struct case_t {
        std::uint32_t clock;
        std::int32_t period;
        double add;
        bool fast, due;
    };
    for (const case_t& c :
         {case_t{10, 10, 0.0, false, true}, case_t{15, 10, 0.0, false, false}, case_t{20, 10, 0.0, false, true},
          case_t{10, 10, 0.0, true, true}, case_t{12, 10, 0.0, true, false}, case_t{20, 10, 0.0, true, true},
          case_t{15, 10, 0.5, false, true}, case_t{7, 10, -0.95, false, true}, case_t{7, 10, 1e12, false, false}}) {
        SCOPED_TRACE(testing::Message() << "clock " << c.clock << " period " << c.period << " add " << c.add
                                        << (c.fast ? " fast" : ""));
        EXPECT_EQ(spawn_due(c.clock, c.period, c.add, c.fast), c.due);
    }
}

TEST_F(turn_driver_test, ImmediateUnitsActAtTheNextPhaseBoundary)
{
    const auto at_once = foe(mains::at_once_kind, {12, 12});
    const auto plain = foe(units::enemy_kind, {15, 15});
    logic::logic_state(*battle).immediate_queue =
        std::make_unique<std::deque<std::int32_t>>(std::deque<std::int32_t>{at_once->id, plain->id, 999});
    results[at_once->id] = {0, 0};
    turn();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], (call_t{at_once->id, 0, 1})) << "first, before any pass, in mode 0";
    EXPECT_FALSE(logic::logic_state(*battle).immediate_queue);
    EXPECT_EQ(passes_of(plain->id), (std::vector<std::int32_t>{1})) << "a unit without the flag waits for its pass";
}

TEST_F(turn_driver_test, AnExceptionStillClosesTheTurn)
{
    const std::int32_t count = battle->turns.pc;
    const choose_t failing = [](act::order_list_t&, std::shared_ptr<act::action_t>&, flick_weapon_t&) -> bool {
        throw std::runtime_error("broken action");
    };
    EXPECT_THROW(turn(failing), std::runtime_error);
    EXPECT_EQ(battle->turns.pc, count + 1) << "the counters moved as the closing says";
}

// The weapon knocked away after a blocked attack flies behind the player through the dungeon's
// item interface: it leaves the bag as the short throw's object, and the player faces as before.
TEST_F(turn_driver_test, AKnockedOffWeaponFliesBehindThePlayerWhoKeepsItsFacing)
{
    write_table("btSkill", 88,
                {record_builder(88).i32(0, short_throw),
                 record_builder(88).i32(0, plain_use).i32(12, ahead).i32(28, 3).u32(84, 0x20)});
    start_node();
    const auto behind = foe(units::enemy_kind, {4, 5});
    halvex::data::item_t sword;
    sword.id = units::weapon;
    sword.info = kind(units::weapon);
    sword.flags = halvex::data::item_t::equipment;
    sword.count = units::player_kind; // worn by the player
    halvex::data::bag_items().items.push_back(sword);
    player->dir = 2;
    const choose_t knocked_off = [](act::order_list_t&, std::shared_ptr<act::action_t>&, flick_weapon_t& f) {
        f = flick_weapon_t::turn_about;
        return true;
    };
    const act::order_list_t orders = turn(knocked_off);
    EXPECT_EQ(player->dir, 2) << "the player faces as before the throw";
    EXPECT_TRUE(halvex::data::bag_items().items.empty()) << "the weapon left the bag";
    const auto thrown = std::find_if(orders.begin(), orders.end(), [](const auto& o) {
        const auto* action = dynamic_cast<const act::action_t*>(o.get());
        return action && action->skill.id() == plain_use;
    });
    ASSERT_NE(thrown, orders.end()) << "the thrown weapon's use is among the turn's orders";
    const auto& subjects = static_cast<const act::action_t&>(**thrown).subjects;
    ASSERT_EQ(subjects.size(), 1u);
    EXPECT_EQ(subjects[0].unit_id, std::uint32_t(behind->id)) << "thrown while the player faced backwards";
}

// A reaction turns the way the reaction choice says (never about-face), and its use announces
// itself with the record's line; a reaction whose skill reaches from no allowed direction is
// dropped.
TEST_F(turn_driver_test, AReactionTurnsAsItsChoiceSaysAndAnnouncesItsLine)
{
    constexpr std::int32_t counter_line = 153;
    write_table("btSkill", 88, {record_builder(88).i32(0, reaction_skill).i32(12, ahead).i32(28, 3).u32(84, 0x20)});
    bt_text_table_t texts;
    texts.set(2, counter_line, {"Counter:"});
    set_bt_text_source(&texts);
    const auto foe1 = foe(units::enemy_kind, {6, 5}); // east of the player
    const auto queue_reaction = [&](std::int32_t extra) {
        return [&, extra](act::order_list_t&, std::shared_ptr<act::action_t>&, flick_weapon_t&) {
            auto r = std::make_unique<reaction_t>();
            r->actor = foe1;
            r->target = player;
            r->skill = find_skillinf_by_key(reaction_skill);
            r->extra = extra;
            logic::logic_state(*battle).reaction_queue.push_back(std::move(r));
            return true;
        };
    };
    const auto announced = [](const act::order_list_t& orders, const std::string& text) {
        for (const auto& o : orders)
            if (const auto* action = dynamic_cast<const act::action_t*>(o.get()))
                for (const auto& so : action->suborders)
                    if (const auto* line = dynamic_cast<const act::show_log_t<0>*>(so.get()))
                        if (line->text.str().find(text) != std::string::npos) return true;
        return false;
    };

    foe1->dir = 4; // facing south: the player, west of it, is two eighths away
    act::order_list_t orders = turn(queue_reaction(counter_line));
    EXPECT_EQ(foe1->dir, 6) << "turned west, to the player";
    EXPECT_TRUE(announced(orders, "Counter:")) << "the use took the record's line";

    std::vector<bool> changed;
    services.on_run_reaction = [&](turn_context_t&, const reaction_run_t& run) { changed.push_back(run.changed); };
    logic::begin_player_turn(*battle);
    foe1->dir = 6;
    turn(queue_reaction(0));
    EXPECT_EQ(changed, std::vector<bool>{false}) << "already facing the player";

    changed.clear();
    logic::begin_player_turn(*battle);
    foe1->dir = 2; // facing away: only an about-face would reach
    turn(queue_reaction(0));
    EXPECT_TRUE(changed.empty()) << "the reaction choice found no direction";
    EXPECT_EQ(foe1->dir, 2);
    set_bt_text_source(nullptr);
}

// While the main node walks several steps, its step turns run no phase and count nothing.
TEST_F(turn_driver_test, AWalkOfSeveralStepsRunsNoPhase)
{
    const auto foe1 = foe(units::enemy_kind, {12, 12});
    const auto node = start_node();
    node->multi_step = std::make_unique<main_t::multi_step_t>();
    const std::int32_t count = battle->turns.pc, clock = battle->turns.en;
    const auto orders = turn(walk_east());
    EXPECT_TRUE(passes_of(foe1->id).empty()) << "no phase ran";
    EXPECT_FALSE(end_of(orders).pc_turn_end);
    EXPECT_FALSE(end_of(orders).enemy_turn_end);
    EXPECT_EQ(battle->turns.pc, count);
    EXPECT_EQ(battle->turns.en, clock);

    node->multi_step.reset();
    turn(walk_east());
    EXPECT_EQ(passes_of(foe1->id), std::vector<std::int32_t>{1}) << "the walk is over";
}

TEST_F(turn_driver_test, UnitsWithPassive127FollowThePlayersActionUp)
{
    const auto any = foe(mains::follow_kind, {12, 12}), picky = foe(mains::picky_follow_kind, {15, 15});
    const auto acting_with = [&](std::int32_t skill_id) {
        return [&, skill_id](act::order_list_t&, std::shared_ptr<act::action_t>& action, flick_weapon_t&) {
            halvex::info::skillinf_t row{};
            std::memcpy(row.raw, &skill_id, sizeof skill_id);
            action = act::make_action(act::user_t(*player, false, false), 0, false, nullptr, 0, row, nullptr);
            return true;
        };
    };
    turn(acting_with(mains::followed_skill));
    EXPECT_EQ(passes_of(any->id), (std::vector<std::int32_t>{1, 1})) << "an entry of 0 follows any action";
    EXPECT_EQ(passes_of(picky->id), (std::vector<std::int32_t>{1, 1})) << "the skill it names";

    calls.clear();
    logic::begin_player_turn(*battle);
    turn(acting_with(mains::followed_skill + 1));
    EXPECT_EQ(passes_of(any->id), (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(passes_of(picky->id), (std::vector<std::int32_t>{1})) << "another skill";

    calls.clear();
    logic::begin_player_turn(*battle);
    turn();
    EXPECT_EQ(passes_of(any->id), (std::vector<std::int32_t>{1})) << "no action of the player to follow";
}

TEST_F(turn_driver_test, APendingArrivalIsPerformedBeforeAUnitDecides)
{
    const auto foe1 = foe(units::enemy_kind, {12, 12});
    const auto arriving = companion({4, 5});
    std::vector<std::string> events;
    bool pending = true;
    services.on_take_arrival = [&](turn_context_t& context) -> std::shared_ptr<units::unit_t> {
        if (!std::exchange(pending, false)) return nullptr;
        events.push_back("arrival");
        context.orders->push_back(act::make_log("arrives"));
        return arriving;
    };
    const auto decide = services.on_decide;
    services.on_decide = [&](turn_context_t& context, units::unit_t& unit, std::int32_t mode, std::int32_t pass, bool a,
                             bool b, bool c) {
        events.push_back("decide " + std::to_string(unit.id));
        return decide(context, unit, mode, pass, a, b, c);
    };
    turn();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "arrival");
    EXPECT_EQ(std::count(events.begin(), events.end(), "arrival"), 1) << "taken out once";
    EXPECT_NE(std::find(events.begin(), events.end(), "decide " + std::to_string(foe1->id)), events.end());
}

// A unit that steps onto one that acts at once sends it to the immediate queue: it acts at
// the next phase boundary, outside its own group's pass.
TEST_F(turn_driver_test, AUnitSteppedOverActsAtTheNextBoundary)
{
    const auto stomper = foe(mains::stomper_kind, {12, 12});
    const auto stepped = foe(mains::at_once_kind, {13, 12});
    std::vector<std::pair<std::int32_t, bool>> decisions; // unit, last
    services.on_decide = [&](turn_context_t&, units::unit_t& unit, std::int32_t, std::int32_t, bool, bool last, bool) {
        decisions.push_back({unit.id, last});
        if (&unit != stomper.get() || unit.area_[0] != 12) return 0;
        unit.set_area({13, 12, 14, 13});
        return 1;
    };
    turn();
    const auto immediate = std::find(decisions.begin(), decisions.end(), std::pair{stepped->id, false});
    ASSERT_NE(immediate, decisions.end()) << "the unit stepped over was run from the queue";
    EXPECT_EQ(immediate[-1].first, stomper->id) << "right after the step that queued it";
    EXPECT_FALSE(logic::logic_state(*battle).immediate_queue);
}

// A unit's step that puts the player on a trap ends the turn at once, for the main node to
// spring it; a trap on the cell the main node already checked does not.
TEST_F(turn_driver_test, AStepOntoATrapStopsTheTurn)
{
    const auto trap =
        units::make_ltrap(units::ltrap_spawn_args_t(battle.get(), counter, kind(mains::trap_kind), {6, 5}));
    battle->lowers.add(trap);
    const auto pusher = foe(units::enemy_kind, {12, 12});
    const auto later = foe(units::enemy_kind, {15, 15});
    services.on_decide = [&](turn_context_t& context, units::unit_t& unit, std::int32_t mode, std::int32_t pass, bool,
                             bool, bool) {
        calls.push_back({unit.id, mode, pass});
        if (&unit == pusher.get()) player->set_area({6, 5, 7, 6});
        context.orders->push_back(act::make_log("acts"));
        return 1;
    };
    struct case_t {
        const char* name;
        std::int32_t checked_cell;
        bool stops;
    } const cases[] = {{"a fresh trap", -1, true}, {"the cell already checked", 6 + 5 * 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player->set_area({5, 5, 6, 6});
        calls.clear();
        logic::begin_player_turn(*battle);
        services.checked_cell = c.checked_cell;
        const auto orders = turn();
        EXPECT_EQ(passes_of(later->id).empty(), c.stops) << "no unit acts after the stop";
        EXPECT_EQ(end_of(orders).enemy_turn_end, !c.stops) << "the stopped turn does not advance";
    }
}
