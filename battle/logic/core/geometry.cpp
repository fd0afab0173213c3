#include "battle/logic/core/geometry.h"

#include "base/random.h"
#include "battle/info/records.h"

#include <cmath>

namespace halvex::battle::logic {

namespace {
constexpr std::int32_t own_stream_a = 0x220000F6, own_stream_b = 0x220000F7, own_stream = 0x220000F0;
} // namespace

float vector_length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

polar_t polar_form(float x, float y)
{
    return {std::atan2(y, x), vector_length(x, y)};
}

bool rect_overlaps(const area_t& a, const area_t& b)
{
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

std::uint32_t random_between(std::uint32_t a, std::uint32_t b)
{
    if (a == b) return a;
    const std::uint32_t lo = a < b ? a : b, hi = a < b ? b : a;
    global_xorshift_engine_t engine;
    return lo + uniform_below(engine, std::uint64_t(hi - lo) + 1);
}

bool skill_is_plain_use(const info::skillinf_t& skill)
{
    return skill.flag(info::skillinf_t::plain_use_bit) || skill.flag2(info::skillinf_t::hug_reach_bit);
}

std::int32_t skill_side_mode(const info::skillinf_t& skill)
{
    return skill.side_mode();
}

std::int32_t fold_item_variant(const info::skillinf_t& skill)
{
    const std::int32_t id = skill.random_source_id();
    return id == own_stream_a || id == own_stream_b ? own_stream : id;
}

} // namespace halvex::battle::logic
