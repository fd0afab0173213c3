#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/movement/movement.h"
#include "battle/logic/walk_fixture.h"
#include "battle/text/bt_text.h"
#include "battle/unit/logic.h"

using namespace halvex::battle;
using namespace walks;

namespace {

// The width of `passage_between_rooms`.
constexpr std::int32_t width = 10;
constexpr std::int32_t at(std::int32_t x, std::int32_t y)
{
    return x + y * width;
}

constexpr std::int32_t move_strike = 0x22000300, self_buff = 0x22000301;

} // namespace

class MovementTest : public walk_fixture {
protected:
    void SetUp() override
    {
        walk_fixture::SetUp();
        write_table("btSkill", 88,
                    {record_builder(88).i32(0, move_strike).i32(12, 0x22100001).u32(84, 0x20),
                     record_builder(88).i32(0, self_buff).i32(12, 0x22100001).u32(84, 0x10)});
    }
    void TearDown() override
    {
        logic::set_aura_check(nullptr);
        logic::changed_units.clear();
        walk_fixture::TearDown();
    }
    // The passage cell beside each room is listed with it, and room 0 also lists one of its
    // own cells.
    void draw_two_rooms()
    {
        draw_floor(passage_between_rooms);
        battle->floor_holder.floor->room_entrances = {{at(4, 1), at(1, 2)}, {at(5, 1)}};
    }
    void move_to(units::unit_t& u, units::cell_t cell)
    {
        u.set_area({cell.x, cell.z, cell.x + u.area_[2] - u.area_[0], cell.z + u.area_[3] - u.area_[1]});
    }
    void set_encounter_flags(bool f152, bool f153)
    {
        battle->player_flags_key = halvex::data::game_records().pc.change_count();
        battle->player_flags = {f152, f153};
    }
    static const halvex::info::skillinf_t* skill(std::int32_t id) { return find_skillinf_by_key(id); }
};

TEST_F(MovementTest, TheTrackerReportsTheUnitsWhoseCellChanged)
{
    const auto a = walker(enemy_kind, {2, 2});
    const auto b = walker(enemy_kind, {4, 4});
    const auto c = walker(enemy_kind, {6, 6});
    auto tracker = logic::make_move_tracker(battle->units);

    move_to(*a, {3, 2});
    move_to(*a, {2, 2}); // there and back
    move_to(*c, {7, 7});
    move_to(*b, {5, 4});
    battle->units.erase(b->id);
    std::weak_ptr<units::unit_t> gone = b;
    const_cast<std::shared_ptr<units::unit_t>&>(b).reset();
    ASSERT_TRUE(gone.expired());

    auto moves = logic::collect_unit_moves(tracker);
    ASSERT_EQ(moves.cells.size(), 1u) << "a unit that came back and a unit that is gone did not move";
    EXPECT_EQ(moves.cells.begin()->first, c);
    EXPECT_EQ(moves.cells.begin()->second, 6 + 6 * 20) << "the cell it left";
    EXPECT_FALSE(moves.registered);
    EXPECT_TRUE(logic::collect_unit_moves(tracker).cells.empty()) << "the entries took the new cells";

    // A refresh over the same units keeps the entries; over other units it starts afresh.
    logic::refresh_move_tracker(tracker, battle->units);
    move_to(*c, {8, 8});
    logic::refresh_move_tracker(tracker, battle->units);
    EXPECT_EQ(logic::collect_unit_moves(tracker).cells.size(), 1u);
    move_to(*c, {9, 9});
    walker(enemy_kind, {1, 1});
    logic::refresh_move_tracker(tracker, battle->units);
    EXPECT_TRUE(logic::collect_unit_moves(tracker).cells.empty());
}

// A tracker compares only the units set since it last read, unless the list of sets went on
// without it: then it compares every unit, and finds the same moves.
TEST_F(MovementTest, EveryTrackerFindsTheMovesHoweverTheSetsWereRead)
{
    const auto a = walker(enemy_kind, {2, 2});
    const auto b = walker(enemy_kind, {4, 4});
    auto first = logic::make_move_tracker(battle->units);
    auto second = logic::make_move_tracker(battle->units);

    move_to(*a, {3, 2});
    EXPECT_EQ(logic::collect_unit_moves(first).cells.size(), 1u);
    auto moves = logic::collect_unit_moves(second);
    ASSERT_EQ(moves.cells.size(), 1u) << "the first tracker read the sets before the second";
    EXPECT_EQ(moves.cells.at(a), 2 + 2 * 20);

    for (int i = 0; i < 3000; ++i) {
        move_to(*b, {5, 4});
        move_to(*a, {2, 2});
        move_to(*b, {4, 4});
    }
    moves = logic::collect_unit_moves(first);
    ASSERT_EQ(moves.cells.size(), 1u) << "more sets than are kept unread";
    EXPECT_EQ(moves.cells.at(a), 3 + 2 * 20);

    // A floor of another size numbers every cell anew.
    const halvex::stratum::dimensions_t kept = halvex::stratum::dimensions;
    halvex::stratum::set_dimensions(kept.width + 1, kept.height);
    moves = logic::collect_unit_moves(first);
    halvex::stratum::set_dimensions(kept.width, kept.height);
    EXPECT_EQ(moves.cells.size(), 2u);
}

TEST_F(MovementTest, NewlyRegisteredUnitsAreReportedAndTheTrackedCellWins)
{
    const auto a = walker(enemy_kind, {2, 2});
    auto tracker = logic::make_move_tracker(battle->units);
    const auto fresh = walker(enemy_kind, {9, 9});
    logic::queue_order(fresh);
    move_to(*a, {3, 3});
    logic::queue_order(a);

    auto moves = logic::collect_unit_moves(tracker);
    EXPECT_TRUE(moves.registered);
    ASSERT_EQ(moves.cells.size(), 2u);
    EXPECT_EQ(moves.cells.at(a), 2 + 2 * 20) << "the tracked old cell, not the registered one";
    EXPECT_EQ(moves.cells.at(fresh), 9 + 9 * 20);
    EXPECT_LT(moves.cells.begin()->first->id, std::next(moves.cells.begin())->first->id) << "by unit id";
    EXPECT_TRUE(logic::changed_units.empty());
    EXPECT_FALSE(logic::collect_unit_moves(tracker).registered);
}

TEST_F(MovementTest, ChoosingAFacingTurnsAtMostThreeEighths)
{
    struct case_t {
        const char* name;
        units::cell_t target;
        std::int32_t size;
        std::int32_t skill_id;
        bool chosen;
        std::int32_t dir;
    } const cases[] = {
        {"ahead", {5, 4}, 1, move_strike, true, 0},
        {"one eighth right before two", {6, 3}, 2, move_strike, true, 1},
        {"three eighths left", {4, 6}, 1, move_strike, true, 5},
        {"behind", {5, 6}, 1, move_strike, false, 0},
        {"no skill", {5, 4}, 1, 0, false, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hero = player_at({5, 5}, 0);
        const auto target = walker(enemy_kind, c.target);
        target->size = c.size;
        target->set_area({c.target.x, c.target.z, c.target.x + c.size, c.target.z + c.size});
        const auto f = logic::choose_facing(*hero, *target, c.skill_id ? skill(c.skill_id) : nullptr, false);
        EXPECT_EQ(f.skill != nullptr, c.chosen);
        EXPECT_EQ(f.dir, c.dir);
        battle->units.erase(hero->id);
        battle->units.erase(target->id);
    }

    const auto u = walker(enemy_kind, {5, 5}, 0);
    const auto f = logic::choose_facing(*u, *u, skill(self_buff), false);
    EXPECT_EQ(f.skill, skill(self_buff)) << "a skill for oneself needs no turn";
    const auto dead = walker(enemy_kind, {5, 4});
    dead->set_hp(0.0, false, 1000.0);
    EXPECT_EQ(logic::choose_facing(*u, *dead, skill(move_strike), true).skill, nullptr);
}

TEST_F(MovementTest, ThePlayersMoveKeepsItsHistoryAndTheRoomItLeft)
{
    draw_two_rooms();
    const auto hero = player_at({3, 1});
    const auto behind = walker(enemy_kind, {1, 1});
    const auto other_room = walker(enemy_kind, {7, 2});
    auto* pc = dynamic_cast<logic::pc_t*>(hero->logic());
    ASSERT_NE(pc, nullptr);

    move_to(*hero, {4, 1});
    logic::player_move_core(*hero, at(4, 1), at(3, 1), hero->sight(), {}, {});
    EXPECT_EQ(pc->move_value, at(4, 1)) << "the doorway listed with the room";
    EXPECT_EQ(pc->history, (std::deque<std::int32_t>{at(4, 1), at(3, 1)}));
    EXPECT_TRUE(pc->moved);
    EXPECT_EQ(logic::ai_of(*behind)->room_memory, (std::deque<std::int32_t>{at(1, 2)}))
        << "the room's cells but the one stepped on";
    EXPECT_TRUE(logic::ai_of(*other_room)->room_memory.empty());
    EXPECT_TRUE(battle->floor_holder.floor->tile_at({4, 1}).explored & 1) << "the radar marks the cell";

    // The turn's first move starts the history afresh; a passage cell not listed keeps the
    // room-exit cell.
    pc->stamp_turn = battle->turns.pc;
    move_to(*hero, {5, 1});
    logic::player_move_core(*hero, at(5, 1), at(4, 1), hero->sight(), {}, {});
    EXPECT_EQ(pc->history, (std::deque<std::int32_t>{at(5, 1)}));
    EXPECT_EQ(pc->stamp_turn, -1);
    EXPECT_EQ(pc->history_turn, battle->turns.pc);
    EXPECT_EQ(pc->move_value, at(4, 1));
}

TEST_F(MovementTest, AnEnemyAndThePlayerFirstReachingEachOtherIsAnEncounter)
{
    draw_two_rooms();
    struct case_t {
        const char* name;
        bool f152, f153;
        bool hidden, disguised;
        std::int32_t enemy_x;
        int calls;
        bool first, second;
    } const cases[] = {
        {"both passives", true, true, false, false, 6, 1, true, true},
        {"152 only", true, false, false, false, 6, 1, true, false},
        {"neither passive", false, false, false, false, 6, 0, false, false},
        {"a hidden enemy", true, true, true, false, 6, 0, false, false},
        {"a disguised enemy", true, true, false, true, 6, 0, false, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hero = player_at({4, 1}, 2);
        const auto enemy = walker(enemy_kind, {c.enemy_x, 1}, 6);
        logic::ai_of(*enemy)->hidden = c.hidden;
        if (c.disguised) enemy->add_condition(condition(disguise), 5);
        ASSERT_EQ(enemy->holds_condition(disguise), c.disguised);
        set_encounter_flags(c.f152, c.f153);
        int calls = 0;
        bool first = false, second = false;
        move_to(*hero, {5, 1});
        logic::player_move_core(*hero, at(5, 1), at(4, 1), hero->sight(), {}, [&](bool f, bool s) {
            ++calls;
            first = f;
            second = s;
        });
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        battle->units.erase(hero->id);
        battle->units.erase(enemy->id);
    }
}

TEST_F(MovementTest, ANonPlayerMoveRemembersTheDoorwayAndMeetsThePlayer)
{
    draw_two_rooms();
    const auto hero = player_at({1, 1}, 2);
    const auto enemy = walker(enemy_kind, {4, 1}, 6);
    set_encounter_flags(true, false);
    std::vector<bool> met;
    const auto encounter = [&](units::unit_t& p, bool f, bool s) {
        EXPECT_EQ(&p, hero.get());
        met.push_back(f && !s);
    };

    move_to(*enemy, {3, 1});
    logic::npc_move_core(*enemy, at(3, 1), at(4, 1), false, {}, {}, encounter);
    auto* ai = logic::ai_of(*enemy);
    EXPECT_EQ(ai->room_memory, (std::deque<std::int32_t>{at(4, 1)})) << "the doorway it came in by";
    EXPECT_EQ(ai->history, (std::deque<std::int32_t>{at(3, 1), at(4, 1)}));
    EXPECT_TRUE(met.empty()) << "two cells from the player it reaches nothing";

    move_to(*enemy, {2, 1});
    logic::npc_move_core(*enemy, at(2, 1), at(3, 1), false, {}, {}, encounter);
    EXPECT_EQ(met, std::vector<bool>{true}) << "now it reaches the player";

    // Six cells off no encounter is looked for, whatever the reach.
    const auto far = walker(enemy_kind, {7, 1}, 6);
    move_to(*hero, {1, 2});
    move_to(*far, {7, 2});
    logic::npc_move_core(*far, at(7, 2), at(7, 1), false, {}, {}, encounter);
    EXPECT_EQ(met.size(), 1u);
}

TEST_F(MovementTest, TheAuraCheckRunsForEveryMoverWithItsController)
{
    draw_two_rooms();
    const auto hero = player_at({1, 1});
    const auto enemy = walker(enemy_kind, {7, 1});
    std::vector<std::pair<std::int32_t, bool>> seen;
    // Turns the player's aura on and everyone else's off.
    struct player_aura_t final : logic::aura_check_t {
        std::int32_t player_id = 0;
        void check(units::unit_t& u, logic::log_t& controller, const std::function<void(bool)>& changed) override
        {
            EXPECT_EQ(&controller, u.logic());
            changed(u.id == player_id);
        }
    } check;
    check.player_id = hero->id;
    logic::set_aura_check(&check);
    const auto aura = [&](std::int32_t id) { return [&seen, id](bool on) { seen.emplace_back(id, on); }; };
    logic::player_move_core(*hero, at(1, 1), at(1, 1), hero->sight(), aura(hero->id), {});
    logic::npc_move_core(*enemy, at(7, 1), at(7, 1), false, {}, aura(enemy->id), {});
    EXPECT_EQ(seen, (std::vector<std::pair<std::int32_t, bool>>{{hero->id, true}, {enemy->id, false}}));
}

namespace {

// Records what a view step asked for, in order.
struct recorded_view_t final : logic::view_step_t {
    void discard(std::shared_ptr<std::int32_t> holder) override
    {
        calls.push_back("discard " + std::to_string(holder ? *holder : -1));
    }
    void by_room(units::unit_t&, std::int32_t range, std::int32_t room) override
    {
        calls.push_back("room " + std::to_string(room) + " range " + std::to_string(range));
    }
    void by_range(units::unit_t&, std::int32_t range) override { calls.push_back("range " + std::to_string(range)); }
    void scope(units::unit_t&, std::int32_t range, const std::shared_ptr<std::int32_t>& holder, bool flag) override
    {
        calls.push_back("scope " + std::to_string(range) + (flag ? " flagged" : ""));
        held = holder;
    }
    void flush() override { calls.push_back("flush"); }
    std::vector<std::string> calls;
    std::weak_ptr<std::int32_t> held;
};

using calls_t = std::vector<std::string>;

} // namespace

TEST_F(MovementTest, ThePlayersViewFollowsRoomsAndCorridors)
{
    draw_two_rooms();
    const auto hero = player_at({2, 1});
    auto* pc = dynamic_cast<logic::pc_t*>(hero->logic());
    const auto step = [&](std::int32_t cell, halvex::battle::unit::sight_t sight, bool flag_a = false) {
        recorded_view_t view;
        logic::player_step_body(*hero, cell, sight, flag_a, false, view);
        return view;
    };

    EXPECT_EQ(step(at(3, 1), {3, false}).calls, calls_t{"flush"}) << "within a room nothing is looked at again";
    EXPECT_EQ(step(at(3, 1), {3, false}, true).calls, (calls_t{"room 0 range 3", "flush"}));

    auto into_corridor = step(at(4, 1), {3, false}, true);
    EXPECT_EQ(into_corridor.calls, (calls_t{"scope 3 flagged", "range 3", "flush"}));
    ASSERT_NE(pc->cockpit, nullptr);
    EXPECT_EQ(into_corridor.held.lock(), pc->cockpit);
    EXPECT_EQ(step(at(5, 1), {3, false}).calls, (calls_t{"range 3", "flush"})) << "the holder is kept";
    EXPECT_EQ(step(at(5, 2), {2, false}).calls, (calls_t{"discard 3", "scope 2", "range 2", "flush"}))
        << "a new range drops the old holder and makes a new one in the same step";

    EXPECT_EQ(step(at(6, 1), {2, false}).calls, (calls_t{"discard 2", "room 1 range 2", "flush"}));
    EXPECT_EQ(pc->cockpit, nullptr);
    EXPECT_EQ(step(at(7, 1), {2, true}).calls, (calls_t{"scope 2", "range 2", "flush"})) << "blind in a room";
}

TEST_F(MovementTest, TheScopeOrderIsUnboundUnlessFlagged)
{
    const auto hero = player_at({2, 1});
    const auto holder = std::make_shared<std::int32_t>(4);
    logic::emit_scope(orders, *hero, 4, holder, false);
    logic::emit_scope(orders, *hero, 4, holder, true);
    ASSERT_EQ(orders.size(), 2u);
    const auto& plain = dynamic_cast<const act::scope_t&>(*orders[0]);
    const auto& bound = dynamic_cast<const act::scope_t&>(*orders[1]);
    EXPECT_EQ((std::array{plain.unit, bound.unit}), (std::array{act::unit_id_t(0), act::unit_id_t(hero->id)}));
    EXPECT_EQ((std::array{plain.parallel, bound.parallel}), (std::array{true, false}));
    EXPECT_EQ((std::array{plain.flag, bound.flag}), (std::array{false, true}));
    EXPECT_FALSE(plain.chain || bound.chain);
    EXPECT_EQ(plain.value, 4);
    EXPECT_EQ(bound.source.lock(), holder);
}

namespace {
struct recorded_presenter_t final : logic::move_presenter_t {
    void player_move(units::unit_t& p, std::int32_t n, std::int32_t o) override
    {
        calls.push_back("player " + std::to_string(p.id) + " " + std::to_string(o) + ">" + std::to_string(n));
    }
    void npc_move(units::unit_t& u, std::int32_t n, std::int32_t o) override
    {
        calls.push_back("npc " + std::to_string(u.id) + " " + std::to_string(o) + ">" + std::to_string(n));
    }
    void player_step(units::unit_t& p, std::int32_t c) override
    {
        calls.push_back("step " + std::to_string(p.id) + " " + std::to_string(c));
    }
    calls_t calls;
};
} // namespace

TEST_F(MovementTest, PresentingMovesShowsTheOthersFirstThenThePlayer)
{
    const auto enemy = walker(enemy_kind, {3, 3});
    const auto hero = player_at({1, 1});
    const auto other = walker(enemy_kind, {6, 6});
    const auto moved = [&](std::vector<std::pair<std::shared_ptr<units::unit_t>, std::int32_t>> list) {
        logic::unit_moves_t m;
        for (auto& [u, c] : list)
            m.cells[u] = c;
        return m;
    };
    const auto e = std::to_string(enemy->id), o = std::to_string(other->id), h = std::to_string(hero->id);
    struct case_t {
        const char* name;
        logic::unit_moves_t moves;
        bool step;
        std::int32_t result;
        calls_t calls;
    } const cases[] = {
        {"nothing moved", {}, true, 0, {}},
        {"others only, no step",
         moved({{other, 5}, {enemy, 7}}),
         false,
         -1,
         {"npc " + e + " 7>63", "npc " + o + " 5>126"}},
        {"others only, with the step", moved({{enemy, 7}}), true, 0, {"npc " + e + " 7>63", "step " + h + " 21"}},
        {"the player too", moved({{hero, 0}, {enemy, 7}}), false, 1, {"npc " + e + " 7>63", "player " + h + " 0>21"}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        recorded_presenter_t presenter;
        EXPECT_EQ(logic::present_unit_moves(c.moves, presenter, c.step), c.result);
        EXPECT_EQ(presenter.calls, c.calls);
    }

    battle->units.erase(hero->id);
    battle->player_cache.reset();
    recorded_presenter_t presenter;
    EXPECT_EQ(logic::present_unit_moves(moved({{enemy, 7}}), presenter, true), 0) << "no player to look";
    EXPECT_EQ(presenter.calls, calls_t{"npc " + e + " 7>63"});
}

namespace {

template <class T> std::vector<const T*> orders_of(const act::order_list_t& list)
{
    std::vector<const T*> out;
    for (const auto& o : list)
        if (const auto* t = dynamic_cast<const T*>(o.get())) out.push_back(t);
    return out;
}

template <class T> std::size_t suborders_of(const act::action_t& action)
{
    return std::size_t(std::count_if(action.suborders.begin(), action.suborders.end(),
                                     [](const auto& s) { return dynamic_cast<const T*>(s.get()) != nullptr; }));
}

} // namespace

TEST_F(MovementTest, TheTurnFormShowsOneScopeInTheCorridorAndTheRoomAgainAfterIt)
{
    draw_two_rooms();
    const auto hero = player_at({3, 1});
    const auto enemy = walker(enemy_kind, {8, 2});
    auto* pc = dynamic_cast<logic::pc_t*>(hero->logic());
    const auto walk = [&](units::cell_t to) {
        act::order_list_t list;
        const std::int32_t from = logic::unit_cell_index(*hero);
        move_to(*hero, to);
        logic::present_player_move(list, *hero, logic::unit_cell_index(*hero), from, false, true);
        return list;
    };

    battle->bogey = std::make_shared<units::bogey_unit_t>(
        units::spawn_args_t(battle.get(), counter, kind(enemy_kind), {1, 2}, 2, 1, seed));
    battle->bogey->size = 2;

    const auto into_corridor = walk({4, 1});
    EXPECT_EQ(battle->bogey->area(), (units::rect_t{4, 1, 6, 3})) << "the bogey stands on the player";
    ASSERT_EQ(orders_of<act::hides_t>(into_corridor).size(), 1u) << "the enemy is out of the corridor's view";
    ASSERT_NE(enemy->sight_token, nullptr);
    const std::shared_ptr<int> hidden = enemy->sight_token;
    ASSERT_EQ(orders_of<act::scope_t>(into_corridor).size(), 1u);
    EXPECT_EQ(orders_of<act::scope_t>(into_corridor)[0]->source.lock(), pc->cockpit);
    EXPECT_EQ(pc->history, (std::deque<std::int32_t>{at(4, 1), at(3, 1)}));
    EXPECT_TRUE(orders_of<act::scope_t>(walk({5, 1})).empty()) << "one scope for the whole corridor";
    const std::weak_ptr<std::int32_t> holder = pc->cockpit;

    const auto into_room = walk({6, 1});
    EXPECT_EQ(pc->cockpit, nullptr);
    const auto discards = orders_of<act::discard_t>(into_room);
    ASSERT_EQ(discards.size(), 1u) << "the scope's holder goes with the view by range";
    EXPECT_EQ(discards[0]->objects, (std::vector<std::shared_ptr<void>>{holder.lock(), hidden}))
        << "and the room shows the enemy again";
    EXPECT_EQ(enemy->sight_token, nullptr);
    const auto markers = orders_of<act::marker_t>(into_room);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->ids, std::set<std::int32_t>{enemy->id}) << "the room shows its enemy";
    EXPECT_EQ(markers[0]->unit, act::unit_id_t(hero->id));
    EXPECT_EQ(orders_of<act::marker_t>(walk({7, 1})).size(), 1u) << "flag_b shows the same markers again";
}

// The view step after the turn's spawns: the units already announced count as seen by a view
// by room wherever they stand; the ids the controller keeps for its next view stay for it.
TEST_F(MovementTest, TheViewAfterTheSpawnsSeesTheAnnouncedUnits)
{
    draw_two_rooms();
    const auto hero = player_at({1, 1});
    const auto enemy = walker(enemy_kind, {8, 2}); // in the other room
    auto* pc = dynamic_cast<logic::pc_t*>(hero->logic());
    const auto shown = [](const act::order_list_t& list) {
        const auto markers = orders_of<act::marker_t>(list);
        return markers.empty() ? std::set<std::int32_t>{} : markers.back()->ids;
    };
    const std::int32_t cell = logic::unit_cell_index(*hero);

    act::order_list_t plain;
    logic::player_step(plain, *hero, cell, hero->sight(), false, true);
    EXPECT_FALSE(shown(plain).count(enemy->id)) << "the plain view does not see into the other room";

    pc->extra = std::make_unique<std::set<std::int32_t>>(std::set<std::int32_t>{12345});
    act::order_list_t after_spawns;
    logic::player_step_announced(after_spawns, *hero, cell, hero->sight(), false, true,
                                 std::make_unique<std::set<std::int32_t>>(std::set<std::int32_t>{enemy->id}));
    EXPECT_TRUE(shown(after_spawns).count(enemy->id)) << "the announced unit is seen";
    ASSERT_TRUE(pc->extra);
    EXPECT_EQ(*pc->extra, std::set<std::int32_t>{12345}) << "the controller's ids wait for its own view";
}

TEST_F(MovementTest, AnotherUnitEnteringThePlayersRoomIsShownOnce)
{
    draw_two_rooms();
    const auto hero = player_at({1, 1});
    const auto enemy = walker(enemy_kind, {4, 1}, 6);
    const auto step = [&](units::cell_t to) {
        act::order_list_t list;
        const std::int32_t from = logic::unit_cell_index(*enemy);
        move_to(*enemy, to);
        logic::present_npc_move(list, *enemy, from, true);
        std::vector<std::pair<std::set<std::int32_t>, act::unit_id_t>> shown;
        for (const act::marker_t* m : orders_of<act::marker_t>(list))
            shown.emplace_back(m->ids, m->unit);
        return shown;
    };
    const auto entered = step({3, 1});
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].first, std::set<std::int32_t>{enemy->id});
    EXPECT_EQ(entered[0].second, act::unit_id_t(enemy->id)) << "played in the mover's sequence";
    EXPECT_TRUE(step({3, 2}).empty()) << "a move inside the room changes nothing";
}

TEST_F(MovementTest, TheActionFormPresentsTrackedMovesAsSuborders)
{
    draw_two_rooms();
    const auto hero = player_at({3, 1});
    const auto enemy = walker(enemy_kind, {7, 1});
    auto* pc = dynamic_cast<logic::pc_t*>(hero->logic());
    const auto action =
        act::make_action(act::user_t(*hero, false, true), 0, false, {}, 1, *skill(move_strike), nullptr);

    auto tracker = logic::make_move_tracker(battle->units);
    move_to(*hero, {4, 1});
    EXPECT_EQ(logic::present_unit_moves_b(logic::collect_unit_moves(tracker), *action, false), 1);
    EXPECT_TRUE(logic::ai_of(*enemy)->alerted) << "the player's move alerts the enemies";
    EXPECT_EQ(suborders_of<act::scope_so>(*action), 1u);
    EXPECT_NE(pc->cockpit, nullptr);
    EXPECT_EQ(pc->move_value, at(4, 1));

    // Only the enemy moved: the step flag decides whether the player's view is looked at.
    action->suborders.clear();
    move_to(*enemy, {6, 1});
    EXPECT_EQ(logic::present_unit_moves_b(logic::collect_unit_moves(tracker), *action, true), 0);
    EXPECT_EQ(suborders_of<act::marker_so>(*action), 1u) << "the view by range now reaches the enemy";
    move_to(*enemy, {7, 1});
    act::order_list_t list;
    EXPECT_EQ(logic::present_unit_moves(logic::collect_unit_moves(tracker), list, false), -1);
    EXPECT_TRUE(orders_of<act::marker_t>(list).empty()) << "no view step without the step flag";
}

TEST_F(MovementTest, AnEncounterRunsThePlayersPassiveUsesAnnouncedWithTheirLine)
{
    draw_two_rooms();
    // The fixture's confusion condition carries both encounter passives here, sure to roll.
    write_table("btPassive", 48,
                {passive(disguise, 999), passive(confused, 152, 0, 1.0f).i32(8, move_strike),
                 passive(confused, 153, 0, 1.0f).i32(8, self_buff)});
    halvex::info::passive_table().unload();
    halvex::battle::bt_text_table_t texts;
    texts.set(2, logic::encounter_text, {"318 <unit> <skill>"});
    texts.set(1, move_strike, {"Strike"});
    texts.set(1, self_buff, {"Guard"});
    halvex::battle::set_bt_text_source(&texts);
    struct text_reset_t {
        ~text_reset_t() { halvex::battle::set_bt_text_source(nullptr); }
    } reset;

    const auto hero = player_at({4, 1}, 2);
    hero->add_condition(condition(confused), 5);
    walker(enemy_kind, {6, 1}, 6);
    ASSERT_TRUE(hero->has_passive(152) && hero->has_passive(153));
    move_to(*hero, {5, 1});
    act::order_list_t list;
    logic::present_player_move(list, *hero, at(5, 1), at(4, 1), false, true);

    std::vector<std::string> lines;
    for (const act::action_t* a : orders_of<act::action_t>(list))
        for (const auto& s : a->suborders)
            if (const auto* log = dynamic_cast<const act::show_log_t<0>*>(s.get()))
                if (log->text.str().starts_with("318")) lines.push_back(log->text.str());
    ASSERT_EQ(lines.size(), 2u) << "both passives: the enemy reaches the player and the player the enemy";
    EXPECT_NE(lines[0].find("Strike"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Guard"), std::string::npos) << lines[1];
}
