#pragma once
// Trial warps for the decision of a non-player unit: it weighs its options as if it stood at a
// placement the battle state remembers, for the unit it follows (the player's noted placement,
// or the placement noted for the followed unit's kind). While a `warping_t` lives the unit
// stands there; when the last reference goes, the unit is put back.
#include "battle/floor/both_edge.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::info {
struct skillinf_t;
}
namespace halvex::data {
struct battle_state_record_t;
}
namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

using placement_t = horizontal_t<int, void>;

// The placement pair: `from` where the unit stands, `to` where it would go.
struct warp_locate_t : stratum::both_edge_t<placement_t> {
    using both_edge_t::both_edge_t;
};

// The live trial warp. Destroying it puts the unit back, also when an exception passes.
struct warping_t : warp_locate_t {
    warping_t(const warp_locate_t& pair, std::weak_ptr<unit::unit_t> target, std::weak_ptr<unit::unit_t> unit);
    warping_t(const warping_t&) = delete;
    warping_t& operator=(const warping_t&) = delete;
    ~warping_t() override;

    // Puts the unit back (beside its hug partner when it is in a hug) and lets it go; a second
    // call does nothing.
    void restore() noexcept;

    std::weak_ptr<unit::unit_t> target; // the unit followed
    std::weak_ptr<unit::unit_t> unit;   // the unit that warped
};

// A skill a decision weighs: its id, a value and a flag byte of the decision's own.
struct skill_candidate_t {
    std::int32_t skill_id = 0;
    std::int32_t value = 0;
    std::uint8_t flag = 0;
};

class warpable_t : public warp_locate_t {
public:
    enum class toward_t { kind_placement, player_placement };

    // No restriction and no move: for units that never warp.
    warpable_t();
    // `self` would warp to what the battle state remembers for `followed`: the placement of its
    // kind (its own cell when none is noted), or the player's noted placement.
    warpable_t(const std::shared_ptr<unit::unit_t>& followed, const std::shared_ptr<unit::unit_t>& self,
               toward_t toward);

    // Whether `unit` (the one this was made for) may weigh its options from `to` now: the
    // placement is noted, not followed yet, on the floor and within reach, and the unit is free.
    bool can_warp(unit::unit_t& unit) const;
    // The live warp, made (and the unit moved to `to`) when there is none.
    std::shared_ptr<warping_t> get_warping();
    // Empty unless the warp really moves the unit.
    std::shared_ptr<warping_t> get_warping_if_enabled();
    // Whether the row can be used after a warp (always, without a restriction).
    bool allows(const unit::unit_t& unit, const info::skillinf_t& record) const;
    // Drops the candidates whose skill is missing or cannot be used after a warp.
    void filter_skills(const unit::unit_t& unit, std::vector<skill_candidate_t>& candidates) const;

    data::battle_state_record_t* state = nullptr;
    std::weak_ptr<unit::unit_t> target;
    std::weak_ptr<unit::unit_t> self;
    std::weak_ptr<warping_t> warping;
    bool pass = true;
    bool enabled = false;
};

} // namespace halvex::battle::logic
