#pragma once
// The concrete classes of units and floor objects, and their factories.
#include "battle/unit/lower.h"
#include "battle/unit/valet.h"

namespace halvex::battle::unit {

// Each factory makes the object and its count in one block, so shared_from_this works at once.
// The player gets its controller at once.
std::shared_ptr<player_unit_t> make_player(const spawn_args_t& args);
std::shared_ptr<bogey_unit_t> make_bogey(const spawn_args_t& args);
std::shared_ptr<enemy_unit_t> make_enemy(const enemy_spawn_args_t& args);
std::shared_ptr<valet_unit_t> make_valet(const valet_spawn_args_t& args);
std::shared_ptr<lower_t> make_lower(const lower_spawn_args_t& args);
std::shared_ptr<ltrap_t> make_ltrap(const ltrap_spawn_args_t& args);
std::shared_ptr<litem_t> make_litem(const litem_spawn_args_t& args);

// The floor object of a trap or marker record (kind 3-5: a trap, `no` 0 taking the record's
// default); item kinds (6-11) make nothing and take no id.
std::shared_ptr<object_t> add_floor_object_spawn(world_t* world, std::int32_t& counter, const info::unitinf_t* info,
                                                 cell_t cell, std::int32_t no);

} // namespace halvex::battle::unit
