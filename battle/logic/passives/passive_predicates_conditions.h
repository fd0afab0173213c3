#pragma once
// The passive function objects that give conditions: kind 135 gives its holder a condition it
// lacks (TP changes and enemy orders), kind 125 gives one to every unit of a unit type after
// an action, kinds 114 and 120 answer a bad condition and a hug inside a use.
#include "battle/act/order.h"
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
namespace halvex::battle::logic {
class action_t;
class fighter_t;
} // namespace halvex::battle::logic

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

// Kind 114, the answer to a bad condition: the target gets condition param[0] (duration row
// param[1]) with the use's orders; the first that takes sets the flag and uses up the held
// line, so one line stands for all.
struct condition_answer_t {
    action_t& action;
    act::unit_t& shown;
    fighter_t& target;
    act::text_t& line;
    bool& given;
    bool operator()(const info::passiveinf_t& p) const;
};

// Kind 120, after a hug began: as kind 114 without a line; a condition that takes sets the
// flag and marks an unmarked hit state as a hit (2).
struct hug_answer_t {
    action_t& action;
    act::unit_t& shown;
    fighter_t& target;
    std::int32_t& hit_state;
    bool& given;
    bool operator()(const info::passiveinf_t& p) const;
};

} // namespace halvex::battle::logic::passive
