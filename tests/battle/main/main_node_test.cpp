// The battle main node over a battle whose player the test places: its registration and debug
// lines, the monster floor's notice, the turn start, the defeat and the win, and the commits.
#include "battle/act/log_makers.h"
#include "battle/data/indexed_variables.h"
#include "battle/keycfg/keycfg.h"
#include "battle/main/main_node.h"
#include "battle/main/main_state.h"
#include "battle/main/turn_flags.h"
#include "battle/text/bt_text.h"
#include "core/debugdraw.h"
#include "graphics/input/di_application.h"
#include "main_fixture.h"
#include "released_input.h"
#include "settable_services.h"

#include <climits>
#include <gtest/gtest.h>

using namespace halvex::battle;
namespace act = halvex::battle::act;
using halvex::data::KEYCFG;

class main_node_test : public main_fixture {
protected:
    void SetUp() override
    {
        main_fixture::SetUp();
        player = player_at_turn();
        set_bt_text_source(&texts);
        install_main_maker();
    }
    void TearDown() override
    {
        release_all_input();
        set_bt_text_source(nullptr);
        main_fixture::TearDown();
    }
    std::shared_ptr<main_node_t> start()
    {
        battle->start_main_loop(player);
        auto node = std::static_pointer_cast<main_node_t>(battle->main.lock());
        quiet.base = &node->own_services();
        quiet.on_decide = [](halvex::battle::turn_context_t&, units::unit_t&, std::int32_t, std::int32_t, bool, bool,
                             bool) { return 0; };
        node->set_turn_services(&quiet);
        return node;
    }
    // One sub-step of the battle core: the input stack's top, the main node, the presentation.
    void sub_step()
    {
        halvex::core::frame_context_t frame;
        frame.elapsed = halvex::core::core_t::sub_step_seconds;
        battle->update(frame);
    }
    // The key goes down for one sub-step.
    void press(int code)
    {
        di_application().keyboard_state[code] = 0x80;
        sub_step();
        release_all_input();
    }
    void lose_player()
    {
        battle->units.erase(player->id);
        battle->player_cache.reset();
    }
    halvex::Interface::lane_t& primary() { return battle->interface->primary_container; }
    halvex::Interface::lane_t& secondary() { return battle->interface->secondary_container; }

    halvex::inputter::state_t state;
    bt_text_table_t texts;
    std::shared_ptr<units::unit_t> player;
    settable_services_t quiet;
};

TEST_F(main_node_test, OneNodePerRunWithThreeDebugLinesThatGoWithIt)
{
    const std::size_t lines = halvex::debugdraw::lines().size();
    auto node = start();
    ASSERT_TRUE(node);
    battle->start_main_loop(player);
    EXPECT_EQ(battle->main.lock(), node) << "a second run while the node lives makes none";
    EXPECT_EQ(battle->suiciders.size(), 1u);
    EXPECT_TRUE(node->blocking_nodes.empty()) << "not a monster floor";

    auto all = halvex::debugdraw::lines();
    ASSERT_EQ(all.size(), lines + 3);
    EXPECT_EQ(all.back(), "grid(-2147483648,-2147483648) internal(-2147483648,-2147483648:-1) offset(0,0) dir(Unknown) "
                          "turn(1:1:1)")
        << "an unset cell stays INT_MIN and the fourth counter shows only when set";
    battle->turns.tw = 4;
    node->pointer->dir = 9;
    EXPECT_TRUE(halvex::debugdraw::lines().back().ends_with(" dir(9) turn(1:1:1-4)"))
        << halvex::debugdraw::lines().back();

    EXPECT_TRUE(node->kill());
    EXPECT_EQ(battle->suiciders.size(), 0u);
    node.reset();
    EXPECT_TRUE(battle->main.expired()) << "the container held the last reference";
    EXPECT_EQ(halvex::debugdraw::lines().size(), lines);
}

TEST_F(main_node_test, OnlyAMonsterFloorWithItsTextShowsTheNotice)
{
    struct case_t {
        const char* name;
        std::uint32_t type;
        const char* text;
        bool notice;
    };
    for (const case_t& c : {case_t{"monster floor", type_monster, "Monsters!", true},
                            case_t{"monster floor without the text", type_monster, "", false},
                            case_t{"plain floor", type_normal, "Monsters!", false}}) {
        SCOPED_TRACE(c.name);
        texts.set(0, 186, {c.text});
        battle->floor_state.word = with_floor_type(0, c.type);
        secondary().clear();
        const auto node = start();
        EXPECT_EQ(node->blocking_nodes.size(), c.notice ? 1u : 0u);
        const std::vector<std::string> shown{"dynamic_log", "stand_in_box"};
        EXPECT_EQ(commands(secondary()), c.notice ? shown : std::vector<std::string>{});
        if (c.notice) {
            sub_step();
            EXPECT_TRUE(node->is_busy()) << "the notice holds the input back";
            EXPECT_FALSE(node->player_turn);
            battle->input_stack_changed = 0;
            press(DIK_RETURN);
            EXPECT_TRUE(node->blocking_nodes.empty());
            EXPECT_FALSE(node->is_busy());
            EXPECT_EQ(battle->input_stack_changed, 1) << "the answered notice changed the input stack";
        }
        node->kill();
    }
}

TEST_F(main_node_test, ATurnBeginsOnlyWhenTheNodeIsIdleAndResetsTheTurnsInput)
{
    const auto node = start();
    node->last_step_time = 4.0;
    node->face_next_request = 0x0101;
    node->pending_pointer_target = std::make_unique<main_t::pointer_direction_t>();
    node->last_command = 3;
    primary().push(battle->interface->wait_time(1.0));
    node->input(state);
    EXPECT_FALSE(node->player_turn) << "a presentation still plays";
    EXPECT_EQ(node->last_command, 3);

    primary().play();
    // What the turn pushed into the primary lane is shown first: a second of it.
    auto& iface = *battle->interface;
    iface.primary_lane().push(iface.wait_time(1.0));
    node->input(state);
    EXPECT_TRUE(node->is_busy()) << "the turn is still being shown";
    EXPECT_FALSE(node->player_turn);
    iface.primary_lane().drive(1.5);
    node->input(state);
    EXPECT_TRUE(node->player_turn);
    EXPECT_EQ(node->last_step_time, 0.0);
    EXPECT_EQ(node->face_next_request, 0);
    EXPECT_FALSE(node->pending_pointer_target);
    EXPECT_EQ(node->last_pointer_direction[0], INT_MIN);
    EXPECT_EQ(node->last_command, 0) << "the left button is up";

    state.foreground = false;
    node->input(state);
    EXPECT_FALSE(node->input_ready);
    EXPECT_FALSE(node->player_turn) << "a window in the background ends the turn's input";
}

// An input log's clock: it stands still from the player's action until the player may act again;
// a turn taken the moment the last one ended still counts one frame, and a box stops it not.
TEST_F(main_node_test, TheLogClockStandsStillWhileATurnIsShownAndNotForABox)
{
    const auto node = start();
    auto& iface = *battle->interface;
    const auto show_a_turn = [&] { iface.primary_lane().push(iface.wait_time(1.0)); };
    node->input(state);
    ASSERT_TRUE(node->player_turn);
    EXPECT_FALSE(node->showing_turn_frame());

    show_a_turn();
    EXPECT_TRUE(node->showing_turn_frame()) << "the player has acted";
    EXPECT_TRUE(node->showing_turn_frame());

    // The turn ends and the player acts at once (a direction key held through it).
    iface.primary_lane().drive(1.5);
    node->input(state);
    ASSERT_TRUE(node->player_turn);
    show_a_turn();
    EXPECT_FALSE(node->showing_turn_frame()) << "the frame the player had the floor in counts";
    EXPECT_TRUE(node->showing_turn_frame());

    const auto box = std::make_shared<int>(0);
    node->blocking_nodes.push_back(box);
    EXPECT_FALSE(node->showing_turn_frame()) << "a box waits for the player";
    node->blocking_nodes.clear();
    EXPECT_TRUE(node->showing_turn_frame());
    iface.primary_lane().drive(1.5);
    node->input(state);
    EXPECT_FALSE(node->showing_turn_frame());
}

TEST_F(main_node_test, KeysHeldAcrossTheTurnsEndAreConsumedWhenItBegins)
{
    KEYCFG config = KEYCFG::make_empty();
    const auto record = [](std::uint16_t code, std::uint16_t state) {
        return std::make_shared<KEYCFG::overlapable_t::overlap_t>(KEYCFG::overlapable_t::overlap_t{code, state});
    };
    auto& keys = config.command1.keyboard_overlaps;
    keys = {record(DIK_A, 1), record(DIK_S, 1), record(DIK_LSHIFT, 1), record(DIK_D, 2), record(0, 1)};
    auto& pads = config.pairs[4][1].pad_overlaps;
    pads = {record(1, 1), record(2, 1), record(200, 1)};
    di_application().keyboard_state[DIK_A] = 0x80;
    di_application().keyboard_state[DIK_RSHIFT] = 0x80;
    di_application().pad_state.state.rgbButtons[0] = 0x80;

    EXPECT_FALSE(rearm_bindings(config, true));
    std::vector<std::uint16_t> states;
    for (const auto& list : {keys, pads})
        for (const auto& r : list)
            states.push_back(r->state);
    EXPECT_EQ(states, (std::vector<std::uint16_t>{2, 0, 2, 2, 0, 2, 0, 0}))
        << "held keys and twins (A, right Shift for left) and pad button 1; a consumed record stays";

    rearm_bindings(config, false);
    EXPECT_EQ(keys[0]->state, 2) << "consumed records stay consumed";
    keys[0]->state = 1;
    rearm_bindings(config, false);
    EXPECT_EQ(keys[0]->state, 0) << "without `hold` nothing counts as held";
    di_application().pad_state.state.rgbButtons[0] = 0;
}

TEST(FormatOneString, OnlyTheFirstStringConversionTakesTheArgument)
{
    struct case_t {
        const char* format;
        const char* expected;
    };
    for (const case_t& c :
         {case_t{"%s fell.", "Hero fell."}, case_t{"%s and %s", "Hero and %s"}, case_t{"%d%% of %s", "%d% of Hero"},
          case_t{"%n%p%x %s", "%n%p%x Hero"}, case_t{"no name", "no name"}, case_t{"ends with %", "ends with %"}}) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(format_one_string(c.format, "Hero"), c.expected);
    }
}

TEST_F(main_node_test, TheDefeatAsksOnceWhenIdleAndEitherAnswerEndsTheNode)
{
    texts.set(0, 41, {"%s is down %d%%"});
    texts.set(0, 42, {"Defeat"});
    texts.set(1, 10, {"Hero"});
    halvex::data::set_signed_variable(0, 10);
    struct answer_t {
        const char* name;
        int key, button;
        bool yes;
    };
    for (const answer_t& a :
         {answer_t{"confirm key", DIK_RETURN, -1, true}, answer_t{"menu key", DIK_ESCAPE, -1, false},
          answer_t{"left click", 0, 0, true}, answer_t{"right click", 0, 1, false}}) {
        SCOPED_TRACE(a.name);
        auto node = start();
        const std::weak_ptr<main_t> weak = node;
        lose_player();
        secondary().clear();
        primary().push(battle->interface->wait_time(1.0));
        node->input(state);
        EXPECT_TRUE(node->watch_defeat) << "the presentation plays first";

        primary().play();
        node->input(state);
        EXPECT_FALSE(node->watch_defeat);
        ASSERT_EQ(commands(secondary()),
                  (std::vector<std::string>{"join_leaves", "stand_in_box", "play_se", "make_radar"}));
        EXPECT_EQ(calls(secondary())[1]->text, "Defeat\nHero is down %d%") << "the text's %d stays as written";
        EXPECT_EQ(node->blocking_nodes.size(), 1u);
        node->input(state);
        EXPECT_EQ(calls(secondary()).size(), 4u) << "the defeat is seen once";

        secondary().clear();
        node.reset();
        if (a.button < 0) {
            press(a.key);
        } else {
            auto& mouse = di_application().mouse_state;
            mouse.buttons[a.button] = 0x80;
            sub_step();
            mouse.buttons[a.button] = 0;
        }
        EXPECT_TRUE(weak.expired()) << "the answer ended the node";
        const auto after = commands(secondary());
        EXPECT_EQ(after.front() == "stand_in_log_newest", a.yes) << "a yes shows the log first";
        battle->player_cache = player;
        battle->units[player->id] = player;
    }
}

TEST_F(main_node_test, WithFinishAsapTheDefeatEndsTheNodeAtOnce)
{
    main_state(*battle).finish_asap = true;
    const std::weak_ptr<main_t> node = start();
    lose_player();
    secondary().clear();
    node.lock()->input(state);
    EXPECT_TRUE(node.expired());
    EXPECT_EQ(commands(secondary()), (std::vector<std::string>{"join_leaves", "make_radar"}));
}

TEST_F(main_node_test, WithoutFinishAsapTheWinEventFollowsAtOnceAndTheNodeStays)
{
    const std::weak_ptr<main_t> node = start();
    battle->win_event_state = 2;
    primary().clear();
    node.lock()->input(state);
    EXPECT_EQ(battle->win_event_state, 0);
    ASSERT_EQ(commands(primary()), (std::vector<std::string>{"join_leaves", "wait_time", "queue_script_event"}));
    EXPECT_EQ(calls(primary())[1]->args<&halvex::Interface::interface_t::wait_time>(), std::tuple{0.0});
    sub_step();
    EXPECT_FALSE(node.expired()) << "the script's win_event decides what follows";
}

TEST_F(main_node_test, ACommitPlaysTheTurnAndOnlyAPassSkipsTheAfterCommandStep)
{
    const auto node = start();
    node->input(state);
    ASSERT_TRUE(node->player_turn);
    struct case_t {
        const char* name;
        std::int32_t kind;
        bool after;
    };
    for (const case_t& c : {case_t{"walk past the directions", 1, true}, case_t{"stay", 2, true},
                            case_t{"attack", 3, true}, case_t{"pass", 5, false}}) {
        SCOPED_TRACE(c.name);
        main_node_t::orders_t orders;
        std::shared_ptr<act::order_t> old = act::make_log("old");
        const std::weak_ptr<act::order_t> weak_old = old;
        orders.push_back(std::move(old));
        node->right_click_armed = true;
        node->after_step = 3;
        battle->input_stack_changed = 0;
        state.accepts_input = 1;
        const auto serial = decision_serial;
        const auto area = player->area();
        const std::int32_t dir = 9;
        const bool no_player_turn = false;
        switch (c.kind) {
        case 1: node->commit_walk(orders, *player, false, state, dir); break;
        case 2: node->commit_stay(orders, *player, false, state, dir); break;
        case 3: node->commit_attack(orders, *player, false, state); break;
        default: node->commit_pass(orders, *player, false, state, no_player_turn);
        }
        EXPECT_TRUE(weak_old.expired()) << "the earlier orders were released";
        EXPECT_FALSE(orders.empty());
        EXPECT_EQ(node->last_command, c.kind);
        EXPECT_EQ(node->after_step, 0);
        EXPECT_FALSE(node->right_click_armed);
        EXPECT_GE(decision_serial, serial + 1);
        EXPECT_EQ(player->area(), area) << "no step";
        EXPECT_EQ(state.accepts_input, c.after ? 0 : 1) << "the after-command step used the input";
        EXPECT_EQ(battle->input_stack_changed, c.after ? 0 : 1);
        EXPECT_NE(*node->turn_stamp, (turn_pair_t{battle->turns.pc, battle->turns.en}))
            << "the stamp waits for the floor-object step";
        EXPECT_FALSE(node->is_idle());
        EXPECT_TRUE(battle->boosted());
    }
}

TEST_F(main_node_test, AHeadlessFloorNobodyPlaysEndsAfterThreeSecondsOfAWaitingTurn)
{
    // Whether the floor finishes at once or asks on a defeat, nobody is there to play it.
    main_state(*battle).lets_unplayed_go = true;
    for (const bool asap : {false, true}) {
        SCOPED_TRACE(asap);
        main_state(*battle).finish_asap = asap;
        const std::weak_ptr<main_t> node = start();
        state.logic_dt = 1.0;
        primary().push(battle->interface->wait_time(1.0));
        for (int i = 0; i < 4; ++i)
            node.lock()->input(state);
        EXPECT_FALSE(node.expired()) << "no turn waits while a presentation plays";
        primary().play();
        node.lock()->input(state);
        node.lock()->input(state);
        EXPECT_FALSE(node.expired());
        node.lock()->input(state);
        EXPECT_TRUE(node.expired());
    }
}

TEST_F(main_node_test, AFloorThePlayerPlayedOrThatNoScriptRunsWaitsForThePlayer)
{
    for (const bool scripted : {false, true}) {
        SCOPED_TRACE(scripted);
        main_state(*battle).lets_unplayed_go = scripted;
        const auto node = start();
        state.logic_dt = 1.0;
        if (scripted) {
            act::order_list_t orders;
            const std::int32_t dir = 9;
            node->commit_walk(orders, *player, false, state, dir);
            primary().play();
        }
        for (int i = 0; i < 6; ++i)
            node->input(state);
        EXPECT_TRUE(node->player_turn);
        EXPECT_TRUE(node->attached()) << "the floor still waits";
        node->kill();
    }
}

TEST(MainLatch, APressIsReadOnceWithinItsTime)
{
    struct case_t {
        double age;
        std::uint16_t expected;
    };
    for (const case_t& c : {case_t{0.0, 7}, case_t{0.29, 7}, case_t{0.31, 0}}) {
        SCOPED_TRACE(c.age);
        main_t::latch_t latch;
        latch.time = 10.0;
        latch.value = 7;
        EXPECT_EQ(latch.take(10.0 + c.age), c.expected);
        EXPECT_EQ(latch.value, 0) << "read means cleared";
        EXPECT_EQ(latch.take(10.0), 0);
    }
}
