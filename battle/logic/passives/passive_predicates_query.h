#pragma once
// The passive function objects of the skill target query (the extra offsets of kind 59, the
// area and range overrides of 104 and 106), the evaluator's target areas (121), the turn
// driver's areas (127), the TP orders (14) and the id lists of kind 134.
#include "battle/floor/geometry.h"
#include "battle/info/records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace halvex::battle::logic::passive {

// Kind 14, the TP change orders: each record gains up to param[1] towards param[2] on the
// running value; the minimum takes param[0].
struct tp_gain_t {
    std::int32_t& value;
    std::int32_t& gained;
    std::int32_t& minimum;
    bool operator()(const info::passiveinf_t& p) const;
};

// The offsets of a range id in the query's direction, without the line flag (the range table
// answers them).
using range_offsets_t = std::function<std::vector<stratum::grid_offset_t>(std::int32_t range_id)>;

// Kind 59: a record whose item conditions the user's weapon, armour and accessory meet gives
// the offsets of range param[3]; the first one that gives any ends the walk.
struct extra_offsets_t {
    const std::array<std::int32_t, 3>& equipped; // item ids of types 7, 8 and 9 (0: none)
    const range_offsets_t& offsets;
    std::vector<stratum::grid_offset_t>& out;
    bool operator()(const info::passiveinf_t& p) const;
};
// Whether the slot's item meets a kind-59 condition: 0 any, positive that item, negative
// anything but that item.
bool item_condition_met(std::int32_t condition, std::int32_t item_id);

// Kinds 104 (area) and 106 (range): the first record of the caller's id overrides the value;
// the flag is param[2] = 0 for kind 104 and param[2] ≠ 0 for kind 106.
struct id_override_t {
    const std::int32_t& id;
    std::int32_t& value;
    bool& flag;
    bool flag_when_zero;
    bool operator()(const info::passiveinf_t& p) const
    {
        if (p.arg(0) != id) return false;
        value = p.arg(1);
        flag = (p.arg(2) == 0) == flag_when_zero;
        return true;
    }
};
inline id_override_t area_override(const std::int32_t& id, std::int32_t& value, bool& flag)
{
    return {id, value, flag, true};
}
inline id_override_t range_override(const std::int32_t& id, std::int32_t& value, bool& flag)
{
    return {id, value, flag, false};
}

// Kind 121: a record of the caller's id whose listed values (param[1..3], none as 0, then
// rate[0..2], NaN as 0, as integers) hold the target value sets the flag.
struct target_value_t {
    const std::int32_t& id;
    const std::int32_t& target;
    bool& flag;
    bool operator()(const info::passiveinf_t& p) const;
};

// Kind 127: an area and its occupants (unit id, side byte).
struct area_occupant_t {
    std::int32_t unit_id = 0;
    std::uint8_t side = 0;
};
struct area_record_t {
    std::vector<area_occupant_t> occupants;
    std::int32_t number = 0;
};
struct area_number_t {
    const area_record_t& area;
    const std::int32_t& unit_id;
    const std::uint8_t& ally_side;
    bool operator()(const info::passiveinf_t& p) const;
};

// Kind 134, dead units' hiding: every non-zero param joins the set.
struct hidden_ids_t {
    std::set<std::int32_t>& out;
    bool operator()(const info::passiveinf_t& p) const
    {
        for (int k = 0; k < 4; ++k)
            if (p.arg(k) != 0) out.insert(p.arg(k));
        return false;
    }
};

// Kind 134, the action effect: the condition the record stands for joins the set.
struct hiding_condition_t {
    std::set<std::int32_t>& out;
    static constexpr std::int32_t condition = 0x2400002B;
    bool operator()(const info::passiveinf_t&) const
    {
        out.insert(condition);
        return false;
    }
};

} // namespace halvex::battle::logic::passive
