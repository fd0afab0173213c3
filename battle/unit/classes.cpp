#include "battle/unit/classes.h"

#include "battle/unit/logic.h"

#include <algorithm>

namespace halvex::battle::unit {

std::shared_ptr<player_unit_t> make_player(const spawn_args_t& args)
{
    auto player = std::make_shared<player_unit_t>(args);
    if (!player->pc) player->pc = std::make_shared<logic::pc_t>();
    return player;
}

std::shared_ptr<bogey_unit_t> make_bogey(const spawn_args_t& args)
{
    return std::make_shared<bogey_unit_t>(args);
}

std::shared_ptr<enemy_unit_t> make_enemy(const enemy_spawn_args_t& args)
{
    return std::make_shared<enemy_unit_t>(args);
}

std::shared_ptr<valet_unit_t> make_valet(const valet_spawn_args_t& args)
{
    return std::make_shared<valet_unit_t>(args);
}

std::shared_ptr<lower_t> make_lower(const lower_spawn_args_t& args)
{
    return std::make_shared<lower_t>(args);
}

std::shared_ptr<ltrap_t> make_ltrap(const ltrap_spawn_args_t& args)
{
    return std::make_shared<ltrap_t>(args);
}

std::shared_ptr<litem_t> make_litem(const litem_spawn_args_t& args)
{
    return std::make_shared<litem_t>(args);
}

std::shared_ptr<object_t> add_floor_object_spawn(world_t* world, std::int32_t& counter, const info::unitinf_t* info,
                                                 cell_t cell, std::int32_t no)
{
    const std::int32_t kind = info ? info->type() : 0;
    if (kind >= 6 && kind <= 11) return nullptr;
    if (kind >= 3 && kind <= 5) {
        ltrap_spawn_args_t args(world, counter, info, cell);
        args.no = no != 0 ? no : info->default_trap_number();
        args.ext = info->item_flags() & 0x01;
        args.rem = info->sub_kind() == 5 ? info->initial_stack() : INT_MAX;
        return make_ltrap(args);
    }
    return make_lower(lower_spawn_args_t(world, counter, info, cell));
}

} // namespace halvex::battle::unit
