// Around the player's turn: the floor start presentation, the voices of a boss floor's first
// turn, the exclamation over the player, the turn-bound presentation, and the three queues of
// use requests the input step serves.
#include "base/clock.h"
#include "battle/data/dungeon_run.h"
#include "battle/info/tables.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/executor/target_outcomes.h"
#include "battle/logic/open_floor.h"
#include "battle/main/main_node.h"
#include "battle/main/main_state.h"
#include "battle/main/node_orderings.h"
#include "battle/main/turn_flags.h"
#include "battle/main/use_queues.h"
#include "battle/system/reaction_voice.h"
#include "battle/unit/logic.h"
#include "battle/unit/npc.h"
#include "main_fixture.h"
#include "quiet_node.h"
#include "settable_services.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace halvex::battle;
using halvex::info::skillinf_t;

namespace {
constexpr std::int32_t speaking_boss = 620, quiet_boss = 621, speaking_minion = 622;
constexpr std::int32_t first_skill = 0x10000058, second_skill = 0x10000059;
constexpr std::int32_t reacting = 0x20; // the speaker flag of a kind's behaviour byte
constexpr std::int32_t boss_flags = 0x0300;

record_builder repair_row(std::int32_t id)
{
    return record_builder(88).i32(0, id).i32(8, skillinf_t::shows_own_id).i32(28, 3).i32(32, 5);
}
} // namespace

class turn_presentation_test : public main_fixture {
protected:
    void SetUp() override
    {
        main_fixture::SetUp();
        using namespace units;
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1).u8(70, reacting), kind_row(enemy_kind, 1, 100),
                     kind_row(speaking_boss, 1, 100).u8(70, reacting), kind_row(quiet_boss, 1, 100),
                     kind_row(speaking_minion, 1, 100).u8(70, reacting), kind_row(hider_kind, 1, 20)});
        write_table("btPassive", 48, {passive(hider_kind, 91)});
        write_table("btSkill", 88, {repair_row(first_skill), repair_row(second_skill)});
        player = player_at_turn();
        install_main_maker();
        set_reaction_voice_player(&heard);
    }
    void TearDown() override
    {
        set_reaction_voice_player(nullptr);
        node.reset();
        main_fixture::TearDown();
    }
    settable_services_t quiet;
    std::shared_ptr<main_node_t> start() { return start_quiet_node(*battle, player, quiet); }
    // The node is made and its first player turn begins.
    void begin_turn()
    {
        node = start();
        node->input(state);
        ASSERT_TRUE(node->player_turn);
    }
    static halvex::data::dungeon_run_value_t& run() { return halvex::data::dungeon_run_record()->ensure_decoded(); }
    halvex::Interface::lane_t& primary() { return battle->interface->primary_container; }
    halvex::Interface::lane_t& secondary() { return battle->interface->secondary_container; }
    std::size_t count(const char* command)
    {
        const auto all = commands(secondary());
        return std::size_t(std::count(all.begin(), all.end(), command));
    }
    // A fresh step with the input free.
    void step()
    {
        state.accepts_input = 1;
        node->input(state);
    }
    use_request_t request(std::int32_t skill_id, std::int32_t priority = 0)
    {
        return {find_skillinf_by_key(skill_id), 7, -1, priority};
    }

    halvex::inputter::state_t state;
    std::shared_ptr<units::unit_t> player;
    std::shared_ptr<main_node_t> node;
    std::vector<units::reactions_t> voices;
    // Keeps the voices the battle plays, at full volume.
    struct heard_t final : reaction_voice_player_t {
        std::vector<units::reactions_t>& voices;
        explicit heard_t(std::vector<units::reactions_t>& voices) : voices(voices) {}
        void play(const units::reactions_t& entries, float volume) override
        {
            voices.push_back(entries);
            EXPECT_EQ(volume, 1.0f);
        }
    } heard{voices};
};

TEST_F(turn_presentation_test, TheFloorStartShowsThePlayersArrivalOnceAndToTheEnd)
{
    battle->initialized = false;
    battle->floor_start_pending = std::make_shared<int>(0);
    const auto serial = decision_serial;
    main_t::on_initialized(*battle);
    EXPECT_TRUE(battle->initialized);
    EXPECT_FALSE(battle->floor_start_pending);
    EXPECT_EQ(commands(secondary()),
              (std::vector<std::string>{"set_camera_target", "camera_follow", "snap_camera", "update_markers"}))
        << "the camera follows the player and snaps onto it";
    EXPECT_EQ(std::get<1>(calls(secondary()).front()->args<&halvex::Interface::interface_t::set_camera_target>()),
              player->id);
    EXPECT_EQ(decision_serial, serial + 1);
    EXPECT_FALSE(battle->interface->primary_lane().empty()) << "the arrival";
    battle->interface->play();

    // The script and the run both call it; only the first finds the marker.
    const std::size_t shown = calls(secondary()).size() + calls(primary()).size();
    main_t::on_initialized(*battle);
    EXPECT_TRUE(battle->interface->primary_lane().empty());
    EXPECT_EQ(calls(secondary()).size() + calls(primary()).size(), shown);
    EXPECT_EQ(decision_serial, serial + 1);

    // Without a player only the marker goes.
    battle->units.erase(player->id);
    battle->player_cache.reset();
    battle->initialized = false;
    battle->floor_start_pending = std::make_shared<int>(0);
    main_t::on_initialized(*battle);
    EXPECT_TRUE(battle->initialized);
    EXPECT_FALSE(battle->floor_start_pending);
    EXPECT_EQ(calls(secondary()).size() + calls(primary()).size(), shown);
}

TEST_F(turn_presentation_test, TheSpeakingBossesOfABossFloorSpeakOnceForTheFloor)
{
    battle->floor_state.word = with_floor_type(0, type_boss);
    battle->floor_state.serial = 41;
    run().boss_voice_floor = INT32_MIN;
    run().voice_word = 5;
    place(enemy(speaking_boss, 1, boss_flags, battle.get()), {8, 8});
    place(enemy(quiet_boss, 1, boss_flags, battle.get()), {9, 8});
    place(enemy(speaking_minion, 1, 0x0100, battle.get()), {10, 8});
    begin_turn();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0], (units::reactions_t{{speaking_boss, 0, 1}})) << "only a boss whose kind speaks";
    EXPECT_EQ(run().boss_voice_floor, 41);
    EXPECT_EQ(run().voice_word, 0);
    EXPECT_FALSE(battle->turns.first);

    // The battle is made again for the same floor: the bosses stay quiet.
    node->kill();
    node.reset();
    battle->turns.first = true;
    begin_turn();
    EXPECT_EQ(voices.size(), 1u);

    // The player asked to speak speaks instead, once.
    run().speak_next_turn = 1;
    speak_on_first_turn(*battle);
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[1], (units::reactions_t{{units::player_kind, 0, 1}}));
    EXPECT_EQ(run().speak_next_turn, 0);
    speak_on_first_turn(*battle);
    EXPECT_EQ(voices.size(), 2u);
}

TEST_F(turn_presentation_test, OnlyTheFirstTurnOfABossFloorWithSpeakersHasAVoice)
{
    struct case_t {
        const char* name;
        std::uint32_t type;
        std::int32_t boss_kind;
    };
    for (const case_t& c : {case_t{"plain floor", type_normal, speaking_boss},
                            case_t{"boss floor with a quiet boss", type_boss, quiet_boss}}) {
        SCOPED_TRACE(c.name);
        battle->floor_state.word = with_floor_type(0, c.type);
        battle->turns.first = true;
        run().boss_voice_floor = INT32_MIN;
        const auto boss = place(enemy(c.boss_kind, 1, boss_flags, battle.get()), {8, 8});
        begin_turn();
        EXPECT_TRUE(voices.empty());
        node->kill();
        node.reset();
        battle->units.erase(boss->id);
    }
}

TEST_F(turn_presentation_test, EveryCommitStartsThePlayersActionRecordAfresh)
{
    begin_turn();
    const std::int32_t dir = 9;
    for (int kind = 1; kind <= 2; ++kind) {
        SCOPED_TRACE(kind);
        logic::player_hit_units() = {12345};
        main_node_t::orders_t orders;
        if (kind == 1)
            node->commit_walk(orders, *player, false, state, dir);
        else
            node->commit_stay(orders, *player, false, state, dir);
        EXPECT_TRUE(logic::player_hit_units().empty()) << "the units hit by an earlier action are forgotten";
    }
}

TEST_F(turn_presentation_test, TheExclamationWaitsForTheAlertTokenAndShowsOnlyOnAnOpenCell)
{
    begin_turn();
    auto alert = std::make_shared<int>(0);
    logic::logic_state(*battle).spotted_ids = {42};
    logic::logic_state(*battle).lost_sight_ids = {43};
    logic::logic_state(*battle).alert_token = alert;
    secondary().clear();
    step();
    EXPECT_EQ(logic::logic_state(*battle).spotted_ids.size(), 1u) << "the presentation still holds the alert token";
    EXPECT_TRUE(logic::logic_state(*battle).lost_sight_ids.empty()) << "every step forgets the enemies lost from sight";

    alert.reset();
    step();
    EXPECT_TRUE(logic::logic_state(*battle).spotted_ids.empty());
    EXPECT_EQ(count("pop_exclamation"), 0u) << "a closed cell shows nothing";
    EXPECT_TRUE(node->is_idle());

    ASSERT_TRUE(draw_floor(*battle, {"##########", "#........#", "#........#", "#........#", "#........#", "#........#",
                                     "#........#", "#........#", "#........#", "##########"}));
    logic::logic_state(*battle).spotted_ids = {42};
    const double before = now_seconds();
    step();
    ASSERT_EQ(count("pop_exclamation"), 1u);
    const auto r = player->area();
    for (const auto& n : calls(secondary()))
        if (n->command == "pop_exclamation") {
            const halvex::stratum::grid_point_t cell{r[0], r[1]};
            EXPECT_EQ(n->args<&halvex::Interface::interface_t::pop_exclamation>(), std::tuple{cell});
        }
    EXPECT_GE(node->input_blocked_until, before + 0.8);
    EXPECT_FALSE(node->is_idle()) << "the player waits for the exclamation";
}

TEST_F(turn_presentation_test, AnOpenTurnLetsTheHeldNodeGoShowsItsNumberAndItsIconsOnce)
{
    auto& view = main_state(*battle).turn_view;
    const auto fallen = place(enemy(units::enemy_kind, 1, 0x0100, battle.get()), {9, 9});
    place(enemy(units::enemy_kind, 1, 0x0100, battle.get()), {10, 10});
    fallen->set_hp_limited(0.0, false);
    begin_turn();
    const std::weak_ptr<void> held = view.held_node = std::make_shared<int>(0);
    view.visibility_due = true;
    battle->turns.pc = 7;
    *node->turn_stamp = {battle->turns.pc, battle->turns.en};
    secondary().clear();
    state.logic_dt = 0.1;
    step();
    EXPECT_TRUE(held.expired());
    EXPECT_FALSE(view.visibility_due);
    EXPECT_EQ(count("show_turn"), 1u);
    for (int i = 0; i < 2; ++i)
        step();
    EXPECT_EQ(count("set_conditions"), 0u) << "0.2 s of the turn";
    step();
    EXPECT_EQ(count("set_conditions"), 2u) << "past 0.25 s: the player and the living enemy";
    for (int i = 0; i < 5; ++i)
        step();
    EXPECT_EQ(count("set_conditions"), 2u) << "once per turn";
    EXPECT_EQ(count("show_turn"), 1u);

    node->player_turn = false;
    state.foreground = false;
    step();
    EXPECT_EQ(count("set_conditions"), 2u) << "nothing outside the player's turn";
}

TEST_F(turn_presentation_test, InPhaseOneAnOpenTurnAsksTheHidingUnitsAgain)
{
    const auto hider =
        std::dynamic_pointer_cast<units::npc_unit_t>(place(enemy(units::hider_kind, 1, 0x0100, battle.get()), {6, 5}));
    ASSERT_TRUE(hider && hider->can_hide);
    auto& hiders = units::hider_list();
    hiders.push_back(std::shared_ptr<units::unit_t>(enemy(units::hider_kind, 1, 0x0100, battle.get()))); // gone
    hiders.push_back(hider);
    begin_turn();
    auto& view = main_state(*battle).turn_view;
    for (const std::int32_t phase : {2, 1}) {
        SCOPED_TRACE(phase);
        view.phase = phase;
        view.visibility_due = true;
        hider->hide_request = 1;
        step();
        EXPECT_FALSE(view.visibility_due);
        EXPECT_EQ(hider->logic_ai().hidden, phase == 1) << "the player next to it: it hides";
    }
    EXPECT_EQ(std::count_if(hiders.begin(), hiders.end(), [](const auto& h) { return h.expired(); }), 0)
        << "a gone unit's entry was dropped";
    std::erase_if(hiders, [&](const auto& h) { return h.lock() == hider; });
}

TEST_F(turn_presentation_test, ThePriorityQueueServesTheHighestFirstOnceTheNodeIsFree)
{
    begin_turn();
    auto& queues = node->use_queues;
    queues.push_by_priority(request(first_skill, 1));
    queues.push_by_priority({nullptr, 0, 0, 9});
    queues.push_by_priority(request(second_skill, 5));
    primary().push(battle->interface->wait_time(1.0));
    step();
    EXPECT_EQ(queues.by_priority.size(), 3u) << "a presentation plays";

    primary().play();
    step();
    ASSERT_EQ(queues.by_priority.size(), 1u) << "the empty request went, the next was used";
    EXPECT_EQ(queues.by_priority[0].record->id(), first_skill);
    EXPECT_EQ(node->last_command, 4);
    EXPECT_FALSE(battle->interface->primary_lane().empty()) << "the use plays";
    primary().push(battle->interface->wait_time(1.0));
    step();
    EXPECT_EQ(queues.by_priority.size(), 1u);

    // Without a player every request is dropped.
    battle->interface->play();
    battle->units.erase(player->id);
    battle->player_cache.reset();
    node->last_command = 0;
    step();
    EXPECT_TRUE(queues.by_priority.empty());
    EXPECT_EQ(node->last_command, 0);
}

TEST_F(turn_presentation_test, TheOrderedQueueServesTheOldestAndTheGatedOneWaitsForTheInput)
{
    begin_turn();
    auto& queues = node->use_queues;
    queues.in_order = {{nullptr}, request(second_skill), request(first_skill)};
    step();
    ASSERT_EQ(queues.in_order.size(), 1u);
    EXPECT_EQ(queues.in_order[0].record->id(), first_skill);
    EXPECT_EQ(node->last_command, 4);
    queues.in_order.clear();

    battle->interface->play();
    queues.gated = {{nullptr}, request(first_skill)};
    state.foreground = false;
    node->last_command = 0;
    step();
    EXPECT_EQ(queues.gated.size(), 2u) << "the node takes no input";
    state.foreground = true;
    step();
    EXPECT_TRUE(queues.gated.empty());
    EXPECT_EQ(node->last_command, 4);
}

TEST(UseQueues, TheHeapGivesTheLargestPriorityFirst)
{
    use_queues_t queues;
    for (const std::int32_t p : {3, -2, 8, 0, 8, 5})
        queues.push_by_priority({nullptr, 0, 0, p});
    std::vector<std::int32_t> order;
    while (!queues.by_priority.empty())
        order.push_back(queues.pop_by_priority().priority);
    EXPECT_EQ(order, (std::vector<std::int32_t>{8, 8, 5, 3, 0, -2}));
}
