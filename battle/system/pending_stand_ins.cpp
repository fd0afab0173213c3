// Stand-ins for the population operations until their bodies land.
#include "battle/system/system.h"

namespace halvex::battle {
std::int32_t system_t::add_any_unit(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t)
{
    return 0;
}
bool system_t::add_select_item(std::int32_t, std::int32_t)
{
    return false;
}
bool system_t::add_initial_enemy(std::int32_t, std::int32_t)
{
    return false;
}
bool system_t::add_initial_stops()
{
    return false;
}
bool system_t::add_initial_traps(bool, bool)
{
    return false;
}
bool system_t::add_initial_item(bool)
{
    return false;
}
std::int32_t system_t::add_reward_item(unit::cell_t, std::int32_t, std::int32_t, bool, float)
{
    return 0;
}
void system_t::add_initial_stop_sp(double, const std::map<std::int32_t, double>&) {}
} // namespace halvex::battle
