#pragma once
// The passive function objects of the usability checks and of the AI's candidate filters:
// the permission bits of kind 25, the enemy decision of kind 52, the candidate sets of kinds
// 87, 117, 122 and 141, the sums of kinds 90 and 137, the aiming records of 116 and 130 and
// the level map of kind 126.
#include "base/random.h"
#include "battle/info/records.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace halvex::battle::unit {
class unit_t;
}
namespace halvex::battle::logic {
class ai_t;
}

namespace halvex::battle::logic::passive {

// Kind 25, may the unit act: a record with bit 1 of param[0] forbids it.
struct forbids_acting_t {
    bool operator()(const info::passiveinf_t& p) const { return (p.arg(0) & 0x02) != 0; }
};

// Kind 25, may the unit use skills: each record clears bits of the two-byte permission mask;
// the unit may while any bit remains. The second form starts without bit 1 of byte 0 and
// never clears it.
struct skill_permission_t {
    std::uint8_t (&mask)[2];
    bool with_bit_1 = true;
    bool operator()(const info::passiveinf_t& p) const
    {
        const std::uint8_t low = with_bit_1 ? 0x3A : 0x38;
        mask[0] &= std::uint8_t(~(std::uint32_t(p.arg(0)) & low));
        mask[1] &= std::uint8_t(~((std::uint32_t(p.arg(0)) >> 8) & 0x0F));
        return false;
    }
    // The start of the mask for either form.
    static void start(std::uint8_t (&mask)[2], bool with_bit_1)
    {
        mask[0] = with_bit_1 ? 0x3A : 0x38;
        mask[1] = 0x0F;
    }
    static bool allows(const std::uint8_t (&mask)[2]) { return mask[0] != 0 || mask[1] != 0; }
};

// Kind 25, may the unit use this skill: gathers the restriction bits.
struct restriction_word_t {
    std::uint32_t& word;
    bool operator()(const info::passiveinf_t& p) const
    {
        word |= std::uint32_t(p.arg(0));
        return false;
    }
};

// Kind 25, does no record forbid: a record with bit 8 of param[0] forbids.
struct forbids_all_t {
    bool operator()(const info::passiveinf_t& p) const { return (p.arg(0) & 0x100) != 0; }
};

// Kind 52, the enemy decision; the caller reads the enemy's status record.
struct enemy_decides_t {
    const bool& befriended;
    const std::int32_t& first_counter;
    const bool& status_flag;
    const std::int32_t& second_counter;
    bool operator()(const info::passiveinf_t& p) const
    {
        if (p.arg(0) == 0) return true;
        return (!befriended && first_counter != 0) || (status_flag && second_counter > 0);
    }
};

// Kind 87: param[1] joins the first set (param[3] ≠ 0) or the second when the unit holds
// condition param[0] as param[2] asks.
struct condition_sets_t {
    const unit::unit_t& unit;
    std::set<std::int32_t>& first;
    std::set<std::int32_t>& second;
    bool operator()(const info::passiveinf_t& p) const;
};

// Kinds 90 and 137: sum += rate[0] unless the unit holds the barring condition param[1] or
// lacks the needed condition param[0] (0: none).
struct condition_rate_sum_t {
    const unit::unit_t& unit;
    double& sum;
    bool operator()(const info::passiveinf_t& p) const;
};

// Kind 117: param[0] joins the set unless rate[0] < HP ratio ≤ rate[1].
struct hp_band_t {
    const double& hp_ratio;
    std::set<std::int32_t>& out;
    bool operator()(const info::passiveinf_t& p) const
    {
        if (!(p.real(0) < hp_ratio && hp_ratio <= p.real(1))) out.insert(p.arg(0));
        return false;
    }
};

// Kind 122 (non-player units): behind the AI record's gate, a chance made once per param[0]
// and remembered; an applying record puts param[0] into the first set (param[1] ≠ 0) or the
// second.
struct gated_sets_t {
    const unit::unit_t& unit;
    ai_t& ai;
    std::set<std::int32_t>& first;
    std::set<std::int32_t>& second;
    bool operator()(const info::passiveinf_t& p) const;
};
// Whether a kind-122 record applies to the unit, drawing at most once per param[0].
bool gated_record_applies(const unit::unit_t& unit, ai_t& ai, const info::passiveinf_t& p);

// Kind 141: param[0] joins the set.
struct id_set_t {
    std::set<std::int32_t>& out;
    bool operator()(const info::passiveinf_t& p) const
    {
        out.insert(p.arg(0));
        return false;
    }
};

// Kinds 116 and 130, the executor: the records of the caller's id (param[1]) add param[0].
struct linked_ids_t {
    const std::int32_t& id;
    std::vector<std::int32_t>& out;
    bool operator()(const info::passiveinf_t& p) const
    {
        if (p.arg(1) == id) out.push_back(p.arg(0));
        return false;
    }
};

// Kinds 116 and 130, dropping units while aiming: the first record of the caller's id answers
// whether the tested unit holds condition param[0] as param[2] asks.
struct drops_unit_t {
    const std::int32_t& id;
    const unit::unit_t& tested;
    bool& seen; // a record of the id answered already
    bool operator()(const info::passiveinf_t& p) const;
};

// Kind 126: per key param[0] >> 16, the skills param[1..3] (up to the first none, existing
// skills only) at level param[0] & 0xFFFF, keeping the larger level.
struct skill_levels_t {
    std::map<std::int32_t, std::map<std::int32_t, std::int32_t>>& out;
    bool operator()(const info::passiveinf_t& p) const;
};

} // namespace halvex::battle::logic::passive
