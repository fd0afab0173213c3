// The sample's zone and drain skills through the executor: a zone is laid under the player
// and a second one is refused by the first; the drain bite heals the player from its damage.
#include "battle/act/act_fixture.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/info/tables.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/entries.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace halvex::battle;
namespace logic = halvex::battle::logic;

constexpr std::int32_t zone_skill = 0x22000041, drain_bite = 0x22000043, sample_hazard = 1015;

class sample_zone_test : public act_fixture {
protected:
    std::int32_t use_skill(act::order_list_t& orders, std::int32_t skill)
    {
        logic::use_t use(find_skillinf_by_key(skill));
        logic::reset_action_record(player.get());
        return logic::run_unit_action(orders, *player, use, nullptr, nullptr, false);
    }
    static std::vector<std::string> lines(const act::order_list_t& orders)
    {
        std::vector<std::string> out;
        for (const auto& o : orders)
            if (const auto* a = dynamic_cast<const act::action_t*>(o.get()))
                for (const auto& s : a->suborders)
                    if (const auto* log = dynamic_cast<const act::show_log_t<0>*>(s.get()))
                        out.push_back(log->text.str());
        return out;
    }
    // A piece of a sample text as the log lines hold it.
    static std::string sample_text(const wchar_t* text) { return log_line_t(text).to_string().str(); }
    std::size_t hazards_under_player()
    {
        std::size_t n = 0;
        const auto cell = lower_index_t::cell_number(player->area()[0], player->area()[1]);
        for (const auto& object : b->lowers.objects_at(cell))
            n += object->current_race && object->current_race->key() == sample_hazard;
        return n;
    }
};

TEST_F(sample_zone_test, AZoneIsLaidOnceUnderThePlayer)
{
    enter(true);
    ASSERT_EQ(hazards_under_player(), 0u);
    act::order_list_t first, second;
    use_skill(first, zone_skill);
    EXPECT_EQ(hazards_under_player(), 1u);
    const std::vector<std::string> made = lines(first);
    ASSERT_FALSE(made.empty());
    EXPECT_NE(made.back().find(sample_text(L"は足元に毒沼を作った。")), std::string::npos);

    use_skill(second, zone_skill);
    EXPECT_EQ(hazards_under_player(), 1u) << "the first zone blocks the second";
    const std::vector<std::string> refused = lines(second);
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused.back().rfind(sample_text(L"ここには"), 0), 0u);
    EXPECT_EQ(refused.back().find('<'), std::string::npos) << refused.back();
}

TEST_F(sample_zone_test, TheDrainBiteHealsThePlayerFromItsDamage)
{
    enter(true);
    unit::enemy_spawn_args_t args(b.get(), b->unit_id_counter, info_table_find(104), {5, 6}, 0, unit::enemy_flag,
                                  b->seed.data());
    args.level = 1;
    auto foe = unit::make_enemy(args);
    foe->set_area({5, 6, 6, 7});
    b->units[foe->id] = foe;
    player->set_hp(10.0, false, player->max_hp());
    const double foe_hp = foe->hp();

    act::order_list_t orders;
    use_skill(orders, drain_bite);
    const double dealt = foe_hp - foe->hp();
    ASSERT_GT(dealt, 0.0) << "the bite lands";
    EXPECT_EQ(player->hp(), 10.0 + std::max(1.0, std::floor(dealt * 0.5)));
    bool logged = false;
    for (const std::string& line : lines(orders))
        logged |= line.find(sample_text(L"回復した")) != std::string::npos;
    EXPECT_TRUE(logged) << "the absorbed total is logged";
}

} // namespace
