// One use on the sample floor, from the unit's action to the stand-in playback: the player
// strikes enemy 101 with the plain attack, the valet beside it joins the strike and the enemy
// counters. The transcript is pinned by tests/fixtures/battle/sample_use_transcript.txt.
#include "battle/act/act_fixture.h"
#include "battle/act/playback.h"
#include "battle/golden_text.h"
#include "battle/info/tables.h"
#include "battle/logic/entries.h"
#include "battle/logic/use.h"
#include "battle/system/interface.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace halvex::battle;
namespace logic = halvex::battle::logic;

class sample_use_test : public act_fixture {};

TEST_F(sample_use_test, PlayerStrikesBesideItsValetAndTheEnemyCounters)
{
    enter(true); // the player at (5, 5), facing south
    const auto vs = valets(1);
    vs[0]->area_ = {6, 5, 7, 6};
    vs[0]->dir = 4;
    b->units[vs[0]->id] = vs[0];
    unit::enemy_spawn_args_t args(b.get(), b->unit_id_counter, info_table_find(101), {5, 6}, 0, unit::enemy_flag,
                                  b->seed.data());
    args.level = 1;
    const auto foe = unit::make_enemy(args);
    foe->area_ = {5, 6, 6, 7};
    b->units[foe->id] = foe;
    battle_event_serial = 1;

    act::order_list_t orders;
    logic::use_t use(find_skillinf_by_key(0x22000010));
    logic::reset_action_record(player.get());
    EXPECT_EQ(logic::run_unit_action(orders, *player, use, nullptr, nullptr, false), 1);
    ASSERT_FALSE(orders.empty());

    halvex::Interface::recording_interface_t iface;
    act::playback_state_t state;
    std::string made;
    for (const std::string& line : act::play_orders(orders, iface, state))
        made += line + "\n";
    expect_golden_text("sample_use_transcript.txt", made, "the sample use");
}

} // namespace
