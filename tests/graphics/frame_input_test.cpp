// The frame input record the input layer makes once a frame: the move direction from the
// topmost direction-key tables or the pad's stick, its held state, and the wheel's notches.
#include "graphics/input/frame_input_source.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>

using halvex::input_info::frame_input_source_t;

namespace {

struct frame_input_test : ::testing::Test {
    void SetUp() override
    {
        stacks.directions.emplace_back(1, orthogonal.data());
        stacks.diagonals.emplace_back(1, diagonal.data());
    }
    const frame_input_record& frame(std::initializer_list<int> keys, double elapsed = 1.0 / 60)
    {
        std::fill(std::begin(di.keyboard_state), std::end(di.keyboard_state), BYTE(0));
        for (int k : keys)
            di.keyboard_state[k] = 0x80;
        source.update(record, di, stacks, elapsed, std::pair{10.0f, 20.0f});
        return record;
    }

    std::array<std::uint8_t, 4> orthogonal{DIK_LEFT, DIK_UP, DIK_RIGHT, DIK_DOWN};
    std::array<std::uint8_t, 4> diagonal{DIK_HOME, DIK_PRIOR, DIK_NEXT, DIK_END};
    DIApplication di;
    input_key_stacks_t stacks;
    frame_input_source_t source;
    frame_input_record record;
};

TEST_F(frame_input_test, HeldKeysGiveTheEightDirections)
{
    struct case_t {
        std::initializer_list<int> keys;
        int direction;
    };
    for (const case_t& c :
         {case_t{{DIK_UP}, 0}, case_t{{DIK_UP, DIK_RIGHT}, 1}, case_t{{DIK_RIGHT}, 2}, case_t{{DIK_DOWN, DIK_RIGHT}, 3},
          case_t{{DIK_DOWN}, 4}, case_t{{DIK_DOWN, DIK_LEFT}, 5}, case_t{{DIK_LEFT}, 6}, case_t{{DIK_LEFT, DIK_UP}, 7},
          case_t{{DIK_LEFT, DIK_RIGHT}, -1}, case_t{{DIK_PRIOR}, 1}, case_t{{DIK_END}, 5}, case_t{{}, -1}}) {
        SCOPED_TRACE(c.direction);
        frame({});
        EXPECT_EQ(frame(c.keys).move.direction, c.direction);
        EXPECT_EQ(record.move.state, c.direction == -1 ? 0 : 1);
    }
    EXPECT_EQ(record.mouse_x, 10.0f);
    EXPECT_EQ(record.mouse_y, 20.0f);
}

TEST_F(frame_input_test, AKeyHeldPastTheRepeatDelayReadsHeldUntilTheDirectionChanges)
{
    di.repeat.first = 0.25;
    EXPECT_EQ(frame({DIK_RIGHT}, 0.1).move.state, 1);
    EXPECT_EQ(frame({DIK_RIGHT}, 0.1).move.state, 1);
    EXPECT_EQ(frame({DIK_RIGHT}, 0.1).move.state, 1);
    EXPECT_EQ(frame({DIK_RIGHT}, 0.1).move.state, 2);
    EXPECT_EQ(frame({DIK_RIGHT, DIK_DOWN}, 0.1).move.state, 1) << "a new direction is a fresh press";
    EXPECT_EQ(frame({}).move.state, 0);
}

TEST_F(frame_input_test, WithoutTablesNothingMovesAndTheStickStandsInForTheKeys)
{
    di.pad_state.range = 500;
    di.pad_state.stick_x = 400;
    di.pad_state.stick_y = -400;
    EXPECT_EQ(frame({}).move.direction, 1) << "up and right";
    EXPECT_FLOAT_EQ(record.move.strength, 1.0f);
    di.pad_state.stick_x = 100;
    di.pad_state.stick_y = 0;
    EXPECT_EQ(frame({}).move.direction, -1) << "a stick near the centre";
    stacks = {};
    EXPECT_EQ(frame({DIK_RIGHT}).move.direction, -1) << "no tables registered: the dungeon is not on top";
}

TEST_F(frame_input_test, TheWheelCountsWholeNotches)
{
    di.mouse_state.wheel = 60;
    frame({});
    EXPECT_EQ(record.wheel, 0);
    frame({});
    EXPECT_EQ(record.wheel, 1);
    di.mouse_state.wheel = -240;
    frame({});
    EXPECT_EQ(record.wheel, -1);
}

} // namespace
