// The result callback sets of a computed action: which lines each set writes and where, the
// value lines of 0 that only the settling keeps, the name the settling gives the player's gain,
// the valet-turn callback, and the level-up callback of the level-change orders.
#include "battle/act/log_makers.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/logic/attack_fixture.h"
#include "battle/logic/results/result_callbacks.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace attacks;

constexpr std::int32_t race = 0x20000100;

class result_callbacks_test : public attack_fixture {
protected:
    void SetUp() override
    {
        attack_fixture::SetUp();
        for (int id : {33, 231, 253, 275})
            texts.set(2, id, {std::to_string(id) + " <unit> <num>"});
        texts.set(1, player_kind, {"Mina"});
        texts.set(1, enemy_kind, {"Slime"});
        texts.set(1, race, {"Kuro"});
        halvex::battle::set_bt_text_source(&texts);
        foe_unit = foe(enemy_kind);
        battle->units[foe_unit->id] = foe_unit;
    }
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        attack_fixture::TearDown();
    }
    act::action_t& action() { return act_for(*hero, *find_skillinf_by_key(attack_id)); }
    // The lines at timing 8 of the action, in order.
    std::vector<std::string> action_lines()
    {
        std::vector<std::string> out;
        for (const auto& s : action().suborders)
            if (const auto* line = dynamic_cast<const act::show_log_t<8>*>(s.get())) out.push_back(plain(line->text));
        return out;
    }
    std::vector<std::string> order_lines() const
    {
        std::vector<std::string> out;
        for (const auto& o : orders)
            if (const auto* line = dynamic_cast<const act::log_t*>(o.get())) out.push_back(plain(line->text));
        return out;
    }
    // The line without its colour markup.
    static std::string plain(const act::text_t& text)
    {
        std::string out;
        bool in_tag = false;
        for (const char c : std::string(text.c_str())) {
            if (c == '[') in_tag = true;
            if (!in_tag) out += c;
            if (c == ']') in_tag = false;
        }
        return out;
    }
    // Each value member of a set with `value`.
    template <class Set> static void report_values(const Set& set, unit_t& gainer, unit_t& defeated, std::int32_t value)
    {
        set.value(gainer, defeated, value);
        set.race_value(race, defeated, value);
        set.unit_value(defeated, value);
    }

    halvex::battle::bt_text_table_t texts;
    std::shared_ptr<unit_t> foe_unit;
    act::order_list_t orders;
};

TEST_F(result_callbacks_test, OnlyTheSettlingWritesValueLinesOfZero)
{
    using lines_t = std::vector<std::string>;
    const lines_t seven{"33 Mina 7", "253 Kuro 7", "275 Slime 7"};
    {
        SCOPED_TRACE("set A, the action's lines");
        const logic::action_result_set_t set(action(), battle.get());
        report_values(set, *hero, *foe_unit, 0);
        report_values(set, *hero, *foe_unit, 7);
        EXPECT_EQ(action_lines(), seven);
    }
    {
        SCOPED_TRACE("set B, the turn's log orders");
        const logic::order_result_set_t set(orders, battle.get(), *foe_unit, nullptr);
        report_values(set, *hero, *foe_unit, 0);
        report_values(set, *hero, *foe_unit, 7);
        EXPECT_EQ(order_lines(), seven);
    }
    {
        SCOPED_TRACE("set C, the settling");
        action().suborders.clear();
        const logic::settle_result_set_t set(action());
        report_values(set, *foe_unit, *hero, 0);
        report_values(set, *foe_unit, *hero, 7);
        EXPECT_EQ(action_lines(),
                  (lines_t{"33 Slime 0", "253 Kuro 0", "275 Mina 0", "33 Slime 7", "253 Kuro 7", "275 Mina 7"}));
    }
}

TEST_F(result_callbacks_test, TheSettlingNamesTheDefeatedUnitForThePlayersGain)
{
    texts.set(1, valet_kind, {"Kuro"});
    auto valet = foe(valet_kind);
    valet->flags = 0x02;
    const logic::settle_result_set_t set(action());
    set.value(*hero, *foe_unit, 5);
    set.value(*valet, *foe_unit, 5);
    EXPECT_EQ(action_lines(), (std::vector<std::string>{"231 Slime 5", "33 Kuro 5"}))
        << "the player's gain names the defeated unit; a valet's names the valet";
}

TEST_F(result_callbacks_test, TheValetTurnWithACountOfZeroAddsNothing)
{
    const logic::action_result_set_t in_action(action(), battle.get());
    const logic::order_result_set_t in_turn(orders, battle.get(), *foe_unit, nullptr);
    for (std::int32_t extra : {0, 5, -1}) {
        in_action.valet_turn(race, 0, extra);
        in_turn.valet_turn(race, 0, extra);
    }
    EXPECT_TRUE(action().suborders.empty());
    EXPECT_TRUE(orders.empty());

    in_action.valet_turn(race, 2, 9);
    in_turn.valet_turn(race, 2, 9);
    ASSERT_EQ(action().suborders.size(), 1u);
    const auto* shown = dynamic_cast<const act::show_valet_turn_t*>(action().suborders[0].get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ((std::vector<std::int32_t>{shown->race_id, shown->zero, shown->turn_a, shown->turn_b}),
              (std::vector<std::int32_t>{race, 0, 2, 9}));
    ASSERT_EQ(orders.size(), 1u);
    const auto* changed = dynamic_cast<const act::change_valet_turn_t*>(orders[0].get());
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ((std::vector<std::int32_t>{changed->race_id, changed->turn_a, changed->turn_b}),
              (std::vector<std::int32_t>{race, 2, 9}));
}

TEST_F(result_callbacks_test, ALevelUpWithAnEmptyTextAddsOnlyTheShownLevel)
{
    hero->set_hp_limited(12.0, true);
    const logic::level_up_cb_t level_up{action(), *hero};
    level_up(1, {});
    ASSERT_EQ(action().suborders.size(), 1u) << "no log line";
    const auto* shown = dynamic_cast<const act::show_levelup_t*>(action().suborders[0].get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->unit_id, act::unit_id_t(hero->id));
    EXPECT_EQ(shown->party_flags, hero->flags);
    EXPECT_EQ(shown->area, hero->area());
    EXPECT_EQ(shown->level, hero->level());
    EXPECT_EQ(shown->hp, 12.0);
    EXPECT_EQ(shown->hp_max, hero->max_hp());
    EXPECT_EQ(shown->result, 1);
    EXPECT_TRUE(shown->popup);

    level_up(2, act::text_t("Mina grew"));
    ASSERT_EQ(action().suborders.size(), 3u);
    EXPECT_NE(dynamic_cast<const act::show_levelup_t*>(action().suborders[1].get()), nullptr);
    EXPECT_EQ(action_lines(), std::vector<std::string>{"Mina grew"});
}

} // namespace
