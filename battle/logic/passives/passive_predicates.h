#pragma once
// The function objects the battle rules hand to the passive walks, one per rule and passive
// kind: predicates end the walk by answering true, visitors always answer false and only
// gather. Every member holds references to its caller's running values and nothing of its
// own, so it never outlives the walk it was made for. This file: the attack and hit rules.
#include "base/random.h"
#include "battle/info/records.h"
#include "battle/logic/passives/passive_walks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace halvex::info {
struct conditioninf_t;
}

namespace halvex::battle::logic::passive {

// 2 for a befriended unit (enemy-side bit 1), 1 for another enemy-side unit, else 0.
std::int32_t rate_index(const unit::unit_t& unit);
// Passes when c ≥ 1; else when c > 0 and a draw in [0, 1) is below c.
bool chance_passes(double c, const std::function<double()>& draw);

// Kind 3, resistance to an inflicted condition: an applying record adds its rate to the sum;
// a complete one (≥ 1) ends the walk.
struct resistance_t {
    const info::conditioninf_t& condition;
    const std::int32_t& index;
    double& sum;
    bool operator()(const info::passiveinf_t& p) const;
};

// Kind 7 (and applying kind-6 records): the most negative and the most positive `rate[1]`.
struct extremes_t {
    double& negative;
    double& positive;
    bool operator()(const info::passiveinf_t& p) const
    {
        const double x = p.real(1);
        if (x < 0)
            negative = std::min(negative, x);
        else
            positive = std::max(positive, x);
        return false;
    }
};

// Kind 6: as kind 7 for the records of the caller's id (none: every id) and mode.
struct mode_extremes_t {
    const std::int32_t& id;
    const std::uint32_t& mode;
    double& negative;
    double& positive;
    bool operator()(const info::passiveinf_t& p) const
    {
        if (p.arg(1) != param_none && p.arg(1) != id) return false;
        if (!((p.arg(0) == 1 && (mode & 1)) || (p.arg(0) == 3 && (mode & 2)))) return false;
        return extremes_t{negative, positive}(p);
    }
};

// Kind 15: sum += rate[0].
struct rate_sum_t {
    double& sum;
    bool operator()(const info::passiveinf_t& p) const
    {
        sum += p.real(0);
        return false;
    }
};

// Kind 19, the follow-up of a blow that dealt `damage`: a record whose chance passes adds
// param[1] % of it.
struct follow_up_t {
    const bool& first_flag;  // records with param[0] ≠ 0 count only with it
    const bool& second_flag; // scales the chance by param[2] %
    const std::int32_t& index;
    const double& damage;
    const std::function<double()>& draw;
    double& sum;
    bool operator()(const info::passiveinf_t& p) const;
};
// The index kind 19 reads: 2 for a target with enemy-side bit 2, else its rate index.
std::int32_t follow_up_index(const unit::unit_t& target);

// Kind 105, the attack hit test: rate[0] (when positive) with mode bit 0, the larger with
// rate[1] with mode bit 1.
struct hit_sum_t {
    const std::uint32_t& mode;
    double& sum;
    bool operator()(const info::passiveinf_t& p) const;
};

// Kind 111: the records of the caller's id add param[1].
struct id_sum_t {
    const std::int32_t& id;
    std::int32_t& sum;
    bool operator()(const info::passiveinf_t& p) const
    {
        if (p.arg(0) == id) sum += p.arg(1);
        return false;
    }
};

// Kind 112: the first record of the caller's id gives its value.
struct id_value_t {
    const std::int32_t& id;
    std::int32_t& value;
    bool operator()(const info::passiveinf_t& p) const
    {
        if (p.arg(0) != id) return false;
        value = p.arg(1);
        return true;
    }
};

// Kind 139 (and the aiming flags of 116 and 130 on param[1]): whether a record names the id.
struct names_id_t {
    const std::int32_t& id;
    int at = 0;
    bool operator()(const info::passiveinf_t& p) const { return p.arg(at) == id; }
};

// Kind 140: the records whose chance rate[k] passes join the vector.
struct chance_records_t {
    const std::int32_t& index;
    xorshift64_t& rng;
    std::vector<const info::passiveinf_t*>& out;
    bool operator()(const info::passiveinf_t& p) const
    {
        if (chance64(rng, p.real(int(index)))) out.push_back(&p);
        return false;
    }
};

// The collecting walk's default weight: rate[0].
float default_weight(const info::passiveinf_t& p);
// Kind 154, the hit test's weight: rate[0] (positive) with mode bit 0, the larger with rate[1]
// with mode bit 1.
struct hit_weight_t {
    const std::uint32_t& mode;
    float operator()(const info::passiveinf_t& p) const;
};

} // namespace halvex::battle::logic::passive
