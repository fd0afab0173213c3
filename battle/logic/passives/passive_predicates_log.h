#pragma once
// The passive function objects of an action's log: kind 145 names a skill two characters learn
// together and the key of the kind-146 records that log it.
#include "battle/act/order.h"
#include "battle/info/records.h"

#include <cstdint>
#include <vector>

namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic::passive {

// Kind 146, inside a kind-145 walk: the first record whose key (the low 16 bits of param[1])
// is the kind-145 record's logs skill param[0] as learnt by the unit type together with the
// second id, and ends the walk.
struct combined_line_t {
    const std::int32_t& key;
    const std::int32_t& unit_type;
    const std::int32_t& second_id;
    std::vector<act::text_t>& lines;
    bool operator()(const info::passiveinf_t& p) const;
};

// Kind 145: a record of the caller's skill walks the unit's kind-146 records of its key and
// answers whether one logged a line.
struct combined_skill_t {
    const unit::unit_t& unit;
    const std::int32_t& skill_id;
    const std::int32_t& unit_type;
    const std::int32_t& second_id;
    std::vector<act::text_t>& lines;
    bool operator()(const info::passiveinf_t& p) const;
};

} // namespace halvex::battle::logic::passive
