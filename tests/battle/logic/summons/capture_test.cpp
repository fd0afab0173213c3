// Capture: the check with its attempt counts and rates, who can never be captured, taking a
// valet back, the lines of each outcome, and the automatic capture of a defeated unit.
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/levels.h"
#include "battle/floor/geometry.h"
#include "battle/logic/attack_fixture.h"
#include "battle/logic/summons/capture.h"
#include "battle/system/queries.h"
#include "battle/text/bt_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace attacks;

// Kinds met on the floor and the kinds they join as.
constexpr std::int32_t sure_kind = 600, slow_kind = 601, rare_kind = 602, capture_boss_kind = 603, twin_kind = 604;
constexpr std::int32_t sure_valet = 0x20000600, slow_valet = 0x20000601, rare_valet = 0x20000602,
                       twin_valet = 0x20000604;

constexpr std::int32_t capture_hug = 0x24000007, dark = 0x24000028;
constexpr std::int32_t first_skill = 0x22000411, second_skill = 0x22000412, later_skill = 0x22000413;

record_builder capture_row(std::int32_t kind, std::int32_t joins, std::int32_t attempts, float first, float last,
                           float auto_rate = 0.0f)
{
    return record_builder(32)
        .i32(0, kind)
        .i32(4, joins)
        .i32(8, attempts)
        .f32(12, first)
        .f32(16, last)
        .f32(20, 1.0f)
        .f32(24, 1.0f)
        .f32(28, auto_rate);
}

class capture_test : public attack_fixture {
protected:
    void write_tables() override
    {
        attack_fixture::write_tables();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(valet_kind, 0, 40), kind_row(sure_kind, 1, 100),
                     kind_row(slow_kind, 1, 100), kind_row(rare_kind, 1, 100), kind_row(capture_boss_kind, 1, 100),
                     kind_row(twin_kind, 1, 100), kind_row(twin_valet, 0, 40), kind_row(sure_valet, 0, 40),
                     kind_row(slow_valet, 0, 40), kind_row(rare_valet, 0, 40)});
        write_table("btCapture", 32,
                    {capture_row(sure_kind, sure_valet, 1, 0.0f, 0.0f, 1.0f),
                     capture_row(slow_kind, slow_valet, 3, 0.0f, 0.0f),
                     capture_row(rare_kind, rare_valet, 9, 0.0f, 0.0f),
                     capture_row(capture_boss_kind, sure_valet, 1, 1.0f, 1.0f),
                     capture_row(twin_kind, twin_valet, 1, 0.0f, 0.0f)});
        write_table("btPassive", 48, {passive(capture_hug, 7), passive(dark, 7), passive(cond_x, 7)});
        write_table("btCondition", 54,
                    {record_builder(54).i32(0, capture_hug), record_builder(54).i32(0, dark),
                     record_builder(54).i32(0, cond_x)});
        // Owning one kind unlocks two skills, owning two a third.
        write_table("btSkill", 88,
                    {record_builder(88).i32(0, first_skill).i16(6, 1),
                     record_builder(88).i32(0, second_skill).i16(6, 1),
                     record_builder(88).i32(0, later_skill).i16(6, 2)});
        write_table("btDeviltry", 28,
                    {record_builder(28).i32(0, first_skill).u16(6, 1).u16(10, 1).i32(12, 1),
                     record_builder(28).i32(0, second_skill).u16(6, 1).u16(10, 2).i32(12, 1),
                     record_builder(28).i32(0, later_skill).u16(6, 2).u16(10, 3).i32(12, 1)});
        for (std::int32_t id : {first_skill, second_skill, later_skill})
            texts.set(1, id, {"S" + std::to_string(id & 0xFF)});
        texts.set(2, 291, {"L291 <skill>"});
        for (std::int32_t id : {116, 120, 232, 271, 289, 293, 307, 308})
            texts.set(2, id, {"L" + std::to_string(id)});
        halvex::battle::set_bt_text_source(&texts);
        halvex::stratum::set_dimensions(20, 20);
    }
    void TearDown() override
    {
        halvex::stratum::set_dimensions(0, 0);
        halvex::battle::set_bt_text_source(nullptr);
        halvex::battle::forget_unlocked_skills();
        halvex::battle::capture_enabled = true;
        halvex::battle::no_valet_mode = false;
        use_act.reset();
        attack_fixture::TearDown();
    }
    std::shared_ptr<units::unit_t> met(std::int32_t kind_id, std::int32_t flags = units::enemy_flag)
    {
        auto u = enemy(kind_id, 1, flags, battle.get());
        u->set_area({5, 6, 6, 7});
        battle->units[u->id] = u;
        return u;
    }
    // A fresh use of a kind-11 row by `user`.
    logic::capture_t& capture_use(const std::shared_ptr<units::unit_t>& user)
    {
        use_act.reset();
        act_for(*user, row);
        auto a = std::make_shared<logic::capture_t>(use_act.get(), &record(user), nullptr, nullptr, &row, nullptr);
        actions.push_back(a);
        return *a;
    }
    // The executor's steps for one target: the hit test, then the apply.
    bool try_capture(logic::capture_t& a, const std::shared_ptr<units::unit_t>& target)
    {
        logic::fighter_t& t = record(target);
        act::subject_t& s = logic::subject_of(*use_act, *target);
        s.hit_state = a.is_hit(t) ? 2 : 1;
        return a.apply(s, t);
    }
    act::subject_t& subject(const units::unit_t& u) { return logic::subject_of(*use_act, u); }
    std::vector<std::string> all_lines() const
    {
        std::vector<std::string> out;
        for (const auto& so : use_act->suborders)
            if (const auto* log = dynamic_cast<const act::show_log_t<0>*>(so.get())) out.push_back(log->text.str());
        return out;
    }
    // The lines without those of unlocked skills.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out = all_lines();
        std::erase_if(out, [](const std::string& l) { return l.rfind("L291", 0) == 0; });
        return out;
    }
    static std::int32_t attempts_on(std::int32_t kind)
    {
        const auto& counts = halvex::data::game_records().cvalet.ensure_decoded();
        const auto it = counts.find(kind);
        return it == counts.end() ? 0 : it->second;
    }

    halvex::battle::bt_text_table_t texts;
    info::skillinf_t row = [] {
        info::skillinf_t r{};
        r.set(0, 0x22000301);
        r.set(28, 11);
        return r;
    }();
};

TEST_F(capture_test, ACertainCaptureJoinsANewKind)
{
    const auto target = met(sure_kind);
    target->add_condition(condition(cond_x), 5);
    logic::capture_t& a = capture_use(hero);
    EXPECT_TRUE(try_capture(a, target));
    EXPECT_NE(halvex::data::valet_level_record_of(sure_valet), nullptr);
    EXPECT_EQ(attempts_on(sure_valet), 0) << "the count goes once the kind joined";
    EXPECT_EQ(subject(*target).removal_kind, 1);
    EXPECT_FALSE(target->holds_condition(cond_x));
    EXPECT_EQ(lines(), std::vector<std::string>{"L232"});
    const auto& captures = halvex::data::battle_state_record()->captures;
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].first, sure_valet);
    EXPECT_EQ(captures[0].second, std::uint32_t(5 + 5 * 20)) << "noted where the player stands";

    // The same kind again: already in the party, no line, no new capture point.
    const auto second = met(sure_kind);
    logic::capture_t& again = capture_use(hero);
    EXPECT_TRUE(try_capture(again, second));
    EXPECT_EQ(subject(*second).removal_kind, 2);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(captures.size(), 1u);
}

TEST_F(capture_test, ACaptureEndsTheHugAndLiftsTheDark)
{
    const auto target = met(sure_kind);
    units::make_hug(target, hero);
    hero->add_condition(condition(capture_hug), 5);
    target->add_condition(condition(dark), 5);
    battle->field_effects.darkness = std::make_unique<float>(0.5f);
    ASSERT_TRUE(target->holds_condition(dark));
    ASSERT_TRUE(hero->holds_condition(capture_hug));
    logic::capture_t& a = capture_use(hero);
    EXPECT_TRUE(try_capture(a, target));
    EXPECT_FALSE(hero->holds_condition(capture_hug)) << "the partner lets go";
    EXPECT_FALSE(target->holds_condition(dark));
    EXPECT_FALSE(battle->field_effects.darkness) << "no unit keeps the darkness";
    const auto lifted = std::count_if(use_act->suborders.begin(), use_act->suborders.end(), [](const auto& so) {
        return dynamic_cast<const act::show_dark_so*>(so.get()) != nullptr;
    });
    EXPECT_EQ(lifted, 1);
}

TEST_F(capture_test, TheLastAttemptIsCertainAndEachUseCountsOnce)
{
    const auto target = met(slow_kind);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        logic::capture_t& a = capture_use(hero);
        EXPECT_FALSE(try_capture(a, target));
        EXPECT_FALSE(try_capture(a, target)) << "a second hit of the same use";
        EXPECT_EQ(attempts_on(slow_valet), attempt);
        EXPECT_EQ(lines(), (std::vector<std::string>{"L120", "L307", "L120", "L307"})) << "resisted, not weakened";
    }
    logic::capture_t& third = capture_use(hero);
    EXPECT_TRUE(try_capture(third, target));
    EXPECT_NE(halvex::data::valet_level_record_of(slow_valet), nullptr);
}

TEST_F(capture_test, AWeakenedTargetThatResistsHasOneLine)
{
    const auto target = met(rare_kind);
    target->set_hp(10.0, false, 100.0);
    logic::capture_t& a = capture_use(hero);
    logic::fighter_t& t = record(target);
    EXPECT_EQ(a.capture_check(t), logic::capture_t::failed_in_pinch);
    act::subject_t& s = subject(*target);
    s.hit_state = 1;
    EXPECT_FALSE(a.apply(s, t));
    EXPECT_EQ(lines(), std::vector<std::string>{"L120"});
}

TEST_F(capture_test, SomeTargetsAreNeverCaptured)
{
    struct case_t {
        const char* name;
        std::int32_t kind_id, flags;
        bool self, switched_off;
        std::int32_t verdict;
        const char* line;
    } cases[] = {
        {"the player", player_kind, units::player_flag, false, false, logic::capture_t::never, "L116"},
        {"the user itself", sure_kind, units::enemy_flag, true, false, logic::capture_t::never, "L116"},
        {"a boss", capture_boss_kind, units::enemy_flag | 0x0200, false, false, logic::capture_t::never, "L116"},
        {"a kind without a record", valet_kind, units::enemy_flag, false, false, logic::capture_t::never, "L116"},
        {"capturing switched off", sure_kind, units::enemy_flag, false, true, logic::capture_t::switched_off, "L308"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        halvex::battle::capture_enabled = !c.switched_off;
        const std::shared_ptr<units::unit_t> target = c.kind_id == player_kind ? hero : met(c.kind_id, c.flags);
        logic::capture_t& a = capture_use(c.self ? target : hero);
        EXPECT_EQ(a.capture_check(record(target)), c.verdict);
        EXPECT_FALSE(try_capture(a, target));
        EXPECT_EQ(lines(), std::vector<std::string>{c.line});
        EXPECT_EQ(attempts_on(sure_valet), 0);
    }
}

TEST_F(capture_test, AnOwnValetIsTakenBack)
{
    const auto companion = valet(battle.get());
    battle->units[companion->id] = companion;
    ASSERT_TRUE(halvex::data::add_valet(valet_kind, 1).record);
    companion->add_condition(condition(cond_x), 5);
    halvex::battle::capture_enabled = false; // no matter for the party's own
    logic::capture_t& a = capture_use(hero);
    EXPECT_TRUE(try_capture(a, companion));
    EXPECT_EQ(subject(*companion).removal_kind, 3);
    EXPECT_TRUE(subject(*companion).pass_over);
    EXPECT_FALSE(companion->holds_condition(cond_x));
    EXPECT_EQ(lines(), std::vector<std::string>{"L289"});
}

TEST_F(capture_test, EachNewKindAnnouncesTheSkillsItUnlocks)
{
    logic::capture_t& a = capture_use(hero);
    EXPECT_TRUE(try_capture(a, met(sure_kind)));
    EXPECT_EQ(all_lines(), (std::vector<std::string>{"L291 [ff80ff]S17[]", "L291 [ff80ff]S18[]", "L232"}))
        << "the first kind unlocks two skills, in the table's order";
    logic::capture_t& b = capture_use(hero);
    EXPECT_TRUE(try_capture(b, met(twin_kind)));
    EXPECT_EQ(all_lines(), (std::vector<std::string>{"L291 [ff80ff]S19[]", "L232"})) << "only the skill of two kinds";
}

TEST_F(capture_test, WithoutValetsANewKindHasItsOwnLine)
{
    halvex::battle::no_valet_mode = true;
    logic::capture_t& a = capture_use(hero);
    EXPECT_TRUE(try_capture(a, met(sure_kind)));
    EXPECT_EQ(lines(), std::vector<std::string>{"L271"});
}

TEST_F(capture_test, ADefeatedUnitJoinsByChanceOrBySureBlow)
{
    struct case_t {
        const char* name;
        std::int32_t kind_id;
        double dealt;
        bool sure, joins;
    } cases[] = {
        {"a rate of 1 after a partial blow", sure_kind, 40.0, false, true},
        {"a rate of 0 after a partial blow", rare_kind, 40.0, true, false},
        {"a whole-HP blow by the player itself", rare_kind, 100.0, true, true},
        {"a whole-HP blow by another", sure_kind, 100.0, false, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        use_act.reset();
        halvex::data::game_records().dvalet.edit().clear();
        const auto target = met(c.kind_id);
        act_for(*hero, row);
        logic::auto_capture_t a(use_act.get(), &record(hero), nullptr, nullptr, nullptr, c.sure);
        logic::fighter_t& t = record(target);
        t.set_hp(0.0);
        t.dealt = c.dealt;
        act::subject_t& s = subject(*target);
        EXPECT_EQ(a.apply(s, t), c.joins);
        EXPECT_EQ(s.removal_kind, c.joins ? 4 : 0);
        EXPECT_EQ(lines(), c.joins ? std::vector<std::string>{"L293"} : std::vector<std::string>{});
    }
}

TEST_F(capture_test, OnlyTheDefeatedJoinOnTheirOwn)
{
    const auto alive = met(sure_kind);
    const auto boss = met(capture_boss_kind, units::enemy_flag | 0x0200);
    const auto owned = met(sure_kind);
    act_for(*hero, row);
    logic::auto_capture_t a(use_act.get(), &record(hero), nullptr, nullptr, nullptr, true);
    EXPECT_FALSE(a.apply(subject(*alive), record(alive))) << "still standing";
    logic::fighter_t& b = record(boss);
    b.set_hp(0.0);
    EXPECT_FALSE(a.apply(subject(*boss), b)) << "a boss";
    ASSERT_TRUE(halvex::data::add_valet(sure_valet, 1).record);
    logic::fighter_t& o = record(owned);
    o.set_hp(0.0);
    EXPECT_FALSE(a.apply(subject(*owned), o)) << "a kind the party has";
    const auto foe_user = met(rare_kind);
    logic::auto_capture_t by_enemy(use_act.get(), &record(foe_user), nullptr, nullptr, nullptr, true);
    const auto other = met(rare_kind);
    logic::fighter_t& x = record(other);
    x.set_hp(0.0);
    EXPECT_FALSE(by_enemy.apply(subject(*other), x)) << "an enemy's blow";
    EXPECT_TRUE(lines().empty());
}

} // namespace
