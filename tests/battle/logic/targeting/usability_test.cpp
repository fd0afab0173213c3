#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/info/tables.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/logic_battle_fixture.h"
#include "battle/logic/targeting/usability.h"
#include "battle/system/queries.h"

#include <gtest/gtest.h>
#include <vector>

using namespace halvex::battle;
namespace reason = logic::block_reason;

namespace {

// Conditions that carry one passive each, so that a test gives a unit its passives by name.
constexpr std::int32_t sealed = 0x24000070, swap = 0x24000071, r_acting = 0x24000072, r_skills = 0x24000073,
                       r_items = 0x24000074, r_side = 0x24000075, r_first = 0x24000076, r_third = 0x24000077,
                       r_hostile = 0x24000078, r_kind1 = 0x24000079, r_item60 = 0x2400007A;
constexpr std::int32_t bound = 0x24000004, slowed = 0x24000002, in_disguise = 0x24000019, valet_down = 0x24000028;
constexpr std::int32_t harmful = 0x2400007B; // byte 51 bit 0: giving it is hostile
constexpr std::int32_t locked_kind = 503, item_60 = 0x21000100, item_11 = 0x21000101;
constexpr std::int32_t family_a = 0x20000110, family_b = 0x20000111, loner = 0x20000120;
constexpr std::int32_t plain_skill = 0x22000600, summon_skill = 0x22000601, unlock_skill = 0x22000602;

record_builder row(std::int32_t id = plain_skill, std::int32_t kind = 3)
{
    return record_builder(88).i32(0, id).i32(28, kind).i32(32, 1).i32(36, 1).i32(40, 1);
}

halvex::info::skillinf_t record_of(const record_builder& b)
{
    halvex::info::skillinf_t r{};
    std::copy(b.bytes().begin(), b.bytes().end(), r.raw);
    return r;
}

class UsabilityTest : public logic_battle_fixture {
protected:
    void SetUp() override
    {
        logic_battle_fixture::SetUp();
        using namespace units;
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1).i32(4, 11), kind_row(enemy_kind, 1, 100, 2),
                     kind_row(inert_kind, 1, 50).u8(69, 0x40).u8(70, 0x02), kind_row(locked_kind, 1, 50).u8(70, 0x02),
                     kind_row(valet_kind, 0, 40), kind_row(item_60, 6, 0).i32(8, 0x21000060),
                     kind_row(item_11, 11, 0).i32(8, 0x21000060), kind_row(family_a, 0, 40).u8(74, 0x08),
                     kind_row(family_b, 0, 40).u8(74, 0x08), kind_row(loner, 0, 40)});
        write_table("btPassive", 48,
                    {passive(slowed, 99), passive(bound, 99), passive(in_disguise, 99), passive(valet_down, 99),
                     passive(r_acting, 25, 0x02), passive(r_skills, 25, 0x38), passive(r_items, 25, 0xF00),
                     passive(r_side, 25, 0x08), passive(r_first, 25, 0x10), passive(r_third, 25, 0x20),
                     passive(r_hostile, 25, 0x80), passive(r_kind1, 25, 0x100), passive(r_item60, 25, 0x200),
                     passive(sealed, 54), passive(swap, 40)});
        std::vector<record_builder> conditions;
        for (std::int32_t id : {slowed, bound, in_disguise, valet_down, sealed, swap, r_acting, r_skills, r_items,
                                r_side, r_first, r_third, r_hostile, r_kind1, r_item60})
            conditions.push_back(record_builder(54).i32(0, id));
        conditions.push_back(record_builder(54).i32(0, harmful).u8(51, 0x01));
        write_table("btCondition", 54, conditions);
        // The unlocked skill of gauge group 4 at level 0 makes the party's gauge cap 4.
        write_table("btSkill", 88,
                    {row(plain_skill), row(summon_skill, 75), row(summon_skill | 0x800000, 71).i32(32, 2),
                     row(unlock_skill).i16(6, 4)});
        write_table("btDeviltry", 28, {record_builder(28).i32(0, unlock_skill).u16(10, 4).i32(12, 1)});
        make_battle();
    }
    void TearDown() override
    {
        forget_unlocked_skills();
        halvex::data::game_records().dvalet.edit().clear();
        logic_battle_fixture::TearDown();
    }
    std::shared_ptr<units::unit_t> holding(std::shared_ptr<units::unit_t> u, const std::vector<std::int32_t>& ids)
    {
        for (std::int32_t id : ids)
            EXPECT_TRUE(u->add_condition(condition(id), 5).changed) << std::hex << id;
        return u;
    }
    std::shared_ptr<units::unit_t> member(units::cell_t cell)
    {
        auto v = place(valet(battle.get(), cell), cell);
        battle->party().add_to_chain(v);
        return v;
    }
    void own_valets(const std::vector<std::int32_t>& ids)
    {
        auto& levels = halvex::data::game_records().dvalet.edit();
        levels.clear();
        for (std::int32_t id : ids)
            levels[id].unit_id = id;
    }
};

TEST_F(UsabilityTest, TheLadderOfActingAndUsingSkills)
{
    struct case_t {
        const char* name;
        std::int32_t kind;
        std::vector<std::int32_t> conditions;
        bool time_stop, hugging;
        std::int32_t skill_reason, act_reason;
        bool may_act, skills;
    };
    const std::int32_t player = units::player_kind, hostile = units::enemy_kind;
    for (const case_t& c : {
             case_t{"free", player, {}, false, false, 0, 0, true, true},
             case_t{"passive 54 alone", player, {sealed}, false, false, 2, 2, false, false},
             case_t{"passive 54, bound", player, {sealed, bound}, false, false, 3, 3, false, false},
             case_t{"passive 54, slowed", player, {sealed, slowed}, false, false, 4, 4, false, false},
             case_t{"passive 54, bound and slowed", player, {sealed, bound, slowed}, false, false, 5, 5, false, false},
             case_t{"the conditions alone block nothing", player, {bound, slowed}, false, false, 0, 0, true, true},
             case_t{"an enemy under time stop", hostile, {}, true, false, 6, 6, false, false},
             case_t{"a player under time stop", player, {}, true, false, 0, 0, true, true},
             case_t{"an enemy in disguise", hostile, {in_disguise}, false, false, 1, 1, false, false},
             case_t{"an any-side kind", locked_kind, {}, false, false, 1, 1, false, false},
             case_t{"an any-side kind whose lock is lifted is still inert",
                    units::inert_kind,
                    {},
                    false,
                    false,
                    0,
                    0,
                    false,
                    true},
             case_t{"kind 25 with 0x38 and 0xF00", player, {r_skills, r_items}, false, false, 0, 0, true, false},
             case_t{"kind 25 with bit 1 only", player, {r_acting}, false, false, 0, 0, false, true},
             case_t{"kind 25 covering the act mask",
                    player,
                    {r_acting, r_skills, r_items},
                    false,
                    false,
                    0,
                    6,
                    false,
                    false},
             case_t{"kind 25 leaving one skill bit", player, {r_acting, r_skills}, false, false, 0, 0, false, true},
             case_t{"joined in a hug", player, {}, false, true, 0, 0, false, true},
         }) {
        SCOPED_TRACE(c.name);
        auto u = c.kind == player ? hero() : foe(c.kind, {7, 7});
        holding(u, c.conditions);
        if (c.time_stop) battle->field_effects.stop_the_world = std::make_unique<field_effects_t::stop_the_world_t>();
        if (c.hugging) u->hug = std::make_shared<units::hug_t>();
        EXPECT_EQ(logic::skill_block_reason(*u), c.skill_reason);
        EXPECT_EQ(logic::act_block_reason(*u), c.act_reason);
        EXPECT_EQ(logic::may_act(*u), c.may_act);
        EXPECT_EQ(logic::skills_usable(*u), c.skills);
        battle->field_effects.stop_the_world.reset();
        u->clear_conditions(); // the player's live in the party record
        battle->units.erase(u->id);
    }
}

TEST_F(UsabilityTest, ASkillRecordIsRefusedByTheUnitsRestrictionsFlagsAndHealth)
{
    struct case_t {
        const char* name;
        std::vector<std::int32_t> conditions;
        record_builder record;
        double below_full; // HP under the maximum
        bool usable;
    };
    for (const case_t& c : {
             case_t{"a plain record", {}, row(), 0.0, true},
             case_t{"skills blocked", {sealed}, row(), 0.0, false},
             case_t{"kind-25 bit 3 and side byte bit 7", {r_side}, row().u8(84, 0x80), 0.0, false},
             case_t{"kind-25 bit 3 and another side bit", {r_side}, row().u8(84, 0x40), 0.0, true},
             case_t{"kind-25 bit 4 and restriction bit 0", {r_first}, row().u8(85, 0x01), 0.0, false},
             case_t{"kind-25 bit 5 and restriction bit 3", {r_third}, row().u8(85, 0x08), 0.0, false},
             case_t{"kind-25 bit 5 and restriction bit 0", {r_third}, row().u8(85, 0x01), 0.0, true},
             case_t{"kind-25 bit 7 and an attack", {r_hostile}, row(plain_skill, 2), 0.0, false},
             case_t{"kind-25 bit 7 and a harmful condition",
                    {r_hostile},
                    row(plain_skill, 4).i32(32, harmful),
                    0.0,
                    false},
             case_t{
                 "kind-25 bit 7 and a helpful condition", {r_hostile}, row(plain_skill, 4).i32(32, bound), 0.0, true},
             case_t{"kind-25 bit 7 and a negative change", {r_hostile}, row(plain_skill, 8).i32(40, -1), 0.0, false},
             case_t{"kind-25 bit 7 and a healing", {r_hostile}, row(plain_skill, 8), 0.0, true},
             case_t{"kind-25 bit 8 and effect kind 1", {r_kind1}, row(plain_skill, 1), 0.0, false},
             case_t{"kind-25 bit 9 and its item", {r_item60}, row(item_60).u8(85, 0x04), 0.0, false},
             case_t{"kind-25 bit 9 and an item without the item bit", {r_item60}, row(item_60), 0.0, true},
             case_t{"kind-25 bit 9 and an item of type 11", {r_item60}, row(item_11).u8(85, 0x04), 0.0, true},
             case_t{"restriction bit 7 without passive 40", {}, row().u8(85, 0x80), 0.0, false},
             case_t{"restriction bit 7 with passive 40", {swap}, row().u8(85, 0x80), 0.0, true},
             case_t{"swap bit 0 without passive 40", {}, row().u8(86, 0x01), 0.0, true},
             case_t{"swap bit 0 with passive 40", {swap}, row().u8(86, 0x01), 0.0, false},
             case_t{"full HP needed, 0.4 below the maximum", {}, row().u8(82, 0x40), 0.4, false},
             case_t{"full HP needed, at the maximum", {}, row().u8(82, 0x40), 0.0, true},
             case_t{"full HP needed, above the maximum", {}, row().u8(82, 0x40), -1.0, true},
         }) {
        SCOPED_TRACE(c.name);
        auto u = holding(hero(), c.conditions);
        u->set_hp(u->max_hp() - c.below_full, false, 1000.0);
        EXPECT_EQ(logic::can_use_skill(*u, record_of(c.record)), c.usable);
        u->clear_conditions(); // the player's live in the party record
        battle->units.erase(u->id);
    }
    auto u = hero();
    u->hug = std::make_shared<units::hug_t>();
    EXPECT_TRUE(logic::can_use_skill(*u, record_of(row())));
    EXPECT_FALSE(logic::can_use_skill(*u, record_of(row().u8(87, 0x04)))) << "not while joined in a hug";
}

TEST_F(UsabilityTest, KindTwentyFiveBitEightForbidsEverything)
{
    auto u = hero();
    EXPECT_TRUE(logic::kind25_passives_allow(*u)) << "without passive 25";
    holding(u, {r_skills});
    EXPECT_TRUE(logic::kind25_passives_allow(*u)) << "records without bit 8";
    holding(u, {r_kind1});
    EXPECT_FALSE(logic::kind25_passives_allow(*u));
}

TEST_F(UsabilityTest, TheMpTestCountsCostsAgainstTheClampedPartyMp)
{
    halvex::data::set_signed_variable(14, 10);
    auto u = hero();
    struct case_t {
        const char* name;
        std::int8_t cost;
        std::int32_t mp;
        bool waived, usable;
    };
    for (const case_t& c : {
             case_t{"cost 127 with no MP", 127, 0, false, false},
             case_t{"cost 127 with 1 MP", 127, 1, false, true},
             case_t{"cost 0 with no MP", 0, 0, false, true},
             case_t{"cost 5 with 4 MP", 5, 4, false, false},
             case_t{"cost 5 with 5 MP", 5, 5, false, true},
             case_t{"MP above the maximum counts as the maximum", 11, 20, false, false},
             case_t{"negative MP counts as 0", 127, -3, false, false},
             case_t{"the battle waives MP costs", 5, 0, true, true},
         }) {
        SCOPED_TRACE(c.name);
        data_party().mp = c.mp;
        logic::logic_state(*battle).setting_flags = c.waived ? 0x02 : 0;
        EXPECT_EQ(logic::can_use_skill_now(*u, record_of(row().u8(4, std::uint8_t(c.cost)))), c.usable);
    }
    logic::logic_state(*battle).setting_flags = 0;
    data_party().mp = 10;
    holding(u, {sealed});
    EXPECT_FALSE(logic::can_use_skill_now(*u, record_of(row()))) << "the MP test comes after can_use_skill";
}

TEST_F(UsabilityTest, TheGaugeTestTakesTheSmallerOfGaugeAndCap)
{
    auto u = hero();
    const auto costly = record_of(row().i16(6, 5)), cheap = record_of(row().i16(6, 4));
    data_party().gauge = 8.0f;
    EXPECT_FALSE(logic::can_use_skill_here(true, *u, costly)) << "a gauge of 8 under a cap of 4";
    EXPECT_TRUE(logic::can_use_skill_here(true, *u, cheap));
    data_party().gauge = 3.5f;
    EXPECT_FALSE(logic::can_use_skill_here(true, *u, cheap));
    holding(u, {sealed});
    data_party().gauge = 8.0f;
    EXPECT_TRUE(logic::can_use_skill_here(true, *u, cheap)) << "skip leaves can_use_skill out";
    EXPECT_FALSE(logic::can_use_skill_here(false, *u, cheap));
}

TEST_F(UsabilityTest, TheValetTestsOfAUseHere)
{
    auto u = hero();
    const auto plain = record_of(row()), query = record_of(row().i32(12, 0x220000FC));
    EXPECT_FALSE(logic::can_use_skill_here(false, *u, plain)) << "no valet on the roster";
    EXPECT_TRUE(logic::can_use_skill_here(true, *u, plain)) << "skip leaves the valets out";
    auto v = member({6, 5});
    EXPECT_TRUE(logic::can_use_skill_here(false, *u, plain));
    EXPECT_TRUE(logic::can_use_skill_here(false, *u, query));
    v->set_hp(0.5, false, 100.0);
    EXPECT_FALSE(logic::can_use_skill_here(false, *u, plain)) << "a valet below 1 HP";
    EXPECT_FALSE(logic::can_use_skill_here(false, *u, query));
    v->set_hp(40.0, false, 100.0);

    data_party().gauge = 8.0f;
    const auto gauged = record_of(row().i16(6, 1));
    EXPECT_TRUE(logic::can_use_skill_here(false, *u, gauged));
    holding(v, {valet_down});
    EXPECT_FALSE(logic::can_use_skill_here(false, *u, gauged)) << "a valet holds condition 0x24000028";
    EXPECT_TRUE(logic::can_use_skill_here(true, *u, gauged));
}

TEST_F(UsabilityTest, ASummonNeedsItsPartnerAndEnoughAvailableValets)
{
    auto u = hero();
    auto v = member({6, 5});
    data_party().gauge = 8.0f;
    const halvex::info::skillinf_t* summon = find_skillinf_by_key(summon_skill);
    ASSERT_NE(summon, nullptr);
    // Without a gauge cost the kind-71 row is not read; the kind-75 row is.
    auto& valet = dynamic_cast<units::valet_unit_t&>(*v);
    EXPECT_TRUE(logic::can_use_skill_here(false, *u, *summon)) << "no summoned valet: no partner needed";
    valet.kind_flag = 1;
    EXPECT_FALSE(logic::can_use_skill_here(false, *u, *summon)) << "a summoned valet of another key";
    valet.member_value = summon_skill;
    EXPECT_TRUE(logic::can_use_skill_here(false, *u, *summon));

    auto costly = record_of(row(summon_skill, 75).i16(6, 1));
    struct case_t {
        const char* name;
        std::vector<std::int32_t> owned;
        bool usable;
    };
    for (const case_t& c : {
             case_t{"one family counts once", {family_a, family_b}, false},
             case_t{"a family and another valet", {family_a, loner}, true},
             case_t{"a valet on the floor is not available", {family_a, units::valet_kind}, false},
         }) {
        SCOPED_TRACE(c.name);
        own_valets(c.owned);
        EXPECT_EQ(logic::can_use_skill_here(false, *u, costly), c.usable);
    }
    own_valets({family_a, loner});
    halvex::data::game_records().dvalet.edit()[loner].info_flag = 1;
    EXPECT_FALSE(logic::can_use_skill_here(false, *u, costly)) << "a flagged level record is not available";
}

} // namespace
