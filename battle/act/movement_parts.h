#pragma once
// The parts that move units during an action: the user or its targets step out and back, the
// user and what it carries move to their end cells, struck units are knocked away into others,
// the user goes out to a point and back, and struck units warp to their end cells. Unlike the
// other parts they push into the main timeline.
#include "battle/act/parts.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace halvex::battle::act::parts {

class step_t : public part_t {
public:
    bool takes_timing() const override { return true; }
    // Marks the timing as stepped.
    void prepare(play_context_t& context, action_t& action, double at, timing_t& timing) const override;
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;

    float offset_a = 0.0f, offset_b = std::numeric_limits<float>::quiet_NaN();
    double step_time = 0.1, length = std::numeric_limits<double>::quiet_NaN();
    double end_offset = 0.25;
    // Which timing point the step ends at: 1 the 10th plus the 2nd, 2 the 7th, 3 the 3rd, else the 9th.
    std::int32_t end_point = 1;
    float reach = 0.45f;
    target_group_t group;
    bool toward_user = false;
};

class user_move_t : public part_t {
public:
    bool takes_timing() const override { return true; }
    // A user that moves delays the action's points by the time of its move.
    void prepare(play_context_t& context, action_t& action, double at, timing_t& timing) const override;
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;

    // 0 at once, 1 the 1st point, 2 the 2nd, 3 the 7th, 4 the 3rd, else the 9th.
    std::int32_t arrive_point = 1;
    double arrive_offset = 0.0;
    bool option = false; // a smoke trail behind the user
};

class blow_t : public part_t {
public:
    // Writes the crash timing of every pile-up link and delays the 4th and 9th points by the
    // longest chain of crashes.
    void prepare(play_context_t& context, action_t& action, double at, timing_t& timing) const override;
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;

    // The flight time of `cells` cells.
    double flight_of(double cells) const { return (cube_root ? std::cbrt(cells) : cells) * seconds_per_cell; }

    double seconds_per_cell = 0.0;
    bool turn_to_facing = false;
    bool cube_root = false;
    // How far a unit that cannot move bumps, in cells, and how long a crash settles.
    float bump_scale = 0.9f;
    double settle = 0.15;
};

class recipro_t : public part_t {
public:
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;

    // 1: out to the centre of the use area; else to the user's end cell.
    std::int32_t toward = 0;
    double time_a = 0.0, time_b = 0.0, time_c = 0.0;
    // Added to the point unless NaN.
    float offset_x = 0.0f, offset_z = 0.0f;
};

class warp_t : public part_t {
public:
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;

    // 1: placed, then lifted off; 2: placed and set down with its effects; other values show nothing.
    std::uint32_t mode = 0;
};

part_ptr make_step(part_args_t& args);
part_ptr make_user_move(part_args_t& args);
part_ptr make_blow(part_args_t& args);
part_ptr make_recipro(part_args_t& args);
part_ptr make_warp(part_args_t& args);

} // namespace halvex::battle::act::parts
