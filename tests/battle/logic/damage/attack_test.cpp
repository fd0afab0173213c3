// The attack: evasion and its caches, the joint strike, the turned-back attack, and what the
// damage application and the counter-attack make of a hit.
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/logic/attack_fixture.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/damage/attack.h"
#include "battle/logic/damage/damage.h"
#include "battle/logic/damage/damage_apply.h"
#include "battle/unit/logic.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace attacks;
using halvex::battle::logic::ai_of;

class attack_test : public attack_fixture {
protected:
    // The user's attack with `row` on `target`, as the executor drives it: hit test, invoke.
    bool strike(logic::fighter_t& user, logic::fighter_t& target, const info::skillinf_t& row,
                const logic::targets_t& targets = {}, logic::use_t* use = nullptr)
    {
        act_for(*user.unit, row);
        if (!use) use = &uses.emplace_back(&row);
        auto a = std::make_shared<logic::attack_t>(use_act.get(), &user, nullptr, use, &row, nullptr);
        actions.push_back(a);
        act::subject_t& s = logic::subject_of(*use_act, *target.unit);
        s.hit_state = a->is_hit(target) ? 2 : 0;
        return a->invoke(s, target, targets.empty() ? logic::targets_t{&user, &target} : targets);
    }
    std::deque<logic::use_t> uses;
};

TEST_F(attack_test, PlainStrikeLowersHpAndShowsTheChange)
{
    logic::fighter_t& user = record(hero);
    const auto e = foe(enemy_kind);
    logic::fighter_t& target = record(e);
    const info::skillinf_t row = row_with(30.0f);
    EXPECT_TRUE(strike(user, target, row));
    EXPECT_EQ(e->hp(), target.max_hp - 30.0);
    EXPECT_EQ(target.dealt, 30.0);
    const act::subject_t& s = logic::subject_of(*use_act, *e);
    ASSERT_TRUE(s.hp_ex);
    EXPECT_EQ(s.hp_ex->total, -30.0);
    EXPECT_EQ(ai_of(*e)->merge_count, 1) << "the hit counter";
    EXPECT_EQ(ai_of(*e)->attack_bits, std::uint32_t(units::player_flag));
}

TEST_F(attack_test, EvasionRules)
{
    logic::fighter_t& user = record(hero);
    struct case_t {
        const char* name;
        std::int32_t kind_id;
        std::uint8_t flags_b;
        std::int8_t miss_pct;
        double hp;
        bool struck;
    };
    const case_t cases[] = {
        {"below 1 HP is never struck", enemy_kind, 0, 0, 0.5, false},
        {"below 1 HP even with a certain kill", enemy_kind, 0x08, 0, 0.5, false},
        {"passive 36 evades a category-A attack", dodger_kind, 0, 0, 50.0, false},
        {"a certain kill bypasses passive 36", dodger_kind, 0x08, 0, 50.0, true},
        {"a sure miss", enemy_kind, 0, 100, 50.0, false},
        {"a certain kill bypasses the miss", enemy_kind, 0x08, 100, 50.0, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        use_act.reset();
        const auto e = foe(c.kind_id);
        e->set_hp(c.hp, false, 100.0);
        logic::fighter_t& target = record(e);
        info::skillinf_t row = row_with(5.0f, plain_attack, c.flags_b);
        row.set<std::int8_t>(0x29, c.miss_pct);
        strike(user, target, row);
        EXPECT_EQ(logic::subject_of(*use_act, *e).hit_state == 2, c.struck);
    }
}

TEST_F(attack_test, EvasionIsDecidedOncePerUnitAndSeenByLaterActions)
{
    logic::fighter_t& user = record(hero);
    const auto e = foe(dodger_kind);
    logic::fighter_t& target = record(e);
    const info::skillinf_t row = row_with(5.0f);
    act_for(*hero, row);
    logic::use_t use(&row);
    logic::attack_t first(use_act.get(), &user, nullptr, &use, &row, nullptr);
    EXPECT_FALSE(first.is_hit(target));
    EXPECT_TRUE(target.blocked);
    EXPECT_TRUE(target.condition_pending);
    logic::attack_t later(use_act.get(), &user, nullptr, &use, &row, nullptr);
    EXPECT_FALSE(later.is_hit(target));
    EXPECT_TRUE(later.hit_cache.empty()) << "decided by the record, not tested again";

    const auto plain = foe(enemy_kind);
    logic::fighter_t& p = record(plain);
    info::skillinf_t half = row_with(5.0f);
    half.set<std::int8_t>(0x29, 50);
    logic::attack_t cached(use_act.get(), &user, nullptr, &use, &half, nullptr);
    const bool answer = cached.is_hit(p);
    const std::uint32_t state = halvex::data::dungeon_run_record()->ensure_decoded().seed[13];
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cached.is_hit(p), answer);
    EXPECT_EQ(halvex::data::dungeon_run_record()->ensure_decoded().seed[13], state) << "no further draw";

    logic::fighter_t user_again(hero);
    act::subject_t s(*e);
    s.hit_state = 0;
    EXPECT_FALSE(first.invoke(s, target, {&user_again, &target}));
    EXPECT_EQ(use_act->block_mark, 1) << "the passive-36 evasion is shown";
}

TEST_F(attack_test, CoverMovesTheBlowToTheRememberedPartner)
{
    logic::fighter_t& user = record(hero);
    const info::skillinf_t row = row_with(5.0f);
    ASSERT_EQ(foe(cover_kind)->collect_passives(154).size(), 2u);
    for (const bool remembered : {true, false}) {
        SCOPED_TRACE(remembered ? "the remembered unit is of the partner kind" : "nobody remembered");
        use_act.reset();
        logic::logic_state(*battle).marked_unit.reset();
        if (remembered) logic::logic_state(*battle).marked_unit = hero;
        const auto e = foe(cover_kind);
        logic::fighter_t& t = record(e);
        EXPECT_FALSE(strike(user, t, row));
        EXPECT_EQ(e->hp(), t.max_hp);
        EXPECT_EQ(t.substitute_race, player_kind);
        EXPECT_EQ(t.substitute_value, remembered ? hero->id : 0);
        EXPECT_EQ(t.substitute_skill, 0) << "the first entry has no display id";
    }
}

TEST_F(attack_test, JointStrikeLetsAdjacentCompanionsStrikeInstead)
{
    logic::fighter_t& user = record(hero);
    const auto e = foe(enemy_kind, {5, 6});
    logic::fighter_t& target = record(e);
    const auto near_valet = valet(battle.get(), {6, 7});
    const auto far_valet = valet(battle.get(), {8, 8});
    logic::fighter_t& near_record = record(near_valet);
    logic::fighter_t& far_record = record(far_valet);
    // Base: parameter 28, the striker's level (1), times a scale of 10.
    info::skillinf_t row = row_with(0.0f, 0x81, 0x10);
    row.set(0x34, 10.0f);

    EXPECT_TRUE(strike(user, target, row, {&user, &target, &far_record}));
    EXPECT_EQ(e->hp(), target.max_hp - 10.0 * hero->level()) << "no companion beside: the user strikes";

    use_act.reset();
    const double before = e->hp();
    EXPECT_TRUE(strike(user, target, row, {&user, &target, &near_record, &far_record}));
    EXPECT_EQ(e->hp(), before - 10.0 * near_valet->level()) << "one companion strikes, the user does not";
    EXPECT_EQ(ai_of(*e)->merge_count, 2);
}

TEST_F(attack_test, AnAttackerThatActsAtOnceIsOnlyHeldWhenOthersHurtIt)
{
    logic::fighter_t& user = record(hero);
    const auto e = foe(at_once_kind);
    logic::fighter_t& target = record(e);
    const info::skillinf_t row = row_with(500.0f);
    EXPECT_TRUE(strike(user, target, row));
    EXPECT_EQ(e->hp(), 1.0);
    ASSERT_TRUE(logic::logic_state(*battle).immediate_queue);
    EXPECT_EQ(logic::logic_state(*battle).immediate_queue->size(), 1u);
    EXPECT_EQ(ai_of(*e)->rank, 1);
    {
        SCOPED_TRACE("a held unit is not attacked by others");
        EXPECT_FALSE(strike(user, target, row));
        EXPECT_EQ(logic::logic_state(*battle).immediate_queue->size(), 1u);
    }
    {
        SCOPED_TRACE("every such hit is held and queued");
        logic::attack_t a(use_act.get(), &user, nullptr, &uses.front(), &row, nullptr);
        logic::passive_view_t view{nullptr, hero.get()};
        EXPECT_TRUE(logic::apply_damage(a, logic::subject_of(*use_act, *e), target, user, view, {1.0, 500.0}));
        EXPECT_EQ(e->hp(), 1.0);
        EXPECT_EQ(logic::logic_state(*battle).immediate_queue->size(), 2u);
    }

    SCOPED_TRACE("hurt by itself it is only marked down");
    const auto self = foe(at_once_kind);
    logic::fighter_t& self_record = record(self);
    use_act.reset();
    act_for(*self, row);
    logic::use_t use(&row);
    logic::attack_t a(use_act.get(), &self_record, nullptr, &use, &row, nullptr);
    act::subject_t& s = logic::subject_of(*use_act, *self);
    logic::passive_view_t view{nullptr, self.get()};
    EXPECT_TRUE(logic::apply_damage(a, s, self_record, self_record, view, {self->hp(), 500.0}));
    EXPECT_EQ(self->hp(), 100.0);
    EXPECT_EQ(s.defeat_mark, 1);
    EXPECT_EQ(logic::logic_state(*battle).immediate_queue->size(), 2u);
}

TEST_F(attack_test, TurnedBackAttackHurtsTheUserAndIsAnnouncedOncePerCauser)
{
    logic::fighter_t& user = record(hero);
    const auto e = foe(enemy_kind);
    logic::fighter_t& target = record(e);
    info::skillinf_t row = row_with(4.0f);
    row.set<std::uint8_t>(0x54, 0x20); // aims at the other side: may be turned back
    act_for(*hero, row);
    logic::use_t use(&row);
    logic::attack_t a(use_act.get(), &user, nullptr, &use, &row, nullptr);
    a.repel_cache[e->id] = logic::action_t::repelled;
    const double user_hp = hero->hp();
    const std::size_t lines = use_act->suborders.size();
    for (int i = 0; i < 2; ++i) {
        act::subject_t& s = logic::subject_of(*use_act, *e);
        s.hit_state = 2;
        EXPECT_TRUE(a.invoke(s, target, {&user, &target}));
        EXPECT_TRUE(s.reflected);
    }
    EXPECT_EQ(hero->hp(), user_hp - 8.0);
    EXPECT_EQ(e->hp(), target.max_hp);
    ASSERT_TRUE(use_act->user.hp_ex);
    EXPECT_EQ(use_act->user.hp_ex->total, -8.0);
    EXPECT_EQ(use_act->repel_map.size(), 1u);
    // One repel line, then one damage line per hit.
    EXPECT_EQ(use_act->suborders.size(), lines + 3);
}

TEST_F(attack_test, SecondDamageLineSupersedesTheFirst)
{
    logic::fighter_t& user = record(hero);
    const auto e = foe(enemy_kind);
    logic::fighter_t& target = record(e);
    const info::skillinf_t row = row_with(3.0f);
    strike(user, target, row);
    const std::shared_ptr<bool> first = target.damage_log_flag;
    ASSERT_TRUE(first);
    EXPECT_FALSE(*first);
    strike(user, target, row);
    EXPECT_TRUE(*first);
    EXPECT_NE(target.damage_log_flag, first);
    EXPECT_FALSE(*target.damage_log_flag);
}

TEST_F(attack_test, ZeroDamageStillCuresButCountsNoHit)
{
    logic::fighter_t& user = record(hero);
    const auto e = foe(curer_kind);
    e->add_condition(condition(cond_x), 5);
    ASSERT_TRUE(e->holds_condition(cond_x));
    logic::fighter_t& target = record(e);
    EXPECT_TRUE(strike(user, target, row_with(0.0f, plain_attack | no_damage)));
    EXPECT_FALSE(e->holds_condition(cond_x));
    EXPECT_TRUE(target.conditions_changed);
    EXPECT_EQ(ai_of(*e)->merge_count, 0);
    EXPECT_EQ(ai_of(*e)->attack_bits, 0u);
}

TEST_F(attack_test, HitsLeaveRequestsForTheExecutor)
{
    logic::fighter_t& user = record(hero);
    const info::skillinf_t row = row_with(20.0f);
    {
        SCOPED_TRACE("passive 49 splits below its share");
        const auto e = foe(splitter_kind);
        logic::fighter_t& t = record(e);
        strike(user, t, row);
        ASSERT_TRUE(t.division_record);
        EXPECT_EQ(t.division_record->kinds, (std::vector<const info::unitinf_t*>{kind(enemy_kind), kind(enemy_kind)}));
        EXPECT_DOUBLE_EQ(t.division_record->ratio, 0.8 / double(0.9f));
    }
    {
        SCOPED_TRACE("passive 48 transforms after enough hits and resets the counter");
        const auto e = foe(morph_kind);
        logic::fighter_t& t = record(e);
        strike(user, t, row);
        ASSERT_TRUE(t.split_record);
        EXPECT_EQ(t.split_record->kinds, (std::vector<const info::unitinf_t*>{kind(enemy_kind)}));
        EXPECT_EQ(ai_of(*e)->merge_count, 0);
    }
    {
        SCOPED_TRACE("passive 81 names the kind to turn into");
        const auto e = foe(transformer_kind);
        logic::fighter_t& t = record(e);
        strike(user, t, row);
        EXPECT_EQ(t.transform_into, kind(enemy_kind));
    }
    SCOPED_TRACE("a hit on a plain unit asks for nothing");
    const auto e = foe(enemy_kind);
    logic::fighter_t& t = record(e);
    strike(user, t, row);
    EXPECT_FALSE(t.division_record || t.split_record || t.transform_into);
}

TEST_F(attack_test, DrainsOnAHit)
{
    {
        SCOPED_TRACE("passive 19 heals the attacker by half the damage");
        const auto drainer = foe(hp_drainer_kind);
        drainer->set_hp(50.0, false, 100.0);
        logic::fighter_t& user = record(drainer);
        const auto e = foe(enemy_kind, {6, 6});
        logic::fighter_t& t = record(e);
        strike(user, t, row_with(21.0f));
        EXPECT_EQ(drainer->hp(), 60.0);
        ASSERT_TRUE(use_act->user.hp_ex);
        EXPECT_EQ(use_act->user.hp_ex->total, 10.0);
    }
    SCOPED_TRACE("passive 53 takes the player's TP");
    use_act.reset();
    halvex::data::party_record()->edit().tp = 30;
    const std::int32_t old_tp = hero->get_tp(); // within the cap
    const auto drainer = foe(tp_drainer_kind);
    logic::fighter_t& user = record(drainer);
    logic::fighter_t& t = record(hero);
    strike(user, t, row_with(1.0f));
    EXPECT_EQ(hero->raw_tp(), old_tp - 5);
    const act::subject_t& s = logic::subject_of(*use_act, *hero);
    ASSERT_TRUE(s.gauges);
    EXPECT_EQ((*s.gauges)[1].before, old_tp);
    EXPECT_EQ((*s.gauges)[1].sum, -5);
}

TEST_F(attack_test, CuesOfPinchAndDefeat)
{
    logic::fighter_t& user = record(hero);
    struct case_t {
        const char* name;
        float damage;
        std::vector<std::int32_t> cues;
    };
    const case_t cases[] = {
        {"into a pinch", 85.0f, {logic::cue::pinch}},
        {"already low stays quiet", 1.0f, {}},
        {"killed by the other side", 200.0f, {logic::cue::killed_by_other_side}},
    };
    const auto e = foe(cue_kind);
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        use_act.reset();
        logic::fighter_t& t = record(e);
        strike(user, t, row_with(c.damage));
        EXPECT_EQ(logic::subject_of(*use_act, *e).ids, c.cues);
    }
}

TEST_F(attack_test, CounterStrikesTheUserBack)
{
    logic::fighter_t& user = record(hero);
    const double hp = hero->hp();
    const auto e = foe(counter_kind);
    logic::fighter_t& target = record(e);
    const std::size_t before = act_for(*hero, row_with(1.0f)).suborders.size();
    EXPECT_TRUE(strike(user, target, row_with(2.0f)));
    EXPECT_EQ(hero->hp(), hp - 7.0) << "the counter row's fixed 7";
    EXPECT_EQ(use_act->user.hp_ex->total, -7.0);
    EXPECT_EQ(ai_of(*e)->attack_bits, std::uint32_t(units::player_flag));
    EXPECT_EQ(logic::subject_of(*use_act, *e).hit_state, 2) << "never a critical";
    // Two announcements, the counter's damage line, then the attack's damage line.
    EXPECT_EQ(use_act->suborders.size(), before + 4);

    SCOPED_TRACE("a counter that kills records its killer");
    hero->set_hp(5.0, false, 30.0);
    user.max_hp = 30.0;
    strike(user, target, row_with(2.0f));
    EXPECT_LT(hero->hp(), 1.0);
    EXPECT_EQ(user.killer_ref, e);
}

TEST_F(attack_test, ACountersConditionRowsGoToTheUserAndDecideWhichAnnouncementStays)
{
    struct case_t {
        const char* name;
        std::int32_t kind_id;
        bool takes_hold;
    };
    const case_t cases[] = {
        {"a condition that takes hold hides the line naming the user", sure_giver_kind, true},
        {"one that does not keeps both lines", missing_giver_kind, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        use_act.reset();
        hero->clear_conditions();
        logic::fighter_t& user = record(hero);
        const auto e = foe(c.kind_id);
        logic::fighter_t& target = record(e);
        strike(user, target, row_with(2.0f));
        EXPECT_EQ(hero->holds_condition(cond_x), c.takes_hold);
        // The two announcements (the user's name, then the receiver's) with their shown flags.
        std::vector<bool> shown;
        for (const auto& so : use_act->suborders)
            if (auto* line = dynamic_cast<act::show_log_t<4>*>(so.get()))
                if (auto flag = std::static_pointer_cast<bool>(line->handle)) shown.push_back(*flag);
        EXPECT_EQ(shown, (std::vector<bool>{!c.takes_hold, true}));
    }
}

TEST_F(attack_test, AttacksThatProvokeNoCounter)
{
    struct case_t {
        const char* name;
        std::int32_t kind_id;
        std::uint8_t flags_a, flags_b;
        bool suppress;
        float damage;
    };
    const case_t cases[] = {
        {"not category A", counter_kind, 0x92, 0, false, 2.0f},
        {"no-counter flag", counter_kind, plain_attack, 0x02, false, 2.0f},
        {"a trap's use", counter_kind, plain_attack, 0, true, 2.0f},
        {"no damage", counter_kind, plain_attack | no_damage, 0, false, 0.0f},
        {"another attacker's race only", raced_counter_kind, plain_attack, 0, false, 2.0f},
    };
    const info::unitinf_t trap{};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        use_act.reset();
        logic::fighter_t& user = record(hero);
        hero->set_hp(30.0, false, 30.0);
        const auto e = foe(c.kind_id);
        logic::fighter_t& target = record(e);
        const info::skillinf_t row = row_with(c.damage, c.flags_a, c.flags_b);
        logic::use_t& use = uses.emplace_back(&row);
        if (c.suppress) use.flag_a = &trap;
        strike(user, target, row, {}, &use);
        EXPECT_EQ(hero->hp(), 30.0);
    }
    SCOPED_TRACE("an entry for zero damage counters even then");
    use_act.reset();
    logic::fighter_t& user = record(hero);
    const auto z = foe(zero_counter_kind);
    logic::fighter_t& target = record(z);
    strike(user, target, row_with(0.0f, plain_attack | no_damage));
    EXPECT_EQ(hero->hp(), 23.0);
}

} // namespace
