#include "battle/act/action.h"
#include "battle/data/dungeon_run.h"
#include "decide_fixture.h"

using namespace halvex::battle;
using namespace walks;
using namespace deciding;

namespace {

class Decide : public decide_fixture {
protected:
    void SetUp() override
    {
        decide_fixture::SetUp();
        draw_floor(hall);
        hero_at({2, 2});
    }
    std::shared_ptr<units::unit_t> bogey_at(units::cell_t cell)
    {
        auto b = units::make_bogey(units::spawn_args_t::for_info(battle.get(), counter, kind(player_kind), seed));
        battle->bogey = std::static_pointer_cast<units::bogey_unit_t>(b);
        return place(b, cell);
    }
    // The bogey's decision right after an action of the player's own, evaluation answering 4.
    std::int32_t bogey_decides(units::unit_t& b, std::int32_t step_kind = 2, bool allow_skill = true,
                               std::int32_t pass = 0)
    {
        evaluation_result = 4;
        return decide(b, step_kind, allow_skill, true, pass);
    }
};

} // namespace

TEST_F(Decide, AUnitOfNoDecidingClassDoesNothingButTheSequenceRises)
{
    const std::uint64_t before = battle_event_serial;
    evaluation_result = 4;
    EXPECT_EQ(decide(*the_player), 0);
    EXPECT_EQ(battle_event_serial, before + 1);
    EXPECT_TRUE(evaluations.empty());

    // An enemy's orders carry the raised number: the evaluation already sees it.
    const auto u = walker(enemy_kind, {9, 5});
    EXPECT_EQ(decide(*u), 4);
    ASSERT_EQ(evaluations.size(), 1u);
    EXPECT_EQ(evaluations[0].serial, before + 2);
    EXPECT_EQ(battle_event_serial, before + 2);
}

TEST_F(Decide, TheSightRecordOfBlindAndSeeingUnits)
{
    const auto seeing = walker(enemy_kind, {9, 5});
    const auto blind = walker(blind_kind, {11, 5});
    const logic::reach_record_t s = logic::sight_record(*seeing), b = logic::sight_record(*blind);
    EXPECT_EQ(s.margin, 2) << "btConfig 89";
    EXPECT_FALSE(s.flag);
    EXPECT_EQ(b.margin, 0);
    EXPECT_TRUE(b.flag);
}

TEST_F(Decide, TheBogeyActsRightAfterThePlayersOwnActionOnly)
{
    const auto b = bogey_at({6, 4});
    ai(*b).random_a.words[0] = 12345;
    const xorshift64_t untouched = ai(*b).random_a;
    const auto other = walker(enemy_kind, {12, 5});
    auto joint =
        std::make_shared<act::action_t>(act::user_t{}, 0, false, nullptr, 0, halvex::info::skillinf_t{}, nullptr);
    joint->skill.set<std::int32_t>(0, 0x14000001);
    struct case_t {
        const char* name;
        std::shared_ptr<units::unit_t> trigger;
        std::int32_t step_kind = 2, pass = 0;
        bool allow_skill = true, moved = false, joint_skill = false;
        std::int32_t sacrifice = 0;
    };
    const case_t cases[] = {
        {.name = "skills not allowed", .trigger = the_player, .allow_skill = false},
        {.name = "step kind 0", .trigger = the_player, .step_kind = 0},
        {.name = "step kind 3", .trigger = the_player, .step_kind = 3},
        {.name = "extra pass after a move", .trigger = the_player, .pass = 2, .moved = true},
        {.name = "no action of the player's", .trigger = nullptr},
        {.name = "another unit acted", .trigger = other},
        {.name = "a joint skill", .trigger = the_player, .joint_skill = true},
        {.name = "the player was sacrificed", .trigger = the_player, .sacrifice = -1},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        battle->last_actor = c.trigger;
        ai(*b).moved = c.moved;
        battle->field_effects.mirrored = c.sacrifice;
        player_action = c.joint_skill ? joint : nullptr;
        evaluations.clear();
        EXPECT_EQ(bogey_decides(*b, c.step_kind, c.allow_skill, c.pass), 0);
        EXPECT_TRUE(evaluations.empty());
        EXPECT_TRUE(same_generator(ai(*b).random_a, untouched)) << "a refusal draws nothing";
    }
    battle->field_effects.mirrored = 0;
    player_action = nullptr;
    ai(*b).moved = false;
    battle->last_actor = the_player;
    EXPECT_EQ(bogey_decides(*b, 2, true, 2), 4) << "the extra pass without a move";
}

TEST_F(Decide, TheBogeysSkipCounterStopsItOnlyWhenNegativeAndKeptByPassive28)
{
    const auto b = bogey_at({6, 4});
    battle->last_actor = the_player;
    struct case_t {
        const char* name;
        bool keeps;
        std::int32_t counter, result, after;
    } const cases[] = {
        {"kept and positive", true, 2, 4, 2},
        {"kept and negative", true, -1, 0, -1},
        {"not kept, positive", false, 2, 4, 0},
        {"not kept, negative", false, -1, 4, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        b->clear_conditions();
        if (c.keeps) b->add_condition(condition(keeps_counter), 5);
        ai(*b).state = c.counter;
        EXPECT_EQ(bogey_decides(*b), c.result);
        EXPECT_EQ(ai(*b).state, c.after);
    }
}

TEST_F(Decide, TheBogeyEvaluatesUnderItsPathAndNotesTheBattleStateCounters)
{
    halvex::data::battle_state_record_replace(halvex::data::battle_state_record_make());
    auto& record = *halvex::data::battle_state_record();
    record.player_serial = 7;
    record.kind_serial = 9;
    const auto b = bogey_at({6, 4});
    battle->last_actor = the_player;
    ai(*b).cell_list = {cell_number({7, 4}), cell_number({8, 4})};

    evaluation_result = 0;
    EXPECT_EQ(decide(*b), 0);
    EXPECT_EQ(ai(*b).decision_stamp, (std::array<std::int32_t, 2>{0, 0})) << "no action, no stamp";
    ASSERT_EQ(evaluations.size(), 1u);
    EXPECT_EQ(evaluations[0].treatment, 1);
    EXPECT_EQ(evaluations[0].path, (std::deque<halvex::stratum::grid_no>{cell_number({7, 4}), cell_number({8, 4})}));
    EXPECT_EQ(evaluations[0].minimum, 2);
    EXPECT_FALSE(evaluations[0].blind);
    EXPECT_EQ(logic::current_treatment()->treatment, 0) << "the path treatment ends with the decision";

    EXPECT_EQ(bogey_decides(*b), 4);
    EXPECT_EQ(ai(*b).decision_stamp, (std::array<std::int32_t, 2>{7, 9}));
}
