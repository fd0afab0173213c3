// The action executor over a small battle: the announcement, the choice and order of the
// targets, the hit scan with its filters, the global outcome of the order, the confusion turn
// and the listing of the order.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/item.h"
#include "battle/floor/geometry.h"
#include "battle/info/records.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/executor.h"
#include "battle/logic/logic_battle_fixture.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace units;
namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;
using halvex::info::skillinf_t;

constexpr std::int32_t surrounding_range = 0x22100004, ahead_range = 0x22100001;
constexpr std::int32_t strike = 0x22000060, area_strike = 0x22000061, far_first = 0x22000062, joint = 0x22000063,
                       warp_use = 0x22000064, filtered = 0x22000065, unnamed = 0x22000066, object = 0x22000067,
                       shut_out = 0x22000068;
constexpr std::int32_t held = 0x24000040, other = 0x24000041;
constexpr std::uint32_t hit_test = 1u << 12, side_any = 0x30;

record_builder use_row(std::int32_t id, std::int32_t kind, std::int32_t range, std::uint32_t flags = side_any,
                       std::uint32_t flags2 = 0, std::int32_t param0 = 0)
{
    return record_builder(88)
        .i32(0, id)
        .i32(8, skillinf_t::shows_own_id)
        .i32(12, range)
        .i32(16, range == surrounding_range ? logic::target_id::whole_floor : 0) // the whole reach is one hit
        .i32(28, kind)
        .i32(32, param0)
        .u32(80, flags2)
        .u32(84, flags);
}

class executor_test : public logic_battle_fixture {
protected:
    void SetUp() override
    {
        logic_battle_fixture::SetUp();
        write_table("btSkill", 88,
                    {use_row(strike, 3, ahead_range), use_row(area_strike, 3, surrounding_range),
                     use_row(far_first, 3, surrounding_range, side_any, 1u << 28),
                     use_row(joint, 2, surrounding_range, side_any, 0, 1 << 12),
                     use_row(warp_use, 7, surrounding_range), use_row(filtered, 3, surrounding_range),
                     use_row(unnamed, 3, ahead_range), use_row(object, 1, ahead_range),
                     use_row(shut_out, 3, ahead_range)});
        // Written before the battle exists, which loads the passives; enemies hold them by kind, and
        // a condition is given only when it has passive rows. enemies hold them by
        // kind.
        write_table("btPassive", 48,
                    {passive(enemy_kind, 116, held).i32(20, filtered),
                     passive(enemy_kind, 130, other).i32(20, filtered),
                     passive(enemy_kind, 112, area_strike).i32(20, 0x23000005), passive(enemy_kind, 139, shut_out),
                     passive(held, 7), passive(other, 9)});
        texts.set(1, strike, {"Strike"});
        texts.set(1, area_strike, {"Gale"});
        texts.set(1, player_kind, {"Mina"});
        texts.set(1, enemy_kind, {"Slime"});
        for (int id : {151, 152, 153, 154, 155, 203, 229, 230, 77})
            texts.set(2, id, {std::to_string(id) + " <unit> <skill>"});
        halvex::battle::set_bt_text_source(&texts);
        make_battle();
    }
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        logic_battle_fixture::TearDown();
    }
    std::shared_ptr<unit_t> foe(cell_t cell) { return logic_battle_fixture::foe(enemy_kind, cell); }
    std::shared_ptr<unit_t> ally(cell_t cell) { return place(valet(battle.get(), cell), cell); }

    struct run_t {
        std::int32_t result = 0;
        std::shared_ptr<act::action_t> order;
        act::order_list_t list;
    };
    run_t run(unit_t& user, logic::use_t& use, std::int32_t commit = 0, logic::pre_rolls_t rolls = {},
              std::uint8_t flags = 0x03, std::int32_t filter_mode = 0)
    {
        run_t r;
        r.result = logic::execute_action(r.list, r.order, user, use,
                                         {.rolls = &rolls,
                                          .commit = commit,
                                          .use_flags = &flags,
                                          .filter116_mode = filter_mode,
                                          .filter130_mode = filter_mode});
        return r;
    }
    static const skillinf_t& row(std::int32_t id) { return *find_skillinf_by_key(id); }
    static std::vector<std::string> lines(const act::action_t& order)
    {
        std::vector<std::string> out;
        for (const auto& s : order.suborders)
            if (const auto* log = dynamic_cast<const act::show_log_t<0>*>(s.get())) out.push_back(log->text.str());
        return out;
    }
    static std::vector<std::int32_t> subject_ids(const act::action_t& order)
    {
        std::vector<std::int32_t> out;
        for (const auto& s : order.subjects)
            out.push_back(std::int32_t(s.unit_id));
        return out;
    }

    halvex::battle::bt_text_table_t texts;
};

TEST_F(executor_test, AnnouncementFollowsTheFirstMatchingCase)
{
    struct case_t {
        const char* name;
        std::uint32_t flags, flags2;
        std::int32_t text_id;
        bool announce;
        std::uint8_t use_flags;
        std::string line; // the start of the only line; empty: no line
    };
    const std::vector<case_t> cases = {
        {"the use's own text", 0, 0, 77, false, 0x03, "77 [80ffff]Mina[] [ff80ff]Strike[]"},
        {"text -1 silences everything", 1, 0, -1, true, 0x03, ""},
        {"not announced without use flag bit 0", 1, 0, 0, false, 0x02, ""},
        {"the turn driver's default", 1, 0, 0, true, 0x03, "151 [80ffff]Mina[]"},
        {"a plain use", (1u << 7) | 1, 0, 0, false, 0x03, "152 [80ffff]Mina[]"},
        {"announced later", (1u << 31) | 1, 0, 0, false, 0x03, ""},
        {"with its name", 1, 0, 0, false, 0x03, "155 [80ffff]Mina[] [ff80ff]Strike[]"},
        {"released by the party", 0, 1u << 12, 0, false, 0x03, "229 [80ffff]Mina[] [ff80ff]Strike[]"},
        {"chanted", 1u << 8, 0, 0, false, 0x03, "153 [80ffff]Mina[] [ff80ff]Strike[]"},
        {"taken out", 1u << 10, 0, 0, false, 0x03, "154 [80ffff]Mina[]"},
        {"no announcement bit", 0, 0, 0, false, 0x03, ""},
    };
    const auto p = hero();
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        skillinf_t skill = row(strike);
        skill.set(84, c.flags | side_any);
        skill.set(80, c.flags2);
        logic::use_t use(&skill, 0, {}, c.announce);
        use.text_id = c.text_id;
        const auto r = run(*p, use, 1, {}, c.use_flags);
        const auto got = lines(*r.order);
        if (c.line.empty()) {
            EXPECT_TRUE(got.empty()) << got.front();
        } else {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].substr(0, c.line.size()), c.line);
        }
    }
    // An enemy's released skill reads differently; a skill without a name says nothing.
    const auto e = foe({9, 9});
    skillinf_t released = row(strike);
    released.set(84, side_any);
    released.set(80, 1u << 12);
    logic::use_t by_enemy(&released);
    EXPECT_EQ(lines(*run(*e, by_enemy, 1).order), std::vector<std::string>{"230 [ff8000]Slime[] [ff80ff]Strike[]"});
    skillinf_t nameless = row(unnamed);
    nameless.set(84, 1u | side_any);
    logic::use_t quiet(&nameless);
    EXPECT_TRUE(lines(*run(*p, quiet, 1).order).empty());
}

TEST_F(executor_test, LateAnnouncementGoesFirstOnlyWithATarget)
{
    const auto p = hero();
    skillinf_t late = row(strike);
    late.set(84, (1u << 31) | side_any);
    logic::use_t alone(&late);
    EXPECT_TRUE(lines(*run(*p, alone, 1).order).empty());
    foe({6, 5});
    logic::use_t aimed(&late);
    const auto r = run(*p, aimed);
    ASSERT_FALSE(r.order->suborders.empty());
    const auto* first = dynamic_cast<const act::show_log_t<0>*>(r.order->suborders.front().get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text.str(), "203 [80ffff]Mina[] <skill>");
    logic::use_t silenced(&late);
    silenced.text_id = -1;
    EXPECT_TRUE(lines(*run(*p, silenced).order).empty()) << "text -1 silences the late line too";
}

TEST_F(executor_test, TargetsComeNearestFirstReversedOrValetsFirst)
{
    const auto p = hero({5, 5});
    const auto near_foe = foe({6, 5}), far_foe = foe({4, 4}), valet_unit = ally({5, 6});
    const auto id = [](const auto& u) { return std::int32_t(u->id); };
    struct case_t {
        const char* name;
        std::int32_t skill;
        std::vector<std::int32_t> order;
    };
    // Orthogonal neighbours lie at distance 1, the diagonal one at 2.
    const std::vector<case_t> cases = {
        {"nearest first (ties in unit order)", area_strike, {id(p), id(near_foe), id(valet_unit), id(far_foe)}},
        {"farthest first", far_first, {id(far_foe), id(valet_unit), id(near_foe), id(p)}},
        {"an attack that joins valets: valets first", joint, {id(valet_unit), id(p), id(near_foe), id(far_foe)}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        logic::use_t use(&row(c.skill));
        const auto r = run(*p, use);
        EXPECT_EQ(subject_ids(*r.order), c.order);
        EXPECT_EQ(r.result, logic::executed::done);
        EXPECT_EQ(r.list.size(), 1u);
    }
}

TEST_F(executor_test, NoTargetListsTheOrderOnlyWhenCommitted)
{
    const auto p = hero();
    logic::use_t idle(&row(strike));
    const auto r = run(*p, idle, 0);
    EXPECT_EQ(r.result, logic::executed::nothing);
    ASSERT_NE(r.order, nullptr) << "the caller still gets the order";
    EXPECT_TRUE(r.list.empty());
    logic::use_t committed(&row(strike));
    const auto c = run(*p, committed, 1);
    EXPECT_EQ(c.result, logic::executed::done);
    EXPECT_EQ(c.list.size(), 1u);
    EXPECT_TRUE(c.order->subjects.empty());
    EXPECT_EQ(c.order->use_area, (act::area_t{6, 5, 7, 6})) << "the cell ahead";
}

TEST_F(executor_test, HitScanAndTheOrdersOutcome)
{
    // An enemy user: the player's side would add the automatic capture, which reaches everyone.
    const auto user = foe({5, 5});
    user->dir = 2;
    const auto target = foe({6, 5});
    struct case_t {
        const char* name;
        std::int32_t kind;
        std::uint32_t flags, filter;
        bool flag_a;
        std::int32_t hit_state, result_level;
        bool settled;
    };
    const std::vector<case_t> cases = {
        {"an effect that applies hits", 3, 0, 0, false, 2, 2, false},
        {"a failed hit test misses", 9, hit_test, 0, false, 0, 0, false},
        {"an attack strikes; its own global result is not the order's", 2, hit_test, 0, false, 2, 2, false},
        {"a row for the player only reaches nothing", 3, 0, 0x03, false, 0, 0, false},
        {"a trap's use without flag_b misses and settles", 3, 0, 0, true, 1, 0, false},
        {"a global row marks the order; a hit leaves the mark", 71, 0, 0, false, 2, 1, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        skillinf_t skill = row(strike);
        skill.set(28, c.kind);
        skill.set(84, c.flags | side_any);
        skill.set(72, c.filter);
        logic::use_t use(&skill);
        if (c.flag_a) {
            use.flag_a = kind(enemy_kind);
            use.flag_b = false;
        }
        const auto r = run(*user, use);
        ASSERT_EQ(r.order->subjects.size(), 1u);
        EXPECT_EQ(r.order->subjects[0].hit_state, c.hit_state);
        EXPECT_EQ(r.order->subjects[0].settled, c.flag_a);
        EXPECT_EQ(r.order->result_level, c.result_level);
    }
}

TEST_F(executor_test, ConditionFiltersAndImmunity)
{
    const auto user = foe({5, 5});
    const auto with_held = foe({6, 5}), with_both = foe({5, 6}), bare = foe({4, 5});
    with_held->add_condition(condition(held), 3);
    with_both->add_condition(condition(held), 3);
    with_both->add_condition(condition(other), 3);
    struct case_t {
        const char* name;
        std::int32_t mode;
        std::vector<std::int32_t> hit_states; // with_held, with_both, bare (in target order)
    };
    // Targets (6, 5), (5, 6) and (4, 5) lie at distance 1 from the user, in unit order.
    const std::vector<case_t> cases = {
        {"the user's passives decide: both filters apply", 0, {1, 2, 1}},
        {"always", 1, {1, 2, 1}},
        {"never", 2, {2, 2, 2}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        logic::use_t use(&row(filtered));
        const auto r = run(*user, use, 0, {}, 0x03, c.mode);
        std::vector<std::int32_t> states;
        for (const auto& s : r.order->subjects)
            if (s.unit_id != std::uint32_t(user->id)) states.push_back(s.hit_state);
        EXPECT_EQ(states, c.hit_states);
    }
    // Passive 139 shuts out the skill its entry names.
    const auto p = hero({4, 4});
    logic::use_t shut(&row(shut_out));
    p->dir = 3;
    const auto r = run(*p, shut);
    ASSERT_EQ(r.order->subjects.size(), 1u);
    EXPECT_EQ(r.order->subjects[0].hit_state, 0);
}

TEST_F(executor_test, ConfusedUserTurnsToAnotherDirectionAndCommits)
{
    for (int dir = 0; dir < 8; ++dir) {
        SCOPED_TRACE(dir);
        const auto p = hero({5, 5}, dir);
        logic::use_t use(&row(strike));
        const auto r = run(*p, use, 0, {false, true});
        EXPECT_NE(p->dir, dir);
        EXPECT_GE(p->dir, 0);
        EXPECT_LE(p->dir, 7);
        EXPECT_EQ(r.result, logic::executed::done) << "committed without a target";
        EXPECT_EQ(r.list.size(), 1u);
        battle->units.erase(p->id);
    }
}

TEST_F(executor_test, DisplayIdComesFromTheShownSkillOrPassive112)
{
    const auto p = foe({5, 5});
    logic::use_t plain(&row(strike));
    EXPECT_EQ(run(*p, plain, 1).order->display_id, strike);
    logic::use_t shown(&row(strike));
    shown.shown_skill = &row(area_strike);
    EXPECT_EQ(run(*p, shown, 1).order->display_id, 0x23000005);
}

TEST_F(executor_test, ObjectUseKeepsItsTargetsWhenTheTrapFilterLeavesNone)
{
    // Kind 1 carries the use's object: no announcement now, no automatic capture, and with no
    // kind-5 trap under anyone the unfiltered target stays.
    const auto p = hero();
    const auto target = foe({6, 5});
    skillinf_t thrown = row(object);
    thrown.set(84, 1u | side_any);
    logic::use_t use(&thrown);
    const auto r = run(*p, use);
    EXPECT_TRUE(lines(*r.order).empty());
    ASSERT_EQ(r.order->subjects.size(), 1u);
    EXPECT_EQ(r.order->subjects[0].unit_id, std::uint32_t(target->id));
    EXPECT_EQ(r.order->subjects[0].hit_state, 0) << "the object's own row makes no action";

    // Carried by a floor item, the object comes down at the target's cell when the use closes.
    halvex::data::item_t sword;
    sword.id = weapon;
    sword.info = kind(weapon);
    sword.flags = halvex::data::item_t::equipment;
    const auto lying = std::dynamic_pointer_cast<units::litem_t>(
        battle->add_floor_item(kind(weapon), {5, 5}, 0, sword, nullptr).object);
    ASSERT_TRUE(lying);
    logic::use_t carried(lying, &thrown, nullptr, nullptr);
    const auto landed = run(*p, carried);
    ASSERT_TRUE(landed.order->flights);
    ASSERT_EQ(landed.order->flights->size(), 1u);
    EXPECT_EQ(landed.order->flights->front().end, (act::cell_point_t{6, 5}));
}

TEST_F(executor_test, StruckTargetTurnsToFaceTheUser)
{
    const auto p = hero({5, 5}, 2);
    const auto target = foe({6, 5});
    target->dir = 0;
    skillinf_t attack = row(strike);
    attack.set(28, 2);
    attack.set(32, 1); // category A
    attack.set(52, 1.0f);
    attack.set(60, 1.0f);
    logic::use_t use(&attack);
    const auto r = run(*p, use);
    ASSERT_EQ(r.order->subjects.size(), 1u);
    ASSERT_GE(r.order->subjects[0].hit_state, 2);
    EXPECT_EQ(target->dir, 6) << "looking west at the user";
    EXPECT_EQ(r.order->subjects[0].turn_dir, 6);
}

} // namespace
