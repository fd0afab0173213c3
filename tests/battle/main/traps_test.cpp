// Traps under the player: the avoidance roll, the item that absorbs a trap, the effects, the
// time stop, and the exit's and the pit's questions whose yes ends the floor.
#include "battle/data/game_records.h"
#include "floor_step_fixture.h"

#include <gtest/gtest.h>

using namespace halvex::battle;

class traps_test : public floor_step_fixture {
protected:
    void SetUp() override
    {
        floor_step_fixture::SetUp();
        set_trap_hooks(&hooks);
        messages = std::make_unique<message_list_t>(*battle);
        halvex::data::game_records().result.edit() = {};
    }
    void TearDown() override
    {
        set_trap_hooks(nullptr);
        halvex::data::game_records().result.edit() = {};
        floor_step_fixture::TearDown();
    }
    lower_result_t trigger(const std::shared_ptr<units::ltrap_t>& trap, bool passed_over = false)
    {
        messages->lines.clear();
        messages->add_object_lines(*trap);
        return trigger_trap(*node, *trap, *player, *messages, passed_over);
    }
    void avoid_chance(double p)
    {
        write_config({{30, p}});
        bt_config_unload();
    }
    std::string box_text()
    {
        using halvex::Interface::interface_t;
        for (const auto& n : calls(secondary()))
            if (n->is<&interface_t::stand_in_box>() &&
                std::get<0>(n->args<&interface_t::stand_in_box>()) == interface_t::stand_in_box_t::query)
                return n->text;
        return "(no box)";
    }
    halvex::data::battle_result_t result() { return halvex::data::game_records().result.ensure_decoded(); }

    // Notes the skill runs and the voices, answering `skill_result`.
    struct noted_trap_hooks_t final : trap_hooks_t {
        traps_test& test;
        explicit noted_trap_hooks_t(traps_test& test) : test(test) {}
        std::int32_t run_trap_action(act::order_list_t&, units::ltrap_t&, const halvex::info::skillinf_t&,
                                     bool triggered, units::unit_t&) override
        {
            test.skill_runs.push_back(triggered);
            return test.skill_result;
        }
        void speak(halvex::Interface::lane_t&, units::unit_t&, std::int32_t event) override
        {
            test.voices.push_back(event);
        }
    } hooks{*this};
    std::vector<bool> skill_runs;
    std::int32_t skill_result = 0;
    std::vector<std::int32_t> voices;
    std::unique_ptr<message_list_t> messages;
};

TEST_F(traps_test, TheAvoidanceChanceAndThePassive13SumsDecideWhetherAKindFourTrapGoesOff)
{
    struct case_t {
        const char* name;
        double p;
        std::int32_t member;
        int low, high; // goes off this often in 400 tries
    };
    for (const case_t& c : {case_t{"always avoided", 1.0, floors::plain_member, 0, 0},
                            case_t{"never avoided", 0.0, floors::plain_member, 400, 400},
                            case_t{"lucky: a second chance of one half", 1.0, floors::lucky_member, 150, 250},
                            case_t{"unlucky and avoided", 1.0, floors::unlucky_member, 0, 0},
                            case_t{"unlucky and not avoided: one half", 0.0, floors::unlucky_member, 150, 250}}) {
        SCOPED_TRACE(c.name);
        avoid_chance(c.p);
        be_member(c.member);
        int off = 0;
        for (int i = 0; i < 400; ++i)
            off += trap_goes_off(*battle, *player) ? 1 : 0;
        EXPECT_GE(off, c.low);
        EXPECT_LE(off, c.high);
    }
}

TEST_F(traps_test, AnAvoidedTrapWritesItsTextAndSpeaksWithoutEffect)
{
    texts.set(2, 150, {"Dodged!"});
    avoid_chance(1.0);
    const auto trap = lay_trap(floors::sly, {7, 5});
    const lower_result_t r = trigger(trap);
    EXPECT_FALSE(r.stop);
    EXPECT_EQ(lines_of(*messages), (std::vector<std::string>{"Sly lurks.", "Dodged!"}));
    EXPECT_EQ(voices, (std::vector<std::int32_t>{13}));
    EXPECT_TRUE(skill_runs.empty());
    EXPECT_EQ(count_of("trap_hit") + count_of("play_single_effect"), 0u);

    avoid_chance(0.0);
    voices.clear();
    trigger(trap);
    EXPECT_EQ(skill_runs, (std::vector<bool>{true})) << "never avoided: the skill runs";
    EXPECT_TRUE(voices.empty());
}

TEST_F(traps_test, ThePlayerSpeaksItsOwnVoicesForTheEventByDefault)
{
    set_trap_hooks(nullptr);
    avoid_chance(1.0);
    secondary().clear();
    trigger(lay_trap(floors::sly, {7, 5}));
    EXPECT_EQ(count_of("speak_voice"), 1u) << "an avoided trap has the player speak";
}

TEST_F(traps_test, APassedKindFourTrapTakesBackItsAnnouncementAndDoesNothing)
{
    texts.set(2, 158, {"Stepped over <trap>."});
    const auto trap = lay_trap(floors::sly, {6, 5});
    messages->lines = {{"earlier", true}};
    messages->add_object_lines(*trap);
    trigger_trap(*node, *trap, *player, *messages, true);
    EXPECT_EQ(lines_of(*messages), (std::vector<std::string>{"earlier", "Stepped over Sly."}));
    EXPECT_TRUE(calls(secondary()).empty()) << "no presentation";
    EXPECT_TRUE(skill_runs.empty()) << "no effect";
}

TEST_F(traps_test, ACarriedItemNamedByPassive70AbsorbsTheTrap)
{
    texts.set(2, 149, {"<item> took it."});
    be_member(floors::absorbing_member);
    auto& bag = halvex::data::bag_items();
    bag.items = {item(floors::herb, 3)};
    const auto trap = lay_trap(floors::sly, {7, 5});
    trigger(trap);
    ASSERT_EQ(bag.items.size(), 1u);
    EXPECT_EQ(bag.items[0].count, 2);
    EXPECT_EQ(lines_of(*messages).back(), "Herb took it.");
    EXPECT_EQ(voices, (std::vector<std::int32_t>{14}));
    EXPECT_EQ(skill_runs, std::vector<bool>{}) << "the trap's effect does not run";
    EXPECT_EQ(count_of("trap_hit"), 1u) << "the hit and place effects still show";
    EXPECT_EQ(count_of("play_single_effect"), 1u);

    bag.items = {item(floors::herb, 1)};
    trigger(trap);
    EXPECT_TRUE(bag.items.empty()) << "the last one goes";
    trigger(trap);
    EXPECT_EQ(skill_runs, (std::vector<bool>{true})) << "nothing left to absorb it";
}

TEST_F(traps_test, VanishingWinsOverRevealing)
{
    struct case_t {
        const char* name;
        std::int32_t kind;
        bool stays;
        std::vector<std::string> commands;
    };
    for (const case_t& c : {case_t{"vanish and reveal", floors::flash, false, {"remove_actor"}},
                            case_t{"reveal", floors::glow, true, {"fade_in"}}}) {
        SCOPED_TRACE(c.name);
        secondary().clear();
        const auto trap = lay_trap(c.kind, {7, 5});
        trap->ext = true;
        const std::int32_t generation = battle->lowers.generation;
        trigger(trap);
        EXPECT_EQ(on_floor(trap), c.stays);
        EXPECT_EQ(trap->ext, !c.stays) << "a vanishing trap is not revealed";
        EXPECT_EQ(commands(secondary()), c.commands);
        EXPECT_EQ(battle->lowers.generation != generation, !c.stays);
    }
}

TEST_F(traps_test, UnderTheTimeStopOnlyKindThreeTriggers)
{
    texts.set(2, 299, {"<trap> is frozen."});
    battle->field_effects.stop_the_world = std::make_unique<field_effects_t::stop_the_world_t>();
    trigger(lay_trap(floors::sly, {7, 5}));
    EXPECT_NE(lines_of(*messages).back().find("frozen"), std::string::npos);
    EXPECT_EQ(commands(secondary()), (std::vector<std::string>{"play_se"}));
    EXPECT_EQ(calls(secondary())[0]->text, "se001");
    EXPECT_TRUE(skill_runs.empty());

    trigger(lay_trap(floors::spike, {7, 5}));
    EXPECT_EQ(skill_runs, (std::vector<bool>{true}));
    battle->field_effects.stop_the_world.reset();
}

TEST_F(traps_test, SkillResultsAndInertTraps)
{
    skill_result = -1;
    EXPECT_TRUE(trigger(lay_trap(floors::spike, {7, 5})).stop) << "a negative skill result stops the step";
    skill_result = 3;
    EXPECT_FALSE(trigger(lay_trap(floors::spike, {7, 5})).stop);
    EXPECT_EQ(run_trap_skill(*node, *lay_trap(floors::stop_trap, {7, 5}), *player, *messages, true), 0)
        << "no skill record: nothing runs";
    skill_runs.clear();
    secondary().clear();
    const lower_result_t inert_result = trigger(lay_trap(floors::inert, {7, 5}));
    EXPECT_TRUE(skill_runs.empty());
    EXPECT_TRUE(calls(secondary()).empty());
    EXPECT_EQ(inert_result.node, nullptr);
}

TEST_F(traps_test, AnExitAsksByItsLeaveValueAndOnlyAYesEndsTheFloor)
{
    for (int id = 35; id <= 40; ++id)
        texts.set(0, id, {"Q" + std::to_string(id)});
    texts.set(0, 36, {""});
    texts.set(0, 15, {"Leave?"});
    texts.set(2, 176, {"An exit."});
    texts.set(2, 177, {"A way out."});
    texts.set(2, 216, {"A retreat."});
    struct case_t {
        const char* name;
        std::uint32_t leave;
        const char* box;
        const char* line;
    };
    for (const case_t& c :
         {case_t{"retreat", 0x80000008u, "Q40\nQ39", "A retreat."},
          case_t{"exit", 0x80000003u, "Q38\nQ37", "A way out."}, case_t{"exit2", 0x80000007u, "Q38\nQ37", "A way out."},
          case_t{"next floor, empty caption", 0x80000001u, "Leave?\nQ35", "An exit."}}) {
        SCOPED_TRACE(c.name);
        secondary().clear();
        const auto trap = lay_trap(floors::exit_trap, {7, 5}, std::int32_t(c.leave));
        const lower_result_t r = trigger(trap);
        EXPECT_FALSE(r.question.expired());
        EXPECT_EQ(box_text(), c.box);
        EXPECT_EQ(lines_of(*messages).back(), c.line);
        EXPECT_EQ(node->blocking_nodes.size(), 1u);
        EXPECT_EQ(halvex::data::signed_variable_at(22), 0);
        press(DIK_ESCAPE);
        EXPECT_TRUE(r.question.expired());
        EXPECT_TRUE(node->attached()) << "a no leaves the player on the floor";
        EXPECT_TRUE(on_floor(trap));
        EXPECT_EQ(result().result, -1);
        node->blocking_nodes.clear();
    }

    const auto trap = lay_trap(floors::exit_trap, {7, 5}, std::int32_t(0x80000008u));
    trigger(trap);
    const std::weak_ptr<main_t> weak = node;
    node.reset();
    press(DIK_RETURN);
    EXPECT_TRUE(weak.expired()) << "a yes ends the floor";
    EXPECT_EQ(result().result, 4);
    EXPECT_EQ(std::uint32_t(result().value), 0x80000008u);
}

TEST_F(traps_test, APitRunsItsSkillDropsThePlayerAndEitherAnswerEndsTheFloor)
{
    texts.set(0, 43, {"%s swallows you %d%%"});
    texts.set(0, 44, {"Pit"});
    for (const int key : {DIK_RETURN, DIK_ESCAPE}) {
        SCOPED_TRACE(key == DIK_RETURN ? "yes" : "no");
        if (!node) {
            battle->start_main_loop(player);
            node = std::static_pointer_cast<main_node_t>(battle->main.lock());
        }
        halvex::data::game_records().result.edit() = {};
        skill_runs.clear();
        secondary().clear();
        const lower_result_t r = trigger(lay_trap(floors::pit, {7, 5}, 0x80000001));
        EXPECT_EQ(skill_runs, (std::vector<bool>{true}));
        EXPECT_EQ(box_text(), "Pit\nPit swallows you %d%") << "only the first %s takes the name";
        EXPECT_EQ(halvex::data::signed_variable_at(22), 1);
        const auto commands = halvex::Interface::commands(secondary());
        const auto at = std::find(commands.begin(), commands.end(), "drop");
        ASSERT_NE(at, commands.end());
        EXPECT_EQ(
            std::get<1>(
                calls(secondary())[std::size_t(at - commands.begin())]->args<&halvex::Interface::interface_t::drop>()),
            0.5);
        EXPECT_EQ(count_of("set_motion"), 1u) << "the player hangs while the box is open";
        bool sc183 = false;
        for (const auto& n : calls(secondary()))
            sc183 = sc183 || n->text == "sc183";
        EXPECT_TRUE(sc183);

        const std::weak_ptr<main_t> weak = node;
        node.reset();
        ASSERT_FALSE(r.question.expired());
        press(key);
        EXPECT_TRUE(weak.expired());
        EXPECT_EQ(count_of("set_motion"), key == DIK_RETURN ? 3u : 2u)
            << "the player hangs while the box is open, again while a yes shows the log, then falls";
        EXPECT_EQ(count_of("stand_in_log_newest"), key == DIK_RETURN ? 1u : 0u);
        EXPECT_EQ(result().result, 4);
        EXPECT_EQ(result().value, std::int32_t(0x80000001));
    }
}
