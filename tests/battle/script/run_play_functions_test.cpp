#include "app/settings.h"
#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/reset.h"
#include "battle/keycfg/keycfg.h"
#include "battle/script/script_families.h"
#include "battle/system/presentation.h"
#include "battle/system/system_fixture.h"
#include "script/bindings/function_index.h"
#include "testing/recording_interface.h"

#include <climits>

using namespace halvex::battle;
namespace Interface = halvex::Interface;

class RunPlayFunctionsTest : public system_fixture {
protected:
    void SetUp() override
    {
        system_fixture::SetUp();
        // The latest result's functions are the game data's.
        halvex::data::register_with_script_engine();
        open_scripts();
    }
    void TearDown() override
    {
        Interface::set_input_guide_text(nullptr);
        Interface::close_operation_guides();
        system_fixture::TearDown();
    }
    // A battle on the sample dungeon's first floor with the player placed.
    std::shared_ptr<system_t> enter()
    {
        EXPECT_EQ(eval("_BTL_InitFloor(620756995, 0, 0, false)"), "620756995");
        EXPECT_EQ(eval("_BTL_Initialize(true)"), "true");
        EXPECT_EQ(eval("_BTL_LoadStratum(false)"), "true");
        const auto b = current_battle();
        EXPECT_TRUE(b->set_player(10, {INT_MIN, INT_MIN}, -1).ok);
        b->interface->primary_container.clear();
        return b;
    }
    void expect_all(std::initializer_list<std::pair<const char*, const char*>> cases)
    {
        for (const auto& [expression, expected] : cases) {
            SCOPED_TRACE(expression);
            EXPECT_EQ(eval(expression), expected);
        }
    }
};

TEST_F(RunPlayFunctionsTest, WithoutABattleEveryFunctionAnswersItsNeutralValue)
{
    expect_all({
        {"BTL_IsVisible()", "false"},
        {"BTL_IsActive()", "false"},
        {"_BTL_ReserveWinEvent()", "false"},
        {"BTL_IsStopTheWorld()", "false"},
        {"BTL_GetEnemyCount()", "0"},
        {"_BTL_LookPlayer(1)", "false"},
        {"_BTL_LookBoss(0, 0, 0, 0, 0, 0, 0, 0, 0, 0)", "false"},
        {"(_BTL_PopupKotodama(25, 3, true))", "nil"},
        {"(_BTL_StoreMusicNo(7))", "nil"},
        {"BTL_GetCurseRate()", "0"},
        {"BTL_GetMutantLevel()", "0"},
        {"BTL_GetDebugCameraAtZ()", "0"},
        {"(BTL_SetDebugCameraAt(1, 2, 3))", "nil"},
        {"BTL_RequestRescue(1)", "false"},
        {"BTL_RescueIDtoEnemyRace(4)", "0"},
        {"BTL_IsSucceedRescue()", "false"},
        {"RequestGameServer('a', 'b')", ""},
        {"RequestGameServer(nil, 5)", ""},
    });
    EXPECT_EQ(halvex::data::dungeon_run_record()->ensure_decoded().music_number, 0);
}

TEST_F(RunPlayFunctionsTest, ArgumentErrorsNameTheFunctionAndArgument)
{
    struct {
        const char* call;
        const char* expected;
    } const cases[] = {
        {"RequestGameServer(true, 'b')", "error in function 'RequestGameServer'."},
        {"RequestGameServer(true, 'b')", "argument #1"},
        {"BTL_SetDebugCameraAt(1, 2)", "argument #3"},
        {"BTL_GetCurseRate(1)", "argument #1"},
        {"_BTL_LookBoss(0, 0, 0, 0, 0, 0, 0, 0, 0)", "argument #10"},
        {"_BTL_SetActive(true)", "argument #2"},
        {"_BTL_GetInputKeyText(1, 2, 3, false)", "argument #3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string got = eval(c.call);
        EXPECT_EQ(got.rfind("error: ", 0), 0u) << got;
        EXPECT_NE(got.find(c.expected), std::string::npos) << got;
    }
}

TEST_F(RunPlayFunctionsTest, AnUndecidedResultReadsAsZeroWhileABattleExists)
{
    expect_all({{"(BTL_SetLatestValue(9))", "true"},
                {"(BTL_SetLatestResult(0))", "true"},
                {"BTL_GetLatestResult()", "-1"},
                {"BTL_GetLatestValue()", "9"}});
    enter();
    expect_all({{"BTL_GetLatestResult()", "0"},
                {"(BTL_SetLatestValue(9))", "true"},
                {"BTL_GetLatestValue()", "0"},
                {"(BTL_SetLatestFlags(4294967295))", "true"},
                {"BTL_GetLatestFlags()", "0"}});
    eval("(BTL_SetLatestResult(3))");
    expect_all({{"BTL_GetLatestResult()", "3"}, {"BTL_GetLatestValue()", "9"}, {"BTL_GetLatestFlags()", "4294967295"}});
}

TEST_F(RunPlayFunctionsTest, TheProcessFlagsTheWinReservationAndTheEnemyCount)
{
    const auto b = enter();
    expect_all({{"BTL_IsVisible()", "false"}, {"BTL_IsActive()", "false"}, {"BTL_GetEnemyCount()", "0"}});
    EXPECT_EQ(eval("_BTL_Run()"), "true");
    expect_all({{"BTL_IsVisible()", "true"}, {"BTL_IsActive()", "true"}});
    expect_all({{"(BTL_SetVisible(false))", "nil"}, {"BTL_IsVisible()", "false"}});
    expect_all({{"(_BTL_SetActive(false, true))", "nil"}, {"BTL_IsActive()", "false"}});
    EXPECT_EQ(battle_process().body->activity_state, -1) << "kept drawn, frozen";
    expect_all({{"(_BTL_SetActive(true, false))", "nil"}, {"BTL_IsActive()", "true"}});

    b->add_enemy_unit({.info = info_table_find(101), .cell = {3, 3}, .dir = 4, .no_actor = true});
    b->add_enemy_unit({.info = info_table_find(101), .cell = {4, 3}, .dir = 4, .boss = true, .no_actor = true});
    expect_all({{"BTL_GetEnemyCount()", "2"}, {"_BTL_ReserveWinEvent()", "true"}, {"BTL_IsStopTheWorld()", "false"}});
    EXPECT_EQ(b->win_event_state, 2);
    b->field_effects.stop_the_world = std::make_unique<field_effects_t::stop_the_world_t>();
    EXPECT_EQ(eval("BTL_IsStopTheWorld()"), "true");
    eval("(_BTL_StoreMusicNo(7.9))");
    EXPECT_EQ(halvex::data::dungeon_run_record()->ensure_decoded().music_number, 7);
}

TEST_F(RunPlayFunctionsTest, PopupsLooksAndPreloadsReachTheFacade)
{
    const auto b = enter();
    const auto& pushed = b->interface->primary_container;
    eval("(_BTL_PopupKotodama(25, 0, true))");
    EXPECT_TRUE(calls(pushed).empty()) << "kind 0 shows nothing";
    eval("(_BTL_PopupKotodama(25, 3, false))");
    ASSERT_EQ(commands(pushed), std::vector<std::string>{"pop_image"});
    EXPECT_EQ(std::get<0>(calls(pushed)[0]->args<&halvex::Interface::interface_t::pop_image>()), 0x08300014u)
        << "number 20 of kind 3";
    eval("(_BTL_PopupYoukon(0, true))");
    eval("(_BTL_PopupYoukon(2, false))");
    EXPECT_EQ(commands(pushed), (std::vector<std::string>{"pop_image", "pop_plain_image"}));

    EXPECT_EQ(eval("_BTL_LookBoss(0, 0/0, 0/0, 0/0, 90, 0/0, 0/0, 45, 0/0, 1)"), "true");
    using halvex::Interface::interface_t;
    const auto* view = calls(pushed)[calls(pushed).size() - 2];
    ASSERT_TRUE(view->is<&interface_t::set_camera_view>());
    const auto& [first, second, distance, lag] = view->args<&interface_t::set_camera_view>();
    EXPECT_FLOAT_EQ(first, 1.5707964f);
    EXPECT_TRUE(std::isnan(second)) << "NaN stays NaN";
    ASSERT_TRUE(calls(pushed).back()->is<&interface_t::set_camera_perspective>());
    EXPECT_FLOAT_EQ(std::get<0>(calls(pushed).back()->args<&interface_t::set_camera_perspective>()), 0.7853982f);
    EXPECT_EQ(eval("_BTL_LookPlayer(0.5)"), "true");

    eval("(BTL_PreLoad(101))");
    eval("(BTL_PreLoad(424242))");
    using preload_t = halvex::Interface::call_args_t<&halvex::Interface::interface_t::preload_puppet>;
    EXPECT_EQ(
        halvex::Interface::args_of<&halvex::Interface::interface_t::preload_puppet>(b->interface->current_container),
        std::vector<preload_t>{{101}})
        << "the record's third integer, the kind's puppet id; an unknown race preloads nothing";
}

TEST_F(RunPlayFunctionsTest, ValetPuppetsArePreloadedOnlyWithImageReuse)
{
    const auto b = enter();
    auto& valets = halvex::data::game_records().dvalet.edit();
    valets.clear();
    valets[101].unit_id = 101;
    valets[424242].unit_id = 424242;
    using halvex::Interface::interface_t;
    for (const DWORD reuse : {0u, 1u}) {
        SCOPED_TRACE(reuse);
        b->interface->current_container.clear();
        halvex::app::shell_settings().EnableImageCache = reuse;
        b->preload_valet_puppets();
        const auto preloaded =
            halvex::Interface::args_of<&interface_t::preload_puppet>(b->interface->current_container);
        EXPECT_EQ(preloaded.size(), reuse ? 1u : 0u) << "the known valet's puppet, with image reuse on";
    }
    halvex::app::shell_settings() = {};
}

TEST_F(RunPlayFunctionsTest, InputKeyTextsPickTheGuideCommandOrTheKeyConfiguration)
{
    struct asked_t {
        std::int32_t command = 0, device = 0, mode = -1;
        bool first_only = true;
    };
    struct : Interface::input_guide_text_t {
        std::string text(std::int32_t command, std::int32_t device, std::int32_t mode, bool first_only) override
        {
            asked = {command, device, mode, first_only};
            return "Z";
        }
        asked_t asked;
    } reader;
    Interface::set_input_guide_text(&reader);
    asked_t& asked = reader.asked;
    struct {
        const char* call;
        std::int32_t command, mode;
        bool first_only;
    } const guide_cases[] = {
        {"_BTL_GetInputKeyText(1003, 2, true, false)", 400, 0, false},
        {"_BTL_GetInputKeyText(1003, 2, false, true)", 400, 2, true},
        {"_BTL_GetInputKeyText(1999, 2, true, true)", 1396, 0, true},
        {"_BTL_GetInputKeyText(2003, 2, true, true)", 400, 2, false},
    };
    for (const auto& c : guide_cases) {
        SCOPED_TRACE(c.call);
        asked = {};
        EXPECT_EQ(eval(c.call), "Z");
        EXPECT_EQ(asked.command, c.command);
        EXPECT_EQ(asked.device, 2);
        EXPECT_EQ(asked.mode, c.mode);
        EXPECT_EQ(asked.first_only, c.first_only);
    }
    const auto& config = halvex::data::key_config();
    EXPECT_EQ(eval("_BTL_GetInputKeyText(5, 2, false, false)"), halvex::data::key_name_text_all(config, 1, 5).str());
    EXPECT_EQ(eval("_BTL_GetInputKeyText(5, 3, false, false)"), halvex::data::key_name_text_all(config, 2, 5).str());
    EXPECT_EQ(eval("_BTL_GetInputKeyText(5, 4, false, false)"), halvex::data::key_name_text_all(config, -1, 5).str());
}

TEST_F(RunPlayFunctionsTest, WithoutTheInterfaceTheOperationGuideIsAFlag)
{
    EXPECT_EQ(eval("BTL_IsOperationGuide()"), "false");
    eval("(_BTL_SetOperationGuide(true, 0/0, 0.2))");
    EXPECT_EQ(eval("BTL_IsOperationGuide()"), "true");
    eval("(_BTL_SetOperationGuide(false, 0.5, 0.2))");
    EXPECT_EQ(eval("BTL_IsOperationGuide()"), "false");
    // A dungeon run's start hides the guide.
    eval("(_BTL_SetOperationGuide(true, 0.5, 0))");
    enter();
    EXPECT_EQ(eval("BTL_IsOperationGuide()"), "false");
    eval("(_BTL_SetOperationGuide(true, 0.5, 0))");
    halvex::data::reset_game_globals();
    EXPECT_EQ(eval("BTL_IsOperationGuide()"), "false") << "a new game hides it too";
}

TEST_F(RunPlayFunctionsTest, CollectRescueEmptiesTheDeliveryBox)
{
    auto& delivery = halvex::data::game_records().delivery.edit();
    delivery.items.resize(2);
    delivery.limit = 5;
    halvex::data::game_records().delivery.ensure_encoded();
    EXPECT_EQ(eval("BTL_CollectRescue()"), "false");
    EXPECT_TRUE(halvex::data::game_records().delivery.ensure_decoded().items.empty());
    EXPECT_EQ(halvex::data::game_records().delivery.ensure_decoded().limit, -1);
    EXPECT_FALSE(halvex::data::game_records().delivery.stored_valid());
}

// A fallen unit's order hands the scenario its kind and the outcome: "kill" for a fall, "seize"
// for a capture, which counts for modes 1 and 4 only.
class FallScriptTest : public RunPlayFunctionsTest {
protected:
    void SetUp() override
    {
        // The script reads the values with the scenario's variable functions.
        halvex::script::install_script_functions();
        RunPlayFunctionsTest::SetUp();
    }
};

TEST_F(FallScriptTest, AFallHandsTheKindAndTheOutcomeToTheScript)
{
    const auto b = enter();
    ASSERT_EQ(eval("(function() kill = function() got = 'kill ' .. GetVar('BtlParam') .. ' ' .. "
                   "GetVar('BtlResult') end; seize = function() got = 'seize ' .. GetVar('BtlParam') .. ' ' .. "
                   "GetVar('BtlResult') end; return 0 end)()"),
              "0");
    struct {
        std::int32_t mode;
        bool kill_result;
        const char* said;
    } const cases[] = {
        {0, true, "kill 191 1"},   {0, false, "kill 191 0"}, {1, false, "seize 191 1"},
        {4, false, "seize 191 1"}, {2, true, "seize 191 0"}, {5, true, "seize 191 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        eval("(function() got = nil; return 0 end)()");
        auto fall = std::make_shared<act::dead_to_hide_t>();
        fall->target = fall->unit = 0x20000050;
        fall->kind_id = 191;
        fall->hostile = c.kill_result;
        fall->value = c.mode;
        act::playback_state_t state;
        act::play_orders({fall}, *b->interface, state);
        // The battle's step: drive the presentation, then hand the queued events to the script.
        auto& lanes = *b->interface;
        for (int frame = 0; frame < 120; ++frame) {
            lanes.primary_lane().drive(1.0 / 60.0);
            lanes.secondary_lane().drive(1.0 / 60.0);
            while (!b->script_events.empty()) {
                const Interface::script_event_t event = b->script_events.front();
                b->script_events.pop_front();
                if (event.first) event.first();
                const std::string said = eval("(function() " + event.name + "(); return 0 end)()");
                EXPECT_EQ(said, "0") << event.name;
            }
        }
        EXPECT_EQ(eval("got"), c.said);
        EXPECT_TRUE(lanes.primary_lane().empty() && lanes.secondary_lane().empty()) << "the actor went after the call";
    }
}
