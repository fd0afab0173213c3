#include "battle/logic/passives/passive_walks.h"

#include "battle/data/generators.h"
#include "battle/info/record_lookups.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/passives/passive_predicates_support.h"
#include "battle/logic/targeting/reach.h"
#include "battle/unit/spawn_args.h"
#include "battle/unit/unit.h"

#include <algorithm>
#include <cstring>

namespace halvex::battle {
std::uint64_t decision_serial = 0;
} // namespace halvex::battle

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t crowded_stage = 3;
constexpr std::int32_t crowd_reach = 3, crowd_size = 3;
// Skills of this category byte roll only once the party has unlocked them.
constexpr std::int32_t unlockable_category = 0x13;
// The salt of the per-skill roll generators among the data model's keyed generators.
constexpr std::uint32_t roll_salt = 0;

enum : std::uint8_t { factor_undecided = 0, factor_off = 1, factor_on = 2 };

// A none percentage changes nothing, as 100 does.
std::int32_t walk_percentage(std::int32_t param)
{
    return param == param_none ? 100 : param;
}

std::int32_t walk_rect_gap(const unit::rect_t& a, const unit::rect_t& b)
{
    const std::int32_t dx = std::max({0, a[0] - (b[2] - 1), b[0] - (a[2] - 1)});
    const std::int32_t dy = std::max({0, a[1] - (b[3] - 1), b[1] - (a[3] - 1)});
    return std::max(dx, dy);
}

bool stage_is_crowded(const battle::system_t* system)
{
    return system && system->floor_state.mode == crowded_stage;
}

std::uint8_t decide_pinch(situational_weight_t& w)
{
    if (w.decided[0] == factor_undecided)
        w.decided[0] = w.p0 != 100 && w.unit && w.unit->is_in_pinch() ? factor_on : factor_off;
    return w.decided[0];
}

std::uint8_t decide_bogey(situational_weight_t& w)
{
    if (w.decided[2] == factor_undecided)
        w.decided[2] = w.p2 != 100 && w.system && w.system->bogey ? factor_on : factor_off;
    return w.decided[2];
}

// Enemy-side units that any side may target, the AI's meddling marks and disguised enemies
// make no crowd.
bool counts_in_crowd(const unit::unit_t& other)
{
    return hostile_byte(other) != 0 && !counts_as_any_side(other) && !marked_by_ai(other);
}

// Nearby units of the enemy side: a special one switches the factor on at once, else three do.
bool crowded(const situational_weight_t& w)
{
    if (!w.system || !w.unit) return false;
    const unit::rect_t here = w.unit->area();
    int count = 0;
    for (const auto& [id, other] : w.system->units) {
        // The unit is not its own crowd.
        if (!other || other.get() == w.unit || !counts_in_crowd(*other)) continue;
        if (walk_rect_gap(here, other->area()) > crowd_reach) continue;
        if ((hostile_byte(*other) & 0x04) || (ally_byte(*other) & 0x0C)) return true;
        if (++count >= crowd_size) return true;
    }
    return false;
}

std::uint8_t decide_crowd(situational_weight_t& w)
{
    if (w.decided[1] == factor_undecided) {
        if (w.p1 == 100)
            w.decided[1] = factor_off;
        else
            w.decided[1] = stage_is_crowded(w.system) || crowded(w) ? factor_on : factor_off;
    }
    return w.decided[1];
}

double walk_factor(std::uint8_t decision, std::int32_t p)
{
    return decision == factor_on ? p / 100.0 : 1.0;
}

bool walk_skill_unlocked(battle::system_t& system, std::int32_t skill_id)
{
    for (const auto& element : system.unlocked_skill_list().skills) {
        if (!element.slot) continue;
        std::int32_t id = 0;
        std::memcpy(&id, element.slot, sizeof id);
        if (id == skill_id) return true;
    }
    return false;
}

// The quick decision of one record: 0 skip, 1 the full weight decides against `draw`, 2 take.
int quick_decision(situational_weight_t& w, std::int32_t skill_id, double& draw)
{
    if (!(w.base > 0.0) || !w.system || !logic::logic_state(*w.system).passive_rolls_on) return 0;
    const auto [entry, added] =
        logic::logic_state(*w.system).passive_roll_serials.try_emplace(skill_id, decision_serial);
    if (!added) {
        if (entry->second == decision_serial) return 0;
        entry->second = decision_serial;
    }
    draw = data::keyed_generator(skill_id, roll_salt).canonical();
    if (w.base >= draw) return 2;
    if (w.base * (w.p0 / 100.0) * (w.p1 / 100.0) * (w.p2 / 100.0) < draw) return 0;
    if (w.p1 == 100 || stage_is_crowded(w.system)) {
        w.decided[1] = w.p1 == 100 ? factor_off : factor_on;
        return situational_weight(w) >= draw ? 2 : 0;
    }
    const double a = walk_factor(decide_pinch(w), w.p0), c = walk_factor(decide_bogey(w), w.p2);
    return draw <= w.p1 / 100.0 * a * w.base * c ? 1 : 0;
}

} // namespace

std::int32_t passive_skill_id(const info::passiveinf_t& record)
{
    return record.named_skill();
}

std::int32_t passive_side(const unit::unit_t& unit)
{
    const std::int32_t kind = unit::race_view_t::id(unit.current_race);
    return kind == 10 ? 20 : kind == 20 ? 10 : 0;
}

xorshift64_t& passive_order_generator()
{
    return data::shared_generator();
}

void shuffle_passive_entries(std::vector<SUPPORT::hit_support_passive_t>& entries)
{
    if (entries.size() < 2) return;
    shuffle_from_second(entries.begin(), entries.end(), passive_order_generator());
}

double situational_weight(situational_weight_t& w)
{
    if (!std::isnan(w.result)) return w.result;
    const double a = walk_factor(decide_pinch(w), w.p0);
    const double b = walk_factor(decide_crowd(w), w.p1);
    const double c = walk_factor(decide_bogey(w), w.p2);
    w.result = a * w.base * b * c;
    return w.result;
}

std::vector<SUPPORT::hit_support_passive_t> collect_passive_entries(const unit::unit_t& unit, std::int32_t kind,
                                                                    const passive_weight_t& weight)
{
    std::vector<SUPPORT::hit_support_passive_t> out;
    if (!unit.has_passive(kind)) return out;
    battle::system_t* system = battle_of(unit);
    unit.has_passive_if(kind, [&](const info::passiveinf_t& record) {
        const std::int32_t skill_id = passive_skill_id(record);
        situational_weight_t w;
        w.system = system;
        w.unit = &unit;
        w.base = weight ? weight(record) : 0.0;
        w.p0 = walk_percentage(record.arg(0));
        w.p1 = walk_percentage(record.arg(1));
        w.p2 = walk_percentage(record.arg(2));
        double draw = 0.0;
        int decision = quick_decision(w, skill_id, draw);
        if (decision != 0 && (std::uint32_t(skill_id) >> 24) == unlockable_category &&
            !walk_skill_unlocked(*system, skill_id))
            decision = 0;
        if (decision == 1) decision = situational_weight(w) >= draw ? 2 : 0;
        if (decision == 2) out.push_back({&record});
        return false;
    });
    shuffle_passive_entries(out);
    return out;
}

std::vector<SUPPORT::hit_support_passive_t> collect_passive_entries_default(const unit::unit_t& unit, std::int32_t kind)
{
    return collect_passive_entries(unit, kind, [](const info::passiveinf_t& record) { return record.real(0); });
}

bool any_passive_matches(const unit::unit_t& unit, std::int32_t kind, const hit_support_pred_t& pred)
{
    const std::int32_t side = passive_side(unit);
    for (const SUPPORT::hit_support_passive_t& support : collect_passive_entries_default(unit, kind)) {
        const std::int32_t skill_id = passive_skill_id(*support.record);
        const info::skillinf_t* skill = skill_id ? find_skillinf_by_key(skill_id) : nullptr;
        if (skill && pred(side, *support.record, *skill, support)) return true;
    }
    return false;
}

reaction_queue_t* zone_list_of(battle::system_t& system, const use_t& record)
{
    return record.started ? nullptr : &logic::logic_state(system).reaction_queue;
}

void add_zone_entry(reaction_queue_t& list, unit::unit_t& object, std::int32_t value, std::int32_t side,
                    const SUPPORT::hit_support_passive_t& support)
{
    (void)side; // the reaction runs as its unit; the side is the unit's own again then
    const std::int32_t skill_id = support.record ? passive_skill_id(*support.record) : 0;
    const info::skillinf_t* skill = skill_id ? find_skillinf_by_key(skill_id) : nullptr;
    if (!skill) return;
    auto entry = std::make_unique<reaction_t>();
    entry->actor = object.self();
    entry->target = object.self();
    entry->skill = skill;
    entry->extra = value;
    list.push_back(std::move(entry));
}

void add_zone_entry_for(const use_t& record, unit::unit_t& object, std::int32_t value, std::int32_t side,
                        const SUPPORT::hit_support_passive_t& support)
{
    if (battle::system_t* system = battle_of(object))
        if (reaction_queue_t* list = zone_list_of(*system, record)) add_zone_entry(*list, object, value, side, support);
}

bool passive_147_applies(unit::unit_t& unit)
{
    battle::system_t* system = battle_of(unit);
    return system &&
           any_passive_matches(unit, 147, passive::zone_entry_t{&logic::logic_state(*system).reaction_queue, unit});
}

bool passive_applies_to_zone(unit::unit_t& unit, std::int32_t kind, const use_t& record)
{
    battle::system_t* system = battle_of(unit);
    return system && any_passive_matches(unit, kind, passive::zone_entry_t{zone_list_of(*system, record), unit});
}

} // namespace halvex::battle::logic
