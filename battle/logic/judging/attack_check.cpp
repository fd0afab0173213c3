#include "battle/logic/judging/attack_check.h"

#include "battle/info/records.h"
#include "battle/logic/core/geometry.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/damage/damage.h"
#include "battle/unit/unit.h"

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t marked_target = 0x24000002;
constexpr std::uint8_t companion_bit = 0x02;

} // namespace

std::int32_t attack_ai_check(const unit::unit_t& giver, const unit::unit_t& target, const info::skillinf_t& row,
                             std::int32_t)
{
    if ((ally_byte(giver) & companion_bit) && !(row.attack_flags_c() & attack_params_t::sleeping_target) &&
        target.holds_condition(marked_target))
        return 1;
    // The holding side of a hug keeps only a weak link: it answers only while the hug lasts.
    if (skill_is_plain_use(row) && giver.hugged_in_link()) return 1;
    return 0;
}

} // namespace halvex::battle::logic
