#pragma once
// logic/passives: the walks over a unit's passive records and the predicates handed to them.

// The two walks over a unit's passive records of one kind that need more than the record: the
// collecting walk gathers the records that win their situational roll and puts them in the
// passive order; the matching walk offers them, with their skill and the unit's side, to a
// hit-support predicate. Zone entries are added through the matching walk.
#include "base/random.h"
#include "battle/system/system.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace halvex::battle {
// The global decision serial: advanced before each player command, announcement and trap,
// and by every decision; a passive's skill is rolled at most once per value.
extern std::uint64_t decision_serial;
} // namespace halvex::battle

namespace halvex::battle::logic {

class use_t;

namespace SUPPORT {
// One collected passive record.
struct hit_support_passive_t {
    const info::passiveinf_t* record = nullptr;
};
} // namespace SUPPORT

// A passive record's parameter that names nothing, and its rate that names nothing (NaN).
inline constexpr std::int32_t param_none = std::numeric_limits<std::int32_t>::min();
inline bool rate_none(float rate)
{
    return std::isnan(rate);
}

// The record's skill id: 0 when the record says it names none (flag bit 2).
std::int32_t passive_skill_id(const info::passiveinf_t& record);
// The side a walking unit hands its predicates: 20 for unit kind 10, 10 for kind 20, else 0.
std::int32_t passive_side(const unit::unit_t& unit);

// The passive order generator: seeded on first use in a run from signed variables 10 (high
// word) and 11 (low word); the data model's reset makes the next use seed it again.
xorshift64_t& passive_order_generator();
// Puts the entries in the passive order; fewer than two draw nothing.
void shuffle_passive_entries(std::vector<SUPPORT::hit_support_passive_t>& entries);

// The weight of a record in its situation: three percentages (100: no change) applied when the
// unit is in a pinch, when it is crowded (or the stage asks for it) and when a bogey exists.
struct situational_weight_t {
    battle::system_t* system = nullptr;
    const unit::unit_t* unit = nullptr;
    std::int32_t p0 = 100, p1 = 100, p2 = 100;
    double base = 0.0;
    // Per factor: 0 undecided, 1 off, 2 on; once decided a factor keeps its decision.
    std::uint8_t decided[3] = {0, 0, 0};
    double result = std::numeric_limits<double>::quiet_NaN();
};
// A × base × B × C, computed once; later calls answer the stored result.
double situational_weight(situational_weight_t& record);

// What the collecting walk weighs a record with.
using passive_weight_t = std::function<float(const info::passiveinf_t&)>;
// The unit's records of the kind that win their roll, in the passive order.
std::vector<SUPPORT::hit_support_passive_t> collect_passive_entries(const unit::unit_t& unit, std::int32_t kind,
                                                                    const passive_weight_t& weight);
// The same weighed by `rate[0]`.
std::vector<SUPPORT::hit_support_passive_t> collect_passive_entries_default(const unit::unit_t& unit,
                                                                            std::int32_t kind);

// (side, record, its skill, support record) → true ends the walk.
using hit_support_pred_t =
    std::function<bool(std::int32_t side, const info::passiveinf_t& record, const info::skillinf_t& skill,
                       const SUPPORT::hit_support_passive_t& support)>;
// Whether a collected record whose skill exists is accepted by the predicate, in the passive order.
bool any_passive_matches(const unit::unit_t& unit, std::int32_t kind, const hit_support_pred_t& pred);

// The zone list a use record selects; null for a use the executor's entry started, whose
// entries are not kept.
reaction_queue_t* zone_list_of(battle::system_t& system, const use_t& record);
// A zone entry for the object: the object reacts on itself with the support record's skill;
// `value` is the line it is announced with. A gone object or a record without a skill adds nothing.
void add_zone_entry(reaction_queue_t& list, unit::unit_t& object, std::int32_t value, std::int32_t side,
                    const SUPPORT::hit_support_passive_t& support);
void add_zone_entry_for(const use_t& record, unit::unit_t& object, std::int32_t value, std::int32_t side,
                        const SUPPORT::hit_support_passive_t& support);
// Passive 147 adds the unit's first matching record to the first zone list.
bool passive_147_applies(unit::unit_t& unit);
bool passive_applies_to_zone(unit::unit_t& unit, std::int32_t kind, const use_t& record);

} // namespace halvex::battle::logic
