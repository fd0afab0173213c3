#pragma once
// The candidate skills of one evaluation and the filters that narrow them: the passive
// filters, the passive-123 substitution, the selector expansion and the warp filter, with the
// skill bits they read. Every filter edits the list in place. The candidate loop is reachable
// with any aiming stage, so that the loop can be driven without running skills.
#include "battle/ai/evaluation.h"
#include "battle/info/records.h"
#include "battle/logic/core/geometry.h"
#include "battle/unit/unit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace halvex::info {
struct passiveinf_t;
}
namespace halvex::battle {
class system_t;
}

namespace halvex::battle::logic {

// A candidate skill: its entry (a copy; the evaluation's own entries need no owner), a word
// that is always 0, the candidate flag and the skill's first row (null when the table has
// none, so the candidate is never chosen).
struct candidate_t {
    unit::skill_entry_t entry;
    std::int32_t value = 0;
    std::uint8_t flag = 1;
    const info::skillinf_t* skill = nullptr;

    std::int32_t id() const { return entry.skill_id; }
};
using candidates_t = std::vector<candidate_t>;

template <class Pred> void erase_candidates_if(candidates_t& candidates, Pred pred)
{
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(), pred), candidates.end());
}

// Looks the skill up once.
candidate_t make_candidate(const unit::skill_entry_t& entry, std::uint8_t flag);

// The kinds of a skill's rows that the evaluation reads.
namespace skill_bits {
inline constexpr std::int32_t selector_kind = 40;
inline constexpr std::int32_t attack_kind = 2, repair_kind = 3;
} // namespace skill_bits
inline bool is_hug_skill(const info::skillinf_t& skill)
{
    return skill.flag(info::skillinf_t::plain_use_bit) || skill.flag2(info::skillinf_t::hug_reach_bit);
}

// The unit bits the evaluation reads: enemy-side bit 1 (befriended), ally-side bit 1 (a valet),
// the special-unit flag and the selector flag.
bool is_befriended(const unit::unit_t& unit);
bool is_valet(const unit::unit_t& unit);
bool has_special_unit_flag(const unit::unit_t& unit);
bool has_selector_flag(const unit::unit_t& unit);
// A unit has an active hug record while the record it is held in still lives.
bool has_active_hug_record(const unit::unit_t& unit);

// Binary search of an ascending list of unsigned ids.
bool sorted_contains(const std::vector<std::uint32_t>& sorted, std::uint32_t id);

// The two-ended swap partition: the first element from the front that fails swaps with the
// last element from the back that passes, until they meet. Answers the first failing place.
template <class It, class Pred> It swap_partition(It first, It last, Pred pred)
{
    for (;;) {
        while (first != last && pred(*first))
            ++first;
        if (first == last) return first;
        do
            --last;
        while (first != last && !pred(*last));
        if (first == last) return first;
        std::iter_swap(first, last);
        ++first;
    }
}

// Candidates whose ids passives 117, 87 and (befriended units) 122 remove outright, or remove
// while the AI record bars them; sets the record's barring.
void filter_candidates_by_passives(unit::unit_t& unit, candidates_t& candidates);

// Keeps the candidates usable during a warp (ordinary group, not barred from warps).
void keep_warp_usable(candidates_t& candidates);

// A skill entry that passive 123 adds, with its candidate flag.
struct substituted_entry_t {
    unit::skill_entry_t entry;
    std::uint8_t flag = 1;
};

// The body of passive 123 for one record: under the record's condition it swaps the old skill
// for the new one (or only removes the old one). Always answers false, so the walk visits every
// record. `rule_mode` is the mode byte of the battle's rule record, when there is one.
struct substitute_skills {
    std::optional<std::uint8_t> rule_mode;
    const system_t* battle = nullptr;
    candidates_t& candidates;
    std::vector<substituted_entry_t>& collection;
    bool operator()(const info::passiveinf_t& record) const;
};

// The first selector candidate (in list order) gives way to its alternatives, appended at the
// end; later selector candidates stay. Answers whether one was expanded.
bool expand_first_selector(candidates_t& candidates);

// The first unit of the list smallest under: passing `test` first; then lying in `direction`
// from `point`; then nearer `from` by the Chebyshev distance of rectangles. Ties keep list
// order. Null for an empty list.
std::shared_ptr<unit::unit_t> nearest_preferred_target(const std::vector<std::shared_ptr<unit::unit_t>>& units,
                                                       const std::function<bool(const unit::unit_t&)>& test,
                                                       std::array<float, 2> point, std::int32_t direction,
                                                       const area_t& from);

// The aiming stage as the candidate loop calls it; evaluate_action_candidates passes
// aim_and_run_candidate.
using aim_stage_t = std::function<std::int32_t(evaluation_context_t&, const info::skillinf_t&)>;
// The pass the evaluation runs in (2 the extra pass), whether the unit is blind, and the
// least count of candidates (2, or 3 for a befriended unit on a movement step).
struct candidate_pass_t {
    std::int32_t pass = 0;
    bool blind = false;
    std::int32_t minimum = 2;
};
std::int32_t evaluate_candidates_with(const aim_stage_t& aim, act::order_list_t& orders,
                                      std::shared_ptr<act::action_t>& player_action, unit::unit_t& unit,
                                      unit::unit_t& player, warpable_t& placement, const candidate_pass_t& how);

} // namespace halvex::battle::logic
