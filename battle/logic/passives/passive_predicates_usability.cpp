#include "battle/logic/passives/passive_predicates_usability.h"

#include "battle/info/tables.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/passives/passive_walks.h"
#include "battle/unit/unit.h"

namespace halvex::battle::logic::passive {

bool condition_sets_t::operator()(const info::passiveinf_t& p) const
{
    const bool held = unit.holds_condition(p.arg(0));
    if (p.arg(2) != 0 ? held : !held) (p.arg(3) != 0 ? first : second).insert(p.arg(1));
    return false;
}

bool condition_rate_sum_t::operator()(const info::passiveinf_t& p) const
{
    if (p.arg(1) != 0 && unit.holds_condition(p.arg(1))) return false;
    if (p.arg(0) != 0 && !unit.holds_condition(p.arg(0))) return false;
    sum += p.real(0);
    return false;
}

bool gated_record_applies(const unit::unit_t& unit, ai_t& ai, const info::passiveinf_t& p)
{
    // The first gate byte is the low byte of the attack bits, the second the next one.
    const std::uint32_t bits = ai.attack_bits;
    const bool gate = ally_byte(unit) != 0 ? (bits & 0xFF00u) != 0
                      : p.arg(2) != 0      ? (bits & 0x01u) != 0
                                           : (bits & 0xFFu) != 0;
    if (!gate) return true;
    const double c = p.real(0);
    if (!(c > 0.0)) return false;
    const auto [it, fresh] = ai.chance_decisions.try_emplace(p.arg(0), false);
    if (fresh) it->second = chance64(ai.random_c, c);
    return it->second;
}

bool gated_sets_t::operator()(const info::passiveinf_t& p) const
{
    if (gated_record_applies(unit, ai, p)) (p.arg(1) != 0 ? first : second).insert(p.arg(0));
    return false;
}

bool drops_unit_t::operator()(const info::passiveinf_t& p) const
{
    if (seen || p.arg(1) != id) return false;
    seen = true;
    return (p.arg(2) != 0) == tested.holds_condition(p.arg(0));
}

bool skill_levels_t::operator()(const info::passiveinf_t& p) const
{
    const std::int32_t key = p.arg(0) >> 16, level = p.arg(0) & 0xFFFF;
    for (int k = 1; k <= 3 && p.arg(k) != param_none; ++k) {
        if (!find_skillinf_by_key(p.arg(k))) continue;
        auto [it, added] = out[key].try_emplace(p.arg(k), level);
        if (!added) it->second = std::max(it->second, level);
    }
    return false;
}

} // namespace halvex::battle::logic::passive
