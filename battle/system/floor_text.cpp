#include "battle/system/floor_text.h"

#include <cmath>
#include <numbers>

namespace halvex::battle {

std::string floor_name_of(const std::string& dungeon_name, bool last_floor, const std::string& last_format)
{
    if (dungeon_name.empty() || !last_floor || last_format.empty()) return dungeon_name;
    const format_arg_t args[] = {{true, dungeon_name, 0}};
    return format_floor_text(last_format, args);
}

std::string floor_name_ex_of(const std::string& dungeon_name, const std::string& format, std::int32_t number)
{
    if (dungeon_name.empty() || format.empty()) return dungeon_name;
    const format_arg_t args[] = {{true, dungeon_name, 0}, {false, {}, number}};
    return format_floor_text(format, args);
}

std::int32_t opposite_dir_to(std::int32_t x, std::int32_t z, std::int32_t size,
                             const std::array<std::int32_t, 4>& player_area)
{
    constexpr std::int32_t unset = INT32_MIN;
    if (x == unset || z == unset) return 4;
    const double h = size > 0 ? double(size - 1) * 0.5 : 0.0;
    const double px = double(x) + 2.0 + h, pz = double(z) + 2.0 + h;
    const double cx = double(player_area[0] + player_area[2] - 1) * 0.5;
    const double cz = double(player_area[1] + player_area[3] - 1) * 0.5;
    const double dx = cx - px, dz = cz - pz;
    if (dx == 0.0 && dz == 0.0) return -1;
    constexpr double two_pi = 2.0 * std::numbers::pi;
    double a = std::fmod(std::atan2(dz, dx) + std::numbers::pi / 2.0, two_pi);
    if (a < 0) a += two_pi;
    return std::int32_t(std::nearbyint(a * 8.0 / two_pi)) % 8;
}

} // namespace halvex::battle
