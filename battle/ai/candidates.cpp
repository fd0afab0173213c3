// The candidate filters of the evaluation, the passive-123 substitution and the selector
// expansion.
#include "battle/ai/candidates.h"

#include "battle/ai/movement_support.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/distances.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/damage/damage.h"
#include "battle/logic/passives/passive_predicates_usability.h"
#include "battle/logic/passives/passive_walks.h"
#include "battle/system/cell_search.h"
#include "battle/system/system.h"

#include <cmath>
#include <set>
#include <tuple>

namespace halvex::battle::logic {

namespace {

constexpr std::uint8_t befriended_side_bit = 0x02; // of the enemy-side byte
constexpr std::uint8_t valet_side_bit = 0x02;      // of the ally-side byte

bool none_or_zero(std::int32_t id)
{
    return id == 0 || id == param_none;
}

// The mode of a passive-123 record: the integer part of rate[1], nudged past rounding.
std::int32_t substitution_mode(float rate)
{
    const double mode = std::floor(double(rate) + 0.1);
    return std::isfinite(mode) ? std::int32_t(mode) : -1;
}

bool substitution_holds(const substitute_skills& s, const info::passiveinf_t& record, std::int32_t mode)
{
    switch (mode) {
    case 0: return true;
    case 1: return s.rule_mode && *s.rule_mode == std::uint8_t(record.arg(0) & 0xFF);
    case 2:
    case 3: {
        bool found = false;
        if (s.battle)
            for (const auto& [id, u] : s.battle->units)
                if (u && u->current_race && u->current_race->key() == record.arg(0) && u->hp() >= 1.0) {
                    found = true;
                    break;
                }
        return mode == 2 ? found : !found;
    }
    default: return false;
    }
}

} // namespace

candidate_t make_candidate(const unit::skill_entry_t& entry, std::uint8_t flag)
{
    return {entry, 0, flag, entry.skill_id != 0 ? find_skillinf_by_key(entry.skill_id) : nullptr};
}

bool is_befriended(const unit::unit_t& unit)
{
    return hostile_byte(unit) & befriended_side_bit;
}

bool is_valet(const unit::unit_t& unit)
{
    return ally_byte(unit) & valet_side_bit;
}

bool has_special_unit_flag(const unit::unit_t& unit)
{
    return current_info(unit).special();
}

bool has_selector_flag(const unit::unit_t& unit)
{
    return current_info(unit).selecting();
}

bool has_active_hug_record(const unit::unit_t& unit)
{
    return unit.hugged_in_link() != nullptr;
}

bool sorted_contains(const std::vector<std::uint32_t>& sorted, std::uint32_t id)
{
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), id);
    return it != sorted.end() && *it == id;
}

void filter_candidates_by_passives(unit::unit_t& unit, candidates_t& candidates)
{
    std::set<std::int32_t> removed, barred;
    const double hp_ratio = unit.hp_clamped() / unit.max_hp();
    unit.has_passive_if(117, passive::hp_band_t{hp_ratio, removed});
    unit.has_passive_if(87, passive::condition_sets_t{unit, removed, barred});
    ai_t* ai = ai_of(unit);
    if (ai && is_befriended(unit)) unit.has_passive_if(122, passive::gated_sets_t{unit, *ai, removed, barred});
    if (!removed.empty())
        erase_candidates_if(candidates, [&](const candidate_t& c) { return removed.contains(c.id()); });
    if (!ai) return;
    ai->barring_active = true;
    if (!barred.empty())
        erase_candidates_if(candidates, [&](const candidate_t& c) {
            return barred.contains(c.id()) && ai->barred_skills.contains(c.id());
        });
}

void keep_warp_usable(candidates_t& candidates)
{
    erase_candidates_if(candidates, [](const candidate_t& c) {
        return !c.skill || !c.skill->flag(info::skillinf_t::other_side_bit) ||
               c.skill->flag2(info::skillinf_t::no_warp_use_bit);
    });
}

bool substitute_skills::operator()(const info::passiveinf_t& record) const
{
    const std::int32_t mode = substitution_mode(record.real(1));
    if (!substitution_holds(*this, record, mode)) return false;
    const std::int32_t old_id = record.arg(1), new_id = record.arg(2);
    const bool has_old = !none_or_zero(old_id), has_new = !none_or_zero(new_id);
    if (has_new) {
        std::uint8_t flag = 1;
        if (has_old) {
            const auto tail = std::stable_partition(candidates.begin(), candidates.end(),
                                                    [&](const candidate_t& c) { return c.id() != old_id; });
            if (tail != candidates.end())
                flag = std::any_of(tail, candidates.end(), [](const candidate_t& c) { return c.flag != 0; }) ? 1 : 0;
            candidates.erase(tail, candidates.end());
        }
        const std::uint32_t halves = std::uint32_t(record.arg(3));
        unit::skill_entry_t entry{new_id, std::int16_t(halves & 0xFFFF), std::int16_t(halves >> 16), record.real(0)};
        collection.push_back({entry, flag});
    } else if (has_old) {
        erase_candidates_if(candidates, [&](const candidate_t& c) { return c.id() == old_id; });
    }
    return false;
}

bool expand_first_selector(candidates_t& candidates)
{
    const auto it = std::find_if(candidates.begin(), candidates.end(), [](const candidate_t& c) {
        return c.skill && c.skill->kind() == skill_bits::selector_kind;
    });
    if (it == candidates.end()) return false;
    const candidate_t selector = *it;
    candidates.erase(it);
    for (int k = 0; k < 4; ++k) {
        const std::int32_t id = selector.skill->param(k);
        if (none_or_zero(id)) continue;
        const float weight = selector.skill->fparam(k);
        unit::skill_entry_t entry = selector.entry;
        entry.skill_id = id;
        if (!std::isnan(weight)) entry.rate = selector.entry.rate * weight;
        candidates.push_back(make_candidate(entry, 1));
    }
    return true;
}

std::shared_ptr<unit::unit_t> nearest_preferred_target(const std::vector<std::shared_ptr<unit::unit_t>>& units,
                                                       const std::function<bool(const unit::unit_t&)>& test,
                                                       std::array<float, 2> point, std::int32_t direction,
                                                       const area_t& from)
{
    using key_t = std::tuple<bool, bool, std::int32_t>; // smaller first: fails, off direction, distance
    std::shared_ptr<unit::unit_t> best;
    key_t best_key{};
    for (const auto& u : units) {
        if (!u) continue;
        const auto c = movement::centre(u->area());
        const std::int32_t d = direction_from_vector(c.x - point[0], c.z - point[1]);
        const key_t key{!(test && test(*u)), d == -1 || d != direction, area_chebyshev_distance(from, u->area())};
        if (!best || key < best_key) {
            best = u;
            best_key = key;
        }
    }
    return best;
}

} // namespace halvex::battle::logic
