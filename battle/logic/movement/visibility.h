#pragma once
// What the player sees of the floor's units and floor objects. Every update decides for each
// object whether the player's view shows it (shown again: its hide token goes into the batch;
// hidden: it gets a new one) and whether the player perceives it (its marker), and records both
// in a visibility batch for the order makers. While the exclamation option is on, the battle
// system also keeps the enemies that left sight and those spotted, and one alert token that
// every spotting shares while anything still holds it.
#include "battle/unit/visibility_batch.h"

#include <cstdint>

namespace halvex::battle {
class system_t;
}
namespace halvex::battle::unit {
class object_t;
class unit_t;
} // namespace halvex::battle::unit

namespace halvex::battle::logic {

// False only for a hiding npc unit (one that can hide and whose AI record says it is hidden).
bool is_perceivable(const unit::object_t& object);
// Whether an object shows wherever it stands: mode 1 never; mode 2 an enemy unit without
// passive 85; any other mode such an enemy whose info kind field is 1, while the run's reveal
// flag is set.
bool forced_visible(const unit::object_t& object, std::int32_t mode);

// One outcome for one object: `seen` puts its id among the batch's seen ids; `shown` passes
// its hide token to the batch (a first sighting of an enemy adds the alert token), not shown
// hides it under a new token.
void apply_visibility(visibility_batch& batch, unit::object_t& object, bool shown, bool seen);

// By the room the viewer stands in (−1: none, which hides every object and sees nothing):
// every unit but the player and every floor object shows; it is seen when perceivable and
// among the pending ids, in the room, within the viewer's area grown by the margin, or (units
// only) forced. The pending set is destroyed and its pointer cleared whatever the outcome.
void update_visibility(visibility_batch& batch, system_t& system, const unit::unit_t& viewer, std::int32_t margin,
                       pending_ids_t& pending, std::int32_t room);
// By reach: an object within the viewer's area grown by the margin (a carried unit where its
// carrier stands) or, for units, forced shows and is seen when perceivable; the others hide.
void update_visibility_units(visibility_batch& batch, system_t& system, const unit::unit_t& viewer,
                             std::int32_t margin);
// One object by reach, forced by `mode` as `forced_visible` says.
void update_visibility_one(visibility_batch& batch, const unit::unit_t& viewer, std::int32_t margin,
                           unit::object_t& object, std::int32_t mode);

// Registers the two updates for the battle system's refresh of the player's view.
void install_visibility_hooks();

} // namespace halvex::battle::logic
