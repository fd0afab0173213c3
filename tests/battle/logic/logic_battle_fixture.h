#pragma once
// A battle of a 20 × 20 floor whose units the test places cell by cell: the executor's tests
// run uses over it.
#include "battle/floor/geometry.h"
#include "battle/system/system.h"
#include "battle/unit/unit_fixture.h"

#include <memory>

class logic_battle_fixture : public unit_fixture {
protected:
    // After the test's tables are written: the battle loads them.
    void make_battle()
    {
        battle = halvex::battle::make_battle_system(true, false);
        halvex::stratum::set_dimensions(20, 20);
    }
    void TearDown() override
    {
        halvex::stratum::set_dimensions(0, 0);
        battle.reset();
        unit_fixture::TearDown();
    }
    std::shared_ptr<units::unit_t> place(std::shared_ptr<units::unit_t> u, units::cell_t cell)
    {
        u->set_area({cell.x, cell.z, cell.x + 1, cell.z + 1});
        battle->units[u->id] = u;
        return u;
    }
    std::shared_ptr<units::unit_t> hero(units::cell_t cell = {5, 5}, int dir = 2)
    {
        auto p = units::make_player(
            units::spawn_args_t(battle.get(), counter, kind(units::player_kind), cell, dir, 1, seed));
        p->dir = dir;
        return place(p, cell);
    }
    std::shared_ptr<units::unit_t> foe(std::int32_t kind_id, units::cell_t cell)
    {
        return place(enemy(kind_id, 1, 0x0100, battle.get()), cell);
    }

    std::shared_ptr<halvex::battle::system_t> battle;
};
