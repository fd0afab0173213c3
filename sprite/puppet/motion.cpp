#include "sprite/puppet/motion.h"

#include "sprite/puppet/implement.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace halvex::puppet {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

double above(double t)
{
    return std::nextafter(t, inf);
}

// Keys strictly increase: a part at or before the last key goes just after it.
void insert(std::map<double, anime_part_t>& schedule, double t, anime_part_t part)
{
    if (!schedule.empty() && !(t > schedule.rbegin()->first)) t = above(schedule.rbegin()->first);
    schedule.emplace(t, std::move(part));
}

} // namespace

void compile_motion(anime_inf_t& motion, const std::function<double(const anime_part_t&, int)>& part_duration)
{
    if (motion.compiled()) return;
    const std::unique_ptr<anime_inf_t::raw_t> raw = std::move(motion.raw);
    auto& schedule = motion.schedule;
    double t = 0.0;
    const std::vector<anime_part_t> none;
    const std::vector<anime_part_t>& parts = raw->parts ? *raw->parts : none;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const anime_part_t& part = parts[i];
        const bool last = i + 1 == parts.size();
        insert(schedule, t, part);
        const std::uint32_t f = part.flags;
        if (!last) {
            if (f & anime_part_t::has_duration)
                t += part.duration();
            else if (f & anime_part_t::has_name)
                t += part_duration(part, (f & anime_part_t::has_count) ? part.count() : 1);
            else
                t += 0.5;
        } else if (!(f & (anime_part_t::has_duration | anime_part_t::has_count))) {
            t = inf; // plays until something else is chosen
        } else if (f & anime_part_t::has_duration) {
            t += part.duration();
        } else if ((f & anime_part_t::has_count) && (f & anime_part_t::has_name)) {
            t += part_duration(part, part.count());
        }
    }
    if (!parts.empty()) {
        anime_part_t marker;
        marker.flags = anime_part_t::end_marker;
        if (t == inf && !schedule.empty() && schedule.rbegin()->first == inf)
            schedule.emplace_hint(schedule.end(), inf, marker);
        else
            insert(schedule, t, marker);
    }
    motion.timing.L = raw->L;
    motion.timing.H = raw->H;
    motion.timing.flag = raw->flag;
    motion.timing.D = std::isnan(raw->D) ? raw->H : std::max(raw->D, above(raw->H));
    motion.timing.end = schedule.empty() ? 0.0 : schedule.rbegin()->first;
}

double part_play_time(const anime_part_t& part, int n, double variant_length)
{
    const double a = variant_length;
    if (!(part.flags & anime_part_t::has_offset)) return n * a;
    double s = part.offset;
    if (a > 0 && std::isfinite(a)) {
        if (s < DBL_MAX) {
            // An offset of many runs skips them at once: one at a time, a count of billions of
            // runs of a short variant took seconds. A few are taken one by one as always.
            if (const double runs = std::floor(s / a); runs > 64) {
                if (runs >= double(n)) {
                    s = a;
                    n = 0;
                } else {
                    n -= int(runs);
                    s = std::fmod(s, a);
                }
            }
            while (s >= a && n > 0) {
                s -= a;
                --n;
            }
        } else {
            s = a; // unbounded or NaN: at the end
            n = 0;
        }
    } else {
        s = 0;
    }
    n = std::max(n, 0);
    return n > 0 ? (n - 1) * a + (a - s) : 0.0;
}

anime_clock_t::anime_clock_t(anime_inf_t& motion, bool one_shot_, bool random_phase_, bool restart_,
                             std::weak_ptr<void> source_, double minimum_length)
    : one_shot(one_shot_), random_phase(random_phase_), restart(restart_), source(std::move(source_))
{
    for (const auto& [t, part] : motion.schedule)
        parts_.emplace_hint(parts_.end(), t, (part.flags & anime_part_t::end_marker) ? nullptr : &part);
    for (const auto& [t, event] : motion.events)
        events_.emplace_hint(events_.end(), t, event.get());
    const double a = std::isnan(motion.timing.end) ? 0.0 : motion.timing.end;
    const double b = std::isnan(minimum_length) ? 0.0 : minimum_length;
    end_ = std::max(a, b);
    clock_ = motion.schedule.empty() ? 0.0 : above(std::max(0.0, motion.schedule.begin()->first));
}

bool anime_clock_t::advance(implement_t& puppet, double dt)
{
    clock_ += dt;
    while (!events_.empty() && clock_ >= events_.begin()->first) {
        const event_t* event = events_.begin()->second;
        events_.erase(events_.begin());
        const std::uint32_t serial = puppet.clock_serial;
        event->fire(puppet.owner, puppet);
        if (puppet.clock_serial != serial) return false; // a callback replaced this clock
    }
    bool result = false;
    while (!parts_.empty() && clock_ >= parts_.begin()->first) {
        const anime_part_t* part = parts_.begin()->second;
        parts_.erase(parts_.begin());
        const std::uint32_t serial = puppet.clock_serial;
        if (part && puppet.on_part(part)) result = true;
        if (puppet.clock_serial != serial) return result;
        random_phase = false;
        if (!parts_.empty() && clock_ < parts_.begin()->first) return result;
    }
    if (parts_.empty() && clock_ >= end_) puppet.on_part(nullptr); // may destroy this clock
    return result;
}

} // namespace halvex::puppet
