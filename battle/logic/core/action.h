#pragma once
// logic/core: the record of a use, the base of every action and what all actions share.

// The base of every logic action: one effect row of one use. The executor makes one per row
// of the use's effect list and drives all of them through the same phases over the same
// targets: before-compute (once), per target the hit test and `invoke`, after-compute (once).
// It finds the phases an action takes part in through the mixin bases below.
#include "battle/logic/core/fighter.h"
#include "battle/unit/unit.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace halvex::info {
struct skillinf_t;
}
namespace halvex::data {
struct item_t;
}
namespace halvex::battle {
class system_t;
}
namespace halvex::battle::act {
class action_t;
class order_t;
struct subject_t;
} // namespace halvex::battle::act

namespace halvex::battle::logic {

class use_t;

using targets_t = std::vector<fighter_t*>;
// What the executor keeps for the whole use (the item records an appraisal handled).
using use_set_t = std::set<const data::item_t*>;

// The row id bit and the kind the action base reads.
namespace row_bits {
inline constexpr std::int32_t effect_row_bit = 0x800000;
inline constexpr std::int32_t attack_kind = 2;
} // namespace row_bits

// The serial of every action, use and turn step: 0 only before the first advance, and
// after -1 comes 1.
extern std::int32_t serial_counter;
// The serial of the current use, 0 for none.
extern std::int32_t use_serial;
// Advances `serial_counter` and answers the new value.
std::int32_t next_serial();
// Advances `serial_counter` for a new use or turn step and makes it the current use.
std::int32_t begin_use_serial();

// Units whose position or conditions changed since the turn driver last collected them.
// Lives for the battle; only its reader empties it.
extern std::vector<std::weak_ptr<unit::unit_t>> changed_units;
void queue_order(const std::shared_ptr<unit::unit_t>& unit);

// The rows a use runs: the effect rows of the head row's group (id | 0x800000) in file
// order, those flagged to run first before the head row, the others after it.
std::vector<const info::skillinf_t*> effect_list(const info::skillinf_t& head);
// The same into `rows`, emptied first, so that a kept list is filled without a new block.
void effect_list(const info::skillinf_t& head, std::vector<const info::skillinf_t*>& rows);

// Whether a kind-5 trap lies under an area of at most one cell.
bool on_kind5_trap(battle::system_t* system, const unit::rect_t& area);
// The same for the record's unit, asked again only after the unit moved.
bool on_kind5_trap(fighter_t& target);

// The act action's subject for the unit, appended from the unit when there is none. The
// subject list keeps earlier subjects in place when it grows.
act::subject_t& subject_of(act::action_t& act, const unit::unit_t& unit);

// The other unit of the hug the unit takes part in, held or holding; empty when gone.
std::shared_ptr<unit::unit_t> hug_partner(const unit::unit_t& unit);
// Seats the unit's hug partner on the unit: on its cell, or for a larger unit on its cell
// nearest to where the partner stands. `moved` gets the partner and its old area when it moved.
using moved_t = std::function<void(unit::unit_t& moved, const unit::rect_t& old_area)>;
void follow_hug(unit::unit_t& unit, const moved_t& moved);
// `follow_hug`, recording the partner's move on the order (an act action's subjects and
// user) or else in `subject`'s moved units, and queueing the partner.
void follow_hug(act::order_t& order, act::subject_t& subject, unit::unit_t& unit);

class action_t {
public:
    // Advances the serial counter; `system` is the battle of the user's unit.
    action_t(act::action_t* act, fighter_t* user, use_set_t* use_set, use_t* use, const info::skillinf_t* effect,
             const info::skillinf_t* carrier);
    action_t(const action_t&) = delete;
    action_t& operator=(const action_t&) = delete;
    virtual ~action_t();

    // Gives the effect to one target; whether anything happened.
    virtual bool apply(act::subject_t& subject, fighter_t& target);
    // The executor's entry per target; actions that need every target override it.
    virtual bool invoke(act::subject_t& subject, fighter_t& target, const targets_t& targets);

    static constexpr std::int32_t not_repelled = 0, nullified = 1, repelled = 2;
    // Whether this row is turned away by the target, decided once per unit and action.
    std::int32_t repel(const fighter_t& target);

    // Parameter `id` with the user's record first (params.h).
    double action_param(const fighter_t& other, std::int32_t id, double fallback) const;
    double param_limit(const fighter_t& target, std::int32_t kind, std::int32_t id, double fallback) const;

    // The row's parameter block (from +32).
    const std::uint8_t* params() const;

    battle::system_t* system = nullptr;
    act::action_t* act = nullptr;
    fighter_t* user = nullptr;
    use_t* use = nullptr;
    const info::skillinf_t* effect = nullptr;
    const info::skillinf_t* carrier = nullptr; // the head row when it carries an object (kind 1)
    use_set_t* use_set = nullptr;
    std::int32_t serial = 0;
    std::map<std::int32_t, std::int32_t> repel_cache; // unit id -> repel verdict
};

// Actions that test hits. No virtual destructor: never deleted through this base.
class has_is_hit_t {
public:
    virtual bool is_hit(fighter_t& target) = 0;
    // The verdict per unit for this action and use.
    std::map<const unit::unit_t*, std::int32_t> hit_cache;

protected:
    ~has_is_hit_t() = default;
};

struct has_global_before_compute_t {
    virtual ~has_global_before_compute_t() = default;
    virtual bool before_compute(const targets_t& targets) = 0;
    // What the executor calls: an action that brings in targets of its own (a warp takes the
    // party along) adds them here; their records must live as long as the action.
    virtual bool before_compute_all(targets_t& targets) { return before_compute(targets); }
    // True: the result sets the use's global outcome; false: it is ignored.
    virtual bool is_global() { return true; }
};

struct has_global_after_compute_t {
    virtual ~has_global_after_compute_t() = default;
    // `status` 2 when a target passed the executor's pre-checks, else 1.
    virtual void after_compute(const targets_t& targets, std::int32_t status) = 0;
};

struct base_add_condition_t : action_t {
    using action_t::action_t;
    // 1 the condition always takes hold, -1 it fails, 0 the resistance roll decides.
    virtual std::int32_t fixed_chance(fighter_t& target, const info::conditioninf_t& condition);
};

} // namespace halvex::battle::logic
