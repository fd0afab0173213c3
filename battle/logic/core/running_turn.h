#pragma once
// The battle whose turn the turn driver is running. A turn's uses note in it the units they
// add, the objects a retreat keeps and the units stepped over, and read the floor's and the
// run's map memory; outside a turn none of that is noted and the map is neither kept nor known.
#include <cstdint>
#include <memory>

namespace halvex::battle {
class system_t;
}
namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

// Held by the turn driver for the length of one turn; starts the turn's list of added units.
class running_turn_t {
public:
    explicit running_turn_t(system_t& system);
    ~running_turn_t();
    running_turn_t(const running_turn_t&) = delete;
    running_turn_t& operator=(const running_turn_t&) = delete;
};

// The battle of the running turn; null outside a turn.
system_t* running_turn();

// A unit a use brought onto the floor, for the turn's list.
void note_added_unit(const std::shared_ptr<unit::unit_t>& unit);
// An object that lives as long as the battle (a retreat's token).
void take_along(std::shared_ptr<void> object);
// A unit stepped over, which acts at the turn's next phase boundary.
void queue_stepped_over(std::int32_t unit_id);
// Whether the running turn's floor keeps its map when the map is forgotten.
bool floor_keeps_map();
// The run record's map-state byte (bit 0: the whole map is known); 0 outside a turn.
std::uint8_t map_state();
// Writes the map-state byte; nothing outside a turn.
void set_map_state(std::uint8_t state);

} // namespace halvex::battle::logic
