// The fighter record: what it caches from its unit, its HP operations and the kind-5 trap
// cache; the passive sum, valet deactivation, the valet pool and passive parameters.
#include "battle/data/game_records.h"
#include "battle/info/records.h"
#include "battle/logic/core/fighter.h"
#include "battle/unit/unit_fixture.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace units;
using halvex::battle::logic::fighter_t;
using halvex::battle::logic::stat_pair_t;
using halvex::battle::logic::valet_pool_entry_t;
namespace logic = halvex::battle::logic;

class fighter_test : public unit_fixture {};

TEST_F(fighter_test, RecordCachesSidesStatsAndPinchOfItsUnit)
{
    struct case_t {
        const char* name;
        std::function<std::shared_ptr<unit_t>()> make;
        std::int32_t hostile, side;
    };
    const std::vector<case_t> cases = {
        {"player", [&] { return std::shared_ptr<unit_t>(player()); }, 0, 0},
        {"valet", [&] { return std::shared_ptr<unit_t>(valet()); }, 0, 0},
        {"enemy", [&] { return std::shared_ptr<unit_t>(enemy(enemy_kind)); }, 1, 1},
        {"boss", [&] { return std::shared_ptr<unit_t>(enemy(enemy_kind, 1, enemy_flag | boss_flag)); }, 1, 2},
        {"boss bit alone", [&] { return std::shared_ptr<unit_t>(enemy(enemy_kind, 1, boss_flag)); }, 1, 2},
        {"other hostile bit", [&] { return std::shared_ptr<unit_t>(enemy(enemy_kind, 1, 0x0400)); }, 1, 1},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const auto u = c.make();
        const fighter_t f(u);
        EXPECT_EQ(f.unit, u);
        EXPECT_EQ(f.raw_unit, u.get());
        EXPECT_EQ(f.hostile, c.hostile);
        EXPECT_EQ(f.side, c.side);
        EXPECT_EQ(f.max_hp, u->max_hp());
        EXPECT_EQ(f.was_in_pinch, u->is_in_pinch());
        EXPECT_FALSE(f.is_dead());
    }
}

TEST_F(fighter_test, StatBlocksSplitBaseAndBonus)
{
    // The enemy kind's stat passive adds 10 + half the base to stat 0; it wears nothing.
    const auto e = enemy(enemy_kind);
    const fighter_t f(e);
    EXPECT_EQ(f.base_stats[0], (stat_pair_t{100.0, 0.0}));
    EXPECT_EQ(f.stats[0], (stat_pair_t{100.0, 60.0}));
    EXPECT_EQ(f.stats[0].total(), 160.0);
    EXPECT_EQ(f.stats_b[0], (stat_pair_t{100.0, 0.0}));
    for (std::size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.stats[i].base, e->base_stats()[i]);
        EXPECT_EQ(f.stats[i].bonus, 0.0);
    }
}

TEST_F(fighter_test, HpOperations)
{
    // The enemy's maximum is 160 at level 1; the record keeps what it read at construction.
    struct case_t {
        const char* name;
        double unit_hp_before; // set on the unit after the record was made
        double set_to;         // NaN: no set_hp through the record
        double max_after, clamped_after;
        bool dead;
    };
    const double none = std::numeric_limits<double>::quiet_NaN();
    const case_t cases[] = {
        {"full", 160, none, 160, 160, false},
        {"wounded", 40, none, 160, 40, false},
        {"dead with a positive maximum", 0.5, none, 160, 0, true},
        {"exactly 1 HP lives", 1.0, none, 160, 1, false},
        {"HP above the kept maximum is capped", 200, none, 160, 160, false},
        {"set below the maximum keeps it", 160, 90, 160, 90, false},
        {"set above the maximum raises it", 160, 190, 190, 190, false},
        {"set to 0 kills", 160, 0, 160, 0, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e = enemy(enemy_kind);
        fighter_t f(e);
        e->set_hp(c.unit_hp_before, false, 1e9);
        if (!std::isnan(c.set_to)) f.set_hp(c.set_to);
        EXPECT_EQ(f.max_hp, c.max_after);
        EXPECT_EQ(f.hp_clamped(), c.clamped_after);
        EXPECT_EQ(f.is_dead(), c.dead);
    }
}

TEST_F(fighter_test, TrapAnswerIsKeptUntilTheUnitMoves)
{
    const auto e = enemy(enemy_kind);
    fighter_t f(e);
    int asked = 0;
    bool on_trap = true;
    const auto test = [&](const rect_t& area) {
        ++asked;
        EXPECT_EQ(area, e->area());
        return on_trap;
    };
    EXPECT_TRUE(f.on_trap_kind5(test));
    on_trap = false; // what the floor says now is not asked again while the unit stays
    EXPECT_TRUE(f.on_trap_kind5(test));
    EXPECT_EQ(asked, 1);
    e->set_area({4, 4, 5, 5});
    EXPECT_FALSE(f.on_trap_kind5(test)) << "a moved unit is asked again";
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(f.value_a, 4);
    EXPECT_EQ(f.value_b, 4);
}

TEST_F(fighter_test, MissingUnitIsLoggedAndCountsAsDead)
{
    fighter_t f(nullptr);
    f.set_hp(50);
    EXPECT_TRUE(f.is_dead());
    EXPECT_EQ(f.hp_clamped(), 0.0);
    EXPECT_FALSE(f.on_trap_kind5([](const rect_t&) { return true; }));
    EXPECT_NE(log_text().find("fighter_t::fighter_t: error: no unit"), std::string::npos);
}

TEST_F(fighter_test, PassiveValueSumCountsEveryEntry)
{
    struct case_t {
        const char* name;
        std::int32_t condition; // 0: none
        std::int32_t passive;
        double sum;
    };
    // The enemy kind holds stat passive 1 (first real 10) and two passive-65 entries (0);
    // condition x adds passive 1 with 4.
    const case_t cases[] = {
        {"own entry", 0, 1, 10.0},
        {"own entry and a condition's", cond_x, 1, 14.0},
        {"entries without reals", 0, 65, 0.0},
        {"passive not held", 0, 29, 0.0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e = enemy(enemy_kind);
        if (c.condition) e->add_condition(condition(c.condition), 3);
        EXPECT_EQ(logic::passive_value_sum(*e, c.passive), c.sum);
    }
}

TEST_F(fighter_test, DeactivateValetLeavesTheActiveSet)
{
    const auto v = valet();
    auto& active = halvex::data::game_records().avalet;
    ASSERT_TRUE(active.ensure_decoded().contains(v->valet_id));
    const auto e = enemy(enemy_kind);
    EXPECT_FALSE(logic::deactivate_valet(*e));
    EXPECT_TRUE(active.ensure_decoded().contains(v->valet_id)) << "an enemy changes nothing";
    EXPECT_NE(log_text().find("deactivate_valet: error:"), std::string::npos);
    EXPECT_TRUE(logic::deactivate_valet(*v));
    EXPECT_FALSE(active.ensure_decoded().contains(v->valet_id));
}

TEST_F(fighter_test, CollectPassiveParamsAddsNonZeroOnes)
{
    const record_builder row = passive(1, 40, 5).i32(20, 0).i32(24, 7).i32(28, 5);
    halvex::info::passiveinf_t entry{};
    std::memcpy(entry.raw, row.bytes().data(), sizeof entry.raw);
    std::set<std::int32_t> ids{9};
    logic::collect_passive_params(ids, entry);
    EXPECT_EQ(ids, (std::set<std::int32_t>{5, 7, 9}));
}

// Valet kinds of their own: 101 and 102 plain, 103 DP-bound, 104 without an info record.
class valet_pool_test : public info_fixture {
protected:
    static constexpr std::int32_t a = 0x20000101, b = 0x20000102, dp_bound = 0x20000103, unknown = 0x20000104,
                                  c = 0x20000105, d = 0x20000107;
    void SetUp() override
    {
        info_fixture::SetUp();
        const auto row = [](std::int32_t id) { return record_builder(76).i32(0, id).f32(44, 10); };
        write_table("btUnit", 76, {row(a), row(b), row(dp_bound).u8(73, 0x04), row(c), row(d)});
    }
    static void own(std::initializer_list<std::int32_t> ids)
    {
        auto& records = halvex::data::game_records().dvalet.edit();
        for (std::int32_t id : ids)
            records[id].unit_id = id;
    }
};

TEST_F(valet_pool_test, PoolListsOfferedThenOwnedAndShuffles)
{
    struct case_t {
        const char* name;
        std::set<std::int32_t> offered;
        std::initializer_list<std::int32_t> owned;
        std::int32_t excluded;
        std::uint32_t stream;
        std::vector<valet_pool_entry_t> expected;
    };
    // Worked by hand: from state 1 the first step is 0x42021, a draw of 135184, even, so the
    // second entry swaps with the first; the next state 0x4080601 draws 33817344, which
    // mod 3 is 0 too, so the third swaps with the first.
    const case_t cases[] = {
        {"offered and owned, one in both",
         {0, a, c, d},
         {a, b, dp_bound, unknown, d},
         d,
         1,
         {{c, true}, {a, true}, {b, false}}},
        {"offered DP-bound kinds stay", {dp_bound}, {}, 0, 1, {{dp_bound, true}}},
        {"nothing to offer", {0}, {dp_bound, unknown}, 0, 1, {}},
        {"excluded everywhere", {a}, {a}, a, 1, {}},
        {"a second call from the stepped state",
         {0, a, c, d},
         {a, b, dp_bound, unknown, d},
         d,
         0x42021,
         {{b, false}, {c, true}, {a, true}}},
    };
    for (const case_t& t : cases) {
        SCOPED_TRACE(t.name);
        halvex::data::game_records().dvalet.edit().clear();
        own(t.owned);
        std::uint32_t stream = t.stream;
        EXPECT_EQ(logic::valet_pool(t.offered, t.excluded, stream), t.expected);
        EXPECT_EQ(stream, xorshift32_t::step(t.stream)) << "the stored stream steps once, whatever the draws";
    }
}

} // namespace
