// The program's main node on the first sample floor: its input reaches the in-battle commands,
// the step test and the target searches of the floor itself.
#include "battle/act/act_fixture.h"
#include "battle/logic/movement/standing.h"
#include "battle/main/main_node.h"
#include "core/frame_input.h"
#include "graphics/input/di_application.h"
#include "released_input.h"

#include <gtest/gtest.h>

using namespace halvex::battle;

class input_wiring_test : public act_fixture {
protected:
    void SetUp() override
    {
        act_fixture::SetUp();
        enter(true);
        install_main_maker();
        b->start_main_loop(player);
        node = std::static_pointer_cast<main_node_t>(b->main.lock());
        ASSERT_TRUE(node);
        node->set_clock(&clock_source);
        state.input = &frame;
        release_all_input();
    }
    void TearDown() override
    {
        release_all_input();
        if (node && node->attached()) node->kill();
        node.reset();
        act_fixture::TearDown();
    }
    // Input steps until the presentation of what they started has played out.
    void steps(int n)
    {
        for (int i = 0; i < n; ++i) {
            state.accepts_input = 1;
            clock += 0.0625;
            node->on_input(state);
            b->interface->primary_container.play();
        }
    }
    // Moves the player to the first floor cell beside a wall.
    void stand_by_a_wall()
    {
        const auto& floor = *b->floor_holder.floor;
        for (std::int32_t z = 0; z < floor.height; ++z)
            for (std::int32_t x = 0; x < floor.width; ++x) {
                player->set_area({x, z, x + 1, z + 1});
                if (logic::unit_can_stand(*player, logic::stand_mode::player, player->area_) &&
                    direction_where(false) != -1 && direction_where(true) != -1)
                    return;
            }
        FAIL() << "no floor cell beside a wall";
    }
    std::int32_t direction_where(bool open) const
    {
        for (std::int32_t d = 0; d < 8; ++d)
            if (logic::rect_step(*player, d, logic::stand_mode::player) == open) return d;
        return -1;
    }

    double clock = 100.0;
    // Reads `clock`.
    struct clock_source_t final : main_node_t::frame_clock_t {
        const double& seconds;
        explicit clock_source_t(const double& s) : seconds(s) {}
        double now() override { return seconds; }
    } clock_source{clock};
    frame_input_record frame;
    halvex::inputter::state_t state;
    std::shared_ptr<main_node_t> node;
};

TEST_F(input_wiring_test, ADirectionWalksThePlayerOnlyWhereTheFloorLetsIt)
{
    stand_by_a_wall();
    const std::int32_t wall = direction_where(false);
    ASSERT_NE(wall, -1);
    const auto start = player->area();
    frame.move = {wall, 1, 1.0f};
    steps(3);
    EXPECT_EQ(player->area(), start) << "a wall is not walked into";

    const std::int32_t open = direction_where(true);
    ASSERT_NE(open, -1);
    frame.move = {open, 1, 1.0f};
    for (int i = 0; i < 4 && player->area() == start; ++i)
        steps(1);
    frame.move = {};
    steps(2);
    const auto step = unit::direction_step(open);
    EXPECT_EQ(player->area()[0], start[0] + step.x);
    EXPECT_EQ(player->area()[1], start[1] + step.z);
    EXPECT_EQ(player->dir, open);
}

TEST_F(input_wiring_test, TheConfirmKeyStrikesTheEnemyAhead)
{
    const std::int32_t open = direction_where(true);
    ASSERT_NE(open, -1);
    player->dir = open;
    const auto step = unit::direction_step(open);
    const auto enemy = place_enemy(160, {player->area()[0] + step.x, player->area()[1] + step.z}, 0);
    const double hp = enemy->hp();
    EXPECT_EQ(player_first_target(*player, 8, open), enemy) << "the marker finds it";
    di_application().keyboard_state[DIK_RETURN] = 0x80;
    steps(1);
    release_all_input();
    steps(2);
    EXPECT_LT(enemy->hp(), hp);
}
