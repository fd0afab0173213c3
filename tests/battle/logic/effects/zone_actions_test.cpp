// The sacrifice, zone, step-request, absorb and message actions, and the store of message
// fragments they read.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item.h"
#include "battle/floor/geometry.h"
#include "battle/info/records.h"
#include "battle/logic/attack_fixture.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/use.h"
#include "battle/logic/effects/zone_actions.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"

#include <climits>
#include <deque>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace attacks;

constexpr std::int32_t zone_kind = 930, message_text = 400;
constexpr double just_above_one = 1.0000000000000002;

info::skillinf_t zone_row_of(std::int32_t kind, std::int32_t param0 = 0)
{
    info::skillinf_t row{};
    row.set(0, 0x10000007);
    row.set(28, kind);
    row.set(32, param0);
    return row;
}
info::skillinf_t absorb_row(std::int32_t counts, std::int32_t stat, float factor, float addend = 0.0f)
{
    info::skillinf_t row = zone_row_of(42, counts);
    row.set(36, stat);
    row.set(52, factor);
    row.set(56, addend);
    return row;
}

class zone_actions_test : public attack_fixture {
protected:
    void SetUp() override
    {
        attack_fixture::SetUp();
        halvex::stratum::set_dimensions(20, 20);
        logic::forget_message_fragments();
        logic::set_fragment_clock(&clock);
        texts.set(1, player_kind, {"Mina"});
        texts.set(1, enemy_kind, {"Slime"});
        texts.set(1, cue_kind, {"Imp"});
        texts.set(1, weapon, {"Sword"});
        texts.set(2, 26, {"26 <unit><num><col>"});
        texts.set(2, 28, {"28 <unit><num>"});
        texts.set(2, 127, {"127 <unit><item><trap><col>"});
        texts.set(2, 128, {"128 <unit><col>"});
        texts.set(2, 129, {"129 <unit>"});
        texts.set(2, message_text, {"M <item> <item2> <unit>"});
        halvex::battle::set_bt_text_source(&texts);
    }
    void write_tables() override
    {
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100),
                     kind_row(cue_kind, 1, 100).u8(0x46, 0x20), kind_row(inert_kind, 1, 50).u8(0x46, 0x02),
                     kind_row(zone_kind, 4, 0), kind_row(weapon, 7, 0)});
    }
    void TearDown() override
    {
        logic::set_fragment_clock(nullptr);
        logic::forget_message_fragments();
        halvex::battle::set_bt_text_source(nullptr);
        use_act.reset();
        halvex::stratum::set_dimensions(0, 0);
        attack_fixture::TearDown();
    }
    template <class Action> Action& make(logic::fighter_t& user, const info::skillinf_t& row)
    {
        act_for(*user.unit, row);
        auto a = std::make_shared<Action>(use_act.get(), &user, nullptr, &uses.emplace_back(&row), &row, nullptr);
        actions.push_back(a);
        return *a;
    }
    act::subject_t& subject(const units::unit_t& u, std::int32_t hit = 2)
    {
        act::subject_t& s = logic::subject_of(*use_act, u);
        s.hit_state = hit;
        return s;
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        if (use_act)
            for (const auto& s : use_act->suborders)
                if (const auto* log = dynamic_cast<const act::show_log_t<0>*>(s.get())) out.push_back(log->text.str());
        return out;
    }
    std::shared_ptr<units::unit_t> placed(std::int32_t kind_id, units::cell_t cell)
    {
        auto u = foe(kind_id, cell);
        battle->units[u->id] = u;
        return u;
    }

    // The fragments' clock, set by hand.
    struct hand_clock_t final : logic::fragment_clock_t {
        double seconds = 1000.0;
        double now() override { return seconds; }
        hand_clock_t& operator=(double s)
        {
            seconds = s;
            return *this;
        }
    } clock;
    std::deque<logic::use_t> uses;
    info::skillinf_t row;
    halvex::battle::bt_text_table_t texts;
};

TEST_F(zone_actions_test, SacrificeLeavesTheSmallestHpAboveOne)
{
    struct case_t {
        const char* name;
        double hp, change;
    } cases[] = {
        {"from 40 HP", 40.0, -(40.0 - just_above_one)},
        {"from exactly 1 HP the change is the smallest normal double", 1.0, -std::numeric_limits<double>::min()},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        use_act.reset();
        const auto target = foe(enemy_kind);
        logic::fighter_t& u = record(hero);
        logic::fighter_t& t = record(target);
        t.set_hp(c.hp);
        row = zone_row_of(34);
        auto& sacrifice = make<logic::sacrifice_t>(u, row);
        act::subject_t& s = subject(*target);
        EXPECT_TRUE(sacrifice.apply(s, t));
        EXPECT_EQ(target->hp(), just_above_one);
        ASSERT_TRUE(s.hp_ex);
        EXPECT_EQ(s.hp_ex->total, c.change);
        EXPECT_EQ(s.hp_ex->value_last, just_above_one);
        EXPECT_EQ(lines(), std::vector<std::string>{"28 [ff8000]Slime[]1"}) << "the line always shows 1";
    }
}

TEST_F(zone_actions_test, SacrificeOfThePlayerMarksTheRun)
{
    halvex::data::set_signed_variable(25, 0);
    logic::fighter_t& u = record(foe(enemy_kind));
    logic::fighter_t& t = record(hero);
    row = zone_row_of(34);
    auto& sacrifice = make<logic::sacrifice_t>(u, row);
    EXPECT_TRUE(sacrifice.apply(subject(*hero), t));
    EXPECT_EQ(hero->hp(), just_above_one);
    EXPECT_EQ(battle->field_effects.mirrored, -1);
    EXPECT_EQ(halvex::data::signed_variable_at(25), 1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"28 [80ffff]Mina[]1", "129 [80ffff]Mina[]"}));
    halvex::data::set_signed_variable(25, 0);
}

TEST_F(zone_actions_test, SacrificeChangesNothingForAMissAnExemptOrADeadTarget)
{
    struct case_t {
        const char* name;
        std::int32_t kind, hit;
        double hp;
    } cases[] = {
        {"missed", enemy_kind, 1, 40.0},
        {"exempt kind", inert_kind, 2, 40.0},
        {"below 1 HP", enemy_kind, 2, 0.5},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        use_act.reset();
        const auto target = foe(c.kind);
        logic::fighter_t& u = record(hero);
        logic::fighter_t& t = record(target);
        t.set_hp(c.hp);
        row = zone_row_of(34);
        auto& sacrifice = make<logic::sacrifice_t>(u, row);
        EXPECT_FALSE(sacrifice.apply(subject(*target, c.hit), t));
        EXPECT_EQ(target->hp(), c.hp);
        EXPECT_TRUE(lines().empty());
    }
}

TEST_F(zone_actions_test, SacrificeGivesThePileUpCueUnlessTheRowSilencesIt)
{
    for (const bool silenced : {false, true}) {
        SCOPED_TRACE(silenced ? "flags2 bit 13 set" : "announced use");
        use_act.reset();
        const auto target = foe(cue_kind);
        logic::fighter_t& u = record(hero);
        logic::fighter_t& t = record(target);
        row = zone_row_of(34);
        if (silenced) row.set(80, 1u << 13);
        auto& sacrifice = make<logic::sacrifice_t>(u, row);
        use_act->use_flags = 0x01;
        act::subject_t& s = subject(*target);
        ASSERT_TRUE(sacrifice.apply(s, t));
        EXPECT_EQ(s.ids, silenced ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{12});
    }
}

TEST_F(zone_actions_test, AZoneIsPlacedOnTheUsersCellAndShownAtPointThree)
{
    logic::fighter_t& u = record(hero);
    row = zone_row_of(35, zone_kind);
    auto& zone = make<logic::add_zone_t>(u, row);
    EXPECT_TRUE(zone.apply(subject(*hero), u));
    ASSERT_EQ(battle->lowers.objects_at(halvex::battle::lower_index_t::cell_number(5, 5)).size(), 1u);
    bool shown_at_3 = false;
    for (const auto& s : use_act->suborders)
        shown_at_3 |= dynamic_cast<const act::discard_object_t<3>*>(s.get()) != nullptr;
    EXPECT_TRUE(shown_at_3) << "the object's token is released at timing point 3";
    EXPECT_EQ(lines(), std::vector<std::string>{"128 [80ffff]Mina[][]"});
}

TEST_F(zone_actions_test, AZoneOnAnOccupiedCellNamesWhatBlocksIt)
{
    halvex::data::item_t sword;
    sword.id = weapon;
    sword.flags = halvex::data::item_t::name_known;
    ASSERT_TRUE(battle->add_floor_item(kind(weapon), {5, 5}, 0, sword, nullptr).object);
    logic::fighter_t& u = record(hero);
    row = zone_row_of(35, zone_kind);
    auto& zone = make<logic::add_zone_t>(u, row);
    EXPECT_FALSE(zone.is_hit(u));
    EXPECT_FALSE(zone.apply(subject(*hero), u));
    EXPECT_EQ(battle->lowers.entries.size(), 1u) << "nothing was placed";
    const std::vector<std::string> logged = lines();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("127 ", 0), 0u);
    EXPECT_NE(logged[0].find("Sword"), std::string::npos) << logged[0];
    EXPECT_EQ(logged[0].find('<'), std::string::npos) << "an unfilled tag: " << logged[0];
}

TEST_F(zone_actions_test, AZoneOfAnUnknownKindOnAFreeCellFailsQuietly)
{
    logic::fighter_t& u = record(hero);
    row = zone_row_of(35, 0x7777);
    auto& zone = make<logic::add_zone_t>(u, row);
    EXPECT_FALSE(zone.apply(subject(*hero), u));
    EXPECT_TRUE(battle->lowers.entries.empty());
    EXPECT_TRUE(lines().empty());
}

TEST_F(zone_actions_test, AStepIsRequestedAfterATakenItemWhileNoBossLives)
{
    struct case_t {
        const char* name;
        std::uint16_t taken;
        bool boss, requested;
    } cases[] = {
        {"an item was taken", 0x0001, false, true},
        {"the second taken flag", 0x0100, false, true},
        {"nothing taken", 0, false, false},
        {"a boss is alive", 0x0001, true, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        use_act.reset();
        battle->awards().marked_enemies.clear();
        const auto boss = placed(enemy_kind, {8, 8});
        if (c.boss) battle->awards().marked_enemies.push_back(boss);
        logic::fighter_t& u = record(hero);
        logic::fighter_t& t = record(foe(enemy_kind));
        t.result_g = c.taken;
        row = zone_row_of(38);
        auto& step = make<logic::req_step_t>(u, row);
        EXPECT_TRUE(step.apply(subject(*t.unit), t));
        EXPECT_EQ(u.step_requested, c.requested);
    }
    battle->awards().marked_enemies.clear();
}

TEST_F(zone_actions_test, AbsorbHealsTheUserAndLogsTheTotalOnce)
{
    hero->set_hp(10.0, false, 30.0);
    logic::fighter_t& u = record(hero);
    logic::fighter_t& a = record(foe(enemy_kind));
    logic::fighter_t& b = record(foe(enemy_kind, {6, 5}));
    logic::fighter_t& untouched = record(foe(enemy_kind, {4, 5}));
    a.dealt = 3.5;
    b.dealt = 4.0;
    row = absorb_row(0, INT_MIN, 1.0f);
    auto& absorb = make<logic::absorb_t>(u, row);
    EXPECT_TRUE(absorb.apply(subject(*a.unit), a));
    EXPECT_TRUE(absorb.apply(subject(*b.unit), b));
    EXPECT_FALSE(absorb.apply(subject(*untouched.unit), untouched)) << "no damage dealt, nothing absorbed";
    EXPECT_EQ(hero->hp(), 17.0);
    EXPECT_EQ(use_act->user.amount, 7.0);
    absorb.after_compute({&a, &b, &untouched}, 2);
    EXPECT_EQ(lines(), std::vector<std::string>{"26 [80ffff]Mina[]7[]"});
    EXPECT_EQ(absorb.absorbed, 0.0);
    absorb.after_compute({&a, &b, &untouched}, 2);
    EXPECT_EQ(lines().size(), 1u) << "the total is logged once";
}

TEST_F(zone_actions_test, AbsorbGivesAtLeastOneAndHonoursItsCountFlags)
{
    struct case_t {
        const char* name;
        std::int32_t counts, hit;
        double target_hp;
        bool absorbed;
    } cases[] = {
        {"0.4 of a stat still gives 1", 0, 2, 40.0, true},
        {"a miss does not count", 0, 1, 40.0, false},
        {"bit 1: a miss counts", 2, 1, 40.0, true},
        {"a target below 1 HP does not count", 0, 2, 0.5, false},
        {"bit 0: a target below 1 HP counts", 1, 2, 0.5, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        use_act.reset();
        hero->set_hp(10.0, false, 30.0);
        logic::fighter_t& u = record(hero);
        logic::fighter_t& t = record(foe(enemy_kind));
        t.set_hp(c.target_hp);
        // 0.01 × the target's maximum HP (stat 19: stat 6 of the second record) - 0.6 = 0.4.
        row = absorb_row(c.counts, 19, 0.01f, -0.6f);
        auto& absorb = make<logic::absorb_t>(u, row);
        EXPECT_EQ(absorb.apply(subject(*t.unit, c.hit), t), c.absorbed);
        EXPECT_EQ(hero->hp(), c.absorbed ? 11.0 : 10.0);
    }
}

TEST_F(zone_actions_test, AbsorbStopsAtTheUsersMaximum)
{
    hero->set_hp(28.0, false, 30.0);
    logic::fighter_t& u = record(hero);
    logic::fighter_t& t = record(foe(enemy_kind));
    t.dealt = 50.0;
    row = absorb_row(0, INT_MIN, 1.0f);
    auto& absorb = make<logic::absorb_t>(u, row);
    EXPECT_TRUE(absorb.apply(subject(*t.unit), t));
    EXPECT_EQ(hero->hp(), 30.0) << "absorbing 50 from 28 HP went past the maximum of 30";
    EXPECT_EQ(absorb.absorbed, 2.0);
}

TEST_F(zone_actions_test, AMessageTakesItsFragmentsInTimeOrderAndDropsStaleOnes)
{
    const std::uint32_t player = std::uint32_t(player_kind), item_a = 0x02000011, skill = 0x10000007;
    const auto fragment = [](std::uint32_t unit_key, std::uint32_t use_key, const char* text) {
        return logic::message_fragment_t{unit_key, use_key, 2, L"[ffff40]", halvex::battle::bt_text_t(text)};
    };
    clock = 1000.0;
    logic::remember_fragment(fragment(enemy_kind, skill, "stale"));
    clock = 1002.0;
    logic::remember_fragment(fragment(player, skill, "Herb"));
    logic::remember_fragment(fragment(enemy_kind, skill, "fresh"));
    clock = 1010.0;
    logic::remember_fragment(fragment(player, item_a, "Bread"));
    logic::remember_fragment(fragment(0x20000100, skill, "a valet's"));

    clock = 1031.5; // the first fragment is 31.5 s old, the third 29.5 s
    logic::fighter_t& u = record(hero);
    row = zone_row_of(69, message_text);
    logic::use_t& use = uses.emplace_back(&row);
    use.item_id = std::int32_t(item_a);
    act_for(*hero, row);
    logic::message_t message(use_act.get(), &u, nullptr, &use, &row, nullptr);
    EXPECT_TRUE(message.before_compute({}));
    EXPECT_EQ(lines(), std::vector<std::string>{"M [ffff40]Herb[] [ffff40]Bread[] [80ffff]Mina[]"});
    EXPECT_TRUE(dynamic_cast<const act::show_log_t<5>*>(use_act->suborders.back().get()));
    std::vector<std::string> kept;
    for (const auto& f : logic::message_fragments())
        kept.push_back(f.text.str());
    EXPECT_EQ(kept, (std::vector<std::string>{"fresh", "a valet's"}));
}

TEST_F(zone_actions_test, AMessageWithoutATextLogsNothing)
{
    logic::remember_fragment(
        {std::uint32_t(player_kind), 0x10000007, 2, L"[ffff40]", halvex::battle::bt_text_t("Herb")});
    logic::fighter_t& u = record(hero);
    row = zone_row_of(69, 0);
    auto& message = make<logic::message_t>(u, row);
    EXPECT_TRUE(message.before_compute({}));
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(logic::message_fragments().size(), 1u) << "the fragment waits for a message that shows it";
}

TEST_F(zone_actions_test, AnItemFragmentNeedsTheItemsRecord)
{
    halvex::data::item_t unknown;
    unknown.id = 0x7777;
    logic::remember_item_fragment(player_kind, 0x02000011, unknown);
    EXPECT_TRUE(logic::message_fragments().empty());

    halvex::data::item_t sword;
    sword.id = weapon;
    sword.flags = halvex::data::item_t::name_known;
    sword.info = kind(weapon);
    logic::remember_item_fragment(player_kind, 0x02000011, sword);
    const auto fragments = logic::message_fragments();
    ASSERT_EQ(fragments.size(), 1u);
    EXPECT_EQ(fragments[0].tag_kind, 2);
    EXPECT_EQ(std::wstring(fragments[0].colour), L"[ffff40]");
    EXPECT_NE(fragments[0].text.str().find("Sword"), std::string::npos);
}

} // namespace
