#pragma once
// Compiling a motion into a schedule of parts, and the clock that runs one compiled motion:
// it fires the events whose time has come and hands each part to the puppet when it starts.
#include "sprite/puppet/puppet_data.h"

#include <functional>
#include <map>
#include <memory>

namespace halvex::puppet {

class implement_t;
class puppet_t;

// Compiles a raw motion in place (once); `part_duration` gives a named part's play time.
void compile_motion(anime_inf_t& motion, const std::function<double(const anime_part_t&, int)>& part_duration);

// The play time of a named part played `n` times over its variant of `variant_length` seconds,
// started `part.offset` seconds in when it has an offset (an offset of whole plays skips them).
double part_play_time(const anime_part_t& part, int n, double variant_length);

class anime_clock_t {
public:
    // Null part: the motion ended. Answers whether the holder accepted the part.
    using part_callback_t = bool (implement_t::*)(const anime_part_t*);

    anime_clock_t(anime_inf_t& motion, bool one_shot, bool random_phase, bool restart, std::weak_ptr<void> source,
                  double minimum_length);

    // Moves the clock; true when a part handed over was accepted. The end-of-motion call is
    // the last thing it does: the callback may destroy this clock.
    bool advance(implement_t& puppet, double dt);

    bool one_shot = false;
    bool random_phase = false;
    bool restart = false;
    std::weak_ptr<void> source;
    double now() const { return clock_; }
    double end_time() const { return end_; }

private:
    std::map<double, const anime_part_t*> parts_; // the end marker as null
    std::multimap<double, const event_t*> events_;
    double clock_ = 0;
    double end_ = 0;
};

} // namespace halvex::puppet
