// Two uses on the sample floor, from the unit's action to the stand-in playback: the player
// makes the joint attack on enemy 101 and the valet beside the enemy strikes in its place (a
// joint strike provokes no counter); then the player strikes alone and the enemy counters. The transcript is pinned by
// tests/fixtures/battle/sample_use_transcript.txt, the picture by the battle_floor_sample_use golden.
#include "battle/act/act_fixture.h"
#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/act/recording_trace.h"
#include "battle/golden_text.h"
#include "battle/info/tables.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/entries.h"
#include "battle/system/field_picture.h"
#include "battle/system/interface.h"
#include "testing/recording_interface.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace halvex::battle;
namespace logic = halvex::battle::logic;

constexpr std::int32_t joint_attack = 0x2200001C, double_slash = 0x22000011;

class sample_use_test : public act_fixture {
protected:
    // The player at (5, 5) facing south, enemy 101 ahead of it at (5, 6) and a valet at (6, 5),
    // beside both. Orders that show the three come first, then the player's two uses.
    act::order_list_t strike()
    {
        enter(true);
        const auto vs = valets(1);
        valet = vs[0];
        valet->set_area({6, 5, 7, 6});
        valet->dir = 4;
        b->units[valet->id] = valet;
        unit::enemy_spawn_args_t args(b.get(), b->unit_id_counter, info_table_find(101), {5, 6}, 0, unit::enemy_flag,
                                      b->seed.data());
        args.level = 1;
        foe = unit::make_enemy(args);
        foe->set_area({5, 6, 6, 7});
        foe->dir = 0;
        b->units[foe->id] = foe;
        battle_event_serial = 1;

        act::order_list_t orders;
        for (const auto& u : {player, valet, foe})
            orders.push_back(std::make_shared<act::add_unit_actor_t>(u));
        for (const std::int32_t skill : {joint_attack, double_slash}) {
            logic::use_t use(find_skillinf_by_key(skill));
            logic::reset_action_record(player.get());
            EXPECT_EQ(logic::run_unit_action(orders, *player, use, nullptr, nullptr, false), 1);
        }
        return orders;
    }
    std::shared_ptr<unit::unit_t> valet, foe;
};

TEST_F(sample_use_test, TheValetStrikesForThePlayerThenTheEnemyCounters)
{
    const double foe_hp = 12.0;
    const act::order_list_t orders = strike();
    EXPECT_LT(foe->hp(), foe_hp) << "the valet's blow lands";
    EXPECT_LT(player->hp(), player->max_hp()) << "the enemy counters the player";

    halvex::Interface::recording_interface_t iface;
    act::playback_state_t state;
    std::string made;
    for (const std::string& line : act::recorded_play(orders, iface, state))
        made += line + "\n";
    expect_golden_text("sample_use_transcript.txt", made, "the sample use");
}

class sample_use_picture : public field_picture_t<sample_use_test> {};

TEST_F(sample_use_picture, TheStrikeShowsOnTheSampleFloor)
{
    const act::order_list_t orders = strike();
    auto& facade = *b->interface;
    auto& shown_units = halvex::Interface::shown_view(facade);
    shown_units.clear();
    act::playback_state_t state;
    act::play_orders(orders, facade, state);
    ASSERT_EQ(shown_units.units().size(), 3u);
}

} // namespace
