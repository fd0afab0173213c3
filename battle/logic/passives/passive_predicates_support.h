#pragma once
// The hit-support predicates the matching walk offers a unit's collected records to: zone
// entries (kinds 147 to 151), the absorb record (150) and the passive uses of a move (152
// and 153). Each acts for the first record it is offered and ends the walk.
#include "battle/act/order.h"
#include "battle/logic/passives/passive_walks.h"

#include <cstdint>

namespace halvex::battle::logic::passive {

// The line a passive's support use is announced with.
inline constexpr std::int32_t support_line = 318;

// Kinds 147, 148, 149 and 151: a zone entry for the unit in the caller's zone list; a null list
// keeps none, the record still matching.
struct zone_entry_t {
    reaction_queue_t* list;
    unit::unit_t& unit;
    bool operator()(std::int32_t side, const info::passiveinf_t&, const info::skillinf_t&,
                    const SUPPORT::hit_support_passive_t& support) const
    {
        if (list) add_zone_entry(*list, unit, support_line, side, support);
        return true;
    }
};

// Kind 150, the absorb effect: keeps the skill, the side and rate[1].
struct absorb_support_t {
    const info::skillinf_t*& skill;
    std::int32_t& side;
    double& rate;
    bool operator()(std::int32_t s, const info::passiveinf_t& p, const info::skillinf_t& k,
                    const SUPPORT::hit_support_passive_t&) const;
};

// Kinds 152 and 153: the unit uses the record's skill at once, announced as a passive's use.
struct move_use_t {
    act::order_list_t& list;
    unit::unit_t& unit;
    bool operator()(std::int32_t side, const info::passiveinf_t&, const info::skillinf_t& skill,
                    const SUPPORT::hit_support_passive_t&) const;
};

} // namespace halvex::battle::logic::passive
