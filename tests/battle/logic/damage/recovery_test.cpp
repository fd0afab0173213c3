// Stat recovery and TP: the recovery formula with its passives, the TP loss with its guards
// and cues, and the player's TP change once per use.
#include "battle/act/action.h"
#include "battle/data/party_record.h"
#include "battle/info/records.h"
#include "battle/logic/attack_fixture.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/params.h"
#include "battle/logic/core/use.h"
#include "battle/logic/damage/damage_apply.h"
#include "battle/logic/damage/recovery.h"
#include "battle/system/system.h"

#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using namespace attacks;

constexpr std::int32_t boosted_kind = 912, doubled_kind = 913, balanced_kind = 914, recovery_guarded_kind = 915;
constexpr std::int32_t hp_id = 23, tp_id = 25, user_tp_id = 12, maximum = 27;

info::skillinf_t recovery_row_of(std::int32_t kind)
{
    info::skillinf_t row{};
    row.set(0, 0x22000300);
    row.set(28, kind);
    return row;
}
// Kind 3: (a × source + b) × c into `stat`.
info::skillinf_t repair_row(std::int32_t stat, std::int32_t source, float a, float b, float c = 1.0f)
{
    info::skillinf_t row = recovery_row_of(3);
    row.set(36, stat);
    row.set(40, source);
    row.set(52, a);
    row.set(56, b);
    row.set(60, c);
    return row;
}
info::skillinf_t down_row(std::int32_t source, float v)
{
    info::skillinf_t row = recovery_row_of(26);
    row.set(32, source);
    row.set(52, v);
    return row;
}
info::skillinf_t add_tp_row(std::int32_t amount)
{
    info::skillinf_t row = recovery_row_of(58);
    row.set(32, amount);
    return row;
}

class recovery_test : public attack_fixture {
protected:
    void write_tables() override
    {
        write_config({{3, 100}, {4, 100}}); // a TP cap of 100
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1).u8(0x46, 0x20), kind_row(enemy_kind, 1, 100),
                     kind_row(cue_kind, 1, 100).u8(0x46, 0x20), kind_row(boosted_kind, 1, 100),
                     kind_row(doubled_kind, 1, 100), kind_row(balanced_kind, 1, 100),
                     kind_row(recovery_guarded_kind, 1, 100), kind_row(inert_kind, 1, 50).u8(0x46, 0x02)});
        // Passive 115 of the boosted user: its last entry naming source 2 counts; passive 45
        // doubles HP recovery, or sums to 0.
        write_table("btPassive", 48,
                    {passive(boosted_kind, 115, 1, 100.0f, 0.5f), passive(boosted_kind, 115, 1, 2.0f, 1.0f),
                     passive(boosted_kind, 115, 2, 50.0f, 9.0f), passive(doubled_kind, 45, 0, 2.0f),
                     passive(balanced_kind, 45, 0, 1.0f), passive(balanced_kind, 45, 0, -1.0f),
                     passive(recovery_guarded_kind, 142)});
    }
    void TearDown() override
    {
        use_act.reset();
        attack_fixture::TearDown();
    }
    // An announced use, so that subjects that ask for cues get them.
    act::action_t& announced(const units::unit_t& user, const info::skillinf_t& row)
    {
        const bool fresh = !use_act;
        act::action_t& a = act_for(user, row);
        if (fresh) a.use_flags = 0x01;
        return a;
    }
    template <class Action>
    bool run(logic::fighter_t& user, logic::fighter_t& target, const info::skillinf_t& row, std::int32_t hit = 2)
    {
        announced(*user.unit, row);
        auto a = std::make_shared<Action>(use_act.get(), &user, nullptr, &uses.emplace_back(&row), &row, nullptr);
        actions.push_back(a);
        act::subject_t& s = logic::subject_of(*use_act, *target.unit);
        s.hit_state = hit;
        return a->apply(s, target);
    }
    act::subject_t& subject(const units::unit_t& u) { return logic::subject_of(*use_act, u); }
    std::size_t lines() const { return use_act ? use_act->suborders.size() : 0; }

    std::deque<logic::use_t> uses;
};

TEST_F(recovery_test, FormulaRecoversAtLeastOneAndTruncates)
{
    struct case_t {
        const char* name;
        std::int32_t user_kind, target_kind, source;
        float a, b;
        double expected_gain;
    } cases[] = {
        {"a formula of 0.3 recovers 1", enemy_kind, enemy_kind, hp_id, 0.0f, 0.3f, 1.0},
        {"a formula of 0 recovers 1", enemy_kind, enemy_kind, hp_id, 0.0f, 0.0f, 1.0},
        {"a formula of 7.9 recovers 7", enemy_kind, enemy_kind, hp_id, 0.0f, 7.9f, 7.0},
        {"a × source + b: 0.1 × 40 + 1", enemy_kind, enemy_kind, hp_id, 0.1f, 1.0f, 5.0},
        {"passive 45 doubles after the boost", enemy_kind, doubled_kind, hp_id, 0.0f, 7.9f, 15.0},
        {"passive 45 summing to 0 truncates as usual", enemy_kind, balanced_kind, hp_id, 0.0f, 7.9f, 7.0},
        // 10 + 10 × 1.0 + 2 from the last counting entry; the entry naming source 3 is skipped.
        {"passive 115 of the user boosts source 2", boosted_kind, enemy_kind, 2, 0.0f, 10.0f, 22.0},
        {"passive 115 leaves other sources alone", boosted_kind, enemy_kind, hp_id, 0.0f, 10.0f, 10.0},
        {"a negative formula lowers the stat", enemy_kind, enemy_kind, hp_id, 0.0f, -7.9f, -7.0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        use_act.reset();
        const auto user = foe(c.user_kind);
        const auto target = foe(c.target_kind);
        logic::fighter_t& u = record(user);
        logic::fighter_t& t = record(target);
        t.set_hp(40.0);
        EXPECT_TRUE(run<logic::repair_t>(u, t, repair_row(hp_id, c.source, c.a, c.b)));
        EXPECT_EQ(target->hp(), 40.0 + c.expected_gain);
        ASSERT_TRUE(subject(*target).hp_ex);
        EXPECT_EQ(subject(*target).hp_ex->total, c.expected_gain);
        EXPECT_EQ(lines(), 1u) << "one HP line";
    }
}

TEST_F(recovery_test, NothingChangesForAMissOrAnExemptOrDeadTarget)
{
    logic::fighter_t& u = record(hero);
    const auto dead = foe(enemy_kind);
    const auto inert = enemy(inert_kind, 1, units::enemy_flag, battle.get());
    const auto alive = foe(enemy_kind);
    record(dead).set_hp(0.0);
    EXPECT_FALSE(run<logic::repair_t>(u, *records.back(), repair_row(hp_id, hp_id, 0.0f, 5.0f)));
    EXPECT_FALSE(run<logic::repair_t>(u, record(inert), repair_row(hp_id, hp_id, 0.0f, 5.0f)));
    EXPECT_FALSE(run<logic::repair_t>(u, record(alive), repair_row(hp_id, hp_id, 0.0f, 5.0f), 1));
    EXPECT_FALSE(run<logic::down_mtg_t>(u, *records.back(), down_row(tp_id, 5.0f), 1));
    EXPECT_EQ(lines(), 0u);
}

TEST_F(recovery_test, MaximumSourceAddsTheWholeMaximumAndReadsBackClamped)
{
    halvex::data::party_record()->edit().tp = 40;
    logic::fighter_t& u = record(hero);
    EXPECT_TRUE(run<logic::repair_t>(u, u, repair_row(tp_id, maximum, 0.0f, 0.0f)));
    EXPECT_EQ(halvex::data::party_record()->ensure_decoded().tp, 140) << "the current value plus the full maximum";
    EXPECT_EQ(hero->get_tp(), 100);
    ASSERT_TRUE(subject(*hero).gauges);
    EXPECT_EQ((*subject(*hero).gauges)[1].sum, 100);
    EXPECT_EQ(lines(), 1u) << "the TP line only";
}

TEST_F(recovery_test, HpRecoveryStopsAtTheMaximum)
{
    logic::fighter_t& u = record(hero);
    hero->set_hp(24.0, false, u.max_hp);
    ASSERT_EQ(u.max_hp, 30.0);
    EXPECT_TRUE(run<logic::repair_t>(u, u, repair_row(hp_id, maximum, 0.0f, 0.0f)));
    EXPECT_EQ(hero->hp(), 30.0);
    EXPECT_TRUE(run<logic::repair_t>(u, u, repair_row(hp_id, hp_id, 0.0f, 5.0f)));
    EXPECT_EQ(hero->hp(), 30.0) << "already at the maximum";
}

TEST_F(recovery_test, LossCuesFollowTheHpShare)
{
    struct case_t {
        const char* name;
        double hp;
        float amount;
        std::vector<std::int32_t> cues;
    } cases[] = {
        {"30 % to 15 %", 30.0, -15.0f, {logic::cue::damaged, logic::cue::pinch}},
        {"a kill by the other side", 10.0, -15.0f, {logic::cue::damaged, logic::cue::killed_by_other_side}},
        {"staying above 20 %", 60.0, -15.0f, {logic::cue::damaged}},
        {"a plain recovery", 60.0, 5.0f, {}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        use_act.reset();
        const auto target = foe(cue_kind);
        logic::fighter_t& t = record(target);
        t.set_hp(c.hp);
        t.max_hp = 100.0;
        EXPECT_TRUE(run<logic::repair_t>(record(hero), t, repair_row(hp_id, hp_id, 0.0f, c.amount)));
        EXPECT_EQ(subject(*target).ids, c.cues);
    }
}

TEST_F(recovery_test, RecoveryGivenToAnotherAllyOfAHostileHealerIsCued)
{
    const auto healer = foe(enemy_kind);
    const auto target = foe(cue_kind);
    logic::fighter_t& t = record(target);
    t.set_hp(50.0);
    EXPECT_TRUE(run<logic::repair_t>(record(healer), t, repair_row(hp_id, hp_id, 0.0f, 5.0f)));
    EXPECT_EQ(subject(*target).ids, std::vector<std::int32_t>{37});
    use_act->use_flags = 0;
    subject(*target).ids.clear();
    EXPECT_TRUE(run<logic::repair_t>(record(healer), t, repair_row(hp_id, hp_id, 0.0f, 5.0f)));
    EXPECT_TRUE(subject(*target).ids.empty()) << "an unannounced use gives no cues";
}

TEST_F(recovery_test, TpLossStepsAndCues)
{
    struct case_t {
        const char* name;
        std::int32_t before;
        float v;
        std::int32_t after;
        std::vector<std::int32_t> cues;
    } cases[] = {
        {"through 20", 25, 10.0f, 15, {logic::cue::tp_low}},
        {"through 10", 12, 3.0f, 9, {logic::cue::tp_low}},
        {"to nothing", 5, 10.0f, 0, {logic::cue::tp_empty}},
        {"above every mark", 80, 10.0f, 70, {}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        use_act.reset();
        halvex::data::party_record()->edit().tp = c.before;
        const auto user = foe(enemy_kind);
        logic::fighter_t& h = record(hero);
        EXPECT_TRUE(run<logic::down_mtg_t>(record(user), h, down_row(tp_id, c.v)));
        EXPECT_EQ(hero->get_tp(), c.after);
        EXPECT_EQ(subject(*hero).ids, c.cues);
        EXPECT_EQ(lines(), 1u) << "text 19";
        EXPECT_TRUE(h.affected);
    }
}

TEST_F(recovery_test, UserTpSourceLogsButChangesNothingAndGuardsHold)
{
    halvex::data::party_record()->edit().tp = 50;
    logic::fighter_t& h = record(hero);
    const auto target = foe(enemy_kind);
    EXPECT_TRUE(run<logic::down_mtg_t>(h, record(target), down_row(user_tp_id, 10.0f)));
    EXPECT_EQ(hero->get_tp(), 50);
    EXPECT_EQ(lines(), 1u) << "text 19 still written";

    const auto guarded = foe(recovery_guarded_kind);
    EXPECT_FALSE(run<logic::down_mtg_t>(h, record(guarded), down_row(tp_id, 10.0f))) << "passive 142 on the target";
    EXPECT_FALSE(run<logic::down_mtg_t>(record(guarded), h, down_row(user_tp_id, 10.0f))) << "passive 142 on the user";
    EXPECT_EQ(lines(), 1u);
}

TEST_F(recovery_test, AddTpActsOnceForThePlayerWhenSomeoneTookDamage)
{
    halvex::data::party_record()->edit().tp = 10;
    const auto a = foe(enemy_kind), b = foe(enemy_kind);
    logic::fighter_t& ra = record(a);
    logic::fighter_t& rb = record(b);
    const info::skillinf_t row = add_tp_row(5);
    announced(*hero, row);
    logic::fighter_t& user = record(hero);
    logic::add_tp_t action(use_act.get(), &user, nullptr, &uses.emplace_back(&row), &row, nullptr);

    action.after_compute({&ra, &rb}, 2);
    EXPECT_EQ(hero->get_tp(), 10) << "nobody took damage";
    EXPECT_EQ(lines(), 0u);

    ra.dealt = 3.0;
    rb.dealt = 4.0;
    action.after_compute({&ra, &rb}, 2);
    EXPECT_EQ(hero->get_tp(), 15) << "once, however many targets were hit";
    ASSERT_NE(action.player_record, nullptr) << "a record made for the player";
    EXPECT_EQ(lines(), 1u);

    const info::skillinf_t loss = add_tp_row(-40);
    logic::add_tp_t take(use_act.get(), &user, nullptr, &uses.emplace_back(&loss), &loss, nullptr);
    take.after_compute({&ra, &user}, 2);
    EXPECT_EQ(halvex::data::party_record()->ensure_decoded().tp, 0) << "never below 0";
    EXPECT_EQ(take.player_record, nullptr) << "the player's own record was among the targets";
}

} // namespace
