#pragma once
// A battle of the player and enemies on a 20 × 20 floor, with conditions of every cure class:
// two droppable ones (their passive row has byte 44 bit 0), a kept one (a passive row without
// the bit) and a bare one (no passive row). Unit kinds: a greedy enemy (passive 78), one that
// also resists the droppable condition, an exempt one (byte 70 bit 1), one with passive 45. The condition changes
// recorded inside a use are collected.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/dungeon_run.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/condition_sink_fixture.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/fighter.h"
#include "battle/system/system.h"
#include "battle/unit/unit_fixture.h"

#include <memory>
#include <vector>

namespace cures {
using namespace units;
namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;
namespace info = halvex::info;

constexpr std::int32_t droppable = 0x24000050, droppable_b = 0x24000051, kept = 0x24000052, bare = 0x24000053,
                       marked_target = 0x24000002, disguised_target = 0x24000019;
constexpr std::int32_t greedy_kind = 600, resisting_greedy_kind = 601, exempt_kind = 602, healless_kind = 603;

inline record_builder condition_row(std::int32_t id)
{
    record_builder r(54);
    r.i32(0, id);
    for (std::size_t k = 0; k < 6; ++k)
        r.i16(24 + 4 * k, 3).i16(26 + 4 * k, 3);
    return r;
}

inline info::skillinf_t row_of(std::int32_t kind, std::int32_t p0 = 0, std::int32_t p1 = 0, std::int32_t p2 = 0,
                               std::int32_t p3 = 0)
{
    info::skillinf_t row{};
    row.set(0, 0x22000300);
    row.set(28, kind);
    row.set(32, p0);
    row.set(36, p1);
    row.set(40, p2);
    row.set(44, p3);
    return row;
}

struct change_t {
    std::int32_t unit_id = 0;
    std::vector<std::int32_t> before, now, touched;
};

class cure_fixture : public unit_fixture {
protected:
    void SetUp() override
    {
        unit_fixture::SetUp();
        write_curve(0.9, 1.5, 0.0, 1.0);
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(greedy_kind, 1, 100),
                     kind_row(resisting_greedy_kind, 1, 100), kind_row(exempt_kind, 1, 100).u8(70, 0x02),
                     kind_row(healless_kind, 1, 100)});
        // Sorted by owner.
        write_table("btPassive", 48,
                    {passive(greedy_kind, 78), passive(resisting_greedy_kind, 3, droppable, 0.0f, 1.0f),
                     passive(resisting_greedy_kind, 78), passive(exempt_kind, 78), passive(healless_kind, 45),
                     passive(marked_target, 7), passive(disguised_target, 7), passive(droppable, 7).u8(44, 0x01),
                     passive(droppable_b, 7).u8(44, 0x01), passive(kept, 7)});
        write_table("btCondition", 54,
                    {condition_row(marked_target), condition_row(disguised_target), condition_row(droppable),
                     condition_row(droppable_b), condition_row(kept), condition_row(bare)});
        battle = halvex::battle::make_battle_system(true, false);
        hero = make_player(spawn_args_t(battle.get(), counter, kind(player_kind), {5, 5}, 0, player_flag, seed));
        battle->units[hero->id] = hero;
        halvex::data::dungeon_run_record()->edit().seed[8] = 12345;
        user = std::make_unique<logic::fighter_t>(hero);
        use_act = act::make_action(act::user_t(*hero, false, false), 0, false, nullptr, 0, head, nullptr);
        logic::set_condition_sink(&sink);
    }
    void TearDown() override
    {
        logic::set_condition_sink(nullptr);
        use_act.reset();
        user.reset();
        hero.reset();
        battle.reset();
        unit_fixture::TearDown();
    }
    // The configuration of the unit fixture with the recovery worth curve: its threshold,
    // exponent and the chances at a full and at an empty stat.
    void write_curve(double threshold, double exponent, double full, double empty)
    {
        write_base_config({{34, threshold}, {35, exponent}, {36, full}, {37, empty}});
        bt_config_unload();
    }
    // An enemy of the kind, in the battle's unit map.
    std::shared_ptr<unit_t> foe(std::int32_t kind_id, std::int32_t flags = enemy_flag)
    {
        auto u = enemy(kind_id, 1, flags, battle.get());
        battle->units[u->id] = u;
        return u;
    }
    // The conditions, each through its passive rows; the bare one as an entry without a row,
    // as a save or a copy leaves it.
    void hold(unit_t& u, std::initializer_list<std::int32_t> ids)
    {
        for (const std::int32_t id : ids) {
            if (id != bare) {
                u.add_condition(*info::find_conditioninf(id), 3);
                continue;
            }
            halvex::data::condition_entry_t entry;
            entry.condition_id = bare;
            entry.info = info::find_conditioninf(bare);
            entry.remaining = 3.0;
            u.conditions_mut().emplace(0, entry);
        }
    }
    // The use's subject of the unit, hit.
    act::subject_t& hit(const unit_t& u)
    {
        act::subject_t& s = logic::subject_of(*use_act, u);
        s.hit_state = 2;
        return s;
    }
    std::size_t mark_suborders() const
    {
        std::size_t n = 0;
        for (const auto& so : use_act->suborders)
            n += dynamic_cast<const act::actor_condition_so*>(so.get()) != nullptr;
        return n;
    }

    info::skillinf_t head = row_of(5);
    std::shared_ptr<halvex::battle::system_t> battle;
    std::shared_ptr<player_unit_t> hero;
    std::unique_ptr<logic::fighter_t> user;
    std::shared_ptr<act::action_t> use_act;
    std::vector<change_t> changes;
    halvex::battle::condition_sink_fn_t sink{[this](act::action_t&, unit_t& u, const logic::condition_ids_t& before,
                                                    const logic::condition_ids_t& now,
                                                    const logic::condition_ids_t& touched) {
        changes.push_back({u.id, before, now, touched});
    }};
};

} // namespace cures
