#pragma once
// logic/effects: the actions on the floor, the run or what units know, not on one target's stats.

// The effects that switch a state of the whole floor on or off: darkness (kind 72), time stop
// (76), loss (56), alert (31) and its end (52), anacoustic (81) and its end (82), and poison
// rain (85). Each only records the state in the battle's `field_effects` and shows it; the
// turn driver counts the states down and applies them. All of them work once per use, before
// the first target. The alert and anacoustic pairs share one body, told apart by a traits
// object.
#include "battle/logic/core/action.h"
#include "battle/system/system.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace halvex::battle::logic {

// What tells the alert from the anacoustic state.
struct alert_like_traits_t {
    virtual ~alert_like_traits_t() = default;
    virtual std::int32_t start_kind() const = 0;
    virtual std::int32_t end_kind() const = 0;
    // Group-2 texts.
    virtual std::int32_t started_text() const = 0;
    virtual std::int32_t extended_text() const = 0;
    virtual std::int32_t ended_text() const = 0;
    virtual std::unique_ptr<field_effects_t::zone_t>& state(system_t& system) const = 0;
    // Appends the suborder that shows the state coming or going.
    virtual void show(act::action_t& order, bool on) const = 0;
};
struct alert_traits_t final : alert_like_traits_t {
    std::int32_t start_kind() const override { return 31; }
    std::int32_t end_kind() const override { return 52; }
    std::int32_t started_text() const override { return 186; }
    std::int32_t extended_text() const override { return 185; }
    std::int32_t ended_text() const override { return 187; }
    std::unique_ptr<field_effects_t::zone_t>& state(system_t& system) const override;
    void show(act::action_t& order, bool on) const override;
};
struct anacoustic_traits_t final : alert_like_traits_t {
    std::int32_t start_kind() const override { return 81; }
    std::int32_t end_kind() const override { return 82; }
    std::int32_t started_text() const override { return 315; }
    std::int32_t extended_text() const override { return 314; }
    std::int32_t ended_text() const override { return 316; }
    std::unique_ptr<field_effects_t::zone_t>& state(system_t& system) const override;
    void show(act::action_t& order, bool on) const override;
};
// The two program-wide traits objects.
const alert_traits_t& alert_traits();
const anacoustic_traits_t& anacoustic_traits();

// fparam(0): the darkness level, replacing any earlier one. Not from a trap.
class dark_kfh_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    bool before_compute(const targets_t& targets) override;
};

// param(0): the turns of the time stop; a running one is only ever lengthened. Not from a trap.
class the_world_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    bool before_compute(const targets_t& targets) override;
};

// The states a trap may bring only when its use asks for its targets (`flag_b`).
class global_bad_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;

protected:
    // A trap's use that settles its targets unhit brings no state.
    bool refused() const;
    // A trap that brought the state on the player marks the player's snapshot.
    void trap_tail();
    // The user's unit, for the lines that name it; may be null.
    const unit::unit_t* user_unit() const;
};

// param(0): the loss turns.
class loss_t : public global_bad_t {
public:
    using global_bad_t::global_bad_t;
    bool before_compute(const targets_t& targets) override;
};

// param(0): the rain's turns. Every unit's conditions and aura are looked at again.
class poison_rain_t : public global_bad_t {
public:
    using global_bad_t::global_bad_t;
    bool before_compute(const targets_t& targets) override;
};

// param(0) turns, fparam(0) strength, param(1) value; param(2), when set, the group-2 text of
// a line of the skill's own in place of the started or extended one.
class alert_like_t : public global_bad_t {
public:
    // The traits, then the action's own arguments.
    template <class... Args>
    explicit alert_like_t(const alert_like_traits_t& traits, Args&&... args)
        : global_bad_t(std::forward<Args>(args)...), traits(&traits)
    {
    }
    bool before_compute(const targets_t& targets) override;

    const alert_like_traits_t* traits;
};
class alert_t : public alert_like_t {
public:
    template <class... Args>
    explicit alert_t(Args&&... args) : alert_like_t(alert_traits(), std::forward<Args>(args)...)
    {
    }
};
class anacoustic_t : public alert_like_t {
public:
    template <class... Args>
    explicit anacoustic_t(Args&&... args) : alert_like_t(anacoustic_traits(), std::forward<Args>(args)...)
    {
    }
    // Also shows every unit's marks, which the state changes.
    bool before_compute(const targets_t& targets) override;
};

// Ends the state at once; false when it was off. Any use may.
class dealert_like_t : public action_t, public has_global_before_compute_t {
public:
    template <class... Args>
    explicit dealert_like_t(const alert_like_traits_t& traits, Args&&... args)
        : action_t(std::forward<Args>(args)...), traits(&traits)
    {
    }
    bool before_compute(const targets_t& targets) override;

    const alert_like_traits_t* traits;
};
class dealert_t : public dealert_like_t {
public:
    template <class... Args>
    explicit dealert_t(Args&&... args) : dealert_like_t(alert_traits(), std::forward<Args>(args)...)
    {
    }
};
class deanacoustic_t : public dealert_like_t {
public:
    template <class... Args>
    explicit deanacoustic_t(Args&&... args) : dealert_like_t(anacoustic_traits(), std::forward<Args>(args)...)
    {
    }
    // Shows every unit's marks whether or not the state was on.
    bool before_compute(const targets_t& targets) override;
};

// The action of a floor-state kind (31, 52, 56, 72, 76, 81, 82, 85); null for any other.
std::unique_ptr<action_t> make_floor_state_action(std::int32_t kind, act::action_t* order, fighter_t* user,
                                                  use_set_t* known_ids, use_t* use, const info::skillinf_t* effect,
                                                  const info::skillinf_t* base_skill);

// How a non-player unit judges these effects (0 use it, 2 do not).
// Whether a non-player-side user may bring a state on because of this target: a boss always,
// else a movable, non-hostile target touching the user.
bool zone_target_test(const unit::unit_t& user, const unit::unit_t& target);
std::int32_t alert_evaluate(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& effect,
                            std::int32_t group_result);
std::int32_t anacoustic_evaluate(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& effect,
                                 std::int32_t group_result);
std::int32_t dealert_evaluate(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& effect,
                              std::int32_t group_result);
std::int32_t deanacoustic_evaluate(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& effect,
                                   std::int32_t group_result);
std::int32_t loss_evaluate(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& effect,
                           std::int32_t group_result);
std::int32_t poison_rain_evaluate(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& effect,
                                  std::int32_t group_result);

} // namespace halvex::battle::logic
