// The sample tables' regenerating enemy 140 and safe floor 21.
#include "battle/act/act_fixture.h"
#include "battle/act/orders.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/damage/hp_effects.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace halvex::battle;
namespace logic = halvex::battle::logic;

constexpr std::int32_t mistletoe = 140, sample_poison = 0x24000001;

class hp_effects_sample_test : public act_fixture {};

TEST_F(hp_effects_sample_test, TheMistletoeDrinksPoisonAndRegeneratesTwiceAsFast)
{
    enter(false);
    unit::enemy_spawn_args_t args(b.get(), b->unit_id_counter, info_table_find(mistletoe), {5, 6}, 0, unit::enemy_flag,
                                  b->seed.data());
    args.level = 1;
    const auto foe = unit::make_enemy(args);
    foe->set_area({5, 6, 6, 7});
    b->units[foe->id] = foe;
    foe->set_hp(5.0, false, foe->max_hp());
    foe->add_condition(*halvex::info::find_conditioninf(sample_poison), 3);

    act::order_list_t list;
    logic::hp_tally_t tally;
    logic::collect_turn_hp_effects(*foe, list, nullptr, tally, logic::hp_from_passives | logic::hp_from_floor_objects,
                                   false);
    ASSERT_EQ(tally.amounts.size(), 1u);
    EXPECT_EQ(tally.amounts[0], std::max(1, int(std::nearbyint(0.05f * tally.hp_ref))));
    EXPECT_NE(dynamic_cast<act::log_t*>(list.at(0).get()), nullptr);

    // 0.5 × (200 − 1) a level-1 unit, doubled by passive 92.
    logic::add_natural_regen(*foe, tally.hp_ref);
    EXPECT_EQ(logic::regen_accumulator(*foe), std::int32_t(std::trunc(199.0 * tally.hp_ref)));
    EXPECT_FALSE(logic::apply_turn_hp(list, *foe, tally, nullptr));
    EXPECT_EQ(foe->hp(), 5.0 + tally.amounts[0]);
}

TEST_F(hp_effects_sample_test, FloorTwentyOneIsSafe)
{
    const halvex::info::floorinf_t* floor = halvex::info::find_floorinf(21);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->flags(), halvex::info::floorinf_t::safety_bit);
}

} // namespace
