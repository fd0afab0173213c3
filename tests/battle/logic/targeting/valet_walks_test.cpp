#include "battle/act/action.h"
#include "battle/info/records.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/targeting/valet_walks.h"
#include "battle/logic/walk_fixture.h"
#include "battle/unit/valet.h"

#include <algorithm>

using namespace halvex::battle;
using namespace walks;

class ValetWalksTest : public walk_fixture {
protected:
    std::shared_ptr<units::unit_t> member(units::cell_t cell, int dir = 2)
    {
        auto v = valet_at(cell, dir);
        battle->party().add_to_chain(v);
        return v;
    }
};

TEST_F(ValetWalksTest, TheWalksFindTheValetsTheirCallersAskFor)
{
    EXPECT_FALSE(logic::any_dp_valet(*battle)) << "no valets";
    const auto hero = player_at({5, 5});
    const auto a = member({6, 5}, 6);
    const auto b = member({2, 2});
    const auto foe_unit = walker(enemy_kind, {7, 5}, 6);

    EXPECT_FALSE(logic::any_dp_valet(*battle));
    dynamic_cast<units::valet_unit_t&>(*b).kind_flag = 1;
    dynamic_cast<units::valet_unit_t&>(*b).member_value = 7;
    EXPECT_TRUE(logic::any_dp_valet(*battle));
    std::vector<logic::unit_ref_t> dp;
    logic::collect_dp_valets(*battle, dp);
    EXPECT_EQ(dp, std::vector<logic::unit_ref_t>{b});

    bool found = false, matched = false;
    EXPECT_FALSE(logic::find_dp_partner(*battle, 3, found, matched));
    EXPECT_TRUE(found);
    EXPECT_FALSE(matched);
    EXPECT_TRUE(logic::find_dp_partner(*battle, 7, found, matched));
    EXPECT_TRUE(matched);

    b->set_hp(0.0, false, 1000.0);
    EXPECT_FALSE(logic::any_dp_valet(*battle)) << "only living valets count";

    EXPECT_TRUE(logic::unit_reaches_a_valet(*battle, *foe_unit)) << "the valet stands in the cell it faces";
    foe_unit->dir = 2;
    EXPECT_FALSE(logic::unit_reaches_a_valet(*battle, *foe_unit));
    EXPECT_FALSE(logic::unit_reaches_a_valet(*battle, *a)) << "itself does not count";

    EXPECT_FALSE(logic::any_valet_on_cell(*battle, *a));
    const auto twin = walker(enemy_kind, {2, 2});
    EXPECT_TRUE(logic::any_valet_on_cell(*battle, *twin));

    std::int32_t to_hero = 1000, to_a = 1000;
    logic::nearest_valet_distances(*battle, *hero, *a, to_hero, to_a);
    EXPECT_EQ(to_hero, 1) << "a, one cell east";
    EXPECT_EQ(to_a, 16 + 9) << "b, the only valet other than a";

    std::vector<logic::unit_ref_t> all;
    logic::collect_valets(*battle, all);
    EXPECT_EQ(all.size(), 2u);
}

TEST_F(ValetWalksTest, KeepingDpValetsKeepsTheirOrder)
{
    player_at({5, 5});
    std::vector<logic::unit_ref_t> list;
    for (int i = 0; i < 4; ++i)
        list.push_back(member({i, 1}));
    dynamic_cast<units::valet_unit_t&>(*list[1]).kind_flag = 1;
    dynamic_cast<units::valet_unit_t&>(*list[3]).kind_flag = 1;
    const auto a = list[1], b = list[3];
    list.erase(logic::keep_dp_valets(list), list.end());
    EXPECT_EQ(list, (std::vector<logic::unit_ref_t>{a, b}));
}

TEST_F(ValetWalksTest, OnlyTheOutermostWalkDropsAValetThatLeft)
{
    player_at({5, 5});
    const auto first = member({1, 1});
    // Held by the registry alone, so that it is gone once the test lets go of it.
    auto leaving =
        units::make_valet(units::valet_spawn_args_t(battle.get(), counter, kind(valet_kind), {2, 2}, 2, 0x0002, seed));
    battle->party().add_to_chain(leaving);
    const auto last = member({3, 3});
    leaving.reset();
    ASSERT_EQ(battle->party().entries().size(), 3u);

    std::vector<logic::unit_ref_t> nested;
    battle->party().walk_valets([&](const logic::unit_ref_t&) {
        if (nested.empty()) {
            logic::collect_valets(*battle, nested);
            EXPECT_EQ(battle->party().entries().size(), 3u) << "a nested walk passes over the entry";
        }
        return false;
    });
    EXPECT_EQ(nested, (std::vector<logic::unit_ref_t>{first, last}));
    EXPECT_EQ(battle->party().entries().size(), 2u) << "the outer walk dropped it";

    // A walk of its own is the outermost one.
    auto again =
        units::make_valet(units::valet_spawn_args_t(battle.get(), counter, kind(valet_kind), {4, 4}, 2, 0x0002, seed));
    battle->party().add_to_chain(again);
    again.reset();
    EXPECT_FALSE(logic::any_dp_valet(*battle));
    EXPECT_EQ(battle->party().entries().size(), 2u);
}

TEST_F(ValetWalksTest, TheVisibilityRefreshDecidesForEveryHiderAndDropsTheGone)
{
    const auto hero = player_at({5, 5});
    battle->turns.en = 2;
    const auto hider = [&](units::cell_t at) {
        auto u = std::dynamic_pointer_cast<units::npc_unit_t>(walker(enemy_kind, at));
        u->can_hide = 1;
        u->hider_state = -1;
        u->register_hider();
        return u;
    };
    const auto near = hider({6, 5}), far = hider({15, 5});
    auto gone = hider({7, 7});
    battle->units.erase(gone->id);
    gone.reset();
    const auto plain = walker(enemy_kind, {5, 6});

    logic::refresh_all_visibility(*battle, orders, hero.get());
    ASSERT_EQ(orders.size(), 1u) << "the near hider hides; the far one, never hidden, has nothing to show";
    const auto* hide = dynamic_cast<const halvex::battle::act::hide_t*>(orders[0].get());
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(hide->unit_id, halvex::battle::act::unit_id_t(near->id));
    EXPECT_EQ(hide->unit, halvex::battle::act::unit_id_t(hero->id)) << "in the other unit's sequence";
    EXPECT_TRUE(near->logic_ai().hidden);
    EXPECT_FALSE(far->logic_ai().hidden);
    const auto& hiders = units::hider_list();
    EXPECT_TRUE(std::none_of(hiders.begin(), hiders.end(), [](const auto& h) { return h.expired(); }));
    EXPECT_EQ(std::count_if(hiders.begin(), hiders.end(), [&](const auto& h) { return h.lock() == plain; }), 0);

    // Forced, a hidden unit the player left shows again.
    battle->turns.en = 3;
    near->set_area({15, 7, 16, 8});
    orders.clear();
    logic::refresh_all_visibility(*battle, orders, nullptr);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_NE(dynamic_cast<const halvex::battle::act::discard_t*>(orders[0].get()), nullptr);
    EXPECT_FALSE(near->logic_ai().hidden);
}

TEST_F(ValetWalksTest, ATrapPlacedWithATokenShowsWhenTheActionReleasesIt)
{
    const auto hero = player_at({5, 5});
    const halvex::info::skillinf_t row{};
    for (const std::int32_t text_id : {0, 15}) {
        SCOPED_TRACE(text_id);
        const auto action = halvex::battle::act::make_action(halvex::battle::act::user_t(*hero, false, false), 0, false,
                                                             nullptr, 0, row, nullptr);
        std::weak_ptr<std::int32_t> held;
        logic::place_trap_with_token(*action, *hero, text_id, [&](const logic::token_t& token) { held = token; });
        ASSERT_EQ(action->suborders.size(), text_id ? 2u : 1u);
        const auto* discard = dynamic_cast<const halvex::battle::act::discard_object_t<4>*>(action->suborders[0].get());
        ASSERT_NE(discard, nullptr);
        EXPECT_EQ(discard->object, held.lock()) << "the action holds the token the trap was placed with";
        if (text_id) {
            EXPECT_NE(dynamic_cast<const halvex::battle::act::show_log_t<5>*>(action->suborders[1].get()), nullptr)
                << "the line plays at timing 5";
        }
        action->suborders.clear();
        EXPECT_TRUE(held.expired());
    }
}

TEST_F(ValetWalksTest, ACollisionRecordTakesTheUnitsOwnFieldsAndTheSwitchNegated)
{
    const auto knocked = walker(enemy_kind, {4, 4});
    knocked->set_area({6, 4, 7, 5});
    const auto link = std::make_shared<halvex::battle::act::pileup_t>(*knocked, 6, knocked->area(), knocked->area(), 0);
    for (const bool first : {false, true}) {
        SCOPED_TRACE(first);
        const auto r = logic::make_move_record(
            *knocked, {50.0, 40.0, 100.0, -10.0, true, link, {4, 4, 5, 5}, 6, true, 5, first, true});
        EXPECT_EQ(r->hp_before, 50.0);
        EXPECT_EQ(r->hp_after, 40.0);
        EXPECT_EQ(r->max_hp, 100.0);
        EXPECT_EQ(r->change, -10.0);
        EXPECT_EQ(r->pinch, 1);
        EXPECT_EQ(r->holder.lock(), link);
        EXPECT_EQ(r->unit_id, std::uint32_t(knocked->id));
        EXPECT_EQ(r->kind_id, enemy_kind);
        EXPECT_EQ(r->info, knocked->race);
        EXPECT_EQ(r->party_flags, std::uint32_t(knocked->flags));
        EXPECT_EQ(r->area, (halvex::battle::act::area_t{4, 4, 5, 5})) << "the reference area handed in";
        EXPECT_EQ(r->area_now, (halvex::battle::act::area_t{6, 4, 7, 5})) << "where the push left it";
        EXPECT_EQ(r->dir, 6);
        EXPECT_EQ(r->dead, 1);
        EXPECT_EQ(r->defeat_kind, 5);
        EXPECT_EQ(r->first_switch, first);
        EXPECT_EQ(r->not_first_switch, !first);
        EXPECT_TRUE(r->second_switch);
    }
}

TEST_F(ValetWalksTest, AnAiRecordKnowsAnIdBySign)
{
    const auto u = walker(enemy_kind, {3, 3});
    auto* ai = logic::ai_of(*u);
    ai->mark_ids = {42};
    struct case_t {
        std::int32_t id, n;
        bool known;
    } const cases[] = {{42, 1, true}, {42, -1, false}, {7, 1, false}, {7, -2, true}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " n " << c.n);
        EXPECT_EQ(logic::ai_knows_id(*u, c.id, c.n), c.known);
    }
    EXPECT_TRUE(ai->mark_flag);

    ai->mark_flag = false;
    EXPECT_TRUE(logic::ai_knows_id(*u, 7, 0));
    EXPECT_FALSE(ai->mark_flag) << "n = 0 leaves the record alone";
    const auto hero = player_at({1, 1});
    EXPECT_TRUE(logic::ai_knows_id(*hero, 7, 1));
}

namespace {
constexpr std::int32_t guarded_kind = 520, boss_kind = 521, cond_a = 0x24000060;
}

class PassiveSuppressionTest : public walk_fixture {
protected:
    void SetUp() override
    {
        walk_fixture::SetUp();
        // 117 suppresses id 5 outside an HP share of (0.5, 1]; while cond_a is held 87 drops 8
        // for good and 9 where the AI knows it, and the 87 that asks cond_a to be absent (10)
        // does nothing. The 140s are the list filtered (ids 5, 8, 9, 10 and 77).
        std::vector<record_builder> rows = {
            passive(guarded_kind, 117, 5, 0.5f, 1.0f),
            passive(guarded_kind, 87, cond_a).i32(20, 8).i32(24, 1).i32(28, 1),
            passive(guarded_kind, 87, cond_a).i32(20, 9).i32(24, 1),
            passive(guarded_kind, 87, cond_a).i32(20, 10),
        };
        for (std::int32_t id : {5, 8, 9, 10, 77})
            rows.push_back(passive(guarded_kind, 140, id));
        rows.push_back(passive(boss_kind, 122, 11, 0.0f).i32(20, 1));
        rows.push_back(passive(boss_kind, 122, 12, 1.0f));
        rows.push_back(passive(boss_kind, 122, 13, 0.5f));
        for (std::int32_t id : {11, 12, 13, 77})
            rows.push_back(passive(boss_kind, 140, id));
        rows.push_back(passive(cond_a, 999));
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(guarded_kind, 1, 100), kind_row(boss_kind, 1, 100)});
        write_table("btPassive", 48, rows);
        write_table("btCondition", 54, {record_builder(54).i32(0, cond_a)});
    }
    static logic::passive_list_t list_140(const units::unit_t& u)
    {
        logic::passive_list_t out;
        for (const auto& [p, count] : u.collect_passives(140))
            out.push_back(p);
        return out;
    }
    static std::vector<std::int32_t> ids(const logic::passive_list_t& list)
    {
        std::vector<std::int32_t> out;
        for (const auto* p : list)
            out.push_back(p->arg(0));
        return out;
    }
};

TEST_F(PassiveSuppressionTest, HpBandsAndHeldConditionsSuppressPassives)
{
    struct case_t {
        const char* name;
        double hp;
        bool held;
        bool knows_9;
        std::vector<std::int32_t> kept;
    } const cases[] = {
        {"full HP, nothing held", 100.0, false, false, {5, 8, 9, 10, 77}},
        {"at half HP", 50.0, false, false, {8, 9, 10, 77}},
        {"holding the condition", 100.0, true, false, {5, 9, 10, 77}},
        {"holding it, 9 known", 100.0, true, true, {5, 10, 77}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const auto u = walker(guarded_kind, {3, 3});
        u->set_hp(c.hp, false, 1000.0);
        if (c.held) u->add_condition(condition(cond_a), 5);
        auto* ai = logic::ai_of(*u);
        if (c.knows_9) ai->mark_ids = {9};
        auto list = list_140(*u);
        logic::apply_passive_suppression(*u, list);
        EXPECT_EQ(ids(list), c.kept);
        EXPECT_TRUE(ai->mark_flag) << "the AI record is marked asked";
        battle->units.erase(u->id);
    }
}

TEST_F(PassiveSuppressionTest, ABossDecidesEachChanceOnceAndKeepsIt)
{
    const auto boss = place(enemy(boss_kind, 1, 0x0300, battle.get()), {3, 3});
    auto* ai = logic::ai_of(*boss);
    ai->attack_bits = 0xFF; // no record applies by its attack state
    auto list = list_140(*boss);
    logic::apply_passive_suppression(*boss, list);
    ASSERT_EQ(ai->chance_decisions.count(11), 0u) << "a chance of 0 is never decided";
    EXPECT_TRUE(ai->chance_decisions.at(12)) << "a chance of 1 always applies";
    ASSERT_EQ(ai->chance_decisions.count(13), 1u);
    const bool decided = ai->chance_decisions.at(13);
    std::vector<std::int32_t> expected{11};
    if (!decided) expected.push_back(13);
    expected.push_back(77);
    ai->mark_ids = {12, 13};
    list = list_140(*boss);
    logic::apply_passive_suppression(*boss, list);
    EXPECT_EQ(ids(list), expected) << "12 and a taken 13 go where the AI knows them";
    EXPECT_EQ(ai->chance_decisions.at(13), decided);

    // With no attack yet every record applies at once, the chance unasked.
    ai->attack_bits = 0;
    ai->chance_decisions.clear();
    list = list_140(*boss);
    logic::apply_passive_suppression(*boss, list);
    EXPECT_TRUE(ai->chance_decisions.empty());
    EXPECT_EQ(ids(list), (std::vector<std::int32_t>{77})) << "11 for good, 12 and 13 known";
}

namespace {
constexpr std::int32_t sword = 0x21000101, spear = 0x21000102, off_type_herb = 0x21000103, shield = 0x21000104;
// Weighing `weight` on floors 1 to 9.
record_builder dropped_row(std::uint32_t id, std::uint8_t mode_flags, std::int16_t weight)
{
    record_builder r(36);
    r.u32(0, std::uint32_t(id)).u8(32, mode_flags).i16(16, 1).i16(18, 9).i16(20, weight).i16(22, weight);
    return r;
}
} // namespace

TEST_F(ValetWalksTest, ItemCandidatesOfASubTypeComeFromBothDroppedTables)
{
    // Sub-type 3: the sword and the spear; the herb is of another sub-type, the shield's type
    // is not an item's.
    write_table("btUnit", 76,
                {kind_row(player_kind, 0, 30, 1), kind_row(sword, 7, 0).i32(8, 3), kind_row(spear, 7, 0).i32(8, 3),
                 kind_row(off_type_herb, 6, 0).i32(8, 4), kind_row(shield, 12, 0).i32(8, 3)});
    // The spear weighs nothing here in the difficulty table and still hides the mode table's.
    write_table("btDroppednormal", 36, {dropped_row(spear, 0x01, 0), dropped_row(off_type_herb, 0x01, 5)});
    write_table(
        "btDropped", 36,
        {dropped_row(sword, 0, 10), dropped_row(spear, 0, 20), dropped_row(shield, 0, 30), dropped_row(sword, 0, 40)});
    logic::item_candidates_t list;
    double total = 1.0;
    logic::collect_item_candidates(0, 5, 3, list, total);
    ASSERT_EQ(list.size(), 2u) << "the sword twice, as the mode table lists it";
    EXPECT_EQ(list[0].value, kind(sword));
    EXPECT_DOUBLE_EQ(list[0].weight + list[1].weight, total - 1.0);
    EXPECT_EQ(list[1].value, kind(sword));
}
