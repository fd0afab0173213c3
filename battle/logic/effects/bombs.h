#pragma once
// Floor-wide actions: `take_bomb_t` (effect kind 45) places bombs around the user,
// `detector_t` (16) and `jamming_t` (67) switch detection bits on and off, `retreat_t` (17)
// ends the battle, `remove_t` (19) clears floor objects and takes targets off the floor.
#include "battle/logic/core/action.h"
#include "battle/logic/core/streams.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::battle::logic {

// Parameter block: param(0) the bomb kind, param(1) and param(2) the least and most bombs,
// param(3) the AI's bound on living exempt units, param(4) the nearest ring used.
class take_bomb_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    bool before_compute(const targets_t& targets) override;
};

// Parameter block: param(0) the detection bits, param(1) the turns (2147483647 for good),
// param(2) the new detector level (0x80000000 leaves it).
class detector_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    bool before_compute(const targets_t& targets) override;
};

// Parameter block: param(0) the detection bits to clear.
class jamming_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    bool before_compute(const targets_t& targets) override;
};

class retreat_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    bool before_compute(const targets_t& targets) override;
};

// Parameter block: param(0) the object type switches (bit 3 type 4, bit 4 type 5, bit 5
// types 6 to 11) and, bit 1, whether hit targets are taken off the floor; param(1) the line.
class remove_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    bool before_compute(const targets_t& targets) override;
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

// The AI's verdicts: 0 the row counts, 2 it is passed over.
std::int32_t take_bomb_check(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& row, std::int32_t group);
std::int32_t detector_check(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& row, std::int32_t group);

} // namespace halvex::battle::logic
