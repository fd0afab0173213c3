// The action base: serials, the run order of a use's rows, the repel test and its cache, the
// kind-5 trap test and the units in the use area, the subject lookup and the hug partner's seating.
#include "battle/act/action.h"
#include "battle/data/dungeon_run.h"
#include "battle/floor/floor.h"
#include "battle/info/records.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/use.h"
#include "battle/logic/targeting/valet_walks.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit_fixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using namespace units;
namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;
namespace info = halvex::info;

constexpr std::int32_t nullifier_kind = 600, repeller_kind = 601, half_repeller_kind = 602;
constexpr std::int32_t head_id = 0x22000050, plain_head_id = 0x22000051, repellable_id = 0x22000052;
constexpr std::int32_t all_first_id = 0x22000053, sole_head_id = 0x22000054;
constexpr std::int32_t group(std::int32_t id)
{
    return id | 0x800000;
}

record_builder skill(std::int32_t id, std::int32_t kind = 0)
{
    return record_builder(88).i32(0, id).i32(28, kind);
}

class action_base_test : public unit_fixture {
protected:
    void SetUp() override
    {
        unit_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100, 2), kind_row(nullifier_kind, 1, 10),
                     kind_row(repeller_kind, 1, 10), kind_row(half_repeller_kind, 1, 10), kind_row(valet_kind, 0, 40),
                     kind_row(0x01000005, 5, 0), kind_row(0x01000006, 6, 0)});
        write_table("btPassive", 48,
                    {passive(nullifier_kind, 101), passive(repeller_kind, 137, 0, 0.75f),
                     passive(repeller_kind, 137, 0, 0.25f), passive(half_repeller_kind, 137, 0, 0.5f)});
        // Group rows in file order: positions are written by the table's load.
        write_table("btSkill", 88,
                    {skill(head_id), skill(group(head_id)).i32(4, 1), skill(group(head_id)).i32(4, 2).u8(85, 0x20),
                     skill(group(head_id)).i32(4, 3), skill(group(head_id)).i32(4, 4).u8(85, 0x20),
                     skill(plain_head_id), skill(repellable_id), skill(group(repellable_id), 2).u8(84, 0x20).u8(32, 1),
                     skill(all_first_id), skill(group(all_first_id)).i32(4, 1).u8(85, 0x20),
                     skill(group(all_first_id)).i32(4, 2).u8(85, 0x20), skill(sole_head_id)});
        battle = halvex::battle::make_battle_system(true, false);
        halvex::stratum::dimensions.width = 20;
        halvex::stratum::dimensions.height = 20;
        logic::changed_units.clear();
    }
    void TearDown() override
    {
        halvex::stratum::dimensions.width = halvex::stratum::dimensions.height = 0;
        logic::changed_units.clear();
        battle.reset();
        unit_fixture::TearDown();
    }
    std::shared_ptr<unit_t> foe(std::int32_t kind_id, cell_t cell = {3, 3})
    {
        auto u = enemy(kind_id, 1, 0x0100, battle.get());
        u->set_area({cell.x, cell.z, cell.x + u->size, cell.z + u->size});
        return u;
    }
    std::shared_ptr<act::action_t> act_of(const unit_t& user, const info::skillinf_t& row)
    {
        return act::make_action(act::user_t(user, false, false), 0, false, nullptr, 0, row, nullptr);
    }
    static const info::skillinf_t& row(std::int32_t id, std::int32_t n = 0)
    {
        const auto [first, last] = info::skill_table().equal_range(id);
        EXPECT_LT(n, last - first);
        return first[n];
    }

    std::shared_ptr<halvex::battle::system_t> battle;
};

TEST_F(action_base_test, SerialsSkipZeroAndStampEachAction)
{
    const auto p = player();
    logic::fighter_t user(p);
    const auto a = act_of(*p, row(plain_head_id));
    logic::serial_counter = -2;
    const logic::action_t first(a.get(), &user, nullptr, nullptr, &row(plain_head_id), nullptr);
    const logic::action_t second(a.get(), &user, nullptr, nullptr, &row(plain_head_id), nullptr);
    EXPECT_EQ(first.serial, -1);
    EXPECT_EQ(second.serial, 1) << "0 never recurs once the counter moved";
    logic::serial_counter = INT32_MAX;
    EXPECT_EQ(logic::begin_use_serial(), INT32_MIN);
    EXPECT_EQ(logic::use_serial, INT32_MIN);
    EXPECT_EQ(logic::serial_counter, INT32_MIN);
}

TEST_F(action_base_test, EffectListPutsFlaggedRowsBeforeTheHeadInFileOrder)
{
    const auto ids = [](const std::vector<const info::skillinf_t*>& rows) {
        std::vector<std::int32_t> out;
        for (const info::skillinf_t* r : rows)
            out.push_back(r->key() == head_id || r->key() == all_first_id || r->key() == sole_head_id ? 0 : r->i32(4));
        return out;
    };
    EXPECT_EQ(ids(logic::effect_list(row(head_id))), (std::vector<std::int32_t>{2, 4, 0, 1, 3}));
    EXPECT_EQ(ids(logic::effect_list(row(all_first_id))), (std::vector<std::int32_t>{1, 2, 0})) << "head last";
    const auto sole = logic::effect_list(row(sole_head_id));
    ASSERT_EQ(sole.size(), 1u);
    EXPECT_EQ(sole[0], &row(sole_head_id));
    // A kept list is emptied before it is filled.
    std::vector<const info::skillinf_t*> kept = logic::effect_list(row(head_id));
    logic::effect_list(row(all_first_id), kept);
    EXPECT_EQ(ids(kept), (std::vector<std::int32_t>{1, 2, 0}));
}

TEST_F(action_base_test, RepelIsDecidedOncePerUnitAndNeverForTheUser)
{
    const auto p = player();
    logic::fighter_t user(p);
    const auto a = act_of(*p, row(repellable_id));
    logic::use_t use(&row(repellable_id));
    const info::skillinf_t& effect = row(group(repellable_id));
    logic::action_t action(a.get(), &user, nullptr, &use, &effect, nullptr);

    const auto nullifier = foe(nullifier_kind), repeller = foe(repeller_kind), plain = foe(enemy_kind);
    logic::fighter_t n(nullifier), r(repeller), r_again(repeller), e(plain);
    EXPECT_EQ(action.repel(n), logic::action_t::nullified);
    EXPECT_EQ(action.repel(r), logic::action_t::repelled) << "values sum to 1.0: no draw";
    EXPECT_EQ(action.repel(e), logic::action_t::not_repelled);
    EXPECT_EQ(action.repel(user), logic::action_t::not_repelled);
    EXPECT_EQ(action.repel_cache.size(), 3u) << "the user is never cached";

    // The cache answers for the unit, whichever record asks.
    action.repel_cache[repeller->id] = logic::action_t::not_repelled;
    EXPECT_EQ(action.repel(r_again), logic::action_t::not_repelled);
}

TEST_F(action_base_test, RepelDrawsOnItsOwnStreamBelowCertainty)
{
    const auto p = player();
    logic::fighter_t user(p);
    const auto a = act_of(*p, row(repellable_id));
    logic::use_t use(&row(repellable_id));
    const auto half = foe(half_repeller_kind);
    logic::fighter_t h(half);
    halvex::data::dungeon_run_record()->edit().seed[12] = 0x12345678u;
    int repelled = 0;
    for (int i = 0; i < 40; ++i) {
        logic::action_t action(a.get(), &user, nullptr, &use, &row(group(repellable_id)), nullptr);
        if (action.repel(h) == logic::action_t::repelled) ++repelled;
    }
    EXPECT_GT(repelled, 5);
    EXPECT_LT(repelled, 35);
    EXPECT_NE(halvex::data::dungeon_run_record()->ensure_decoded().seed[12], 0x12345678u);
}

TEST_F(action_base_test, RepelIsOffForUnrepellableUses)
{
    const auto p = player();
    logic::fighter_t user(p);
    const auto a = act_of(*p, row(repellable_id));
    const auto nullifier = foe(nullifier_kind);
    logic::fighter_t n(nullifier);
    const info::unitinf_t trap_info{};
    info::skillinf_t never = row(repellable_id);
    never.set<std::uint8_t>(83, 0x01);

    struct case_t {
        const char* name;
        const info::skillinf_t* head;
        const info::skillinf_t* effect;
        const info::skillinf_t* carrier;
        const info::unitinf_t* suppress;
    };
    const case_t cases[] = {
        {"row does not aim at the other side", &row(repellable_id), &row(repellable_id), nullptr, nullptr},
        {"head row is never repelled", &never, &row(group(repellable_id)), nullptr, nullptr},
        {"a carried object", &row(repellable_id), &row(group(repellable_id)), &row(repellable_id), nullptr},
        {"a trap's use", &row(repellable_id), &row(group(repellable_id)), nullptr, &trap_info},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        logic::use_t use(c.head);
        use.flag_a = c.suppress;
        logic::action_t action(a.get(), &user, nullptr, &use, c.effect, c.carrier);
        EXPECT_EQ(action.repel(n), logic::action_t::not_repelled);
        EXPECT_TRUE(action.repel_cache.empty());
    }
}

TEST_F(action_base_test, KindFiveTrapTestIsCachedUntilTheUnitMoves)
{
    const auto add_trap = [&](std::int32_t kind_id, cell_t cell) {
        auto t = make_ltrap(ltrap_spawn_args_t(battle.get(), counter, kind(kind_id), cell));
        battle->lowers.add(t);
    };
    add_trap(0x01000005, {3, 3});
    add_trap(0x01000006, {4, 3});
    const auto u = foe(enemy_kind, {3, 3});
    logic::fighter_t f(u);
    EXPECT_TRUE(logic::on_kind5_trap(f));
    u->set_area({4, 3, 5, 4});
    EXPECT_FALSE(logic::on_kind5_trap(f)) << "a trap of another kind";
    u->set_area({3, 3, 5, 5});
    EXPECT_FALSE(logic::on_kind5_trap(battle.get(), u->area())) << "a unit wider than one cell";
    EXPECT_FALSE(logic::on_kind5_trap(nullptr, {3, 3, 4, 4}));
}

TEST_F(action_base_test, UnitsInTheUseAreaLeaveOutTheReferenceCellOrKeepOnlyThoseOnAKindFiveTrap)
{
    battle->lowers.add(make_ltrap(ltrap_spawn_args_t(battle.get(), counter, kind(0x01000005), {4, 3})));
    const auto p = player();
    p->set_area({3, 3, 4, 4});
    const auto a = act_of(*p, row(plain_head_id));
    a->use_area = {3, 3, 5, 4};
    const auto same = foe(enemy_kind, {3, 3}), trapped = foe(enemy_kind, {4, 3}), outside = foe(enemy_kind, {5, 3});
    const std::vector<std::shared_ptr<unit_t>> units{same, nullptr, trapped, outside};
    std::vector<std::shared_ptr<unit_t>> out;
    logic::units_in_user_area(battle.get(), units, *a, *p, true, out);
    EXPECT_EQ(out, (std::vector<std::shared_ptr<unit_t>>{trapped})) << "all in the area but the reference cell";
    out.clear();
    trapped->set_area({4, 3, 5, 4});
    logic::units_in_user_area(battle.get(), units, *a, *p, false, out);
    EXPECT_EQ(out, (std::vector<std::shared_ptr<unit_t>>{trapped})) << "only the one on the trap";
}

TEST_F(action_base_test, SubjectOfAddsOncePerUnitAndKeepsEarlierSubjectsInPlace)
{
    const auto p = player();
    const auto a = act_of(*p, row(plain_head_id));
    const auto e1 = foe(enemy_kind), e2 = foe(enemy_kind);
    act::subject_t& s1 = logic::subject_of(*a, *e1);
    s1.hit_state = 2;
    for (int i = 0; i < 40; ++i)
        logic::subject_of(*a, *foe(enemy_kind));
    act::subject_t& again = logic::subject_of(*a, *e1);
    EXPECT_EQ(&again, &s1);
    EXPECT_EQ(s1.hit_state, 2);
    EXPECT_EQ(a->subjects.size(), 41u);
    EXPECT_EQ(logic::subject_of(*a, *e2).unit_id, act::unit_id_t(e2->id));
}

TEST_F(action_base_test, HugPartnerIsSeatedOnTheUnitsNearestCell)
{
    struct case_t {
        const char* name;
        std::int32_t size;
        cell_t partner;
        cell_t expected;
        bool moves;
    };
    const case_t cases[] = {
        {"one cell pulls onto itself", 1, {7, 7}, {3, 3}, true},
        {"large unit: the cell nearest the partner", 2, {6, 6}, {4, 4}, true},
        {"partner already on the nearest cell", 2, {3, 4}, {3, 4}, false},
        {"large unit: a partner off to one side", 2, {1, 6}, {3, 4}, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const auto carrier = foe(enemy_kind);
        carrier->size = c.size;
        carrier->set_area({3, 3, 3 + c.size, 3 + c.size});
        const auto carried = foe(enemy_kind, c.partner);
        make_hug(carried, carrier);
        int calls = 0;
        logic::follow_hug(*carrier, [&](unit_t& moved, const rect_t& old) {
            ++calls;
            EXPECT_EQ(&moved, carried.get());
            EXPECT_EQ(old, (rect_t{c.partner.x, c.partner.z, c.partner.x + 1, c.partner.z + 1}));
        });
        EXPECT_EQ(calls, c.moves ? 1 : 0);
        EXPECT_EQ(carried->area(), (rect_t{c.expected.x, c.expected.z, c.expected.x + 1, c.expected.z + 1}));
    }
    const auto alone = foe(enemy_kind);
    logic::follow_hug(*alone, [](unit_t&, const rect_t&) { ADD_FAILURE() << "no partner, no move"; });
}

TEST_F(action_base_test, MoveRecorderWritesShownSubjectsElseTheGivenSubjectsMap)
{
    const auto p = player();
    const auto a = act_of(*p, row(plain_head_id));
    const auto carrier = foe(enemy_kind), shown = foe(enemy_kind, {8, 8}), unshown = foe(enemy_kind, {9, 9});
    act::subject_t& target = logic::subject_of(*a, *carrier);
    logic::subject_of(*a, *shown);

    make_hug(shown, carrier);
    logic::follow_hug(*a, target, *carrier);
    EXPECT_EQ(logic::subject_of(*a, *shown).area, (rect_t{3, 3, 4, 4}));
    EXPECT_TRUE(target.moved_units.empty());

    make_hug(unshown, carrier);
    logic::follow_hug(*a, target, *carrier);
    carrier->set_area({5, 5, 6, 6});
    logic::follow_hug(*a, target, *carrier);
    ASSERT_EQ(target.moved_units.size(), 1u);
    const auto& [old, now] = target.moved_units.at(act::unit_id_t(unshown->id));
    EXPECT_EQ(old, (rect_t{9, 9, 10, 10})) << "the first move's old area stays";
    EXPECT_EQ(now, (rect_t{5, 5, 6, 6}));
    ASSERT_EQ(logic::changed_units.size(), 3u);
    EXPECT_EQ(logic::changed_units[0].lock(), shown);
    EXPECT_EQ(logic::changed_units[2].lock(), unshown);
}

} // namespace
