#include "battle/floor/geometry.h"
#include "interface/actor/attachments_fixture.h"
#include "interface/actor/bogey.h"
#include "interface/actor/hug.h"

#include <cmath>

namespace halvex::Interface::testing {
namespace {

class bogeys : public attachments_fixture {
protected:
    void SetUp() override
    {
        attachments_fixture::SetUp();
        leader = actor_at(1, {0, 0, 0});
        companion = actor_at(2, {30, 0, 30});
        turn_leader(0.0f);
    }
    // Where the companion stands when it has caught up: 136° round from the leader's facing.
    core::vec3_t beside_leader() const
    {
        const auto v = from_spherical(bogey_offset(false, leader->puppet->impl().holder->yaw));
        const core::vec3_t at = leader->position();
        return {at.x + v.x, at.y + v.y, at.z + v.z};
    }
    void expect_beside_leader(float tolerance = 1e-3f) const
    {
        const core::vec3_t want = beside_leader();
        expect_near_vec(companion->position(), want.x, want.y, want.z, tolerance);
    }
    void turn_leader(float facing)
    {
        leader->facing = facing;
        leader->puppet->impl().holder->yaw = facing;
    }
    float distance_from_leader() const
    {
        const core::vec3_t a = companion->position(), b = leader->position();
        return std::hypot(a.x - b.x, a.z - b.z);
    }

    std::shared_ptr<actor_t> leader, companion;
};

TEST_F(bogeys, ACompanionJoinsBesideItsLeaderWithTheLeadersLooks)
{
    turn_leader(1.0f);
    leader->scale_multiplier = 2.0f;
    leader->puppet->set_mirror(true);
    connect_bogey(*leader, *companion);
    expect_beside_leader();
    EXPECT_FLOAT_EQ(companion->facing, 1.0f);
    EXPECT_FLOAT_EQ(companion->puppet->impl().holder->yaw, 1.0f + companion->base_facing);
    EXPECT_FLOAT_EQ(companion->puppet->impl().horizontal_factor, 2.0f);
    EXPECT_TRUE(companion->puppet->impl().holder->mirror_request);

    const bogey_ids_t ids = first_bogey_link();
    EXPECT_EQ(ids.bogey_kind, plain);
    EXPECT_EQ(ids.bogey_unit, 2);
    EXPECT_EQ(ids.leader_unit, 1);
}

TEST_F(bogeys, TheCompanionFollowsMovesAndEasesRoundWhenTheLeaderTurns)
{
    connect_bogey(*leader, *companion);
    leader->set_position({5, 0, 0});
    step();
    expect_beside_leader(); // a move is followed at once

    turn_leader(1.0f);
    step();
    EXPECT_FLOAT_EQ(companion->facing, 1.0f);
    const float eased = companion->bogey_link->current_offset.yaw;
    EXPECT_NEAR(eased, bogey_offset(false, 0.0f).yaw + float(1.0 * dt / 0.1), 1e-4f)
        << "one step of the 0.1 s time constant";
    step(steps_for(2.0));
    expect_beside_leader();

    const core::vec3_t stood = companion->position();
    turn_leader(std::nanf(""));
    step(3);
    expect_near_vec(companion->position(), stood.x, stood.y, stood.z); // no facing, no new place
    EXPECT_FALSE(std::isnan(companion->puppet->impl().holder->yaw));
}

TEST_F(bogeys, AFollowHoldKeepsTheCompanionPutThenItEasesBackFromWhereItStands)
{
    EXPECT_EQ(suspend_bogey_follow(*leader), nullptr) << "no companions, no token";
    connect_bogey(*leader, *companion);
    auto hold = suspend_bogey_follow(*leader);
    ASSERT_NE(hold, nullptr);
    const core::vec3_t stood = companion->position();
    leader->set_position({10, 0, 0});
    turn_leader(2.0f);
    step(5);
    expect_near_vec(companion->position(), stood.x, stood.y, stood.z);
    EXPECT_NE(companion->facing, 2.0f) << "a held companion copies nothing";

    hold.reset();
    step();
    const float after_one = distance_from_leader();
    EXPECT_GT(after_one, 3.75f + 1.0f) << "no jump: the first step eases from where it stood";
    step(steps_for(2.0));
    expect_beside_leader();
    EXPECT_FLOAT_EQ(companion->facing, 2.0f);
}

TEST_F(bogeys, TheCompanionTakesOnTheLeadersStandingMotion)
{
    connect_bogey(*leader, *companion);
    const auto run = leader->puppet->add_passive(puppet::name_t("RUN"), 5, true);
    // A puppet without motion data selects nothing: stand in for its choice.
    leader->puppet->impl().passive = std::static_pointer_cast<puppet::implement_t::passive_t>(run);
    step();
    const auto top = leader->puppet->current_passive();
    ASSERT_EQ(top, run);
    ASSERT_FALSE(companion->bogey_link->mirrored.empty());
    const auto copied =
        std::static_pointer_cast<puppet::implement_t::passive_t>(companion->bogey_link->mirrored.back().bogey_passive);
    EXPECT_EQ(copied->name, top->name);
    EXPECT_EQ(copied->priority, top->priority);
}

TEST_F(bogeys, ANewLinkReplacesTheOldAndAGoneLinkLeavesNoTrace)
{
    const auto third = actor_at(3, {0, 0, 0});
    connect_bogey(*leader, *companion);
    connect_bogey(*third, *companion);
    EXPECT_EQ(first_bogey_link().leader_unit, 3);
    leader->set_position({5, 0, 0});
    step();
    EXPECT_TRUE(companion->bogey_link->leader.lock() == third) << "the old leader no longer pulls";

    companion->bogey_link.reset();
    const bogey_ids_t none = first_bogey_link();
    EXPECT_EQ(none.bogey_unit, 0);
    EXPECT_EQ(none.leader_unit, 0);
    EXPECT_EQ(suspend_bogey_follow(*third), nullptr);
}

TEST_F(bogeys, ACompanionsCellLiesBesideTheLeadersByItsDirection)
{
    const stratum::dimensions_t kept = stratum::dimensions;
    stratum::set_dimensions(20, 20);
    struct case_t {
        const char* name;
        std::uint32_t direction;
        float x, y;
    };
    // 136° round from the facing at 3.75 units: 3/4 of a cell across, 0.54 along.
    const float across = 3.75f * std::sin(2.3736477f) / 5.0f, along = 3.75f * std::cos(2.3736477f) / 5.0f;
    for (const case_t& c : {case_t{"north", 0, 10 + across, 10 - along}, case_t{"east", 2, 10 + along, 10 + across}}) {
        SCOPED_TRACE(c.name);
        const auto [x, y] = bogey_cell(10, 10, c.direction);
        EXPECT_NEAR(x, c.x, 1e-4f);
        EXPECT_NEAR(y, c.y, 1e-4f);
    }
    const auto [nx, ny] = bogey_cell(10, 10, 8);
    EXPECT_TRUE(std::isnan(nx) && std::isnan(ny)) << "no direction, no cell";
    const auto [ux, uy] = bogey_cell(std::int32_t(0x80000000u), 10, 0);
    EXPECT_TRUE(std::isnan(ux));
    stratum::set_dimensions(kept.width, kept.height);
}

TEST_F(bogeys, APuppetIsPlacedOnItsCellOrBesideItAndNeverAtNoPlace)
{
    const stratum::dimensions_t kept = stratum::dimensions;
    stratum::set_dimensions(20, 20);
    const D3DXVECTOR3 centre = stratum::grid_to_world({10, 10});
    place_puppet(*companion, false, 10, 10);
    expect_near_vec(puppet_position(*companion), centre.x, 0, centre.z);

    // Facing north (its puppet turned by its base facing only): 136° round from north.
    companion->puppet->impl().holder->yaw = companion->base_facing;
    place_puppet(*companion, true, 10.2f, 9.8f);
    const auto [bx, by] = bogey_cell(10, 10, 0);
    const D3DXVECTOR3 beside = stratum::grid_to_world({bx, by});
    expect_near_vec(puppet_position(*companion), beside.x, 0, beside.z);

    for (const bool as_companion : {false, true}) {
        SCOPED_TRACE(as_companion ? "as companion" : "on the cell");
        place_puppet(*companion, as_companion, std::nanf(""), 10);
        expect_near_vec(puppet_position(*companion), beside.x, 0, beside.z);
    }
    companion->puppet->impl().holder->yaw = std::nanf("");
    place_puppet(*companion, true, 10, 10);
    expect_near_vec(puppet_position(*companion), beside.x, 0, beside.z);
    stratum::set_dimensions(kept.width, kept.height);
}

} // namespace
} // namespace halvex::Interface::testing
