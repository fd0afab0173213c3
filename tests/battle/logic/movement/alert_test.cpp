#include "battle/logic/movement/alert.h"
#include "battle/system/floor_load.h"
#include "battle/system/system_fixture.h"
#include "battle/unit/logic.h"
#include "battle/unit/npc.h"

#include <climits>
#include <gtest/gtest.h>

using namespace halvex::battle;

using AlertTest = system_fixture;

TEST_F(AlertTest, EveryEnemyOfTheBattleIsAlertedAndNoOneElse)
{
    ASSERT_EQ(btl_init_floor(0x25000003, 0, 0, false), 0x25000003);
    btl_initialize(true, false);
    const auto b = current_battle();
    ASSERT_TRUE(b->load_stratum(false));
    ASSERT_TRUE(b->set_player(10, {5, 5}, 4).ok);
    const auto* slime = info_table_find(101);
    ASSERT_TRUE(slime);
    const auto first = b->add_enemy_unit({.info = slime, .cell = {3, 3}, .dir = 2, .no_actor = true}).unit;
    const auto second = b->add_enemy_unit({.info = slime, .cell = {7, 4}, .dir = 6, .no_actor = true}).unit;
    ASSERT_TRUE(first && second);

    logic::alert_enemies(*b);
    for (const auto& enemy : {first, second})
        EXPECT_TRUE(dynamic_cast<unit::enemy_unit_t&>(*enemy).logic_ai().alerted) << "enemy " << enemy->id;
    EXPECT_FALSE(b->get_player_unit()->ai) << "the player has no AI record to alert";
}
