// The executor's entries and shared routines: a unit's action and a given skill, the weapon
// thrown behind the player, the placement reset, the weapon knock-off roll, the break count
// of thrown objects and the facing rule.
#include "battle/act/action.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/item_selection.h"
#include "battle/floor/geometry.h"
#include "battle/info/records.h"
#include "battle/logic/core/executor_streams.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/entries.h"
#include "battle/logic/logic_battle_fixture.h"
#include "battle/system/system.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using namespace units;
namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;
using halvex::info::skillinf_t;

constexpr std::int32_t entry_strike = 0x22000070, thrown_row = 0x22000071, blocker_kind = 503, tough_kind = 504;
constexpr std::uint32_t entry_side_any = 0x20, block_check = 1u << 25;

class entries_test : public logic_battle_fixture {
protected:
    void SetUp() override
    {
        logic_battle_fixture::SetUp();
        write_table("btSkill", 88,
                    {record_builder(88)
                         .i32(0, entry_strike)
                         .i32(12, 0x22100001)
                         .i32(28, 3)
                         .u32(80, block_check)
                         .u32(84, entry_side_any),
                     record_builder(88).i32(0, thrown_row).i32(12, 0x22100001).i32(28, 3).u32(84, entry_side_any)});
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100, 2), kind_row(blocker_kind, 1, 10),
                     kind_row(tough_kind, 1, 10), kind_row(valet_kind, 0, 40), kind_row(weapon, 7, 0)});
        write_table("btPassive", 48,
                    {passive(blocker_kind, 102, 0, 0.0f), passive(blocker_kind, 102, 0, 0.5f),
                     passive(tough_kind, 102, 0, 1.0f)});
        make_battle();
        halvex::data::bag_items().items.clear();
    }
    void TearDown() override
    {
        logic::set_item_io_maker(nullptr);
        halvex::data::bag_items().items.clear();
        logic_battle_fixture::TearDown();
    }
    void equip_weapon()
    {
        halvex::data::item_t sword;
        sword.id = weapon;
        sword.info = kind(weapon);
        sword.flags = halvex::data::item_t::equipment;
        sword.count = player_kind;
        halvex::data::bag_items().items.push_back(sword);
    }
    static std::uint32_t& stream(logic::stream_t s) { return logic::stream_state(s); }
    static const skillinf_t& row(std::int32_t id) { return *find_skillinf_by_key(id); }
};

// An item interface that answers as told and counts what it was asked.
struct fake_io_t final : logic::item_io_t {
    bool accept = true;
    std::shared_ptr<unit_t> acting;
    const skillinf_t* skill = nullptr;
    std::vector<std::int32_t>* asked = nullptr;
    bool check_carried(std::int32_t index, bool strict) override
    {
        if (asked) asked->push_back(strict ? index : -index - 1);
        return accept;
    }
    bool prepare_thrown(std::int32_t index, thrown_t& out) override
    {
        if (asked) asked->push_back(index);
        if (!accept) return false;
        out.acting = acting;
        out.skill = skill;
        return true;
    }
};

TEST_F(entries_test, UnitActionIsAnnouncedCommittedAndCounted)
{
    const auto p = hero();
    foe(enemy_kind, {6, 5});
    act::order_list_t list;
    logic::use_t use(&row(entry_strike));
    const std::uint64_t serial = halvex::battle::battle_event_serial;
    EXPECT_EQ(logic::run_unit_action(list, *p, use, nullptr, nullptr, false), 1);
    EXPECT_TRUE(use.started);
    EXPECT_EQ(halvex::battle::battle_event_serial, serial + 1);
    ASSERT_EQ(list.size(), 1u);
    const auto* order = dynamic_cast<const act::action_t*>(list[0].get());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->use_flags, 0x03) << "announced and paid for";

    // A trap's use without flag_b settles every target unhit.
    act::order_list_t trap_list;
    EXPECT_EQ(logic::run_skill_use(trap_list, *p, 0, kind(enemy_kind), row(entry_strike), false), 1);
    const auto* trap_order = dynamic_cast<const act::action_t*>(trap_list.at(0).get());
    ASSERT_EQ(trap_order->subjects.size(), 1u);
    EXPECT_EQ(trap_order->subjects[0].hit_state, 1);
    EXPECT_TRUE(trap_order->subjects[0].settled);
}

TEST_F(entries_test, ResetActionRecordRenewsThePlacementSerials)
{
    halvex::data::battle_state_record_replace(nullptr);
    logic::reset_action_record(nullptr);
    ASSERT_TRUE(halvex::data::battle_state_record_exists()) << "made on first need";
    auto& record = *halvex::data::battle_state_record();
    const std::int32_t player_serial = record.player_serial, kind_serial = record.kind_serial;
    record.player_set = true;
    record.kind_placements[20] = {7u, 3};
    logic::order_list_step(*battle);
    EXPECT_EQ(record.player_serial, player_serial + 1);
    EXPECT_EQ(record.kind_serial, kind_serial + 1);
    EXPECT_FALSE(record.player_set);
    EXPECT_TRUE(record.kind_placements.empty());
}

namespace {
// Makes its interfaces by the test's function.
struct function_io_maker_t final : logic::item_io_maker_t {
    std::function<std::unique_ptr<logic::item_io_t>()> make_io;
    std::unique_ptr<logic::item_io_t> make(halvex::battle::system_t&) override { return make_io(); }
};
} // namespace

TEST_F(entries_test, WeaponThrownBehindLeavesThePlayerFacingAsBefore)
{
    const auto p = hero({5, 5}, 2);
    const auto target = foe(enemy_kind, {4, 5}); // behind the player
    equip_weapon();
    std::vector<std::int32_t> asked;
    fake_io_t* io = nullptr;
    function_io_maker_t maker;
    logic::set_item_io_maker(&maker);
    maker.make_io = [&]() -> std::unique_ptr<logic::item_io_t> {
        auto made = std::make_unique<fake_io_t>();
        made->asked = &asked;
        made->acting = p;
        made->skill = &row(thrown_row);
        io = made.get();
        return made;
    };
    act::order_list_t list;
    const std::uint64_t serial = halvex::battle::battle_event_serial;
    ASSERT_TRUE(logic::throw_weapon_behind(list, *p));
    EXPECT_EQ(p->dir, 2);
    EXPECT_EQ(asked, std::vector<std::int32_t>{0}) << "the equipped weapon's index";
    EXPECT_EQ(halvex::battle::battle_event_serial, serial + 2) << "the entry and the item interface";
    ASSERT_EQ(list.size(), 1u);
    const auto* order = dynamic_cast<const act::action_t*>(list[0].get());
    ASSERT_EQ(order->subjects.size(), 1u);
    EXPECT_EQ(order->subjects[0].unit_id, std::uint32_t(target->id)) << "thrown while facing backwards";
    (void)io;

    maker.make_io = []() -> std::unique_ptr<logic::item_io_t> {
        auto refusing = std::make_unique<fake_io_t>();
        refusing->accept = false;
        return refusing;
    };
    act::order_list_t none;
    EXPECT_FALSE(logic::throw_weapon_behind(none, *p));
    EXPECT_EQ(p->dir, 2);
    EXPECT_TRUE(none.empty());
}

TEST_F(entries_test, WeaponBlockRollNeedsEveryConditionAndDrawsOnlyForRealChances)
{
    const auto p = hero();
    equip_weapon();
    function_io_maker_t maker;
    maker.make_io = [] { return std::make_unique<fake_io_t>(); };
    logic::set_item_io_maker(&maker);
    const auto blocker = foe(blocker_kind, {6, 5}), tough = foe(tough_kind, {6, 6}), plain = foe(enemy_kind, {6, 4});
    logic::fighter_t user(p), b(blocker), t(tough), e(plain);
    b.blocked = t.blocked = e.blocked = true;

    struct case_t {
        const char* name;
        std::vector<logic::fighter_t*> targets;
        std::int32_t value_a;
        bool with_check_bit;
        std::int32_t result;
        bool draws;
    };
    const std::vector<case_t> cases = {
        {"a sure chance knocks it away without a draw", {&t}, 0, true, 1, false},
        {"no passive 102: nothing", {&e}, 0, true, 0, false},
        {"the use's value_a forbids it", {&t}, 1, true, 0, false},
        {"a skill without flags2 bit 25", {&t}, 0, false, 0, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        skillinf_t skill = row(entry_strike);
        skill.set(80, c.with_check_bit ? block_check : 0u);
        logic::use_t use(&skill);
        use.value_a = c.value_a;
        const std::uint32_t before = stream(logic::block_stream);
        EXPECT_EQ(logic::weapon_block_roll(use, user, c.targets), c.result);
        EXPECT_EQ(stream(logic::block_stream) != before, c.draws);
    }
    // A half chance draws once per try (the zero entry draws nothing); a state fixes the outcome.
    logic::use_t use(&row(entry_strike));
    stream(logic::block_stream) = 12345u;
    std::uint32_t copy = 12345u;
    const bool expected = xorshift32_canonical(copy) < 0.5;
    EXPECT_EQ(logic::weapon_block_roll(use, user, {&b}), expected ? 1 : 0);
    EXPECT_EQ(stream(logic::block_stream), copy) << "two draws: one canonical real";
    // An unblocked target is never asked; an enemy user never rolls.
    b.blocked = false;
    stream(logic::block_stream) = 99u;
    EXPECT_EQ(logic::weapon_block_roll(use, user, {&b}), 0);
    EXPECT_EQ(stream(logic::block_stream), 99u);
    logic::fighter_t enemy_user(plain);
    EXPECT_EQ(logic::weapon_block_roll(use, enemy_user, {&t}), 0);
}

// Without an item interface (no dungeon runs the battle) no weapon passes the check, so none is
// knocked away, and none can be thrown.
TEST_F(entries_test, WithoutAnItemInterfaceNoWeaponIsKnockedAwayOrThrown)
{
    const auto p = hero({5, 5}, 2);
    foe(enemy_kind, {4, 5});
    equip_weapon();
    logic::set_item_io_maker(nullptr);
    const auto tough = foe(tough_kind, {6, 5});
    logic::fighter_t user(p), t(tough);
    t.blocked = true;
    logic::use_t use(&row(entry_strike));
    EXPECT_EQ(logic::weapon_block_roll(use, user, {&t}), 0) << "even a sure knock-off";
    act::order_list_t list;
    EXPECT_FALSE(logic::throw_weapon_behind(list, *p));
    EXPECT_EQ(p->dir, 2);
    EXPECT_TRUE(list.empty());
}

TEST_F(entries_test, BreakCountNeverExceedsThePieces)
{
    struct case_t {
        const char* name;
        double chance, w1, w2, w3;
        std::uint32_t n, result;
    };
    const std::vector<case_t> cases = {
        {"nothing to break", 1.0, 0, 0, 1, 0, 0},       {"the chance fails", 0.0, 0, 0, 1, 5, 0},
        {"one piece breaks whole", 1.0, 0, 0, 1, 1, 1}, {"three of five", 1.0, 0, 0, 1, 5, 3},
        {"capped at two", 1.0, 0, 0, 1, 2, 2},          {"a single weight", 1.0, 0, 1, 0, 5, 2},
        {"no weight at all", 1.0, 0, 0, 0, 5, 1},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        write_config({{220, c.chance}, {221, c.w1}, {222, c.w2}, {223, c.w3}});
        bt_config_unload();
        std::uint32_t& state = stream(logic::item_stream);
        state = 777u;
        EXPECT_EQ(logic::break_count(c.n), c.result);
        EXPECT_EQ(state, c.n == 0 ? 777u : xorshift32_t::step(777u)) << "the stored state steps once";
    }
}

TEST_F(entries_test, TargetsFaceTheUser)
{
    const auto p = hero({5, 5}, 1);
    struct case_t {
        cell_t at;
        std::int32_t dir;
    };
    // A target looks back along the way from it to the user.
    const std::vector<case_t> cases = {{{5, 4}, 4}, {{6, 4}, 5}, {{6, 5}, 6}, {{6, 6}, 7},
                                       {{5, 6}, 0}, {{4, 6}, 1}, {{4, 5}, 2}, {{4, 4}, 3}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.z);
        const auto u = foe(enemy_kind, c.at);
        EXPECT_EQ(logic::face_direction(logic::fighter_t(u), *p), c.dir);
        battle->units.erase(u->id);
    }
    EXPECT_EQ(logic::face_direction(logic::fighter_t(p), *p), -1) << "the user itself";
    const auto same = foe(enemy_kind, {5, 5});
    EXPECT_EQ(logic::face_direction(logic::fighter_t(same), *p), 5) << "on the user's area: the reverse of its facing";
    p->dir = 9;
    EXPECT_EQ(logic::face_direction(logic::fighter_t(same), *p), -1);
}

} // namespace
