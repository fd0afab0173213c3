// The player's commands on the main node: the move commands, turning, party switches, skills
// on fixed keys with their switching and instant forms, the in-battle menu, the fast-forward
// factor and the strict item test.
#include "app/settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item_selection.h"
#include "battle/info/tables.h"
#include "battle/logic/core/use.h"
#include "battle/main/dungeon_io.h"
#include "battle/main/main_node.h"
#include "battle/main/main_state.h"
#include "battle/main/player_commands.h"
#include "battle/main/shortcut_facility.h"
#include "battle/text/bt_text.h"
#include "graphics/input/di_application.h"
#include "main_fixture.h"
#include "settable_services.h"

#include <climits>
#include <gtest/gtest.h>

using namespace halvex::battle;
using halvex::info::skillinf_t;

namespace {
constexpr std::int32_t switch_next = 0x10000050, instant_skill = 0x10000051, plain_skill = 0x10000052,
                       joint_skill = 0x14000001, chain_skill = 0x1000002C, reposition_skill = 0x10000060,
                       unknown_skill = 0x1000007F;
constexpr std::int32_t skill_herb = 0x21000060; // an item whose use is the skill of its own id
constexpr std::int32_t bound = 0x24000007;
// Passive 54 seals the player's acting and skills, 0x24000004 names the seal "bound", and a
// kind-25 record with bit 8 forbids throwing.
constexpr std::int32_t bound_seal = 0x24000004, sealed = 0x24000070, no_throwing = 0x24000071;

// A repair of 5 HP to the cell ahead with the given switch bytes (76, 77) and last byte (87).
record_builder command_row(std::int32_t id, std::uint8_t flags, std::uint8_t targets, std::uint8_t last = 0)
{
    return record_builder(88)
        .i32(0, id)
        .i32(8, skillinf_t::shows_own_id)
        .i32(28, 3)
        .i32(32, 5)
        .u8(76, flags)
        .u8(77, targets)
        .u8(87, last);
}
} // namespace

class player_commands_test : public main_fixture {
protected:
    void SetUp() override
    {
        main_fixture::SetUp();
        write_table("btSkill", 88,
                    {command_row(switch_next, 0, 0x01), command_row(instant_skill, 0, 0, 0x02),
                     command_row(plain_skill, 0, 0), command_row(joint_skill, 0, 0), command_row(chain_skill, 0, 0),
                     command_row(reposition_skill, 0, 0).i32(28, 55).i32(32, 0x220000FB),
                     command_row(skill_herb, 0, 0)});
        player = player_at_turn();
        set_bt_text_source(&texts);
        texts.set(0, 199, {"not now"});
        texts.set(0, 200, {"bound"});
        install_main_maker();
        install_dungeon_io();
        halvex::data::set_signed_variable(halvex::data::active_player, units::player_kind);
        node = start();
        node->input(state);
        state.accepts_input = 1;
        switches.clear();
        set_member_switch(&recorder);
    }
    void TearDown() override
    {
        set_camp_requests(nullptr);
        set_member_switch(nullptr);
        set_io_maker(nullptr);
        halvex::data::bag_items().items.clear();
        node.reset();
        set_bt_text_source(nullptr);
        main_fixture::TearDown();
    }
    std::shared_ptr<main_node_t> start()
    {
        battle->start_main_loop(player);
        auto n = std::static_pointer_cast<main_node_t>(battle->main.lock());
        quiet.base = &n->own_services();
        quiet.on_decide = [](halvex::battle::turn_context_t&, units::unit_t&, std::int32_t, std::int32_t, bool, bool,
                             bool) { return 0; };
        n->set_turn_services(&quiet);
        return n;
    }
    void lose_player()
    {
        battle->units.erase(player->id);
        battle->player_cache.reset();
    }
    static void set_party(halvex::data::id_set_t members) { halvex::data::game_records().exist.edit() = members; }
    // The sounds played so far, in order.
    std::vector<std::string> sounds() const
    {
        std::vector<std::string> out;
        for (const auto& n : calls(battle->interface->secondary_container))
            if (n->command == "play_se") out.push_back(n->text);
        return out;
    }
    std::vector<std::string> secondary() const { return commands(battle->interface->secondary_container); }
    // The conditions above, each held through its passive (99 does nothing), in place of the
    // kinds' own tables.
    void write_usability_tables()
    {
        std::vector<record_builder> conditions;
        for (const std::int32_t id : {bound_seal, bound, sealed, no_throwing})
            conditions.push_back(record_builder(54).i32(0, id));
        write_table("btCondition", 54, conditions);
        write_table("btPassive", 48,
                    {units::passive(bound_seal, 99), units::passive(bound, 7), units::passive(sealed, 54),
                     units::passive(no_throwing, 25, 0x100)});
        halvex::info::condition_table().unload();
        halvex::info::passive_table().unload();
    }
    void hold(const std::vector<std::int32_t>& ids)
    {
        player->clear_conditions();
        for (const std::int32_t id : ids)
            ASSERT_TRUE(player->add_condition(condition(id), 3).changed) << std::hex << id;
    }
    void use(std::int32_t skill_id)
    {
        halvex::battle::logic::use_t u(find_skillinf_by_key(skill_id));
        use_as_player(*node, *player, state, u);
    }

    struct switch_call_t {
        std::int32_t member, mode;
        bool flag;
        bool operator==(const switch_call_t&) const = default;
    };
    std::vector<switch_call_t> switches;
    halvex::Interface::node_ptr switch_node = std::make_shared<halvex::Interface::call_node_t>();
    bool switch_ok = true;
    // Notes each switch asked for and answers with the test's node and verdict.
    class recorder_t final : public member_switch_t {
    public:
        explicit recorder_t(player_commands_test& test) : test_(test) {}
        player_switch_t switch_to(std::int32_t member, std::int32_t mode, bool force) override
        {
            test_.switches.push_back({member, mode, force});
            return player_switch_t{test_.switch_node, test_.switch_ok};
        }

    private:
        player_commands_test& test_;
    } recorder{*this};
    halvex::inputter::state_t state;
    bt_text_table_t texts;
    std::shared_ptr<units::unit_t> player;
    settable_services_t quiet; // outlives the node
    std::shared_ptr<main_node_t> node;
};

TEST_F(player_commands_test, EachMoveKindCommitsItsCommandAndGuardsTheRepeat)
{
    struct case_t {
        const char* name;
        std::int32_t kind;
        bool done;
        std::int32_t last_command;
    };
    for (const case_t& c :
         {case_t{"walk", move_request_t::walk, true, 1}, case_t{"stay", move_request_t::stay, true, 2},
          case_t{"attack", move_request_t::attack, true, 3}, case_t{"unknown kind", 7, false, 0}}) {
        SCOPED_TRACE(c.name);
        node->last_command = 0;
        node->repeat_guard = false;
        node->right_click_armed = true;
        state.accepts_input = 1;
        EXPECT_EQ(move_command(*node, state, {c.kind, 9}), c.done);
        EXPECT_EQ(node->last_command, c.last_command);
        EXPECT_EQ(node->repeat_guard, c.done);
        EXPECT_FALSE(node->right_click_armed);
        EXPECT_EQ(state.accepts_input, c.done ? 0 : 1);
    }
    ASSERT_TRUE(main_state(*battle).walk_token) << "the first walk makes the token";
    const auto token = main_state(*battle).walk_token;
    move_command(*node, state, {move_request_t::walk, 9});
    EXPECT_EQ(main_state(*battle).walk_token, token) << "later walks keep it";
}

TEST_F(player_commands_test, ABlockedWalkOrAttackIsRefusedWithoutUsingTheInput)
{
    write_usability_tables();
    hold({sealed});
    EXPECT_FALSE(move_command(*node, state, {move_request_t::walk, 2}));
    EXPECT_FALSE(move_command(*node, state, {move_request_t::attack, -1}));
    EXPECT_EQ(node->last_command, 0);
    EXPECT_EQ(state.accepts_input, 1);
    ASSERT_EQ(node->blocking_nodes.size(), 1u) << "the walk's notice holds the input back";
    EXPECT_EQ(calls(battle->interface->secondary_container)[0]->text, "not now");
    EXPECT_EQ(sounds(), std::vector<std::string>{"se001"});

    // A player in a hug may not walk, but may still strike.
    hold({bound});
    player->hug = std::make_shared<units::hug_t>();
    EXPECT_FALSE(move_command(*node, state, {move_request_t::walk, 2}));
    EXPECT_EQ(calls(battle->interface->secondary_container)[2]->text, "bound") << "the bound player says so";
    EXPECT_TRUE(move_command(*node, state, {move_request_t::attack, -1}));
    EXPECT_EQ(node->last_command, 3);
    player->hug.reset();

    lose_player();
    EXPECT_FALSE(move_command(*node, state, {move_request_t::stay, 2}));
    EXPECT_FALSE(move_command(*node, state, {move_request_t::walk, 2}));
}

TEST_F(player_commands_test, TurningPushesTheNewFacingAfterTheActorsQueue)
{
    player->dir = 2;
    node->pointer->screen = {10.0f, 20.0f};
    node->last_pointer_direction = {3, 4};
    turn_player(*node, state, {2, true});
    EXPECT_TRUE(secondary().empty()) << "the same facing turns nothing";
    EXPECT_EQ(node->last_pointer_direction[0], 3);
    EXPECT_EQ(node->last_pointer_screen, (std::array<float, 2>{10.0f, 20.0f}));

    node->pending_pointer_target = std::make_unique<main_t::pointer_direction_t>();
    turn_player(*node, state, {5, true});
    EXPECT_EQ(player->dir, 5);
    EXPECT_EQ(secondary(), (std::vector<std::string>{"after_actor", "set_facing"}));
    using facing_t = halvex::Interface::call_args_t<&halvex::Interface::interface_t::set_facing>;
    EXPECT_EQ(calls(battle->interface->secondary_container)[1]->args<&halvex::Interface::interface_t::set_facing>(),
              (facing_t{player->id, 5u, false, false}));
    EXPECT_EQ(node->last_pointer_direction[0], INT_MIN);
    EXPECT_FALSE(node->pending_pointer_target);
    EXPECT_EQ(state.accepts_input, 1) << "turning does not use the input";
}

TEST_F(player_commands_test, SwitchingToAnotherMemberUsesTheInputOnlyWhenItWorks)
{
    switch_player(*node, state, 0);
    switch_player(*node, state, units::player_kind);
    EXPECT_TRUE(switches.empty()) << "member 0 and the active member switch nothing";
    switch_ok = false;
    switch_player(*node, state, 20);
    EXPECT_EQ(state.accepts_input, 1);
    switch_ok = true;
    switch_player(*node, state, 20);
    EXPECT_EQ(switches, (std::vector<switch_call_t>{{20, 0, false}, {20, 0, false}}));
    EXPECT_EQ(state.accepts_input, 0);
    EXPECT_TRUE(node->repeat_guard);
    EXPECT_EQ(sounds(), std::vector<std::string>{"se001"});
}

TEST_F(player_commands_test, ASwitchingSkillHandsTheUseToTheChosenMember)
{
    struct case_t {
        const char* name;
        std::uint8_t flags, targets;
        halvex::data::id_set_t party;
        std::int32_t return_before;
        std::vector<switch_call_t> switched;
        std::int32_t return_after;
        bool used;
    };
    const std::int32_t me = units::player_kind; // member 10
    for (const case_t& c : {
             case_t{"next after the last member is the first", 0, 0x01, {5, me}, 0, {{5, 4, true}}, me, true},
             case_t{"next of a member outside the party is the first", 0, 0x01, {20, 30}, 0, {{20, 4, true}}, me, true},
             case_t{"a party of one keeps the use", 0, 0x01, {me}, 0, {}, 0, true},
             case_t{"the active member is no target", 0, 0x02, {me, 20}, 0, {}, 0, true},
             case_t{"the first named member not active", 0, 0x0E, {me, 20, 30}, 7, {{20, 4, true}}, 7, true},
             case_t{"a named member outside the party is dropped", 0, 0x08, {me, 20}, 0, {}, 0, true},
             case_t{"one way", 0x20, 0x04, {me, 20}, 7, {{20, 1, true}}, 0, false},
             case_t{"return to the remembered member", 0x80, 0, {me, 20}, 20, {{20, 4, true}}, 0, true},
             case_t{"return to the active member", 0x80, 0, {me, 20}, me, {}, 0, true},
             case_t{"return with nobody remembered", 0x80, 0, {me, 20}, 0, {}, 0, true},
         }) {
        SCOPED_TRACE(c.name);
        set_party(c.party);
        main_state(*battle).return_member = c.return_before;
        switches.clear();
        node->last_command = 0;
        state.accepts_input = 1;
        const skillinf_t* row = find_skillinf_by_key(plain_skill);
        halvex::battle::logic::use_t u(row);
        // The switch bytes of the row under test.
        skillinf_t changed = *row;
        changed.raw[76] = c.flags;
        changed.raw[77] = c.targets;
        u.skill = &changed;
        use_as_player(*node, *player, state, u);
        EXPECT_EQ(switches, c.switched);
        EXPECT_EQ(main_state(*battle).return_member, c.return_after);
        EXPECT_EQ(node->last_command, c.used ? 4 : 0) << "the use was carried out";
        EXPECT_EQ(state.accepts_input, 0);
    }
}

TEST_F(player_commands_test, AFailedSwitchFallsBackToThePlayerAndStillDismissesTheBogey)
{
    set_party({units::player_kind, 20});
    battle->bogey = std::static_pointer_cast<units::bogey_unit_t>(
        units::make_bogey(units::spawn_args_t(battle.get(), counter, kind(units::valet_kind), {6, 5}, 0, 2, seed)));
    const std::int32_t bogey_id = battle->bogey->id;
    switch_ok = false;
    const skillinf_t* row = find_skillinf_by_key(switch_next);
    skillinf_t remember = *row;
    remember.raw[76] = 0x40;
    halvex::battle::logic::use_t u(&remember);
    use_as_player(*node, *player, state, u);
    EXPECT_EQ(switches, (std::vector<switch_call_t>{{20, 4, true}}));
    EXPECT_FALSE(battle->bogey) << "the remembering switch takes the bogey out";
    EXPECT_EQ(main_state(*battle).return_member, units::player_kind);
    EXPECT_EQ(node->last_command, 4) << "the given player carried the use out";
    const auto& nodes = calls(battle->interface->secondary_container);
    const auto fade = std::find_if(nodes.begin(), nodes.end(), [](const auto& n) { return n->command == "fade"; });
    ASSERT_NE(fade, nodes.end());
    const auto& [faded, owner, fade_out, fade_in, priority] = (*fade)->args<&halvex::Interface::interface_t::fade>();
    EXPECT_EQ(faded, bogey_id);
    EXPECT_EQ(fade_out.value, 0.6);
    EXPECT_EQ(fade_in.value, 0.5);
    EXPECT_EQ(priority, 0);
    ASSERT_LT(std::distance(nodes.begin(), fade) + 2, std::ptrdiff_t(nodes.size()));
    EXPECT_EQ((*(fade + 1))->command, "wait_time");
    EXPECT_EQ((*(fade + 2))->command, "dismiss_actor");
}

TEST_F(player_commands_test, AFollowingSwitchReadiesTheNewPlayerBeforeItsUse)
{
    set_party({units::player_kind, 20});
    const std::size_t before = calls(battle->interface->primary_container).size();
    use(switch_next);
    std::vector<std::string> after;
    const auto& nodes = calls(battle->interface->primary_container);
    for (std::size_t i = before; i < nodes.size() && after.size() < 3; ++i)
        after.push_back(nodes[i]->command);
    EXPECT_EQ(after, (std::vector<std::string>{"set_motion", "wait_time", "release_later"}));
    const auto& [unit_id, state, watched, holder] = nodes[before]->args<&halvex::Interface::interface_t::set_motion>();
    EXPECT_EQ(unit_id, player->id);
    EXPECT_EQ(state, 6);
    EXPECT_EQ(node->last_command, 4);
}

TEST_F(player_commands_test, AJointSkillTakesTheOtherFirstMemberAsPartner)
{
    for (const auto& [party, partner] : {std::pair{halvex::data::id_set_t{units::player_kind, 20}, 20},
                                         std::pair{halvex::data::id_set_t{units::player_kind}, 0}}) {
        set_party(party);
        halvex::battle::logic::use_t u(find_skillinf_by_key(joint_skill));
        carry_out_use(*node, *player, state, u);
        EXPECT_EQ(u.partner, partner);
    }
}

TEST_F(player_commands_test, AnInstantSkillPlaysAtOnceAndCountsABlockedPlayersAction)
{
    write_usability_tables();
    const std::int32_t turn_before = battle->turns.pc;
    use(instant_skill);
    EXPECT_EQ(node->last_command, 4);
    EXPECT_EQ(node->after_step, 0);
    EXPECT_EQ(state.accepts_input, 0);
    EXPECT_TRUE(node->repeat_guard);
    EXPECT_EQ(battle->turns.pc, turn_before) << "no turn of the others, and the player may act on";
    EXPECT_FALSE(node->multi_step);

    hold({sealed, bound_seal});
    state.accepts_input = 1;
    use(instant_skill);
    EXPECT_EQ(battle->turns.pc, turn_before + 1) << "a player that cannot act any more spent its action";

    // An instant skill with a target is an ordinary use.
    halvex::battle::logic::use_t aimed(find_skillinf_by_key(instant_skill), 3);
    node->last_command = 0;
    const std::int32_t en_before = battle->turns.en;
    carry_out_use(*node, *player, state, aimed);
    EXPECT_EQ(node->last_command, 4);
    EXPECT_GT(battle->turns.en, en_before) << "the others took their turn";
}

TEST_F(player_commands_test, AFixedSkillIsRefusedWhenUnknownOrNotUsableNow)
{
    struct case_t {
        const char* name;
        std::int32_t skill;
        std::function<void()> prepare;
        bool used;
    };
    write_usability_tables();
    auto seal = [this] { hold({sealed}); };
    auto valets = [](bool flag, halvex::data::id_set_t active, std::vector<std::int32_t> mapped) {
        return [=] {
            auto& run = halvex::data::dungeon_run_record()->edit();
            run.flag1 = flag;
            run.run_map.clear();
            for (std::int32_t id : mapped)
                run.run_map[id] = {0, 0};
            halvex::data::game_records().avalet.edit() = active;
        };
    };
    for (const case_t& c : {
             case_t{"unknown", unknown_skill, [] {}, false},
             case_t{"a sealed player", plain_skill, seal, false},
             case_t{"usable", plain_skill, [] {}, true},
             case_t{"the unit chain with a player", chain_skill, [] {}, true},
             case_t{"repositioning without the run's flag", reposition_skill, valets(false, {1}, {1}), false},
             case_t{"repositioning with a valet missing", reposition_skill, valets(true, {1, 2}, {1, 3}), false},
             case_t{"repositioning with the valets in place", reposition_skill, valets(true, {1, 2}, {1, 2}), true},
         }) {
        SCOPED_TRACE(c.name);
        hold({});
        c.prepare();
        battle->interface->secondary_container.clear();
        node->last_command = 0;
        node->repeat_guard = false;
        state.accepts_input = 1;
        EXPECT_EQ(use_fixed_skill(*node, state, c.skill), c.used);
        EXPECT_EQ(node->last_command, c.used ? 4 : 0);
        EXPECT_EQ(node->repeat_guard, c.used);
        EXPECT_EQ(state.accepts_input, c.used ? 0 : 1);
        EXPECT_EQ(sounds(), c.used ? std::vector<std::string>{} : std::vector<std::string>{"se003"});
    }
    lose_player();
    EXPECT_FALSE(use_fixed_skill(*node, state, chain_skill)) << "no player unit to use it";
}

TEST_F(player_commands_test, TheMenuAndShortcutKeysAskTheCampAndWaitWhileItRuns)
{
    // Notes each request and answers the test's camp.
    struct camp_t final : camp_requests_t {
        std::shared_ptr<void> request(system_t* battle, std::int32_t mode, std::int32_t value) override
        {
            EXPECT_TRUE(battle) << "the camp gets the dungeon's battle";
            requests.push_back({mode, value});
            return answer;
        }
        std::vector<std::pair<std::int32_t, std::int32_t>> requests;
        std::shared_ptr<void> answer = std::make_shared<int>(0);
    } camp;
    auto& requests = camp.requests;
    set_camp_requests(&camp);
    open_menu(*node, state);
    EXPECT_EQ(requests, (std::vector<std::pair<std::int32_t, std::int32_t>>{{facility_menu_mode, 0}}));
    EXPECT_TRUE(node->is_busy()) << "the dungeon waits while the camp runs";
    EXPECT_EQ(state.accepts_input, 0);
    EXPECT_TRUE(node->repeat_guard);
    camp.answer.reset();
    EXPECT_FALSE(node->is_busy()) << "the camp's end gives the input back";

    EXPECT_FALSE(camp_requests().request(node->system, facility_shortcut_mode, 7))
        << "the camp answered nothing this time";
    EXPECT_EQ(requests.back(), (std::pair<std::int32_t, std::int32_t>{facility_shortcut_mode, 7}));

    // No camp asked: nothing opens and the input stays.
    state.accepts_input = 1;
    open_menu(*node, state);
    EXPECT_FALSE(node->is_busy());
    EXPECT_EQ(state.accepts_input, 1);
    set_camp_requests(nullptr);
    open_menu(*node, state);
    EXPECT_FALSE(node->is_busy()) << "without the camp the menu key opens nothing";
    EXPECT_FALSE(camp_requests().request(node->system, facility_shortcut_mode, 2));
}

TEST_F(player_commands_test, FastForwardStopsOnlyWhileTheGameWaitsForThePlayer)
{
    auto& skip = halvex::app::shell_settings().BtlSkipEnable;
    const auto saved = skip;
    battle->pending_turn_end = std::make_shared<int>(0);
    skip = 1;
    EXPECT_EQ(battle->speed_factor(), 5.0) << "with skipping allowed it always runs fast";
    EXPECT_TRUE(battle->pending_turn_end);
    skip = 0;
    battle->interface->primary_container.push(battle->interface->wait_time(1.0));
    node->player_turn = false;
    EXPECT_EQ(battle->speed_factor(), 5.0) << "a presentation plays";
    node->player_turn = true;
    EXPECT_EQ(battle->speed_factor(), 1.0);
    EXPECT_FALSE(battle->pending_turn_end) << "the waiting game lets the turn's end go";
    node->player_turn = false;
    battle->interface->primary_container.play();
    EXPECT_EQ(battle->speed_factor(), 1.0) << "an idle node waits too";
    node->kill();
    node.reset();
    EXPECT_EQ(battle->speed_factor(), 5.0) << "no node";
    skip = saved;
}

TEST_F(player_commands_test, TheStrictItemTestWantsAThrowableItemThatNeedsNoTarget)
{
    // Item kinds of type 6: throwable (byte 68 bit 7), and needing no target (byte 71 bit 2).
    halvex::info::unitinf_t kinds[3] = {};
    const std::uint8_t flags68[3] = {0x80, 0x80, 0x00}, flags71[3] = {0x00, 0x04, 0x04};
    auto& bag = halvex::data::bag_items().items;
    for (int k = 0; k < 3; ++k) {
        kinds[k].set<std::int32_t>(0, 0x21000050 + k);
        kinds[k].set<std::int32_t>(12, 6);
        kinds[k].set<std::uint8_t>(68, flags68[k]);
        kinds[k].set<std::uint8_t>(71, flags71[k]);
        halvex::data::item_t item;
        item.id = 0x21000050 + k;
        item.info = &kinds[k];
        item.count = 1;
        bag.push_back(item);
    }
    EXPECT_FALSE(battle->item_usable_now(0)) << "needs a target";
    EXPECT_TRUE(battle->item_usable_now(1));
    EXPECT_FALSE(battle->item_usable_now(2)) << "not throwable";
    EXPECT_FALSE(battle->item_usable_now(3)) << "outside the bag";
    write_usability_tables();
    hold({no_throwing});
    EXPECT_FALSE(battle->item_usable_now(1)) << "the player's kind-25 record forbids throwing";
    hold({});
    node->kill();
    node.reset();
    EXPECT_FALSE(battle->item_usable_now(1)) << "no main node";
}
