#pragma once
// A battle of the sample dungeon emptied of its population, for the presentation makers:
// units and floor objects are placed by the test, and the passives they need are added to
// the passive table before the battle loads.
#include "act_fixture.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"

#include <memory>
#include <vector>

namespace presentation {
constexpr std::int32_t enemy_kind = 101, other_kind = 102;
// A passive entry of the owner kind: its id, its first two parameters and its factor.
inline record_builder passive(std::int32_t owner, std::int32_t id, std::int32_t a = 0, std::int32_t b = 0,
                              float factor = 0.0f)
{
    return record_builder(48).i32(0, owner).i32(4, 1).i32(12, id).i32(16, a).i32(20, b).f32(32, factor);
}
} // namespace presentation

class presentation_fixture : public act_fixture {
protected:
    // The battle with only its player at (5, 5); `passives` are added first.
    void enter_with(const std::vector<record_builder>& passives = {})
    {
        if (!passives.empty()) append_records("btPassive", passives);
        enter(true);
        for (auto it = b->units.begin(); it != b->units.end();)
            it = it->second == player ? std::next(it) : b->units.erase(it);
        b->lowers.clear();
    }
    std::shared_ptr<halvex::battle::unit::enemy_unit_t> enemy(halvex::battle::unit::cell_t at,
                                                              std::int32_t kind = presentation::enemy_kind)
    {
        halvex::battle::unit::enemy_spawn_args_t args(b.get(), b->unit_id_counter, info_table_find(kind), at, 0,
                                                      halvex::battle::unit::enemy_flag, b->seed.data());
        auto e = halvex::battle::unit::make_enemy(args);
        b->units[e->id] = e;
        return e;
    }
    std::shared_ptr<halvex::battle::unit::lower_t> object(std::int32_t info_id, halvex::battle::unit::cell_t at)
    {
        auto o = halvex::battle::unit::make_lower(
            halvex::battle::unit::lower_spawn_args_t(b.get(), b->unit_id_counter, info_table_find(info_id), at));
        b->lowers.add(o);
        return o;
    }
};
