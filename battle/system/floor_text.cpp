#include "battle/system/floor_text.h"

#include "base/log.h"

#include <cmath>
#include <numbers>

namespace halvex::battle {
namespace {

void pad(std::string& out, const std::string& body, std::size_t width, bool left, char fill)
{
    if (body.size() >= width) {
        out += body;
        return;
    }
    const std::string padding(width - body.size(), fill);
    if (left) {
        out += body + std::string(width - body.size(), ' ');
    } else if (fill == '0' && !body.empty() && (body[0] == '-' || body[0] == '+' || body[0] == ' ')) {
        out += body[0] + padding + body.substr(1);
    } else {
        out += padding + body;
    }
}

bool fill_format(std::string_view format, std::span<const format_arg_t> args, std::string& out)
{
    std::size_t next = 0;
    for (std::size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%') {
            out += format[at];
            continue;
        }
        if (++at >= format.size()) return false;
        if (format[at] == '%') {
            out += '%';
            continue;
        }
        bool left = false, plus = false, space = false, zero = false;
        for (; at < format.size(); ++at) {
            const char c = format[at];
            if (c == '-')
                left = true;
            else if (c == '+')
                plus = true;
            else if (c == ' ')
                space = true;
            else if (c == '0')
                zero = true;
            else if (c != '#')
                break;
        }
        std::size_t width = 0;
        for (; at < format.size() && format[at] >= '0' && format[at] <= '9'; ++at)
            if ((width = width * 10 + std::size_t(format[at] - '0')) > 4096) return false;
        if (at >= format.size() || next >= args.size()) return false;
        const format_arg_t& arg = args[next++];
        if (format[at] == 's' && arg.is_text) {
            pad(out, arg.text, width, left, ' ');
        } else if (format[at] == 'd' && !arg.is_text) {
            std::string body = std::to_string(arg.number);
            if (arg.number >= 0 && (plus || space)) body.insert(body.begin(), plus ? '+' : ' ');
            pad(out, body, width, left, zero && !left ? '0' : ' ');
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

std::string format_floor_text(std::string_view format, std::span<const format_arg_t> args)
{
    std::string out;
    if (fill_format(format, args, out)) return out;
    log_warning_at("battle\\btSystem", __LINE__, "floor name format not used. " + std::string(format));
    return std::string(format);
}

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
