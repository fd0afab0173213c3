// The DP gauge: gains by the band's rate up to the table's maximum, the skills a gain makes
// available up to the party's cap, the drain, and the orders that show them.
#include "base/log.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/logic/attack_fixture.h"
#include "battle/logic/results/dp_gauge.h"
#include "battle/system/queries.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace attacks;

constexpr std::int32_t skill_10 = 0x22000401, skill_20 = 0x22000402, skill_40 = 0x22000403;

record_builder dp_skill(std::int32_t id, std::int16_t need)
{
    return record_builder(88).i32(0, id).i16(6, need);
}
// A deviltry row: the skill, the deviltry level it needs and its running value.
record_builder deviltry_row(std::int32_t skill, std::uint16_t level, std::uint16_t value)
{
    return record_builder(28).i32(0, skill).u16(6, level).u16(10, value).i32(12, 1);
}

class dp_gauge_test : public attack_fixture {
protected:
    // Requirements 10, 20 and 40 at rate 1 each (a hair above); with no valet owned the
    // party's cap is 20, so the 40 skill never comes.
    void write_tables() override
    {
        write_table("btUnit", 76, {kind_row(player_kind, 0, 30, 1), kind_row(valet_kind, 0, 40)});
        write_table("btSkill", 88, {dp_skill(skill_10, 10), dp_skill(skill_20, 20), dp_skill(skill_40, 40)});
        write_table("btDeviltry", 28,
                    {deviltry_row(skill_10, 0, 10), deviltry_row(skill_20, 0, 20), deviltry_row(skill_40, 5, 40)});
    }
    void TearDown() override
    {
        halvex::battle::forget_unlocked_skills();
        attack_fixture::TearDown();
    }
    static float& dp() { return halvex::data::party_record()->edit().gauge; }
};

TEST_F(dp_gauge_test, GainsUpToTheMaximumAndListNewSkillsUpToTheCap)
{
    struct case_t {
        const char* name;
        float before;
        std::int32_t amount;
        bool changed;
        std::int32_t dp;
        std::vector<std::int32_t> ids;
    } cases[] = {
        {"crossing two thresholds lists both, in table order", 0.0f, 25, true, 25, {skill_10, skill_20}},
        {"a negative gauge counts as 0", -5.0f, 5, true, 5, {}},
        {"past the cap nothing more comes", 25.0f, 30, true, 40, {}},
        {"a gain of 0", 12.0f, 0, false, 0, {}},
        {"a gain at the maximum", 40.0f, 5, false, 0, {}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        dp() = c.before;
        const logic::dp_result_t r = logic::gain_dp(*hero, c.amount);
        EXPECT_EQ(r.changed, c.changed);
        EXPECT_EQ(r.dp, c.dp);
        EXPECT_EQ(r.ids, c.ids);
        if (!c.changed) EXPECT_EQ(dp(), c.before) << "nothing written";
    }
}

TEST_F(dp_gauge_test, TurnOrdersShowTheGaugeAndOneLinePerSkill)
{
    act::order_list_t orders;
    logic::gain_dp_orders(*hero, orders, 0);
    EXPECT_TRUE(orders.empty()) << "no change, no order";

    logic::gain_dp_orders(*hero, orders, 15);
    ASSERT_EQ(orders.size(), 2u);
    const auto* gauge = dynamic_cast<const act::change_dp_t*>(orders[0].get());
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->dp, 15);
    EXPECT_EQ(gauge->unit, act::unit_id_t(hero->id));
    EXPECT_NE(dynamic_cast<const act::log_t*>(orders[1].get()), nullptr) << "the new skill's line";

    act::order_list_t paired;
    const auto e = foe(enemy_kind);
    logic::emit_change_dp(paired, *hero, -3, e.get());
    const auto* pair = dynamic_cast<const act::change_dp_t*>(paired.at(0).get());
    EXPECT_EQ(pair->dp, 0) << "never below 0";
    EXPECT_EQ(pair->units, (std::vector<act::unit_id_t>{act::unit_id_t(hero->id), act::unit_id_t(e->id)}));
    EXPECT_FALSE(pair->parallel);
}

TEST_F(dp_gauge_test, ActionGainAddsTheGaugeAndLinesAsSuborders)
{
    act_for(*hero, row_with(1.0f));
    const std::size_t before = use_act->suborders.size();
    logic::emit_show_dp(*use_act, *battle, 25);
    ASSERT_EQ(use_act->suborders.size(), before + 3) << "the gauge and two lines";
    const auto* shown = dynamic_cast<const act::show_dp_t*>(use_act->suborders[before].get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->dp, 25);
}

TEST_F(dp_gauge_test, DrainNeedsAUnitLivingOnDp)
{
    dp() = 12.0f;
    const logic::dp_result_t r = logic::drain_dp(*hero);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(dp(), 12.0f);
}

TEST_F(dp_gauge_test, AnEmptyRateMapGainsNothingAndWarns)
{
    write_table("btDeviltry", 28, {});
    halvex::battle::forget_unlocked_skills();
    const std::string path = testing_env::make_temp_dir("dp_gauge") + "/dp.log";
    set_log_file_path(std::wstring(path.begin(), path.end()));
    const bool was_enabled = log_enabled;
    log_enabled = true;
    dp() = 3.0f;
    const logic::dp_result_t r = logic::gain_dp(*hero, 10);
    set_log_file_path(L"");
    log_enabled = was_enabled;
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(dp(), 3.0f);
    const std::string text = testing_env::read_file_bytes(path);
    EXPECT_NE(text.find("warning: the deviltry table has no DP rates"), std::string::npos) << text;
}

} // namespace
