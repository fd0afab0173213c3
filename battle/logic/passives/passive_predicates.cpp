#include "battle/logic/passives/passive_predicates.h"

#include "battle/logic/core/unit_sides.h"
#include "battle/unit/unit.h"

namespace halvex::battle::logic::passive {

namespace {

// Matched by the resistance records that name no condition.
constexpr std::uint8_t any_resistance_bit = 0x80;

double passive_hit_value(std::uint32_t mode, const info::passiveinf_t& p)
{
    double x = 0.0;
    if ((mode & 1) && p.real(0) > 0) x = p.real(0);
    if (mode & 2) x = std::max(x, double(p.real(1)));
    return x;
}

} // namespace

std::int32_t rate_index(const unit::unit_t& unit)
{
    const std::uint8_t side = hostile_byte(unit);
    return (side & 0x02) ? 2 : side != 0 ? 1 : 0;
}

bool chance_passes(double c, const std::function<double()>& draw)
{
    if (c >= 1.0) return true;
    return c > 0.0 && draw && draw() < c;
}

bool resistance_t::operator()(const info::passiveinf_t& p) const
{
    const bool applies =
        p.arg(0) == param_none ? (condition.flags50() & any_resistance_bit) != 0 : p.arg(0) == condition.key();
    if (!applies) return false;
    const double rate = p.real(int(index));
    sum += rate;
    return rate >= 1.0;
}

bool follow_up_t::operator()(const info::passiveinf_t& p) const
{
    if (p.arg(0) != 0 && !first_flag) return false;
    double x = p.real(int(index));
    if (second_flag) x *= p.arg(2) / 100.0;
    if (chance_passes(x, draw)) sum += p.arg(1) * damage / 100.0;
    return false;
}

std::int32_t follow_up_index(const unit::unit_t& target)
{
    return (hostile_byte(target) & 0x04) ? 2 : rate_index(target);
}

bool hit_sum_t::operator()(const info::passiveinf_t& p) const
{
    sum += passive_hit_value(mode, p);
    return false;
}

float default_weight(const info::passiveinf_t& p)
{
    return p.real(0);
}

float hit_weight_t::operator()(const info::passiveinf_t& p) const
{
    return float(passive_hit_value(mode, p));
}

} // namespace halvex::battle::logic::passive
