// A stretch of turns on the sample floor in which conditions come and go through the executor:
// the tortoise's fangs put the waiting player to sleep and the rat's breath poisons it (their
// unit scripts in the sample data); the marks show under the player's box in the stand-in
// view; the sleep ends when the rat strikes, the poison with its end line when its turns run
// out; then the player uses the healing herb. A balloon shows the player's marks. The log lines
// and the digest of each turn are pinned by tests/fixtures/battle/turns/condition_stretch.txt,
// the marks by the battle_condition_marks golden picture.
#include "base/string.h"
#include "battle/act/act_fixture.h"
#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/golden_text.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/condition_step.h"
#include "battle/logic/executor/entries.h"
#include "battle/logic/turn/player_upkeep.h"
#include "battle/main/turn_digest.h"
#include "battle/main/turn_driver.h"
#include "battle/system/field_picture.h"
#include "battle/system/interface.h"
#include "settable_services.h"
#include "stretch_steps.h"
#include "testing/recording_interface.h"
#include "testing/scripted_decisions.h"
#include "testing/unit_script_table.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace halvex::battle;
namespace stratum = halvex::stratum;

constexpr std::int32_t poison = 0x24000001, sleep = 0x24000002;
constexpr std::int32_t healing_herb = 0x22000018, balloon = 0x2200001F;
constexpr std::int32_t tortoise = 106, rat = 105;
constexpr int most_turns = 8;

using stretch::engine_text;

class condition_stretch_test : public field_picture_t<act_fixture> {
protected:
    void TearDown() override
    {
        unit_scripts().clear();
        field_picture_t<act_fixture>::TearDown();
    }
    std::shared_ptr<unit::unit_t> enemy(std::int32_t kind, stratum::grid_point_t at, std::int32_t dir)
    {
        return place_enemy(kind, at, dir);
    }
    // The player at (5, 5), the tortoise south of it and the rat east, both with the sample
    // data's unit scripts; the orders that show the three come first.
    void place()
    {
        enter(true);
        biter = enemy(tortoise, {5, 6}, 0);
        breather = enemy(rat, {6, 5}, 6);
        const unit_script_table_t table = read_unit_script_fixture();
        ASSERT_TRUE(table.ok()) << table.error;
        install_unit_scripts(*b, table.scripts);
        services.on_decide = decide_by_script;
        for (const auto& u : {biter, breather, player})
            orders.push_back(std::make_shared<act::add_unit_actor_t>(u));
    }
    // One turn in which the player waits, after its upkeep.
    act::order_list_t wait_a_turn()
    {
        act::order_list_t list = logic::begin_player_turn(*b);
        ++decision_serial;
        const choose_t choose = [](act::order_list_t&, std::shared_ptr<act::action_t>&, flick_weapon_t&) {
            return true;
        };
        const act::order_list_t turn = run_turns(*player, choose, false, false, services);
        list.insert(list.end(), turn.begin(), turn.end());
        return list;
    }
    // The log lines the orders add to the view, each on a line of its own.
    static std::string log_lines(const act::order_list_t& list)
    {
        halvex::Interface::recording_interface_t iface;
        act::playback_state_t state;
        act::play_orders(list, iface, state);
        iface.play();
        std::string out;
        for (const std::string& line : iface.actors.log_lines())
            out += "  " + line + "\n";
        return out;
    }
    std::string held() const
    {
        return std::string(player->holds_condition(sleep) ? " asleep" : "") +
               (player->holds_condition(poison) ? " poisoned" : "");
    }

    std::shared_ptr<unit::unit_t> biter, breather;
    act::order_list_t orders;
    settable_services_t services;
};

TEST_F(condition_stretch_test, SleepAndPoisonComeThroughTheExecutorAndGoAgain)
{
    place();
    std::vector<std::uint64_t> digests;
    const turn_digest_recorder_t recorder(digests);
    std::string transcript;
    int slept = 0, woke = 0, poisoned = 0, cured = 0;
    double hp_before_waking = 0.0;
    for (int turn = 1; turn <= most_turns && !(woke && cured); ++turn) {
        const bool was_asleep = player->holds_condition(sleep), was_poisoned = player->holds_condition(poison);
        const double hp = player->hp();
        const act::order_list_t list = wait_a_turn();
        orders.insert(orders.end(), list.begin(), list.end());
        transcript += "turn " + std::to_string(turn) + ":" + held() + "\n" + log_lines(list);
        // The state each turn leaves, alike on every compiler.
        char digest[32];
        std::snprintf(digest, sizeof digest, "  digest %016llx\n",
                      static_cast<unsigned long long>(digests.empty() ? 0 : digests.back()));
        transcript += digest;
        if (!was_asleep && player->holds_condition(sleep) && !slept) slept = turn;
        if (was_asleep && !player->holds_condition(sleep) && !woke) woke = turn, hp_before_waking = hp;
        if (!was_poisoned && player->holds_condition(poison) && !poisoned) poisoned = turn;
        if (was_poisoned && !player->holds_condition(poison) && !cured) cured = turn;
        ASSERT_TRUE(player->has_hp()) << "the player lives through turn " << turn;
    }
    ASSERT_NE(slept, 0) << "the tortoise's fangs put the player to sleep";
    ASSERT_NE(poisoned, 0) << "the rat's breath poisoned the player";
    ASSERT_GT(woke, slept) << "the sleep ended";
    EXPECT_LT(player->hp(), hp_before_waking) << "the player woke when it was struck";
    ASSERT_GT(cured, poisoned) << "the poison's turns ran out";
    EXPECT_NE(transcript.find(engine_text(L"の毒が消えた。")), std::string::npos) << "the poison's end line";
    EXPECT_NE(transcript.find(engine_text(L"は目を覚ました。")), std::string::npos) << "the sleep's end line";

    // The healing herb, through the executor's skill use.
    act::order_list_t healing;
    logic::reset_action_record(player.get());
    EXPECT_EQ(logic::run_skill_use(healing, *player, 0, nullptr, *find_skillinf_by_key(healing_herb), false), 1)
        << "the herb's use reached the player";
    transcript += "the herb:\n" + log_lines(healing) + "  hp " + std::to_string(int(player->hp())) + " of " +
                  std::to_string(int(player->max_hp())) + "\n";
    expect_golden_text("turns/condition_stretch.txt", transcript, "the condition stretch");
}

class condition_marks_picture : public condition_stretch_test {};

TEST_F(condition_marks_picture, TheMarksShowUnderThePlayersBox)
{
    place();
    for (int turn = 1; turn <= most_turns; ++turn) {
        const act::order_list_t list = wait_a_turn();
        orders.insert(orders.end(), list.begin(), list.end());
        if (player->holds_condition(sleep) && player->holds_condition(poison)) break;
    }
    ASSERT_TRUE(player->holds_condition(sleep) && player->holds_condition(poison)) << "asleep and poisoned at once";
    // The balloon shows the marks of its target and, by its row, of its user.
    logic::reset_action_record(player.get());
    EXPECT_EQ(logic::run_skill_use(orders, *player, 0, nullptr, *find_skillinf_by_key(balloon), false), 1);

    auto& facade = *b->interface;
    auto& shown_units = halvex::Interface::shown_view(facade);
    shown_units.clear();
    act::playback_state_t state;
    act::play_orders(orders, facade, state);
    const halvex::Interface::actor_view_unit_t* shown = shown_units.find(player->id);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->conditions, (std::vector<std::int32_t>{poison, sleep})) << "both marks, as the view shows them";
}

} // namespace
