#pragma once
// A battle on a small floor drawn in the test: '#' rock, '.' passage, '1' to '9' a cell of
// that room. Units walk there with the passives the walking rules read.
#include "battle/btConfig/bt_config.h"
#include "battle/floor/floor.h"
#include "battle/logic/movement/step.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"
#include "battle/unit/player.h"
#include "logic_battle_fixture.h"
#include "open_floor.h"

#include <string>
#include <vector>

namespace walks {
using namespace units;
constexpr std::int32_t confused_kind = 510, staggering_kind = 511, staggering_valet_kind = 0x20000101;
constexpr std::int32_t confused = 0x24000050; // a condition that gives passive 26
constexpr std::int32_t disguise = 0x24000019;
constexpr std::int32_t trap_kind = 0x21000300, object_kind = 0x21000301;
// Placement kinds: any-side (byte 70 bit 1), pass-through (byte 70 bit 6), a counted trap (type 4).
constexpr std::int32_t any_side_kind = 512, pass_through_kind = 513, counted_trap_kind = 0x21000302;
constexpr std::int32_t confusion = 26, stagger = 43;
// One room of 16 × 7 cells inside a rock border.
inline const std::vector<std::string> hall = {
    "##################", //
    "#1111111111111111#", //
    "#1111111111111111#", //
    "#1111111111111111#", //
    "#1111111111111111#", //
    "#1111111111111111#", //
    "#1111111111111111#", //
    "#1111111111111111#", //
    "##################", //
};
// Two rooms joined by a passage: room 0 at x 1 to 3, the passage at x 4 and 5, room 1 at x 6
// to 8.
inline const std::vector<std::string> passage_between_rooms = {
    "##########", //
    "#111..222#", //
    "#111..222#", //
    "##########", //
};
} // namespace walks

class walk_fixture : public logic_battle_fixture {
protected:
    void SetUp() override
    {
        using namespace walks;
        logic_battle_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(valet_kind, 0, 40),
                     kind_row(confused_kind, 1, 100), kind_row(staggering_kind, 1, 100),
                     kind_row(staggering_valet_kind, 0, 40), kind_row(trap_kind, 3, 0), kind_row(object_kind, 2, 0),
                     kind_row(any_side_kind, 1, 100).u8(70, 0x02), kind_row(pass_through_kind, 1, 100).u8(70, 0x40),
                     kind_row(counted_trap_kind, 4, 0)});
        write_table("btPassive", 48,
                    {passive(confused_kind, confusion), passive(staggering_kind, stagger),
                     passive(staggering_valet_kind, stagger), passive(disguise, 999), passive(confused, confusion)});
        write_table("btCondition", 54, {record_builder(54).i32(0, disguise), record_builder(54).i32(0, confused)});
        make_battle();
    }
    void TearDown() override
    {
        halvex::battle::logic::reset_walk_stopper();
        logic_battle_fixture::TearDown();
    }

    void draw_floor(const std::vector<std::string>& rows) { ASSERT_TRUE(::draw_floor(*battle, rows)); }

    std::shared_ptr<units::unit_t> walker(std::int32_t kind_id, units::cell_t cell, int dir = 2)
    {
        auto u = foe(kind_id, cell);
        u->dir = dir;
        return u;
    }
    std::shared_ptr<units::unit_t> player_at(units::cell_t cell, int dir = 2, std::int32_t kind_id = units::player_kind)
    {
        auto p = units::make_player(units::spawn_args_t(battle.get(), counter, kind(kind_id), cell, dir, 1, seed));
        p->dir = dir;
        battle->player_cache = p;
        return place(p, cell);
    }
    std::shared_ptr<units::unit_t> valet_at(units::cell_t cell, int dir = 2, std::int32_t kind_id = units::valet_kind)
    {
        auto v =
            units::make_valet(units::valet_spawn_args_t(battle.get(), counter, kind(kind_id), cell, dir, 0x0002, seed));
        v->dir = dir;
        return place(v, cell);
    }
    std::shared_ptr<units::lower_t> lay(std::int32_t kind_id, units::cell_t cell, bool hidden = false)
    {
        std::shared_ptr<units::lower_t> object;
        if (kind_id == walks::trap_kind || kind_id == walks::counted_trap_kind) {
            units::ltrap_spawn_args_t args(battle.get(), counter, kind(kind_id), cell);
            args.ext = hidden;
            object = units::make_ltrap(args);
        } else {
            object = units::make_lower(units::lower_spawn_args_t(battle.get(), counter, kind(kind_id), cell));
        }
        battle->lowers.add(object);
        return object;
    }
    // The chances a confused unit strays (btConfig 32) and then loses its step (33).
    void set_confusion(double stray, double lose)
    {
        write_base_config({{32, stray}, {33, lose}});
        bt_config_unload();
    }
    static units::cell_t cell_of(const units::unit_t& u) { return {u.area()[0], u.area()[1]}; }

    halvex::battle::act::order_list_t orders;
};
