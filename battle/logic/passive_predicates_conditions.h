#pragma once
// The passive function objects that give conditions: kind 135 gives its holder a condition it
// lacks (TP changes and enemy orders), kind 125 gives one to every unit of a unit type after
// an action.
#include "battle/info/records.h"

#include <cstdint>
#include <map>
#include <memory>

namespace halvex::battle {
class system_t;
}
namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic::passive {

// Kind 135: the unit gives itself condition param[0] when it lacks it (duration adjustment −1).
struct self_condition_t {
    unit::unit_t& unit;
    bool operator()(const info::passiveinf_t& p) const;
};

// Kind 125: every unit of the floor whose unit type is param[0] gets condition param[1] from
// the caller's unit; the units that newly hold it are noted by id.
struct type_condition_t {
    battle::system_t& system;
    unit::unit_t& giver;
    std::map<std::int32_t, std::shared_ptr<unit::unit_t>>& received;
    bool operator()(const info::passiveinf_t& p) const;
};

} // namespace halvex::battle::logic::passive
