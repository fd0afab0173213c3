// The valet's decision on the hall: making way on a shared cell, holding beside a leader that
// stands, walking in the newest footsteps, the cautious attack position, and the joint turns.
#include "battle/ai/valet_decider.h"
#include "battle/data/dungeon_run.h"
#include "battle/unit/logic.h"
#include "decide_fixture.h"

using namespace halvex::battle;
using namespace walks;
using namespace deciding;
namespace logic = halvex::battle::logic;

namespace {

constexpr std::int32_t cautious_valet_kind = 0x20000102;

class ValetDecider : public decide_fixture {
protected:
    void SetUp() override
    {
        decide_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(valet_kind, 0, 40),
                     kind_row(cautious_valet_kind, 0, 40)
                         .u8(halvex::info::unitinf_t::decision_flags_at, halvex::info::unitinf_t::cautious_bit)});
        write_table("btMaster", 128, {master(enemy_kind), master(valet_kind), master(cautious_valet_kind)});
        draw_floor(hall);
        hero_at({8, 4});
    }
    // A valet of the party chain, behind the members added before it.
    std::shared_ptr<units::unit_t> member(units::cell_t cell, std::int32_t kind_id = valet_kind)
    {
        auto v = valet_at(cell, 2, kind_id);
        v->set_hp(40.0, false, 40.0);
        battle->party().add_to_chain(v);
        return v;
    }
    void leader_moved(units::unit_t& leader, std::deque<std::int32_t> trail = {})
    {
        logic::log_t& record = *leader.logic();
        record.moved = true;
        record.history = std::move(trail);
    }
    static std::int32_t cell(units::cell_t c) { return c.x + c.z * std::int32_t(hall[0].size()); }
};

} // namespace

TEST_F(ValetDecider, AValetOnThePlayersCellStepsOffToTheSideTheOthersCrowdLeast)
{
    // The member ahead stands east of the player; the valet shares the player's cell.
    member({9, 4});
    const auto v = member({8, 4});
    EXPECT_EQ(decide(*v), -1);
    EXPECT_EQ(v->area()[0], 7) << "a step west, away from the member ahead";
    EXPECT_TRUE(evaluations.empty()) << "making way comes before everything else";
}

TEST_F(ValetDecider, BesideALeaderThatStandsTheValetHoldsAndMayStillAct)
{
    const auto v = member({7, 4});
    EXPECT_EQ(decide(*v), 0);
    EXPECT_EQ(v->area(), cell_rect({7, 4}));
    EXPECT_TRUE(orders.empty());
    ASSERT_EQ(evaluations.size(), 1u);
    EXPECT_EQ(evaluations[0].treatment, 1) << "the evaluation runs under the valet's path";

    evaluation_result = 3;
    EXPECT_EQ(decide(*v), 3);
    EXPECT_EQ(v->area(), cell_rect({7, 4}));
}

TEST_F(ValetDecider, FootstepsAreTheSixNewestCellsOfTheLeadersTrail)
{
    const auto v = member({6, 4});
    // Six cells far east, then a seventh west of the valet that would score best.
    leader_moved(*the_player, {cell({16, 1}), cell({16, 2}), cell({16, 3}), cell({16, 5}), cell({16, 6}), cell({16, 7}),
                               cell({4, 4})});
    EXPECT_EQ(decide(*v), -1);
    EXPECT_EQ(v->area()[0], 7) << "toward the six newest cells, never the seventh";
}

TEST_F(ValetDecider, ACautiousValetTakesTheAttackPositionFarthestFromEveryEnemy)
{
    const auto v = member({7, 4}, cautious_valet_kind);
    leader_moved(*the_player, {cell({8, 4})});
    ai(*v).leader_cell = cell({8, 4});
    // From (7, 5) and (8, 5) the valet would reach the foe; (7, 5) lies farther from both foes.
    walker(enemy_kind, {8, 6});
    walker(enemy_kind, {4, 6});
    EXPECT_EQ(decide(*v), -1);
    EXPECT_EQ(v->area(), cell_rect({7, 5}));
}

TEST_F(ValetDecider, StepKindThreeActsOnlyInAJointTurnAndOnlyOnceForItsSerial)
{
    const auto ahead = member({9, 4});
    const auto v = member({7, 4});
    evaluation_result = 2;
    EXPECT_EQ(decide(*v, 3), 0) << "no joint turn";
    EXPECT_TRUE(evaluations.empty());

    halvex::data::battle_state_record_t& state = *halvex::data::battle_state_record();
    state.kind_placements[valet_kind] = {std::uint32_t(cell({9, 4})), 2};
    state.kind_serial = 5;
    EXPECT_EQ(decide(*v, 3), 2);
    ASSERT_EQ(evaluations.size(), 1u);
    EXPECT_EQ(evaluations[0].treatment, 3) << "the blocking treatment of a joint turn";
    EXPECT_EQ(ai(*v).decision_stamp[1], 5);
    EXPECT_EQ(decide(*v, 3), 0) << "a serial it has acted for starts no second joint turn";
    EXPECT_EQ(evaluations.size(), 1u);
}

TEST_F(ValetDecider, DirectionsOfOffsetsAreTheNearestEighthOfATurn)
{
    struct case_t {
        std::int32_t dx, dz, direction;
    };
    for (const case_t& c : std::vector<case_t>{{0, -1, 0},
                                               {1, -1, 1},
                                               {1, 0, 2},
                                               {1, 1, 3},
                                               {0, 1, 4},
                                               {-1, 1, 5},
                                               {-1, 0, 6},
                                               {-1, -1, 7},
                                               {2, -1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dz);
        EXPECT_EQ(logic::direction_of_offset(c.dx, c.dz), c.direction);
    }
}
