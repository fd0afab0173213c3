#include "battle/logic/core/running_turn.h"

#include "battle/data/dungeon_run.h"
#include "battle/floor/floor.h"
#include "battle/logic/core/logic_state.h"
#include "battle/system/system.h"

#include <deque>

namespace halvex::battle::logic {
namespace {

system_t* running = nullptr;

} // namespace

running_turn_t::running_turn_t(system_t& system)
{
    running = &system;
    logic::logic_state(system).added_units.clear();
}

running_turn_t::~running_turn_t()
{
    running = nullptr;
}

system_t* running_turn()
{
    return running;
}

void note_added_unit(const std::shared_ptr<unit::unit_t>& unit)
{
    if (running) logic::logic_state(*running).added_units.push_back(unit);
}

void take_along(std::shared_ptr<void> object)
{
    if (running) logic::logic_state(*running).take_along.push_back(std::move(object));
}

void queue_stepped_over(std::int32_t unit_id)
{
    if (!running) return;
    if (!logic::logic_state(*running).immediate_queue)
        logic::logic_state(*running).immediate_queue = std::make_unique<std::deque<std::int32_t>>();
    logic::logic_state(*running).immediate_queue->push_back(unit_id);
}

bool floor_keeps_map()
{
    const stratum::floor_t* floor = running ? running->floor_holder.floor : nullptr;
    return floor && (floor->environment_flags & 1u) != 0;
}

std::uint8_t map_state()
{
    return running ? data::dungeon_run_record()->ensure_decoded().map_state : 0;
}

void set_map_state(std::uint8_t state)
{
    if (running) data::dungeon_run_record()->edit().map_state = state;
}

} // namespace halvex::battle::logic
