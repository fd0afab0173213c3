#include "battle/logic/passives/passive_predicates_support.h"

#include "battle/info/records.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/entries.h"

namespace halvex::battle::logic::passive {

bool absorb_support_t::operator()(std::int32_t s, const info::passiveinf_t& p, const info::skillinf_t& k,
                                  const SUPPORT::hit_support_passive_t&) const
{
    skill = &k;
    side = s;
    rate = p.real(1);
    return true;
}

bool move_use_t::operator()(std::int32_t side, const info::passiveinf_t&, const info::skillinf_t& skill,
                            const SUPPORT::hit_support_passive_t&) const
{
    use_t use(&skill, 0);
    use.source_id = side;
    use.text_id = support_line;
    reset_action_record(&unit);
    run_unit_action(list, unit, use, nullptr, nullptr, false);
    return true;
}

} // namespace halvex::battle::logic::passive
