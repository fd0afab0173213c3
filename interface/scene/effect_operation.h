#pragma once
// The effect operation: the visual part of a skill or item that goes from an acting unit to its
// targets, shaped by one btEffect record. One segment (a start and an end point in the world) is
// built per target and dispatched as one effect request when the command runs; the flash and
// flying-item ids start the white flash or an item's flight instead. Also the record's timing
// points, and the smoke burst of an actor callback.
#include "battle/floor/geometry.h"
#include "core/has_3d.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::Interface {

class callback_t;
class implement_t;
struct effectinf_t;

// Where a record may take its targets from, all in floor cells.
struct effect_targets_t {
    std::vector<stratum::float_point_t> points;
    std::vector<stratum::float_point_t> second_points;
    // INT_MIN coordinates are unset: their effects sit at NaN.
    std::vector<stratum::grid_point_t> cells;
};

struct effect_segment_t {
    core::vec3_t start;
    core::vec3_t end;
};

// Changes the actor-side point of every segment just before the dispatch.
using point_function_t = std::function<void(core::vec3_t&)>;

// The record's four timing points in seconds for a target, zeros without a record. A record
// timed by distance takes time 0 as seconds per cell from the rectangle's centre to the
// target and adds that delay to the others.
std::array<double, 4> effect_timing(std::int32_t key, const stratum::grid_rect_t& actor_rect,
                                    stratum::float_point_t target);

// One segment per target of the record, in list order. `facing` is one of the eight grid
// directions (anything else: none).
std::vector<effect_segment_t> effect_segments(const effectinf_t& record, const stratum::grid_rect_t& actor_rect,
                                              std::uint32_t facing, const effect_targets_t& targets);

// The command that shows record `key` from the actor's rectangle to its targets; it does
// nothing without a record or targets. Exactly one effect is heard, the others are made
// silently.
std::shared_ptr<callback_t> play_effect(implement_t& implement, std::int32_t key,
                                        const stratum::grid_rect_t& actor_rect, std::uint32_t facing,
                                        const effect_targets_t& targets, point_function_t point_function = {});
// The same for a record at hand, with the timing points its first value may take.
std::shared_ptr<callback_t> play_effect_record(implement_t& implement, const effectinf_t& record,
                                               const std::array<double, 4>& timing,
                                               const stratum::grid_rect_t& actor_rect, std::uint32_t facing,
                                               const effect_targets_t& targets, point_function_t point_function = {});

// Eight grey smoke puffs of size 10 × `size` in two rings in front of the point (towards −z),
// scattered by up to `size` units, then the sound "sc113".
void smoke_burst(implement_t& implement, const core::vec3_t& at, std::int32_t size);

} // namespace halvex::Interface
