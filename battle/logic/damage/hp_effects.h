#pragma once
// The HP a unit gains and loses between actions: what its passives give or drain while a
// condition holds, a hug partner's squeeze, a hazard on its cell, and the regeneration the
// turn upkeep adds. Everything of one unit's turn is gathered in one tally, announced line by
// line, then applied in one step that records the HP change, the floating numbers and, when
// the unit falls, its death.
#include "battle/act/order.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace halvex::info {
struct skillinf_t;
struct unitinf_t;
} // namespace halvex::info
namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

class fighter_t;

// The source of a damage, handed to the defeat record: two words, zero for none.
struct killer_t {
    std::uint32_t first = 0, second = 0;
    bool empty() const { return first == 0; }
};

// One unit's HP changes of one turn.
struct hp_tally_t {
    double hp_ref = std::nan(""); // the maximum HP fractions are taken of, set on first need
    std::int32_t delta = 0;
    std::vector<std::int32_t> amounts; // one floating number each, heals positive
    std::int32_t defeat_kind = -1;     // of the turn's first damage
    killer_t killer;
    double delay = 0.0;     // seconds the lines, the HP change and the death wait
    double pop_delay = 0.0; // extra seconds before the first floating number
    bool holds_change() const { return delta != 0 || !amounts.empty(); }
};

struct attack_outcome_t {
    bool hit = false;
    double dealt = 0.0;
};

// What other parts of the battle do for these effects.
class hp_effect_hooks_t {
public:
    // The attack computation of a skill. When a floor object strikes, `object` is its info and
    // `user` the target's own record, as for a trap.
    virtual attack_outcome_t attack(fighter_t& user, fighter_t& target, const info::skillinf_t& skill,
                                    const info::unitinf_t* object) = 0;
    // The floor clean-up after the last boss fell.
    virtual void clear_floor_after_boss(act::order_list_t& list, unit::unit_t& boss, const unit::unit_t* other,
                                        double delay) = 0;
    // The defeat results of a unit these effects killed.
    virtual void defeated(act::order_list_t& list, unit::unit_t& unit, const unit::unit_t* other,
                          const hp_tally_t& tally) = 0;
    // The run record's poison and hug sources.
    virtual killer_t poison_source() = 0;
    virtual killer_t hug_source() = 0;
    // Whether the unit's centre lies inside the camera's viewport.
    virtual bool on_screen(const unit::unit_t& unit) = 0;

protected:
    ~hp_effect_hooks_t() = default;
};
// The caller keeps it alive; null puts the battle's own back: the attack computation, the
// floor clean-up, the run record's sources and the camera's viewport, and no defeat results,
// since the upkeeps settle the defeats they cause.
void set_hp_effect_hooks(hp_effect_hooks_t* hooks);
// The run record's poison and hug sources, as the battle's own hooks answer them.
killer_t run_poison_source();
killer_t run_hug_source();

// Flags of collect_turn_hp_effects.
inline constexpr std::uint32_t hp_from_passives = 1, hp_from_floor_objects = 2;

// Gathers and announces the turn's passive and floor-object effects into the tally.
void collect_turn_hp_effects(unit::unit_t& unit, act::order_list_t& list, const unit::unit_t* other, hp_tally_t& tally,
                             std::uint32_t flags, bool skip);

// Where the lines of one unit's tally go.
struct hp_line_maker_t {
    unit::unit_t& unit;
    act::order_list_t& list;
    hp_tally_t& tally;
    const unit::unit_t* other = nullptr;
};
// A heal of `amount` (nothing unless positive; at least 1), with one line per non-empty line
// of battle text `text_id` (0: none).
void emit_heal_lines(hp_line_maker_t& maker, std::int32_t text_id, double amount);
// A damage of `amount` (nothing unless negative; at least 1), with its line and the cues the
// text calls for; the first damage of the turn names the defeat kind and killer.
void emit_damage_lines(hp_line_maker_t& maker, std::int32_t text_id, std::int32_t defeat_kind, killer_t killer,
                       double amount);

// Regeneration, kept in the unit's accumulator in fine units (btConfig 108 a point). An amount
// of the other sign first empties the accumulator.
std::int32_t add_factor_regen(unit::unit_t& unit, double hp_ref, double factor);
void add_natural_regen(unit::unit_t& unit, double hp_ref);
// Whole points taken out of the accumulator, with its sign.
std::int32_t take_regen_steps(unit::unit_t& unit);
// The accumulator survives between turns in the unit's saved general value.
std::int32_t& regen_accumulator(unit::unit_t& unit);

// Matches the unit's entries of the passive as the support reactions of a started use: the
// walk draws as it does for a kept reaction, but nothing is queued, since nothing would run it.
void queue_passive_reactions(unit::unit_t& unit, std::int32_t passive_id);

// Applies the tally and records its presentation; true when the unit died.
bool apply_turn_hp(act::order_list_t& list, unit::unit_t& unit, hp_tally_t& tally, const unit::unit_t* other);

} // namespace halvex::battle::logic
