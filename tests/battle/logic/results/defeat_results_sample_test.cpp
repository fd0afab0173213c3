// The sample tables' enemies with a base experience and floor 30, where defeats give none.
#include "battle/act/act_fixture.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/results/defeat_results.h"

#include <gtest/gtest.h>

namespace {

using namespace halvex::battle;
namespace logic = halvex::battle::logic;

class defeat_results_sample_test : public act_fixture {
protected:
    std::shared_ptr<unit::enemy_unit_t> foe(std::int32_t kind_id)
    {
        unit::enemy_spawn_args_t args(b.get(), b->unit_id_counter, info_table_find(kind_id), {5, 6}, 0,
                                      unit::enemy_flag, b->seed.data());
        args.level = 1;
        auto made = unit::make_enemy(args);
        made->set_area({5, 6, 6, 7});
        b->units[made->id] = made;
        return made;
    }
};

TEST_F(defeat_results_sample_test, TheNewEnemiesAreWorthTheirBaseAndFloorThirtyGivesNothing)
{
    enter(true);
    const halvex::info::floorinf_t* none = halvex::info::find_floorinf(30);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->flags() & halvex::info::floorinf_t::no_experience_bit);
    for (std::int32_t id : {11, 12, 13, 14, 20, 21})
        EXPECT_FALSE(halvex::info::find_floorinf(id)->flags() & halvex::info::floorinf_t::no_experience_bit)
            << "floor " << id << " keeps its experience";

    struct case_t {
        std::int32_t kind;
        double base;
    } cases[] = {{185, 4.0}, {186, 6.0}, {187, 5.0}, {188, 3.0}, {189, 20.0}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto enemy = foe(c.kind);
        EXPECT_EQ(enemy->race->base_experience(), c.base);
        b->floor_state.record = halvex::info::find_floorinf(11);
        EXPECT_GE(logic::experience_value(*b, *enemy), c.base + 1.0);
        b->floor_state.record = none;
        EXPECT_EQ(logic::experience_value(*b, *enemy), 0.0);
    }
}

TEST_F(defeat_results_sample_test, EverySampleDifficultyAddsOneYourikiAnAward)
{
    auto& table = halvex::info::difficulty_table();
    ASSERT_GT(table.size(), 0u);
    for (const halvex::info::difficultyinf_t* d = table.begin(); d != table.end(); ++d) {
        SCOPED_TRACE(d->key());
        EXPECT_EQ(d->youriki_bonus(1), 1);
        EXPECT_EQ(d->youriki_bonus(2), 1);
    }
}

} // namespace
