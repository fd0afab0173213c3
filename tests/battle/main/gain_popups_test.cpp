// The gain pop-ups: each queue of the battle-state record emptied in one call, one named event
// per distinct gain, their log lines, pop-ups and script values once the events run, and the
// main node held busy until the batch has run.
#include "battle/data/dungeon_run.h"
#include "battle/floor/kotodama.h"
#include "battle/main/gain_popups.h"
#include "battle/main/main_node.h"
#include "battle/text/bt_text.h"
#include "main_fixture.h"
#include "script/variables/script_variables.h"

#include <gtest/gtest.h>

using namespace halvex::battle;

class gain_popups_test : public main_fixture {
protected:
    void SetUp() override
    {
        main_fixture::SetUp();
        texts.set(1, 0x08000005, {"Echo"});
        texts.set(2, 262, {"Found <item>"});
        texts.set(2, 263, {"A youkon"});
        texts.set(2, 264, {"<num> youkon"});
        set_bt_text_source(&texts);
        halvex::data::battle_state_record_replace(halvex::data::battle_state_record_make());
        ClearScriptVariables();
    }
    void TearDown() override
    {
        set_bt_text_source(nullptr);
        halvex::data::battle_state_record_replace(nullptr);
        ClearScriptVariables();
        main_fixture::TearDown();
    }
    // Plays the pushed commands and hands the named events to a stand-in of the script, which
    // runs each event's first function.
    void run_events()
    {
        pushed().play();
        while (!battle->script_events.empty()) {
            const auto event = battle->script_events.front();
            battle->script_events.pop_front();
            if (event.first) event.first();
        }
    }
    halvex::data::battle_state_record_t& record() { return *halvex::data::battle_state_record(); }
    halvex::Interface::lane_t& pushed() { return battle->interface->secondary_container; }
    // The named events pushed, by name.
    std::vector<const halvex::Interface::call_node_t*> events()
    {
        std::vector<const halvex::Interface::call_node_t*> out;
        for (const auto& n : calls(pushed()))
            if (n->command == "queue_script_event") out.push_back(n);
        return out;
    }
    std::vector<std::string> texts_of(const char* command)
    {
        std::vector<std::string> out;
        for (const auto& n : calls(pushed()))
            if (n->command == command) out.push_back(n->text);
        return out;
    }
    template <auto Op> std::vector<halvex::Interface::call_args_t<Op>> args_of()
    {
        return halvex::Interface::args_of<Op>(pushed());
    }
    bt_text_table_t texts;
};

TEST_F(gain_popups_test, EmptyQueuesPushNothing)
{
    EXPECT_FALSE(play_capture_popups(*battle));
    EXPECT_FALSE(play_youkon_popups(*battle));
    EXPECT_FALSE(play_kotodama_popups(*battle));
    EXPECT_TRUE(calls(pushed()).empty());
}

TEST_F(gain_popups_test, YoukonOfOneCellMakeOneEventWithTheirCount)
{
    // Cells A = 21 (1, 1) and B = 42 (2, 2) on the 20-wide floor.
    record().youkon_gains = {21, 21, 42, 21};
    ASSERT_TRUE(play_youkon_popups(*battle));
    EXPECT_TRUE(record().youkon_gains.empty());
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[0]->text, "youkon");
    EXPECT_TRUE(texts_of("dynamic_log").empty()) << "nothing shows before the events run";

    run_events();
    EXPECT_EQ(texts_of("dynamic_log"), (std::vector<std::string>{"3 youkon", "A youkon"}));
    using cell_t = halvex::stratum::grid_point_t;
    EXPECT_EQ(args_of<&halvex::Interface::interface_t::pop_plain_image>(),
              (std::vector<std::tuple<cell_t>>{{cell_t{1, 1}}, {cell_t{2, 2}}}));
    EXPECT_EQ(get_script_variable("BtlArg1"), 1u) << "the last event's count";
}

TEST_F(gain_popups_test, KotodamaEventsAreDistinctPairsAndSetTheirNumberAndSubKind)
{
    const std::uint32_t echo = 0x08000005, second = make_kotodama_id(5, 2);
    record().kotodama_gains = {{echo, 21}, {echo, 21}, {echo, 42}, {second, 500}};
    ASSERT_TRUE(play_kotodama_popups(*battle));
    EXPECT_EQ(events().size(), 3u);

    run_events();
    EXPECT_EQ(texts_of("dynamic_log")[0], "Found [ffff40]Echo[]");
    const auto pops = args_of<&halvex::Interface::interface_t::pop_image>();
    ASSERT_EQ(pops.size(), 3u);
    using pop_t = halvex::Interface::call_args_t<&halvex::Interface::interface_t::pop_image>;
    EXPECT_EQ(pops[1], (pop_t{echo, {2, 2}}));
    EXPECT_EQ(pops[2], (pop_t{second, {INT_MIN, INT_MIN}})) << "a cell off the floor gives the unset point";
    EXPECT_EQ(get_script_variable("BtlArg0"), second & 0xFFFFu);
    EXPECT_EQ(get_script_variable("BtlArg1"), 2u);
}

TEST_F(gain_popups_test, CapturesHoldTheNodeBusyUntilTheirEventsRan)
{
    auto player = player_at_turn();
    install_main_maker();
    battle->start_main_loop(player);
    const auto node = std::static_pointer_cast<main_node_t>(battle->main.lock());
    ASSERT_TRUE(node);
    record().captures = {{600, 21}, {600, 21}, {601, 21}};
    ASSERT_TRUE(play_capture_popups(*battle));
    EXPECT_EQ(events().size(), 2u);
    EXPECT_EQ(commands(pushed()).front(), "wait_time");
    EXPECT_TRUE(node->is_busy());

    run_events();
    using pop_t = halvex::Interface::call_args_t<&halvex::Interface::interface_t::pop_unit>;
    EXPECT_EQ(args_of<&halvex::Interface::interface_t::pop_unit>(), (std::vector<pop_t>{{600, {1, 1}}, {601, {1, 1}}}));
    EXPECT_EQ(get_script_variable("BtlArg0"), 601u);
    EXPECT_TRUE(texts_of("dynamic_log").empty()) << "a capture writes no log line";
    EXPECT_FALSE(node->is_busy());
    node->kill();
}
