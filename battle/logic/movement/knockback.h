#pragma once
// The knockback (effect kind 21): after the hits, each target hit is pushed away and shoves
// the units in its way along, which pile up; every unit of the pile and the last one against
// what stopped it take collision damage. Also the AI's verdict on kind-21 rows.
#include "battle/logic/core/action.h"
#include "battle/logic/movement/movement.h"
#include "battle/logic/targeting/valet_walks.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>

namespace halvex::battle::logic {

using unit_set_t = std::set<std::shared_ptr<unit::unit_t>, by_unit_id_t>;

// What one push did, for one target.
struct push_sets_t {
    unit_set_t moved;                                                      // every unit that took part
    std::map<std::shared_ptr<unit::unit_t>, area_t, by_unit_id_t> origins; // areas before the first step
    // What stopped a unit: another unit, or a wall (null).
    std::map<std::shared_ptr<unit::unit_t>, std::shared_ptr<unit::unit_t>, by_unit_id_t> collisions;
    bool moved_flag = false; // some unit made a step
};

// Pushes `unit` away from `user` by the row's distance (param(1), at least 1), in the
// direction from the user's centre to the unit's (param(0) 0) or the user's facing. Units of
// `dead` stand in the way as if alive while the push runs. Answers the push direction.
std::int32_t push_units(unit::unit_t& unit, const unit::unit_t& user, const info::skillinf_t& effect, push_sets_t& sets,
                        const unit_set_t& dead);

// Parameter block: param(0) the direction mode, param(1) the distance, param(2) non-zero
// turns the knocked targets about afterwards.
class knockback_t : public action_t, public has_global_after_compute_t {
public:
    using action_t::action_t;
    void after_compute(const targets_t& targets, std::int32_t status) override;
    // Pushes one target hit and records its pile-up; false when it may not be moved.
    bool knock_target(act::subject_t& subject, fighter_t& target, unit_set_t& dead);

private:
    // One collision's damage to `unit`, booked on `holder` (a pile-up link, or null for the
    // last collision); `area` is the reference area the presentation starts from.
    std::unique_ptr<collision_record_t> collision_damage(unit::unit_t& unit,
                                                         const std::shared_ptr<act::pileup_t>& holder,
                                                         const area_t& area, bool first_switch, bool second_switch);

    // The knock in progress.
    act::subject_t* knocked = nullptr;
    unit_set_t* dead_units = nullptr;
    std::shared_ptr<act::pileup_t> last_link;
    std::int32_t knock_dir = 0;
};

// The AI's verdict on a kind-21 row: 0 worth using, 1 when pushing a valet would carry some
// unit out of the player's attack reach while that matters.
std::int32_t knockback_evaluate(unit::unit_t& user, unit::unit_t& target, const info::skillinf_t& effect,
                                std::int32_t group_result);

} // namespace halvex::battle::logic
