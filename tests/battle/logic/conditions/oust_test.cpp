// Ousting: which conditions a user may take, from whom, the lines of the newly taken ones and
// the AI's verdict.
#include "battle/act/orders.h"
#include "battle/data/party_record.h"
#include "battle/logic/conditions/oust.h"
#include "battle/logic/effect_row_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace conditions;
using ::testing::ElementsAre;
using ids_t = std::vector<std::int32_t>;

// Byte 50: 0x40 oustable, 0x04 not by a companion.
constexpr std::int32_t gloom = 0x24000050, ward = 0x24000051, mute = 0x24000052, stuck = 0x24000053;

halvex::info::skillinf_t oust_row()
{
    halvex::info::skillinf_t row{};
    row.set(0, 0x22000400);
    row.set(28, 23);
    return row;
}

class oust_test : public effect_row_fixture {
protected:
    void more_tables() override
    {
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(valet_kind, 0, 40),
                     kind_row(inert_kind, 1, 50).u8(70, 0x02)});
        write_table("btCondition", 54,
                    {record_builder(54).i32(0, gloom).u8(50, 0x40), record_builder(54).i32(0, ward).u8(50, 0x44),
                     record_builder(54).i32(0, mute).u8(50, 0x40), record_builder(54).i32(0, stuck)});
        texts.set(1, gloom, {"Gloom"});
        texts.set(1, ward, {"Ward"});
        texts.set(1, stuck, {"Stuck"});
        texts.set(2, 178, {"L178 <unit> <str>"});
        texts.set(2, 179, {"L179 <unit> <str>"});
    }
    static void give(units::unit_t& u, const ids_t& ids)
    {
        for (std::int32_t id : ids)
            u.conditions_mut().emplace(0, halvex::data::make_condition(id, 0, 5.0));
    }
    outcome_t oust(const std::shared_ptr<units::unit_t>& user, const std::shared_ptr<units::unit_t>& target)
    {
        return hit_and_apply(action_of<logic::oust_t>(user, oust_row()), target);
    }
};

TEST_F(oust_test, TheUserTakesEveryOustableConditionAndNamesOnlyTheNewNamedOnes)
{
    const auto player = player_here();
    const auto imp = foe_of(enemy_kind);
    give(*player, {ward});
    give(*imp, {gloom, ward, mute, stuck});

    const outcome_t out = oust(player, imp);
    EXPECT_TRUE(out.hit);
    EXPECT_TRUE(out.applied);
    EXPECT_EQ(player->held_conditions(), (ids_t{gloom, ward, mute}));
    EXPECT_EQ(imp->held_conditions(), ids_t{stuck}) << "a condition without the oust bit stays";
    EXPECT_EQ(player->conditions().size(), 4u) << "the ward taken is kept beside the one held";
    // Ward was held before and mute has no name: one line, for gloom.
    EXPECT_THAT(log_lines(), ElementsAre("L179 [ff8000]Imp[] Gloom"));
    EXPECT_TRUE(records.front()->conditions_changed) << "the user's record";
    EXPECT_TRUE(records.back()->conditions_changed) << "the target's record";
}

TEST_F(oust_test, ACompanionLeavesWhatCompanionsMayNotTakeAndAnEnemyWritesTheOtherLine)
{
    const auto companion = valet(battle.get());
    const auto imp = foe_of(enemy_kind);
    give(*imp, {gloom, ward});
    EXPECT_TRUE(oust(companion, imp).applied);
    EXPECT_EQ(companion->held_conditions(), ids_t{gloom});
    EXPECT_EQ(imp->held_conditions(), ids_t{ward});
    EXPECT_THAT(log_lines(), ElementsAre("L179 [ff8000]Imp[] Gloom"));

    // A user without friendly-side flags takes all, with line 178.
    use_act.reset();
    const auto player = player_here();
    give(*player, {gloom, ward});
    EXPECT_TRUE(oust(imp, player).applied);
    EXPECT_EQ(imp->held_conditions(), (ids_t{gloom, ward}));
    EXPECT_TRUE(player->held_conditions().empty());
    ASSERT_EQ(log_lines().size(), 1u) << "ward was held already";
    EXPECT_THAT(log_lines().front(), ::testing::StartsWith("L178 "));
    EXPECT_THAT(log_lines().front(), ::testing::EndsWith(" Gloom"));
}

TEST_F(oust_test, ATargetWithNothingToTakeIsMissedAndTheAIAgrees)
{
    struct case_t {
        const char* name;
        bool companion_user, exempt_target;
        ids_t held;
        bool hit;
    } cases[] = {
        {"nothing oustable", false, false, {stuck}, false},
        {"no conditions at all", false, false, {}, false},
        {"only what a companion may not take, by a companion", true, false, {ward}, false},
        {"the same, by the player", false, false, {ward}, true},
        {"an exempt target", false, true, {gloom}, false},
    };
    const auto player = player_here();
    const auto companion = valet(battle.get());
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target =
            c.exempt_target ? enemy(inert_kind, 1, units::enemy_flag, battle.get()) : foe_of(enemy_kind);
        give(*target, c.held);
        const auto& user = c.companion_user ? std::static_pointer_cast<units::unit_t>(companion)
                                            : std::static_pointer_cast<units::unit_t>(player);
        EXPECT_EQ(logic::oust_ai_verdict(*user, *target), c.hit ? 0 : 2);
        const outcome_t out = oust(user, target);
        EXPECT_EQ(out.hit, c.hit);
        EXPECT_EQ(out.applied, c.hit);
        EXPECT_EQ(out.hit_state, c.hit ? 2 : 1) << "a miss reads as no effect";
        EXPECT_EQ(target->held_conditions().size(), c.hit ? 0u : c.held.size());
    }
}

TEST_F(oust_test, OustingItselfOrADeadTargetChangesNothing)
{
    const auto player = player_here();
    give(*player, {gloom});
    const outcome_t self = oust(player, player);
    EXPECT_TRUE(self.hit);
    EXPECT_TRUE(self.applied);
    EXPECT_EQ(player->held_conditions(), ids_t{gloom});
    EXPECT_EQ(player->conditions().size(), 1u);

    const auto imp = foe_of(enemy_kind);
    give(*imp, {gloom});
    imp->set_hp(0.0, false, 100.0);
    EXPECT_FALSE(oust(player, imp).applied);
    EXPECT_EQ(imp->held_conditions(), ids_t{gloom});
    EXPECT_TRUE(log_lines().empty());
}

} // namespace
