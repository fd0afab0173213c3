#include "battle/logic/conditions/greed.h"

#include "base/random.h"
#include "battle/act/action.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/core/streams.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"

#include <vector>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t greed_passive = 78;

} // namespace

bool greed_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!effect || subject.hit_state < 2 || !target.unit || target.unit->hp() < 1.0) return false;
    const unit::unit_t& u = *target.unit;
    if (current_info(u).inert() || (use && use->flag_a) || !u.has_passive(greed_passive)) return false;
    std::vector<const info::conditioninf_t*> candidates;
    for (int k = 1; k <= 3; ++k)
        if (const std::int32_t id = effect->param(k); id != 0)
            if (const info::conditioninf_t* condition = info::find_conditioninf(id)) candidates.push_back(condition);
    if (candidates.empty()) return false;
    // The duration stream decides the pick; its state is written back so the draw is kept.
    xorshift32_t stream{stream_state(stream_t::duration)};
    shuffle_from_second(candidates.begin(), candidates.end(), stream);
    stream_state(stream_t::duration) = stream.state;
    if (!give_condition(*this, subject, target, *candidates.front(), effect->param(0), 0, true)) return false;
    target.conditions_changed = true;
    return true;
}

} // namespace halvex::battle::logic
