// The reactions a hit provokes once its actions were applied: the player's support triggers
// (passives 148, 149 and 151) and a boss's counter skills (passive 140), queued for the turn
// driver with the line that announces them.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/info/tables.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/target_outcomes.h"
#include "battle/logic/logic_battle_fixture.h"
#include "battle/logic/passives/passive_predicates_support.h"
#include "battle/logic/passives/passive_walks.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace units;
namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;

constexpr std::int32_t blow = 0x22000080, helping_skill = 0x22000081, at_user_skill = 0x22000082,
                       untargeted_skill = 0x22000083, unknown_skill = 0x22000089;
// Bosses, each with its own passive-140 entries.
constexpr std::int32_t sure_boss = 640, untargeted_boss = 641, player_proof_boss = 642, confused_boss = 643,
                       steeling_boss = 644;
// Conditions that carry the player's support passives (a kind's records would need their
// skill learnt), and the condition a counter entry gives.
constexpr std::int32_t helped_when_hurt = 0x24000070, helped_when_afflicted = 0x24000071, steeled = 0x24000072;
constexpr std::int32_t counter_line = 153, zone_line = 318;
// The skill records' side modes, in bits 4 and 5 of their flags.
constexpr std::uint32_t at_user = 1u << 5, untargeted = 1u << 4;
constexpr float never = 0.0f, always = 1.0f;
constexpr std::int32_t none_id = std::int32_t(0x80000000);

// A passive-140 entry of a boss: its skill, the condition it gives, and a chance for each
// attacker kind (the player, another unit, a boss).
record_builder counter_skill_entry(std::int32_t boss, std::int32_t skill, float vs_player, float vs_unit, float vs_boss,
                                   std::int32_t gives = none_id)
{
    return passive(boss, 140, skill, vs_player, vs_unit).i32(20, gives).i32(24, 3).i32(28, none_id).f32(40, vs_boss);
}

class ReactionTriggersTest : public logic_battle_fixture {
protected:
    void SetUp() override
    {
        logic_battle_fixture::SetUp();
        // Sorted by owner, as the table is.
        write_table("btPassive", 48,
                    {counter_skill_entry(sure_boss, at_user_skill, always, never, never),
                     counter_skill_entry(untargeted_boss, untargeted_skill, always, never, never),
                     counter_skill_entry(player_proof_boss, at_user_skill, never, always, always),
                     counter_skill_entry(confused_boss, unknown_skill, always, never, never),
                     counter_skill_entry(confused_boss, untargeted_skill, always, never, never),
                     counter_skill_entry(steeling_boss, at_user_skill, always, never, never, steeled),
                     passive(helped_when_hurt, 151, 0, 1.0f).i32(8, helping_skill),
                     passive(helped_when_afflicted, 149, 0, 1.0f).i32(8, helping_skill), passive(steeled, 7)});
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(sure_boss, 1, 500), kind_row(untargeted_boss, 1, 500),
                     kind_row(player_proof_boss, 1, 500), kind_row(confused_boss, 1, 500),
                     kind_row(steeling_boss, 1, 500)});
        write_table("btCondition", 54,
                    {record_builder(54).i32(0, helped_when_hurt), record_builder(54).i32(0, helped_when_afflicted),
                     record_builder(54).i32(0, steeled)});
        write_table("btSkill", 88,
                    {record_builder(88).i32(0, blow).i32(28, 3), record_builder(88).i32(0, helping_skill),
                     record_builder(88).i32(0, at_user_skill).u32(84, at_user),
                     record_builder(88).i32(0, untargeted_skill).u32(84, untargeted)});
        make_battle();
        player = hero({5, 5});
        decision_serial = 1;
    }
    void TearDown() override
    {
        decision_serial = 0;
        logic_battle_fixture::TearDown();
    }
    std::shared_ptr<units::unit_t> boss(std::int32_t kind_id)
    {
        return place(enemy(kind_id, 1, 0x0300, battle.get()), {6, 5});
    }
    void hold(const std::shared_ptr<units::unit_t>& u, std::int32_t condition)
    {
        ASSERT_TRUE(u->add_condition(*halvex::info::find_conditioninf(condition), 5).changed);
    }
    // Settles one target of a use of `blow` by `user` that dealt `dealt`: a new decision.
    void settle(units::unit_t& user, const std::shared_ptr<units::unit_t>& target, bool started, double dealt,
                bool afflicted = false, std::optional<logic::fighter_t::zone_callback_t> callback = {})
    {
        ++decision_serial;
        logic::logic_state(*battle).reaction_queue.clear();
        const auto& row = *::find_skillinf_by_key(blow);
        logic::use_t use(&row);
        use.started = started;
        order = act::make_action(act::user_t(user, false, false), 0, false, nullptr, 0, row, nullptr);
        logic::fighter_t user_record(user.self()), record(target);
        record.dealt = dealt;
        record.afflicted = afflicted;
        record.zone_callback = std::move(callback);
        const std::vector<std::unique_ptr<logic::action_t>> no_effects;
        logic::outcome_context_t c{*order, user, use, row, user_record, no_effects, battle.get(), {}};
        act::subject_t& subject = order->subjects.emplace_back(*target);
        logic::settle_target(c, record, subject);
    }

    std::shared_ptr<units::unit_t> player;
    std::shared_ptr<act::action_t> order;
};

TEST_F(ReactionTriggersTest, AHurtOrAfflictedPlayersSupportIsQueuedUnlessTheUseWasStarted)
{
    const auto foe = boss(sure_boss);
    hold(player, helped_when_hurt);
    const struct {
        const char* name;
        bool started;
        double dealt;
        bool queued;
    } cases[] = {
        {"a planned use that hurt", false, 4.0, true},
        {"a started use that hurt: nothing would run it", true, 4.0, false},
        {"a use that did no harm", false, 0.0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        settle(*foe, player, k.started, k.dealt);
        auto& queue = logic::logic_state(*battle).reaction_queue;
        ASSERT_EQ(queue.size(), k.queued ? 1u : 0u);
        if (!k.queued) continue;
        EXPECT_EQ(queue[0]->actor.lock(), player);
        EXPECT_EQ(queue[0]->skill->id(), helping_skill);
        EXPECT_EQ(queue[0]->extra, logic::passive::support_line);
    }

    hold(player, helped_when_afflicted);
    settle(*foe, player, false, 0.0, true);
    ASSERT_EQ(logic::logic_state(*battle).reaction_queue.size(), 1u)
        << "an afflicted player calls for help though unhurt";
    EXPECT_EQ(logic::logic_state(*battle).reaction_queue[0]->skill->id(), helping_skill);
}

TEST_F(ReactionTriggersTest, AZoneCallbackComesBeforeTheSupportTriggers)
{
    const auto foe = boss(sure_boss);
    hold(player, helped_when_hurt);
    settle(*foe, player, false, 4.0, false, logic::fighter_t::zone_callback_t{foe, 7});
    ASSERT_EQ(logic::logic_state(*battle).reaction_queue.size(), 1u) << "the support trigger waits";
    EXPECT_EQ(logic::logic_state(*battle).reaction_queue[0]->actor.lock(), foe);
    EXPECT_EQ(logic::logic_state(*battle).reaction_queue[0]->extra, zone_line);
}

TEST_F(ReactionTriggersTest, ABossCountersAStartedUseWithTheFirstSkillThatPassesItsChance)
{
    const struct {
        const char* name;
        std::int32_t boss;
        bool started;
        double dealt;
        std::int32_t skill; // 0: no counter
        bool at_player;
    } cases[] = {
        {"a sure entry aimed at the user", sure_boss, true, 5.0, at_user_skill, true},
        {"an untargeted entry", untargeted_boss, true, 5.0, untargeted_skill, false},
        {"the chance against the player fails", player_proof_boss, true, 5.0, 0, false},
        {"an unknown skill is passed over", confused_boss, true, 5.0, untargeted_skill, false},
        {"a planned use is not countered", sure_boss, false, 5.0, 0, false},
        {"a harmless use is not countered", sure_boss, true, 0.0, 0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const auto target = boss(k.boss);
        settle(*player, target, k.started, k.dealt);
        battle->units.erase(target->id);
        if (!k.skill) {
            EXPECT_TRUE(logic::logic_state(*battle).reaction_queue.empty());
            continue;
        }
        ASSERT_EQ(logic::logic_state(*battle).reaction_queue.size(), 1u);
        const auto& reaction = *logic::logic_state(*battle).reaction_queue[0];
        EXPECT_EQ(reaction.actor.lock(), target);
        EXPECT_EQ(reaction.target.lock(), k.at_player ? player : nullptr);
        EXPECT_EQ(reaction.skill->id(), k.skill);
        EXPECT_EQ(reaction.extra, counter_line);
    }
}

TEST_F(ReactionTriggersTest, ACounterEntryGivesItsConditionToTheBoss)
{
    const auto target = boss(steeling_boss);
    settle(*player, target, true, 5.0);
    ASSERT_EQ(logic::logic_state(*battle).reaction_queue.size(), 1u);
    const auto held = target->held_conditions();
    EXPECT_NE(std::find(held.begin(), held.end(), steeled), held.end()) << "the boss steels itself as it counters";
}

} // namespace
