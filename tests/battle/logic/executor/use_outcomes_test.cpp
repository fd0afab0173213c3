// The outcomes and the closing of a use: the defeat kinds and a single hand-over of each
// fallen unit, the TP thresholds, and what the player pays.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/data/party_record.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/target_outcomes.h"
#include "battle/logic/executor/use_closing.h"
#include "battle/logic/logic_battle_fixture.h"
#include "battle/unit/player.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using namespace units;
namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;
using halvex::info::skillinf_t;

constexpr std::int32_t all_mp_skill = 0x22000069;

class use_outcomes_test : public logic_battle_fixture {
protected:
    void SetUp() override
    {
        logic_battle_fixture::SetUp();
        // mp_cost 127: all of the player's MP, at least 1.
        write_table("btSkill", 88,
                    {record_builder(88).i32(0, all_mp_skill).i32(4, 127).i32(8, skillinf_t::shows_own_id).i32(28, 3)});
        make_battle();
        player = hero();
    }
    void TearDown() override { logic_battle_fixture::TearDown(); }
    const skillinf_t& skill() const { return *::find_skillinf_by_key(all_mp_skill); }
    std::shared_ptr<act::action_t> make_order(unit_t& user)
    {
        return act::make_action(act::user_t(user, false, false), 0, false, nullptr, 0, skill(), nullptr);
    }

    std::shared_ptr<unit_t> player;
};

TEST_F(use_outcomes_test, DefeatKindsAndASingleHandOver)
{
    struct case_t {
        const char* name;
        std::int32_t mark;
        bool trap_use, killer;
        std::int32_t kind;
    };
    const halvex::info::unitinf_t* trap_info = player->current_race;
    for (const case_t& k : std::vector<case_t>{{"not fallen", 0, false, false, 0},
                                               {"special mark", std::int32_t(0x80000000), true, true, 6},
                                               {"a trap's use earns nothing", 1, true, true, 5},
                                               {"a known killer", 1, false, true, 2},
                                               {"plain", 1, false, false, 0}}) {
        SCOPED_TRACE(k.name);
        const auto e = foe(enemy_kind, {7, 5});
        logic::use_t use(&skill());
        if (k.trap_use) use.flag_a = trap_info;
        logic::fighter_t user_record(player), target(e);
        if (k.killer) target.killer_ref = player;
        const auto order = make_order(*player);
        const std::vector<std::unique_ptr<logic::action_t>> no_effects;
        logic::outcome_context_t c{*order, *player, use, skill(), user_record, no_effects, battle.get(), {}};
        act::subject_t& r = order->subjects.emplace_back(*e);
        r.defeat_mark = k.mark;
        logic::settle_target(c, target, r);
        const std::size_t suborders = order->suborders.size();
        logic::settle_defeats_after(c, {&target});
        if (k.mark == 0) {
            EXPECT_TRUE(c.outcomes.settled_ids.empty());
            EXPECT_TRUE(battle->units.count(e->id));
            continue;
        }
        EXPECT_EQ(c.outcomes.settled_ids, std::set<std::int32_t>{e->id});
        EXPECT_EQ(order->suborders.size(), suborders) << "its results run once, though it is settled twice";
        EXPECT_EQ(r.defeat_kind, k.kind);
        EXPECT_FALSE(battle->units.count(e->id));
        EXPECT_EQ(c.outcomes.defeated.size(), 2u);
    }
}

TEST(use_closing, TpThresholdsGiveTheirReactions)
{
    struct case_t {
        std::int32_t before, after, reaction;
    };
    for (const case_t& k : std::vector<case_t>{{25, 15, 33}, {15, 5, 33}, {5, 0, 34}, {0, -3, 0}, {30, 25, 0}}) {
        SCOPED_TRACE(std::to_string(k.before) + " -> " + std::to_string(k.after));
        EXPECT_EQ(logic::tp_threshold_reaction(k.before, k.after), k.reaction);
    }
}

TEST_F(use_outcomes_test, AllMpCostsAtLeastOneAndUseFlagsZeroAndTwoWaiveIt)
{
    auto& p = dynamic_cast<halvex::battle::unit::player_unit_t&>(*player);
    struct case_t {
        const char* name;
        std::int32_t mp;
        std::uint8_t use_flags;
        std::int32_t after;
    };
    // `after` is the party's stored MP, which may fall below 0.
    for (const case_t& k : std::vector<case_t>{{"all of it", 1, 0x01, 0},
                                               {"on 0 MP it still costs 1", 0, 0x01, -1},
                                               {"bit 2 alone does not waive", 1, 0x04, 0},
                                               {"bits 0 and 2 waive", 1, 0x05, 1}}) {
        SCOPED_TRACE(k.name);
        p.set_mp(k.mp);
        logic::use_t use(&skill());
        logic::fighter_t user_record(player);
        const auto order = make_order(*player);
        const std::vector<std::unique_ptr<logic::action_t>> no_effects;
        logic::outcome_context_t c{*order, *player, use, skill(), user_record, no_effects, battle.get(), {}};
        act::order_list_t list;
        const std::vector<logic::fighter_t*> no_targets;
        logic::closing_t closing{list,    order,   true,        k.use_flags,   nullptr,
                                 nullptr, nullptr, &no_targets, player->area()};
        EXPECT_EQ(logic::close_use(c, closing, 1), 1);
        EXPECT_EQ(halvex::data::party_record()->ensure_decoded().mp, k.after);
        EXPECT_EQ(list.size(), 1u);
    }
}

TEST_F(use_outcomes_test, AUseThatReachedNothingIsNotListedAndCostsNothing)
{
    auto& p = dynamic_cast<halvex::battle::unit::player_unit_t&>(*player);
    p.set_mp(p.get_max_mp());
    const std::int32_t before = p.get_mp();
    logic::use_t use(&skill());
    logic::fighter_t user_record(player);
    const auto order = make_order(*player);
    const std::vector<std::unique_ptr<logic::action_t>> no_effects;
    logic::outcome_context_t c{*order, *player, use, skill(), user_record, no_effects, battle.get(), {}};
    act::order_list_t list;
    const std::vector<logic::fighter_t*> no_targets;
    logic::closing_t closing{list, order, false, 0x01, nullptr, nullptr, nullptr, &no_targets, player->area()};
    EXPECT_EQ(logic::close_use(c, closing, 1), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(p.get_mp(), before);
}

TEST_F(use_outcomes_test, AnOnlookerReactsOnlyWithASkillItMayUse)
{
    // Passive 126 names the skill an onlooker answers any use with, within 10 cells; passive 54
    // seals its skills.
    constexpr std::int32_t onlooking = 0x24000070, sealed = 0x24000071;
    write_table("btCondition", 54, {record_builder(54).i32(0, onlooking), record_builder(54).i32(0, sealed)});
    write_table("btPassive", 48, {passive(onlooking, 126, 0).i32(20, all_mp_skill).i32(24, 10), passive(sealed, 54)});
    halvex::info::condition_table().unload();
    halvex::info::passive_table().unload();
    skillinf_t watched = skill();
    watched.raw[84] |= 0x02; // onlookers react to it
    const auto target = foe(enemy_kind, {7, 5});
    for (const bool seal : {false, true}) {
        SCOPED_TRACE(seal ? "sealed" : "free");
        const auto onlooker = foe(enemy_kind, {6, 6});
        ASSERT_TRUE(onlooker->add_condition(condition(onlooking), 5).changed);
        if (seal) ASSERT_TRUE(onlooker->add_condition(condition(sealed), 5).changed);
        logic::logic_state(*battle).reaction_queue.clear();
        logic::use_t use(&watched);
        logic::fighter_t user_record(player), target_record(target);
        const auto order = make_order(*player);
        const std::vector<std::unique_ptr<logic::action_t>> no_effects;
        logic::outcome_context_t c{*order, *player, use, watched, user_record, no_effects, battle.get(), {}};
        act::subject_t& r = order->subjects.emplace_back(*target);
        logic::settle_target(c, target_record, r);
        EXPECT_EQ(logic::logic_state(*battle).reaction_queue.size(), seal ? 0u : 1u);
        battle->units.erase(onlooker->id);
    }
}

} // namespace
