#include "battle/system/main_loop.h"

#include "battle/system/system.h"

namespace halvex::battle {

std::shared_ptr<main_t> main_t::create(const std::shared_ptr<unit::unit_t>& player, turn_pair_t* loop_turn)
{
    if (!player || !player->system) return nullptr;
    auto loop = std::make_shared<main_t>();
    loop->loop_turn = loop_turn;
    loop->player = player;
    // The battle's core keeps the loop; everything else holds it weakly.
    player->system->keep(loop);
    return loop;
}

void main_t::on_initialized(system_t&) {}

} // namespace halvex::battle
