// The player's input on the main node: latched and held confirm, the mode keys, refused steps,
// the menu's right click, the radar modes and the log window, with the in-battle commands
// recorded through the input hooks and time from a clock the test moves.
#include "battle/data/indexed_variables.h"
#include "battle/keycfg/keycfg.h"
#include "battle/logic/open_floor.h"
#include "battle/main/main_node.h"
#include "core/frame_input.h"
#include "graphics/input/di_application.h"
#include "main_fixture.h"
#include "released_input.h"

#include <gtest/gtest.h>

using namespace halvex::battle;
using halvex::data::KEYCFG;

namespace {

KEYCFG test_keys()
{
    using b = KEYCFG::binding_t;
    KEYCFG c = KEYCFG::make_empty();
    c.command1 = b::make(DIK_LCONTROL, -1);
    c.command2[0] = b::make(DIK_Z, -1);
    c.pair_of(KEYCFG::stay_command)->at(0) = b::make(DIK_S, -1);
    c.pair_of(KEYCFG::diagonal_command)->at(0) = b::make(DIK_D, -1);
    c.pair_of(KEYCFG::turn_command)->at(0) = b::make(DIK_T, -1);
    c.pair_of(KEYCFG::menu_command)->at(0) = b::make(DIK_M, -1);
    c.pair_of(KEYCFG::radar_back_command)->at(0) = b::make(DIK_7, -1);
    c.pair_of(KEYCFG::radar_forward_command)->at(0) = b::make(DIK_8, -1);
    c.pair_of(KEYCFG::log_back_command)->at(0) = b::make(DIK_9, -1);
    c.pair_of(KEYCFG::log_forward_command)->at(0) = b::make(DIK_0, -1);
    return c;
}

} // namespace

class player_input_test : public main_fixture {
protected:
    void SetUp() override
    {
        main_fixture::SetUp();
        // One open room with rock west of the player's cell.
        ASSERT_TRUE(draw_open_floor(*battle, {{4, 5}}));
        player = player_at_turn();
        player->dir = 4;
        install_main_maker();
        battle->start_main_loop(player);
        node = std::static_pointer_cast<main_node_t>(battle->main.lock());
        node->keycfg = &keys;
        node->set_clock(&clock_source);
        node->set_input_commands(&commands);
        state.input = &frame;
        // Off the canvas, where the pointer was last seen: it does not count as moved.
        frame.mouse_x = frame.mouse_y = -1.0f;
        release_all_input();
    }
    void TearDown() override
    {
        release_all_input();
        if (node && node->attached()) node->kill();
        node.reset();
        main_fixture::TearDown();
    }
    // One input step with these keys down (and up at the previous poll unless held before).
    void step(std::initializer_list<int> down = {}, bool held_before = false)
    {
        auto& di = di_application();
        std::fill(std::begin(di.keyboard_state), std::end(di.keyboard_state), BYTE(0));
        for (int k : down)
            di.keyboard_state[k] = 0x80;
        if (held_before) std::copy(std::begin(di.keyboard_state), std::end(di.keyboard_state), di.keyboard_prev);
        state.accepts_input = 1;
        clock += step_seconds;
        node->on_input(state);
        std::copy(std::begin(di.keyboard_state), std::end(di.keyboard_state), di.keyboard_prev);
    }
    void mouse(int button, bool down)
    {
        auto& m = di_application().mouse_state;
        m.buttons_prev[button] = m.buttons[button];
        m.buttons[button] = down ? 0x80 : 0;
    }
    void play() { battle->interface->primary_container.play(); }
    void busy() { battle->interface->primary_container.push(battle->interface->wait_time(1.0)); }

    // A binary fraction keeps the latch ages exact.
    static constexpr double step_seconds = 0.0625;
    using move_t = std::pair<std::int32_t, std::int32_t>;
    KEYCFG keys = test_keys();
    double clock = 100.0;
    // Reads `clock`.
    struct clock_source_t final : main_node_t::frame_clock_t {
        const double& seconds;
        explicit clock_source_t(const double& s) : seconds(s) {}
        double now() override { return seconds; }
    } clock_source{clock};
    frame_input_record frame;
    halvex::inputter::state_t state;
    std::shared_ptr<units::unit_t> player;
    std::shared_ptr<main_node_t> node;
    std::vector<move_t> moves;
    std::vector<std::int32_t> turns;
    int menus = 0;
    // The commands the input step hands on, noted; nothing else acts.
    struct noted_commands_t final : input_commands_t {
        player_input_test& test;
        explicit noted_commands_t(player_input_test& test) : test(test) {}
        bool move_command(main_node_t&, state_t&, std::int32_t kind, std::int32_t dir) override
        {
            test.moves.push_back({kind, dir});
            return true;
        }
        bool use_fixed_skill(main_node_t&, state_t&, std::int32_t) override { return false; }
        void open_menu(main_node_t&, state_t&) override { ++test.menus; }
        void switch_player(main_node_t&, state_t&, std::int32_t) override {}
        void turn_player(main_node_t&, std::int32_t dir, bool) override { test.turns.push_back(dir); }
        void start_player_action(main_node_t&, units::unit_t&, state_t&, halvex::battle::logic::use_t&) override {}
    } commands{*this};
};

TEST_F(player_input_test, AConfirmPressDuringAPresentationAttacksOnlyWithinItsTime)
{
    struct case_t {
        double wait;
        std::size_t attacks;
    };
    // The press is read one step after the presentation ends: ages 0.125, 0.25 and 0.375 s.
    for (const case_t c : {case_t{0.0625, 1}, case_t{0.1875, 1}, case_t{0.3125, 0}}) {
        SCOPED_TRACE(c.wait);
        moves.clear();
        busy();
        step({DIK_Z});
        EXPECT_TRUE(moves.empty()) << "the presentation still plays";
        clock += c.wait;
        play();
        step();
        EXPECT_EQ(moves.size(), c.attacks);
        if (c.attacks) EXPECT_EQ(moves[0], move_t(3, -1));
        step();
        EXPECT_EQ(moves.size(), c.attacks) << "a latch is read once";
    }
}

TEST_F(player_input_test, APressAnEarlierNodeUsedIsNotKeptForLater)
{
    busy();
    auto& di = di_application();
    di.keyboard_state[DIK_Z] = 0x80;
    state.accepts_input = 0; // a question box before the node took the press
    clock += step_seconds;
    node->on_input(state);
    std::copy(std::begin(di.keyboard_state), std::end(di.keyboard_state), di.keyboard_prev);
    play();
    step();
    EXPECT_TRUE(moves.empty()) << "answering the question does not also attack";
}

TEST_F(player_input_test, AConfirmKeyHeldWhileABoxWasOpenStrikesOnlyWhenPressedAgain)
{
    auto box = std::make_shared<int>(0);
    node->blocking_nodes.push_back(box);
    step({DIK_Z});
    box.reset(); // the key answered the box
    step({DIK_Z}, true);
    step({DIK_Z}, true);
    EXPECT_TRUE(moves.empty()) << "the held key does not strike";
    step();
    step({DIK_Z});
    EXPECT_EQ(moves, (std::vector<move_t>{{3, -1}}));
}

TEST_F(player_input_test, AHeldConfirmRepeatsTheAttackOrWithAModifierTheStay)
{
    step({DIK_Z});
    step({DIK_Z}, true);
    step({DIK_Z, DIK_S}, true);
    step({DIK_Z, DIK_LCONTROL}, true);
    EXPECT_EQ(moves, (std::vector<move_t>{{3, -1}, {3, -1}, {2, -1}, {2, -1}}));
}

TEST_F(player_input_test, DiagonalModeTakesOnlyDiagonalsAndTurnModeOnlyTurns)
{
    frame.move = {2, 1, 1.0f};
    clock += 1.0;
    step({DIK_D});
    EXPECT_TRUE(moves.empty()) << "east is not a diagonal";
    EXPECT_TRUE(node->diagonal_overlay) << "shown while the key is held";
    EXPECT_TRUE(turns.empty());
    frame.move = {3, 1, 1.0f};
    step({DIK_D}, true);
    EXPECT_EQ(moves, (std::vector<move_t>{{1, 3}}));
    step();
    EXPECT_FALSE(node->diagonal_overlay);

    moves.clear();
    frame.move = {};
    step({DIK_T});
    frame.move = {6, 1, 1.0f};
    step({DIK_T}, true);
    frame.move = {};
    di_application().keyboard_prev[DIK_M] = 0;
    step({DIK_T, DIK_M}, true);
    EXPECT_TRUE(moves.empty()) << "turning does not walk";
    EXPECT_EQ(turns, (std::vector<std::int32_t>{6}));
    EXPECT_EQ(menus, 0) << "the menu key does nothing in turn mode";
    EXPECT_TRUE(node->turn_overlay);
}

TEST_F(player_input_test, ARefusedStepTurnsThePlayerTowardIt)
{
    clock += 1.0;
    frame.move = {6, 1, 1.0f}; // west, into the rock
    step();
    step();
    EXPECT_TRUE(moves.empty());
    EXPECT_FALSE(node->pending_pointer_target) << "kept for the facing reader, which took it";
    EXPECT_EQ(turns, (std::vector<std::int32_t>{6})) << "the facing reader turns toward the kept direction";
}

TEST_F(player_input_test, ARightClickInsideTheCanvasOpensTheMenuAndOneOutsideDoesNot)
{
    for (const bool inside : {false, true}) {
        SCOPED_TRACE(inside);
        menus = 0;
        frame.mouse_x = frame.mouse_y = inside ? 100.0f : -1.0f;
        step(); // the pointer is picked at the end of a step and read at the next
        mouse(1, true);
        step();
        EXPECT_EQ(node->right_click_armed, inside);
        mouse(1, false);
        step();
        EXPECT_EQ(menus, inside ? 1 : 0);
        mouse(1, false);
    }
}

TEST_F(player_input_test, TheRadarModeStepsForwardAndBack)
{
    struct case_t {
        std::int32_t before;
        int key;
        std::int32_t after;
    };
    for (const case_t c : {case_t{0, DIK_8, 3}, case_t{2, DIK_8, 3}, case_t{3, DIK_8, 1}, case_t{1, DIK_8, 2},
                           case_t{1, DIK_7, 3}, case_t{3, DIK_7, 2}, case_t{2, DIK_7, 1}}) {
        SCOPED_TRACE(testing::Message() << c.before << " key " << c.key);
        halvex::data::set_signed_variable(5, c.before);
        step({c.key});
        EXPECT_EQ(halvex::data::signed_variable_at(5), c.after);
        EXPECT_TRUE(node->repeat_guard);
        release_all_input();
        step();
    }
    halvex::data::set_signed_variable(5, 0);
}

TEST_F(player_input_test, TheWheelOpensTheLogAndBothLogKeysCancelOut)
{
    struct case_t {
        int wheel;
        std::initializer_list<int> keys;
        double offset; // 0: nothing opens
    };
    for (const case_t& c :
         {case_t{1, {}, -1}, case_t{-1, {}, 1}, case_t{0, {DIK_9}, -1}, case_t{0, {DIK_9, DIK_0}, 0}}) {
        SCOPED_TRACE(c.wheel);
        auto& secondary = battle->interface->secondary_container;
        secondary.clear();
        node->blocking_nodes.clear();
        step(); // input is ready again; the wheel is counted from here
        frame.wheel = node->wheel_position + c.wheel;
        step(c.keys);
        const auto commands = halvex::Interface::commands(secondary);
        const auto it = std::find(commands.begin(), commands.end(), "stand_in_log");
        ASSERT_EQ(it != commands.end(), c.offset != 0);
        if (c.offset != 0) {
            EXPECT_EQ(calls(secondary)[std::size_t(it - commands.begin())]
                          ->args<&halvex::Interface::interface_t::stand_in_log>(),
                      std::tuple{std::int32_t(c.offset)});
            EXPECT_TRUE(node->is_busy()) << "the log window holds the input";
        }
        release_all_input();
    }
}
