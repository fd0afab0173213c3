// The sample floor-state skills 0x22000030 to 0x22000037, used by the player on the sample
// floor through the executor: each switches its state and logs its sample line; the time stop
// then runs out over three player turns.
#include "battle/act/act_fixture.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/info/tables.h"
#include "battle/logic/core/floor_states.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/entries.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace halvex::battle;
namespace logic = halvex::battle::logic;

class sample_floor_states_test : public act_fixture {
protected:
    // The log lines of the player's use of `skill`.
    std::vector<std::string> use(std::int32_t skill)
    {
        act::order_list_t orders;
        logic::use_t record(find_skillinf_by_key(skill));
        logic::reset_action_record(player.get());
        EXPECT_EQ(logic::run_unit_action(orders, *player, record, nullptr, nullptr, false), 1) << std::hex << skill;
        std::vector<std::string> lines;
        for (const auto& order : orders)
            if (const auto* action = dynamic_cast<const act::action_t*>(order.get()))
                for (const auto& s : action->suborders)
                    if (const auto* line = dynamic_cast<const act::show_log_t<0>*>(s.get()))
                        lines.push_back(line->text.str());
        return lines;
    }
    // The sample text `id`, naming the player when it has a unit tag.
    std::vector<std::string> line(int id)
    {
        const std::wstring text = bt_text_plain(id);
        EXPECT_FALSE(text.empty()) << "sample text " << id;
        log_line_t filled(text);
        return {unit_log_name(filled, *player).to_string().str()};
    }
};

TEST_F(sample_floor_states_test, EachSampleSkillSwitchesItsStateWithItsLine)
{
    enter(true);
    const field_effects_t& fx = b->field_effects;

    EXPECT_EQ(use(0x22000030), line(186));
    ASSERT_TRUE(fx.alert);
    EXPECT_EQ(fx.alert->turns_left, 10);
    EXPECT_EQ(fx.alert->spawn_period_add, -0.5f);
    EXPECT_EQ(fx.alert->spawn_cap_add, 2);
    EXPECT_EQ(use(0x22000030), line(185)) << "a second alert lengthens the first";
    EXPECT_TRUE(use(0x22000031).empty());
    EXPECT_FALSE(fx.alert);

    EXPECT_EQ(use(0x22000032), line(251));
    ASSERT_TRUE(fx.loss);
    EXPECT_EQ(*fx.loss, 5);

    EXPECT_TRUE(use(0x22000033).empty());
    ASSERT_TRUE(fx.darkness);
    EXPECT_EQ(*fx.darkness, 0.6f);

    EXPECT_EQ(use(0x22000035), line(315));
    ASSERT_TRUE(fx.anacoustic);
    EXPECT_EQ(fx.anacoustic->turns_left, 8);
    use(0x22000036);
    EXPECT_FALSE(fx.anacoustic);

    EXPECT_EQ(use(0x22000037), line(322));
    ASSERT_TRUE(fx.poison_rain);
    EXPECT_EQ(*fx.poison_rain, 6);

    EXPECT_EQ(use(0x22000034), line(296));
    ASSERT_TRUE(fx.stop_the_world);
    EXPECT_EQ(fx.stop_the_world->value, 3);
    act::order_list_t turns;
    for (int turn = 0; turn < 3; ++turn)
        logic::step_time_stop(*player, turns, nullptr);
    EXPECT_FALSE(fx.stop_the_world);
    ASSERT_EQ(turns.size(), 2u);
    const auto* ended = dynamic_cast<const act::log_t*>(turns[1].get());
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(std::vector<std::string>{ended->text.str()}, line(297));
}

} // namespace
