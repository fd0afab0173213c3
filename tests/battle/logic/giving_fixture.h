#pragma once
// A battle with the player and an enemy, a few conditions built for the rules of giving them
// (rivals, fixed, doubled, ranged and unlimited durations, a resisted one, the wear-down), and
// an action whose fixed chance the test sets. The condition changes are collected.
#include "battle/act/action.h"
#include "battle/data/dungeon_run.h"
#include "battle/info/records.h"
#include "battle/logic/condition_sink_fixture.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/unit_fixture.h"

#include <climits>
#include <memory>
#include <vector>

namespace giving {
using namespace units;
namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;
namespace info = halvex::info;

constexpr std::int32_t first_cond = 0x24000001, rival_a = 0x24000003, rival_b = 0x24000004, fixed = 0x24000005,
                       doubled = 0x24000008, ranged = 0x2400000a, endless = 0x2400000b, wear = 0x24000014,
                       resisted = 0x2400000c, copyable = 0x2400000d, retested = 0x2400000e, hug_cond = 0x24000007;
constexpr std::int32_t resisting_kind = 700, answering_kind = 701;

inline record_builder condition_row(std::int32_t id, std::int16_t lo, std::int16_t hi)
{
    record_builder r(54);
    r.i32(0, id);
    for (std::size_t k = 0; k < 6; ++k)
        r.i16(24 + 4 * k, lo).i16(26 + 4 * k, hi);
    return r;
}

// The resistance roll left to the fixed chance the test sets.
struct giver_t final : logic::base_add_condition_t {
    using base_add_condition_t::base_add_condition_t;
    std::int32_t fixed_chance(logic::fighter_t&, const info::conditioninf_t&) override { return verdict; }
    std::int32_t verdict = 0;
};

struct giving_change_t {
    std::vector<std::int32_t> before, now;
    std::vector<std::int32_t> touched;
};

class conditions_test : public unit_fixture {
protected:
    void SetUp() override
    {
        unit_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(resisting_kind, 1, 100),
                     kind_row(answering_kind, 1, 100)});
        write_table("btPassive", 48,
                    {passive(resisting_kind, 3, resisted, 0.0f, 1.0f), passive(answering_kind, 114, rival_a),
                     passive(answering_kind, 114, fixed), passive(answering_kind, 114, first_cond),
                     passive(first_cond, 7), passive(rival_a, 7), passive(rival_b, 7), passive(fixed, 7),
                     passive(hug_cond, 7), passive(doubled, 7), passive(ranged, 7), passive(endless, 7),
                     passive(resisted, 7), passive(copyable, 7), passive(retested, 7)});
        write_table("btCondition", 54,
                    {condition_row(first_cond, 3, 3).u8(48, 1).u8(49, 2), condition_row(rival_a, 4, 4).i32(4, rival_b),
                     condition_row(rival_b, 4, 4).i32(4, rival_a), condition_row(fixed, 3, 3).u8(49, 2).u8(50, 0x20),
                     condition_row(hug_cond, 3, 3), condition_row(doubled, 3, 3), condition_row(ranged, 2, 5),
                     condition_row(endless, 0x7FFF, 0x7FFF).u8(49, 5), condition_row(wear, 1, 1),
                     condition_row(resisted, 3, 3), condition_row(copyable, 3, 3).u8(51, 0x40),
                     condition_row(retested, 3, 3).u8(51, 0x01)});
        texts.set(1, enemy_kind, {"Slime"});
        for (int id : {38, 39, 44, 45, 47, 48, 50, 51, 268, 269})
            texts.set(2, id, {std::to_string(id) + " <unit>"});
        texts.set(1, rival_a, {"Ague"});
        texts.set(1, rival_b, {"Blight"});
        halvex::battle::set_bt_text_source(&texts);
        battle = halvex::battle::make_battle_system(true, false);
        hero = make_player(spawn_args_t(battle.get(), counter, kind(player_kind), {5, 5}, 0, player_flag, seed));
        battle->units[hero->id] = hero;
        foe = enemy(enemy_kind, 1, enemy_flag, battle.get());
        halvex::data::dungeon_run_record()->edit().seed[8] = 12345;
        user = std::make_unique<logic::fighter_t>(hero);
        use_act = act::make_action(act::user_t(*hero, false, false), 0, false, nullptr, 0, row, nullptr);
        giver = std::make_unique<giver_t>(use_act.get(), user.get(), nullptr, nullptr, &row, nullptr);
        logic::set_condition_sink(&sink);
    }
    void TearDown() override
    {
        logic::set_condition_sink(nullptr);
        halvex::battle::set_bt_text_source(nullptr);
        giver.reset();
        use_act.reset();
        user.reset();
        foe.reset();
        hero.reset();
        battle.reset();
        unit_fixture::TearDown();
    }
    const info::conditioninf_t& cond(std::int32_t id) { return *info::find_conditioninf(id); }

    halvex::battle::bt_text_table_t texts;
    info::skillinf_t row{};
    std::shared_ptr<halvex::battle::system_t> battle;
    std::shared_ptr<player_unit_t> hero;
    std::shared_ptr<unit_t> foe;
    std::unique_ptr<logic::fighter_t> user;
    std::shared_ptr<act::action_t> use_act;
    std::unique_ptr<giver_t> giver;
    std::vector<giving_change_t> changes;
    halvex::battle::condition_sink_fn_t sink{[this](act::action_t&, unit_t&, const logic::condition_ids_t& before,
                                                    const logic::condition_ids_t& now,
                                                    const logic::condition_ids_t& touched) {
        changes.push_back({before, now, touched});
    }};
};

} // namespace giving
