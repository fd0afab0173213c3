#pragma once
// What the battle system asks of parts that come later (the AI's visibility decisions, the
// order makers, the conditions of the battle actions). Each is a hook that the later part
// installs; an empty hook answers "nothing to do".
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace halvex::battle {

namespace unit {
class unit_t;
}

struct neighbour_hooks_t {
    // What the viewer sees: `seen` holds the ids seen so far and is brought up to date; the
    // answer lists the ids whose visibility changed. The first also looks at floor objects.
    using visibility_t = std::function<std::vector<std::int32_t>(const unit::unit_t& viewer,
                                                                 std::set<std::int32_t>& seen, std::int32_t sight)>;
    visibility_t update_visibility, update_visibility_units;
    // Follow-up action orders of a unit's entry conditions; true when there are orders to play.
    std::function<bool(const unit::unit_t& unit, const std::vector<std::int32_t>& entry_ids)> make_unit_action_orders;
    // The unit's marker refresh order.
    std::function<void(const unit::unit_t& unit)> emit_upd_marker;
};
neighbour_hooks_t& neighbour_hooks();

} // namespace halvex::battle
