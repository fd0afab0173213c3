// The sample capture on the sample floor: the player holds the capture charm up to enemy 130
// ahead of it until it joins as kind 131, certain by the third try; then the money taker 132
// robs the party.
#include "battle/act/act_fixture.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/info/tables.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/entries.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/npc.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace halvex::battle;
namespace logic = halvex::battle::logic;

constexpr std::int32_t capture_charm = 0x22000048, money_grab = 0x22000049;
constexpr std::int32_t capturable = 130, joins_as = 131, money_taker = 132;

class sample_capture_test : public act_fixture {
protected:
    std::shared_ptr<unit::enemy_unit_t> ahead(std::int32_t kind)
    {
        unit::enemy_spawn_args_t args(b.get(), b->unit_id_counter, info_table_find(kind), {5, 6}, 0, unit::enemy_flag,
                                      b->seed.data());
        args.level = 1;
        auto foe = unit::make_enemy(args);
        foe->set_area({5, 6, 6, 7});
        foe->dir = 0;
        b->units[foe->id] = foe;
        return foe;
    }
    // A line as the log holds it, in the battle texts' own encoding.
    static std::string encoded(const wchar_t* text) { return log_line_t(text).to_string().str(); }
    static std::vector<std::string> lines(const act::order_list_t& orders)
    {
        std::vector<std::string> out;
        for (const auto& order : orders)
            if (const auto* a = dynamic_cast<const act::action_t*>(order.get()))
                for (const auto& so : a->suborders)
                    if (const auto* log = dynamic_cast<const act::show_log_t<0>*>(so.get()))
                        out.push_back(log->text.str());
        return out;
    }
};

TEST_F(sample_capture_test, TheCharmCapturesByTheThirdTry)
{
    enter(true);
    const auto foe = ahead(capturable);
    act::order_list_t orders;
    int tries = 0;
    while (!halvex::data::valet_level_record_of(joins_as) && tries < 3) {
        ++tries;
        logic::use_t use(find_skillinf_by_key(capture_charm));
        logic::reset_action_record(player.get());
        EXPECT_EQ(logic::run_unit_action(orders, *player, use, nullptr, nullptr, false), 1);
    }
    ASSERT_NE(halvex::data::valet_level_record_of(joins_as), nullptr) << "still free after " << tries << " tries";
    const std::vector<std::string> made = lines(orders);
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.back(), encoded(L"[ff8000]ヌエ[]が仲間になった！"));
}

TEST_F(sample_capture_test, TheMoneyTakerRobsTheParty)
{
    enter(true);
    halvex::data::set_signed_variable(3, 250);
    const auto taker = ahead(money_taker);
    act::order_list_t orders;
    logic::use_t use(find_skillinf_by_key(money_grab));
    logic::reset_action_record(taker.get());
    logic::run_unit_action(orders, *taker, use, nullptr, nullptr, false);
    EXPECT_EQ(halvex::data::party_money(), 150);
    EXPECT_EQ(taker->status().money, 100);
    const std::vector<std::string> made = lines(orders);
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.back(), encoded(L"お金を100円盗まれた！"));
}

} // namespace
