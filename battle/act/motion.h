#pragma once
// The motion data "btMotion": per motion id and unit kind, the timed presentation parts of an
// action. The table is read once; the builder finds a motion and runs its two passes: the
// prepare pass lets parts move the action's timing points, the run pass schedules every part
// on the action's timelines.
#include "battle/act/parts.h"

#include <array>
#include <cstdint>
#include <map>
#include <span>

namespace halvex::battle::act {

struct timeline_pair_t;

// The entry word's bits.
namespace motion_bits {
inline constexpr std::int32_t kind = 0xFF;
inline constexpr std::int32_t hit_point = 0x80;
inline constexpr std::int32_t timing = 0x1F00;
inline constexpr std::int32_t flags = 0x7FF0000;
inline constexpr std::int32_t when_struck = 1 << 16;
inline constexpr std::int32_t when_missed = 1 << 17;
inline constexpr std::int32_t when_moved = 1 << 19;
inline constexpr std::int32_t when_stayed = 1 << 20;
inline constexpr std::int32_t when_answered = 1 << 26;
} // namespace motion_bits

struct motion_t {
    basic_string_t<char> name;
    std::int32_t hit_flags = 0;
    double hit_time = 0.0; // seconds after the hit mask's point
    std::int32_t hit_mask = 0;
    part_list_t common, struck, answered, missed, moved, stayed;
    motion_flags_t flags;

    void prepare(play_context_t& context, action_t& action, timing_t& timing) const;
    void run(timeline_pair_t& timelines, play_context_t& context, action_t& action, const timing_t& timing,
             bool flight_motion) const;
    // The lists played for the action: `common`, then struck, answered or missed, then moved
    // or stayed.
    std::array<const part_list_t*, 3> lists_for(const action_t& action) const;
};

// Keyed by the unit kind in the high 32 bits and the motion id in the low ones.
using motion_table_t = std::map<std::uint64_t, motion_t>;
inline std::uint64_t motion_key(std::int32_t motion_id, std::int32_t kind_id)
{
    return (std::uint64_t(std::uint32_t(kind_id)) << 32) | std::uint32_t(motion_id);
}

// The program's table, read from "data\btMotion.dat" on first use; empty (and logged) when the
// file is missing or broken.
const motion_table_t& load_motion_table();
// The motion of the kind, else the one for any kind (0); null when neither exists.
const motion_t* find_motion(std::int32_t motion_id, std::int32_t kind_id);

// Reads a document into the table (later keys extend earlier records); false when the bytes
// are no document or its root is no object.
bool read_motion_table(std::span<const std::uint8_t> bytes, motion_table_t& table);
// Replaces the program's table (tests, the benchmark); the next load keeps it.
void set_motion_table(motion_table_t table);
// Drops the program's table, so that the next use reads the file again (tests).
void forget_motion_table();

// The action's time in seconds of a (timing mask, time) pair.
double timing_point_time(std::int32_t mask, double time, const timing_t& timing);

} // namespace halvex::battle::act
