// The closing steps of a use and the target outcomes they build on: thrown objects that land,
// break or fall short, the traps a use touched, the consumed items, the defeater, the noted
// placements, a restored warp, a hurt player's zone callback and the knockback records.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/item.h"
#include "battle/data/item_selection.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/target_outcomes.h"
#include "battle/logic/executor/thrown_objects.h"
#include "battle/logic/executor/use_closing.h"
#include "battle/logic/judging/warpable.h"
#include "battle/logic/logic_battle_fixture.h"
#include "battle/logic/open_floor.h"
#include "battle/logic/targeting/valet_walks.h"
#include "battle/system/cell_search.h"
#include "battle/text/bt_text.h"
#include "battle/unit/npc.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

namespace {

using namespace units;
namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;
using halvex::info::skillinf_t;

constexpr std::int32_t thrown_stone = 0x21000030, pot = 0x21000031, closing_trap_kind = 931;
constexpr std::int32_t throw_skill = 0x2200006A, touch_skill = 0x2200006C, far_shot = 0x2200006D;
constexpr std::int32_t placing_skill = 0x2200006E;
constexpr std::uint32_t flag_touch = 1u << 20, flag_own = 1u << 5, flag2_noted = 1u << 11;

class use_closing_test : public logic_battle_fixture {
protected:
    void SetUp() override
    {
        logic_battle_fixture::SetUp();
        // A break chance of 1: a landed fragile object always breaks.
        write_config({{3, 3}, {4, 5}, {6, 100}, {8, 100}, {26, 0.2}, {220, 1.0}});
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(hider_kind, 1, 20),
                     kind_row(valet_kind, 0, 40), kind_row(closing_trap_kind, 3, 0),
                     kind_row(thrown_stone, 6, 0).i32(24, 9), kind_row(pot, 6, 0).i32(8, 0x21000061)});
        write_table("btPassive", 48, {passive(hider_kind, 91)});
        write_table("btSkill", 88,
                    {record_builder(88).i32(0, throw_skill).i32(28, 1).i32(32, 4).i32(36, 304).f32(52, 0.5f),
                     record_builder(88).i32(0, touch_skill).i32(28, 3).u32(84, flag_touch),
                     record_builder(88).i32(0, far_shot).i32(28, 2).i32(32, 1 << 22).u32(84, flag_touch),
                     record_builder(88).i32(0, placing_skill).i32(28, 3).u32(80, flag2_noted).u32(84, flag_own)});
        texts.set(2, 303, {"<item> broke"});
        texts.set(2, 304, {"<unit> threw <item>"});
        halvex::battle::set_bt_text_source(&texts);
        make_battle();
        ASSERT_TRUE(draw_open_floor(*battle));
        player = hero({5, 5});
    }
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        halvex::data::bag_items().items.clear();
        halvex::data::battle_state_record_replace(nullptr);
        logic_battle_fixture::TearDown();
    }
    static const skillinf_t& skill(std::int32_t id) { return *::find_skillinf_by_key(id); }
    std::shared_ptr<act::action_t> make_order(unit_t& user, const skillinf_t& s)
    {
        return act::make_action(act::user_t(user, false, false), 0, false, nullptr, 0, s, nullptr);
    }
    std::shared_ptr<litem_t> lay(std::int32_t kind_id, units::cell_t cell, std::int32_t count = 1)
    {
        halvex::data::item_t item;
        item.id = kind_id;
        item.info = kind(kind_id);
        item.count = count;
        return std::dynamic_pointer_cast<litem_t>(battle->add_floor_item(kind(kind_id), cell, 0, item, nullptr).object);
    }
    bool in_index(const litem_t& item, units::cell_t cell)
    {
        for (const auto& o : battle->lowers.objects_at(halvex::battle::lower_index_t::cell_number(cell.x, cell.z)))
            if (o.get() == &item) return true;
        return false;
    }
    template <class Sub> std::vector<const Sub*> subs(const act::action_t& order) const
    {
        std::vector<const Sub*> out;
        for (const auto& s : order.suborders)
            if (const auto* p = dynamic_cast<const Sub*>(s.get())) out.push_back(p);
        return out;
    }
    // Closes `use` for `user` with the order's subjects as they stand.
    std::int32_t close(unit_t& user, logic::use_t& use, const std::shared_ptr<act::action_t>& order,
                       act::order_list_t& list, bool took_cells = false, std::int32_t after_flag = 1)
    {
        logic::fighter_t user_record(user.self());
        const std::vector<std::unique_ptr<logic::action_t>> no_effects;
        logic::outcome_context_t c{*order,      user,       use,          *use.skill_in_effect(),
                                   user_record, no_effects, battle.get(), {}};
        const std::vector<logic::fighter_t*> no_targets;
        logic::closing_t closing{list, order, true, 0x01, nullptr, nullptr, nullptr, &no_targets, user.area()};
        closing.took_cells = took_cells;
        closing.after_flag = after_flag;
        return logic::close_use(c, closing, 1);
    }

    halvex::battle::bt_text_table_t texts;
    std::shared_ptr<unit_t> player;
};

TEST_F(use_closing_test, AThrownObjectLandsBreaksOrFallsShort)
{
    struct case_t {
        const char* name;
        std::int32_t item;
        bool reached, all_blocked;
        std::int32_t outcome;
        units::cell_t cell; // where the item is afterwards (unchanged when it did not move)
        bool kept;
    };
    for (const case_t& k : std::vector<case_t>{
             {"a stone lands where it was aimed", thrown_stone, true, false, act::flight_landed, {7, 5}, true},
             {"a fragile pot breaks", pot, true, false, act::flight_broke, {5, 5}, false},
             {"no cell to land on", thrown_stone, true, true, act::flight_no_cell, {5, 5}, true},
             {"nothing reached: it stays put", pot, false, false, act::flight_no_target, {5, 5}, true}}) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(draw_open_floor(*battle, {}, k.all_blocked));
        const auto item = lay(k.item, {5, 5});
        const auto order = make_order(*player, skill(throw_skill));
        order->use_area = {7, 5, 8, 6};
        logic::land_object(battle.get(), *order, *player, *item, skill(throw_skill), nullptr, k.reached);
        ASSERT_TRUE(order->flights);
        ASSERT_EQ(order->flights->size(), 1u);
        const act::flight_t& f = order->flights->front();
        EXPECT_EQ(f.outcome, k.outcome);
        EXPECT_EQ(f.end, (act::cell_point_t{7, 5})) << "the landing cell, or the aimed one";
        EXPECT_EQ(f.dir, 2) << "thrown east";
        EXPECT_EQ(f.object_id, act::unit_id_t(item->id)) << "the thrown item's actor flies";
        EXPECT_EQ(item->cell, k.cell);
        EXPECT_EQ(in_index(*item, item->cell), k.kept);
        EXPECT_EQ(f.text.empty(), k.outcome != act::flight_broke) << "only a break has its line";
        if (k.outcome == act::flight_landed) {
            EXPECT_DOUBLE_EQ(f.time_factor, 0.5) << "2 of 4 cells";
        }
        battle->lowers.remove(item->id);
    }
}

TEST_F(use_closing_test, ALandingNearTheAimTakesTheFirstFreeCell)
{
    ASSERT_TRUE(draw_open_floor(*battle, {{7, 5}}));
    const auto item = lay(thrown_stone, {5, 5});
    const auto order = make_order(*player, skill(throw_skill));
    order->use_area = {7, 5, 8, 6};
    logic::land_object(battle.get(), *order, *player, *item, skill(throw_skill), nullptr, true);
    const act::flight_t& f = order->flights->front();
    EXPECT_EQ(f.outcome, act::flight_landed);
    EXPECT_NE(f.end, (act::cell_point_t{7, 5}));
    EXPECT_LE(std::max(std::abs(f.end.x - 7), std::abs(f.end.y - 5)), 1) << "next to the aimed cell";
    EXPECT_TRUE(in_index(*item, {f.end.x, f.end.y}));
}

TEST_F(use_closing_test, TouchedCellsReachAlongAFarShot)
{
    using cells_t = std::vector<std::int32_t>;
    const auto at = [](int x, int z) { return halvex::stratum::cell_index({x, z}); };
    struct case_t {
        const char* name;
        std::int32_t skill_id;
        act::area_t use_area;
        cells_t expected;
    };
    for (const case_t& k : std::vector<case_t>{
             {"the order's cells only", touch_skill, {8, 5, 9, 6}, {at(8, 5)}},
             {"a far shot adds the cells on its way", far_shot, {8, 5, 9, 6}, {at(6, 5), at(7, 5), at(8, 5)}},
             {"a shot one cell away adds nothing", far_shot, {6, 6, 7, 7}, {at(6, 6)}}}) {
        SCOPED_TRACE(k.name);
        const auto order = make_order(*player, skill(k.skill_id));
        order->use_area = k.use_area;
        order->use_cells = {{k.use_area[0], k.use_area[1]}};
        cells_t expected = k.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(logic::touched_cells(*order, *player, skill(k.skill_id)), expected);
    }
}

TEST_F(use_closing_test, ThePlayersUseBringsHiddenTrapsToLight)
{
    const auto hidden = std::dynamic_pointer_cast<ltrap_t>(
        battle->add_floor_object(kind(closing_trap_kind), {6, 5}, 0, 0, nullptr, false).object);
    const auto shown = std::dynamic_pointer_cast<ltrap_t>(
        battle->add_floor_object(kind(closing_trap_kind), {6, 6}, 0, 0, nullptr, false).object);
    ASSERT_TRUE(hidden && shown);
    hidden->ext = true;
    shown->ext = false;
    for (const bool took_cells : {false, true}) {
        SCOPED_TRACE(took_cells ? "took a group's cells" : "took no cells");
        logic::use_t use(&skill(touch_skill));
        const auto order = make_order(*player, skill(touch_skill));
        order->use_cells = {{6, 5}, {6, 6}};
        act::order_list_t list;
        close(*player, use, order, list, took_cells);
        const auto ignites = subs<act::ignite_actor_t>(*order);
        const auto touches = subs<act::touch_ladar_so>(*order);
        if (!took_cells) {
            EXPECT_TRUE(hidden->ext);
            EXPECT_TRUE(ignites.empty());
            EXPECT_TRUE(touches.empty());
            continue;
        }
        EXPECT_FALSE(hidden->ext);
        ASSERT_EQ(ignites.size(), 1u) << "the trap already shown is left alone";
        EXPECT_EQ(ignites[0]->unit_id, act::unit_id_t(hidden->id));
        ASSERT_EQ(touches.size(), 1u);
        EXPECT_EQ(touches[0]->cells.size(), 2u);
    }
}

TEST_F(use_closing_test, AnObjectUsesDeferredLineAndLandingComeWithTheClosing)
{
    const auto item = lay(thrown_stone, {5, 5}, 3);
    logic::use_t use(item, &skill(throw_skill), nullptr, std::make_shared<int>(1));
    const auto order = make_order(*player, skill(throw_skill));
    order->use_area = {7, 5, 8, 6};
    order->subjects.emplace_back(*foe(enemy_kind, {7, 5}));
    act::order_list_t list;
    close(*player, use, order, list);
    EXPECT_EQ(item->cell, (units::cell_t{7, 5}));
    ASSERT_TRUE(order->flights);
    EXPECT_TRUE(order->flights->front().taken) << "the landing gets the use's taken reference";
    EXPECT_EQ(item->item.count, 3) << "a thrown object is not consumed";
    const auto lines = subs<act::show_log_t<0>>(*order);
    ASSERT_EQ(lines.size(), 1u) << "the deferred line";
    const std::string line(lines[0]->text.str());
    EXPECT_NE(line.find(" threw "), std::string::npos) << line;
    EXPECT_NE(line.find(" x3"), std::string::npos) << "with the stack count: " << line;
}

TEST_F(use_closing_test, ConsumedItemsAreRecordedOnTheOrder)
{
    halvex::data::item_t carried;
    carried.id = thrown_stone;
    carried.info = kind(thrown_stone);
    carried.count = 1;
    halvex::data::bag_items().items.push_back(carried);
    logic::use_t bag_use(0, &skill(touch_skill), 0);
    bag_use.item_id = thrown_stone;
    const auto from_bag = make_order(*player, skill(touch_skill));
    act::order_list_t list;
    close(*player, bag_use, from_bag, list);
    ASSERT_TRUE(from_bag->carried);
    EXPECT_EQ(*from_bag->carried, std::vector<std::int32_t>{thrown_stone});
    EXPECT_TRUE(halvex::data::bag_items().items.empty());

    const auto lying = lay(pot, {5, 5}, 2);
    logic::use_t floor_use(lying, &skill(touch_skill), 0);
    floor_use.item_id = pot;
    const auto from_floor = make_order(*player, skill(touch_skill));
    close(*player, floor_use, from_floor, list);
    ASSERT_TRUE(from_floor->carried);
    EXPECT_EQ(*from_floor->carried, std::vector<std::int32_t>{pot});
    EXPECT_EQ(lying->item.count, 1);

    logic::use_t missing(0, &skill(touch_skill), 0);
    missing.item_id = thrown_stone;
    const auto none = make_order(*player, skill(touch_skill));
    close(*player, missing, none, list);
    ASSERT_TRUE(none->carried) << "made for any use of an item";
    EXPECT_TRUE(none->carried->empty()) << "an entry that cannot be found consumes nothing";
}

TEST_F(use_closing_test, TheUserFallsToAUnitItHitThatBecomesItsDefeater)
{
    const auto e = foe(enemy_kind, {6, 5});
    logic::use_t use(&skill(touch_skill));
    const auto order = make_order(*e, skill(touch_skill));
    order->user.defeat_mark = 1;
    order->subjects.emplace_back(*player);
    logic::fighter_t user_record(e);
    user_record.killer_ref = player;
    const std::vector<std::unique_ptr<logic::action_t>> no_effects;
    logic::outcome_context_t c{*order, *e, use, skill(touch_skill), user_record, no_effects, battle.get(), {}};
    const std::vector<logic::fighter_t*> no_targets;
    act::order_list_t list;
    logic::closing_t closing{list, order, true, 0x01, nullptr, nullptr, nullptr, &no_targets, e->area()};
    logic::close_use(c, closing, 1);
    EXPECT_EQ(order->user.defeat_kind, 2);
    ASSERT_TRUE(order->defeater);
    EXPECT_EQ(order->defeater->unit_id, act::unit_id_t(player->id));
}

TEST_F(use_closing_test, PlacementsAreNotedByWhoUsedTheSkill)
{
    auto& record = *halvex::data::battle_state_record();
    const std::int32_t serial = record.player_serial;
    logic::use_t use(&skill(placing_skill));
    act::order_list_t list;
    close(*player, use, make_order(*player, skill(placing_skill)), list);
    EXPECT_TRUE(record.player_set);
    EXPECT_EQ(record.player_cell, std::uint32_t(halvex::stratum::cell_index({5, 5})));
    EXPECT_EQ(record.player_dir, player->dir);
    EXPECT_EQ(record.player_serial, serial + 1);

    const auto v = place(valet(battle.get(), {6, 5}), {6, 5});
    logic::use_t valet_use(&skill(placing_skill));
    close(*v, valet_use, make_order(*v, skill(placing_skill)), list);
    EXPECT_EQ(record.player_serial, serial + 1) << "a valet keeps the player's placement";
    ASSERT_TRUE(record.kind_placements.count(valet_kind));
    EXPECT_EQ(record.kind_placements[valet_kind].first, std::uint32_t(halvex::stratum::cell_index({6, 5})));
}

TEST_F(use_closing_test, AWarpedUserGoesBackAndRemembersWhomItFollowed)
{
    const auto e = foe(enemy_kind, {8, 8});
    auto& record = *halvex::data::battle_state_record();
    record.player_serial = 41;
    record.kind_serial = 17;
    std::vector<std::shared_ptr<unit_t>> followed = {player, place(valet(battle.get(), {6, 5}), {6, 5})};
    for (std::size_t i = 0; i < followed.size(); ++i) {
        logic::use_t use(&skill(touch_skill));
        const auto order = make_order(*e, skill(touch_skill));
        order->subjects.emplace_back(*player);
        logic::fighter_t user_record(e);
        const std::vector<std::unique_ptr<logic::action_t>> no_effects;
        logic::outcome_context_t c{*order, *e, use, skill(touch_skill), user_record, no_effects, battle.get(), {}};
        const std::vector<logic::fighter_t*> no_targets;
        act::order_list_t list;
        logic::closing_t closing{list, order, true, 0x01, nullptr, nullptr, nullptr, &no_targets, e->area()};
        // The trial warp moved the user from (8, 8) to (2, 2).
        closing.warp = std::make_shared<logic::warping_t>(logic::warp_locate_t({8, 8, 6}, {2, 2, 6}), followed[i], e);
        place(e, {2, 2});
        logic::close_use(c, closing, 1);
        EXPECT_EQ(e->area()[0], 8) << "the warped user stands where it stood again";
        EXPECT_EQ(e->area()[1], 8);
        EXPECT_EQ(e->dir, 6);
    }
    EXPECT_EQ(logic::ai_of(*e)->party_mark_a, 41);
    EXPECT_EQ(logic::ai_of(*e)->party_mark_b, 17);
}

TEST_F(use_closing_test, ANonPlayerUserHasItsVisibilityUpdated)
{
    const auto hider = std::dynamic_pointer_cast<npc_unit_t>(foe(hider_kind, {9, 9}));
    ASSERT_TRUE(hider && hider->can_hide);
    std::erase_if(hider_list(), [&](const auto& w) { return w.lock() == hider; });
    logic::use_t use(&skill(touch_skill));
    act::order_list_t list;
    close(*hider, use, make_order(*hider, skill(touch_skill)), list);
    EXPECT_TRUE(std::any_of(hider_list().begin(), hider_list().end(), [&](const auto& w) { return w.lock() == hider; }))
        << "the hiding unit was asked whether it is seen";
}

TEST_F(use_closing_test, AHurtPlayersZoneCallbackQueuesItsEntryFirst)
{
    const auto e = foe(enemy_kind, {6, 5});
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started ? "started use" : "planned use");
        logic::logic_state(*battle).reaction_queue.clear();
        logic::use_t use(&skill(touch_skill));
        use.started = started;
        const auto order = make_order(*e, skill(touch_skill));
        logic::fighter_t user_record(e), target(player);
        target.dealt = 3.0;
        target.zone_callback = logic::fighter_t::zone_callback_t{e, 7};
        const std::vector<std::unique_ptr<logic::action_t>> no_effects;
        logic::outcome_context_t c{*order, *e, use, skill(touch_skill), user_record, no_effects, battle.get(), {}};
        act::subject_t& r = order->subjects.emplace_back(*player);
        logic::settle_target(c, target, r);
        auto& queue = logic::logic_state(*battle).reaction_queue;
        if (started) {
            EXPECT_TRUE(queue.empty()) << "a started use's reaction is not kept";
            continue;
        }
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue[0]->actor.lock(), e);
        EXPECT_EQ(queue[0]->target.lock(), e);
        EXPECT_EQ(queue[0]->forced, 7);
        EXPECT_EQ(queue[0]->extra, 318);
    }
}

TEST_F(use_closing_test, KnockedUnitsThatFellAreSettledAfterTheAfterComputePhase)
{
    const auto first = foe(enemy_kind, {6, 5}), second = foe(enemy_kind, {7, 5});
    logic::use_t use(&skill(touch_skill));
    const auto order = make_order(*player, skill(touch_skill));
    logic::fighter_t user_record(player), target(first);
    const std::vector<std::unique_ptr<logic::action_t>> no_effects;
    logic::outcome_context_t c{*order, *player, use, skill(touch_skill), user_record, no_effects, battle.get(), {}};
    act::subject_t& r = order->subjects.emplace_back(*first);
    const auto fell = [](const unit_t& u) {
        logic::collision_values_t v;
        v.dead = true;
        return logic::make_move_record(u, std::move(v));
    };
    r.detail = fell(*first);
    r.next = std::make_shared<act::pileup_t>(*second, 2, second->area(), second->area(), 0);
    r.next->own = fell(*second);
    logic::settle_defeats_after(c, {&target});
    EXPECT_EQ(c.outcomes.settled_ids, (std::set<std::int32_t>{first->id, second->id}));
    EXPECT_FALSE(battle->units.count(second->id));
    EXPECT_EQ(dynamic_cast<logic::collision_record_t&>(*r.next->own).defeat_kind, 0);
}

} // namespace
