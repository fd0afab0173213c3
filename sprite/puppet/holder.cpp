#include "sprite/puppet/holder.h"

#include "base/random.h"
#include "sprite/puppet/articulated_holder.h"
#include "sprite/puppet/model_holder.h"
#include "sprite/puppet/sprite_holder.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace halvex::puppet {
namespace {

constexpr double two_pi = 2 * std::numbers::pi;

// Eight sectors, 0 facing the camera's back.
int sector8(double yaw)
{
    const double w = wrap_angle(yaw + std::numbers::pi / 8);
    if (std::isnan(w)) return 0;
    return (4 + int(std::floor(w / (std::numbers::pi / 4)))) % 8;
}

int sector4(double yaw)
{
    const double w = wrap_angle(yaw + std::numbers::pi / 4);
    if (std::isnan(w)) return 0;
    return 2 * ((2 + int(std::floor(w / (std::numbers::pi / 2)))) % 4);
}

// The holders' one generator for random phases, seeded on first use.
std::uint64_t next_random()
{
    static std::uint64_t state = [] {
        std::uint32_t seed[4];
        random_seed_source(seed);
        const std::uint64_t s = std::uint64_t(seed[0]) << 32 | seed[1];
        return s ? s : 0x9E3779B97F4A7C15ull;
    }();
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

} // namespace

double wrap_angle(double a)
{
    if (std::isnan(a)) return a;
    double r = std::fmod(a, two_pi);
    if (r < 0) r += two_pi;
    if (r >= two_pi) r = 0;
    return r;
}

std::string holder_t::variant_name(const std::string& motion, int style, int digit)
{
    std::string name = motion + (style == 1 ? "_00" : "_0");
    name.back() = char('0' + digit);
    return name;
}

bool holder_t::compute_direction()
{
    last_yaw = yaw;
    last_yaw_bias = yaw_bias;
    const int before = direction;
    const double angle = double(yaw) + double(yaw_bias);
    switch (direction_mode) {
    case 2: {
        // Only the drawings 1 and 3 exist: the side sectors borrow them.
        static constexpr int digit[8] = {1, 1, 1, 3, 3, 3, 1, 1};
        static constexpr int mirror[8] = {-1, 0, 0, 0, -1, 1, 1, 1}; // -1 keeps the mirror
        const int k = sector8(angle);
        direction = digit[k];
        if (mirror[k] >= 0) direction_mirror = mirror[k] != 0;
        break;
    }
    case 3:
    case 4: {
        const int k = direction_mode == 4 ? sector8(angle) : sector4(angle);
        direction_mirror = k > 4;
        direction = direction_mirror ? 8 - k : k;
        break;
    }
    default: {
        direction = 0;
        // Hysteresis: mirror from 15° to 165°, keep it until 195° and from 345°.
        const double phi = wrap_angle(angle);
        if (std::isnan(phi)) break;
        if (direction_mirror)
            direction_mirror = phi >= 6.021386 || phi < 3.403392;
        else
            direction_mirror = phi >= 0.2617994 && phi < 2.8797934;
        break;
    }
    }
    return direction != before;
}

void holder_t::copy_base_to(holder_t& t) const
{
    t.playing = false;
    t.direction_mode = direction_mode;
    t.direction = direction;
    t.direction_mirror = direction_mirror;
    t.motion_name = motion_name;
    t.last_yaw_bias = last_yaw_bias;
    t.last_yaw = last_yaw;
    t.yaw = yaw;
    t.yaw_bias = yaw_bias;
    t.mirror_request = mirror_request;
    t.mirrored = mirrored;
}

std::string holder_t::resolve(const std::string& name, int style)
{
    bool exists[5];
    for (int d = 0; d < 5; ++d)
        exists[d] = has_animation(variant_name(name, style, d));
    int mode = 0;
    if (exists[0] && exists[1] && exists[2] && exists[3] && exists[4])
        mode = 4;
    else if (exists[1] && exists[3])
        mode = 2;
    else if (exists[0] && exists[2] && exists[4])
        mode = 3;
    else if (exists[0])
        mode = 1;
    if (mode != direction_mode) direction = -1;
    direction_mode = mode;
    motion_name = basic_string_t<char>(name);
    compute_direction();
    update_mirrored();
    return mode != 0 ? variant_name(name, style, direction) : name;
}

void normalise_start(double length, double& start, int& count)
{
    if (!(length > 0) || !std::isfinite(length)) {
        start = 0;
        count = std::max(count, 0);
    } else if (std::isnan(start) || start >= std::numeric_limits<double>::max()) {
        start = length;
        count = 0;
    } else if (start < length) {
        count = std::max(count, 0);
    } else {
        while (count > 0 && start >= length) {
            start -= length;
            --count;
        }
        count = std::max(count, 0);
    }
}

double looped_start(double length, double start)
{
    if (!(length > 0) || !std::isfinite(length)) return 0;
    if (std::isnan(start) || start >= std::numeric_limits<double>::max()) return length;
    return std::fmod(start, length);
}

double random_phase(double length)
{
    if (!(length > 0) || !std::isfinite(length)) return 0;
    const float u = float(next_random() >> 40) / float(1 << 24);
    return double(u) * 0.75 * length;
}

std::unique_ptr<holder_t> make_holder(int kind, const std::string& name, bool fast_turn, int model_flag, int flat_flag,
                                      implement_t* owner)
{
    switch (kind) {
    case 'A': return std::make_unique<articulated_t>(name, flat_flag);
    case 'M': return std::make_unique<model_t>(name, model_flag, fast_turn, owner);
    case 'S': return std::make_unique<sprite_t>(name, flat_flag);
    default: return std::make_unique<sprite_t>();
    }
}

} // namespace halvex::puppet
