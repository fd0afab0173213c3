#include "battle/floor/floor.h"
#include "interface/actor/attachments_fixture.h"
#include "interface/actor/bogey.h"
#include "interface/actor/fader.h"
#include "interface/callbacks.h"

#include <climits>
#include <cmath>

namespace halvex::Interface::testing {
namespace {

class actor_callbacks : public attachments_fixture {
protected:
    void SetUp() override
    {
        attachments_fixture::SetUp();
        kept = stratum::dimensions;
        stratum::set_dimensions(20, 20);
        a = actor_at(1, {0, 3, 0});
    }
    void TearDown() override
    {
        stratum::set_dimensions(kept.width, kept.height);
        attachments_fixture::TearDown();
    }

    // Runs the command as the driver would.
    template <class Command> void run(const std::shared_ptr<Command>& command) { command->begin(); }

    stratum::dimensions_t kept{};
    std::shared_ptr<actor_t> a;
};

TEST_F(actor_callbacks, PlacementsSetTheCellThenThePositionAndAnUnsetCoordinateChangesNothing)
{
    const D3DXVECTOR3 at_2_4 = stratum::grid_to_world({2, 4});
    run(make_snap_to_cell_callback(*implement, 1, {2.5f, 3.5f}, NAN));
    EXPECT_EQ(a->marker.last_cell[0], 2);
    EXPECT_EQ(a->marker.last_cell[1], 4) << "ties round to even";
    expect_near_vec(a->position(), stratum::grid_to_world({2.5f, 3.5f}).x, 0, stratum::grid_to_world({2.5f, 3.5f}).z);

    run(make_place_actor_callback2(*implement, 1, {2, 4}, 1.5f));
    expect_near_vec(a->position(), at_2_4.x, 1.5f, at_2_4.z);

    run(make_set_position_callback(*implement, 1, NAN));
    expect_near_vec(a->position(), at_2_4.x, 1.5f, at_2_4.z);
    run(make_set_position_callback(*implement, 1, 4.0f));
    expect_near_vec(a->position(), at_2_4.x, 4.0f, at_2_4.z);

    const D3DXVECTOR3 at_5_6 = stratum::grid_to_world({5, 6});
    run(make_place_actor_callback(*implement, 1, {5, 6}));
    expect_near_vec(a->position(), at_5_6.x, 4.0f, at_5_6.z); // the height stays

    run(make_place_actor_callback(*implement, 1, {INT_MIN, 7}));
    EXPECT_EQ(a->marker.last_cell[0], 5);
    EXPECT_EQ(a->marker.last_cell[1], 6);
    expect_near_vec(a->position(), at_5_6.x, 4.0f, at_5_6.z);

    // A unit without an actor is no error.
    run(make_place_actor_callback(*implement, 99, {1, 1}));
}

TEST_F(actor_callbacks, FacingByDirectionKeepsTheFacingForNoDirection)
{
    run(make_set_facing_callback(*implement, 1, 2, false, true));
    EXPECT_FLOAT_EQ(a->facing, 2 * two_pi * 0.125f);
    EXPECT_FLOAT_EQ(a->puppet->impl().holder->yaw, a->facing + a->base_facing);
    run(make_set_facing_callback(*implement, 1, 8, false, false));
    EXPECT_FLOAT_EQ(a->facing, 2 * two_pi * 0.125f);
    run(make_set_facing_callback2(*implement, 1, true, false, NAN));
    EXPECT_FLOAT_EQ(std::fabs(a->pitch), 0.017453292f) << "the automatic tilt still happens";
    EXPECT_FLOAT_EQ(a->facing, 2 * two_pi * 0.125f);
}

TEST_F(actor_callbacks, ScaleAtOnceOnlyForAChangeAndEasesWithADuration)
{
    a->scale_multiplier = 1.0f;
    run(make_scale_callback(*implement, 1, 2.0f, 0.0));
    EXPECT_FLOAT_EQ(a->scale_multiplier, 2.0f);
    EXPECT_FLOAT_EQ(a->puppet->impl().vertical_factor, 2.0f * a->base_scale * a->relative_scale);

    a->puppet->impl().vertical_factor = 0.5f;
    run(make_scale_callback(*implement, 1, 2.0f, 0.0));
    EXPECT_FLOAT_EQ(a->puppet->impl().vertical_factor, 0.5f) << "the same scale is not applied again";

    run(make_scale_callback(*implement, 1, 2.0f, 0.5));
    step(steps_for(0.5));
    EXPECT_NEAR(a->puppet->impl().vertical_factor, 2.0f, 1e-4f) << "a timed scale runs even to the same value";
}

TEST_F(actor_callbacks, MotionCallbacksReplaceTheMotionPassivesByTheHolder)
{
    const auto holder = std::make_shared<int>(0);
    a->motion_passives.push_back(std::make_shared<int>(1));
    run(make_play_motion_callback(*implement, 1, {}, true, 0.5, holder));
    ASSERT_EQ(a->motion_passives.size(), 1u);
    EXPECT_EQ(a->motion_passives[0], holder);

    run(make_play_motion_callback(*implement, 1, {}, false, 0.5, nullptr));
    EXPECT_TRUE(a->motion_passives.empty());

    std::weak_ptr<void> gone = std::make_shared<int>(0);
    const auto before = a->puppet->current_passive();
    run(make_set_motion_callback(*implement, 1, basic_string_t<char>("READY"), gone, 6, holder));
    EXPECT_EQ(a->puppet->current_passive(), before) << "no passive for a watched object that has gone";
    ASSERT_EQ(a->motion_passives.size(), 1u);
    EXPECT_EQ(a->motion_passives[0], holder);
}

TEST_F(actor_callbacks, FadeToAndFadeQueueAShowingAndAHidingRequest)
{
    const auto owner = std::make_shared<int>(0);
    run(make_fade_to_callback(*implement, 1, owner, fade_spec_t::at_once(true), fade_spec_t::at_once(true), 0));
    run(make_fade_callback(*implement, 1, owner, fade_spec_t::at_once(true), fade_spec_t::at_once(true), 0));
    ASSERT_TRUE(a->fader);
    ASSERT_EQ(a->fader->requests.size(), 2u);
    EXPECT_TRUE(a->fader->requests.front().hide) << "the newer request of a priority comes first";
    EXPECT_FALSE(a->fader->requests.back().hide);
    EXPECT_TRUE(implement->is_fading(1));

    std::weak_ptr<void> gone = std::make_shared<int>(0);
    const auto b = actor_at(2, {0, 0, 0});
    run(make_fade_callback(*implement, 2, gone, {}, {}, 0));
    EXPECT_FALSE(implement->is_fading(2));
    EXPECT_FALSE(implement->is_fading(99));
}

TEST_F(actor_callbacks, CompanionsConnectToTheFirstActorOfTheBlockOnly)
{
    const auto c = actor_at(3, {0, 0, 0});
    // [leader, none, c]
    run(make_actor_block_callback(*implement, {1, 2, 3}));
    EXPECT_TRUE(c->bogey_link);
    EXPECT_EQ(first_bogey_link().leader_unit, 1);

    // [none, b, c]
    const auto b = actor_at(5, {0, 0, 0});
    const auto d = actor_at(6, {0, 0, 0});
    run(make_actor_block_callback(*implement, {4, 5, 6}));
    EXPECT_FALSE(b->bogey_link);
    EXPECT_FALSE(d->bogey_link);
}

TEST_F(actor_callbacks, APairIsPlacedOnceAsCompanionOnceByItsPuppetAndNoMore)
{
    const auto b = actor_at(2, {1, 0, 1});
    const auto c = actor_at(3, {2, 0, 2});
    const auto c_before = puppet_position(*c);
    const core::vec3_t b_position = b->position();
    run(make_place_pair_callback(*implement, {3, 1, 2}, {10, 10}));

    const D3DXVECTOR3 centre = stratum::grid_to_world({10, 10});
    const auto [bx, by] =
        bogey_cell(10, 10, std::uint32_t(stratum::angle_to_dir(a->puppet->impl().holder->yaw - a->base_facing)));
    const D3DXVECTOR3 beside = stratum::grid_to_world({bx, by});
    expect_near_vec(puppet_position(*a), beside.x, 0, beside.z);
    expect_near_vec(puppet_position(*b), centre.x, 0, centre.z);
    expect_near_vec(b->position(), b_position.x, b_position.y, b_position.z); // only the puppet moves
    expect_near_vec(puppet_position(*c), c_before.x, c_before.y, c_before.z);
}

TEST_F(actor_callbacks, KeepAliveAndRadarHideFollowTheirObjects)
{
    std::weak_ptr<int> kept_object;
    {
        auto object = std::make_shared<int>(7);
        kept_object = object;
        run(make_attach_to_actor_callback(*implement, 1, object));
    }
    EXPECT_FALSE(kept_object.expired()) << "the actor keeps it";

    auto token = std::make_shared<int>(0);
    {
        auto old = std::make_shared<int>(0);
        run(make_radar_hide_callback(*implement, 1, old));
    }
    run(make_radar_hide_callback(*implement, 1, token));
    ASSERT_EQ(a->marker.radar_hide_tokens.size(), 1u) << "the expired entry at the back goes";
    std::weak_ptr<void> gone = std::make_shared<int>(0);
    run(make_radar_hide_callback(*implement, 1, gone));
    EXPECT_EQ(a->marker.radar_hide_tokens.size(), 1u);

    implement->actors.clear();
    a.reset();
    EXPECT_TRUE(kept_object.expired()) << "and lets it go with itself";
}

TEST_F(actor_callbacks, MarkersUpdateEveryTimeAndTheFloorOnlyWhenTheRevealFlagChanges)
{
    stratum::floor_slot_t slot;
    ASSERT_TRUE(slot.create(nullptr, nullptr, nullptr, stratum::fixed_map_builder(16, 15)));
    auto presentation = make_pre_shared<implement_t>(core, nullptr, nullptr, &slot, nullptr);
    auto& tile = slot.floor->map->tile(3, 3);
    const auto revealed = [&tile] { return (tile.explored & 4u) != 0; };

    presentation->display_flags = 1;
    presentation->update_markers(false);
    EXPECT_TRUE(revealed());
    tile.explored = 0;
    presentation->update_markers(false);
    EXPECT_FALSE(revealed()) << "an unchanged flag leaves the floor alone";

    tile.explored = 4;
    presentation->display_flags = 0;
    presentation->update_markers(false);
    EXPECT_FALSE(revealed()) << "a cleared flag covers the floor again";

    presentation->display_flags = 1;
    presentation->update_markers(false);
    presentation->display_flags = 0;
    tile.explored = 0;
    presentation->update_markers(true);
    EXPECT_TRUE(revealed()) << "forced, a cleared flag still reveals every cell";
    slot.release();
}

} // namespace
} // namespace halvex::Interface::testing
