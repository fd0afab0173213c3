#pragma once
// The two record tables that say how the battle's effects are shown: "btSingly", one-shot
// effects placed on targets, and "btEffect", effects that run from an actor to its targets
// with their timing. Both load on first use, sort stably by key and are searched by key.
#include "hvlib/fld/fld.h"

#include <cstdint>
#include <cstring>

namespace halvex::Interface {

// The effect ids with a meaning of their own in both tables.
constexpr std::int32_t flash_effect_id = 0x10000;   // the white bomb-removal flash
constexpr std::int32_t special_effect_id = 0x10001; // btSingly: nothing; btEffect: the flying item

// One 32-byte btSingly record, little-endian, in the file as in memory.
struct singlyinf_t {
    using fld_less = halvex::fld_less<1>;

    enum flag_bit : int {
        silent_bit = 0,      // dispatched without sound
        half_volume_bit = 1, // dispatched at half the effect volume
    };

    std::int32_t key;
    std::int32_t effect_id;
    // NaN leaves each unset; a factor takes precedence over its absolute value.
    float height_offset; // above the target, world units
    float scale;
    float height_factor;      // times the unit's vertical size
    float scale_factor;       // times the unit's horizontal size
    std::uint32_t aura_value; // read by the auras that use the record
    std::uint8_t flags;
    std::uint8_t reserved_29[3];

    bool has_flag(int bit) const { return (flags >> bit) & 1; }
};
static_assert(sizeof(singlyinf_t) == 32);

// One 92-byte btEffect record, little-endian, in the file as in memory. Distances and heights
// are in floor cells of 5 world units. The four times lie at unaligned offsets (60 to 84) and
// are read through time().
struct effectinf_t {
    using fld_less = halvex::fld_less<1>;

    enum flags1_bit : int {
        timing_by_distance = 0, // time 0 is seconds per cell
        swap_ends = 1,
        scale_by_width = 2, // the scale times the actor's width
        first_from_timing = 3,
        self_only = 4, // the actor itself is the only target
        first_integer = 6,
        second_integer = 7,
    };
    enum flags2_bit : int {
        turn_by_pi = 0,
        first_from_player_kind = 1,
        first_zero = 2,
        end_on_square_ring = 3,
        targets_from_cells = 4,
        targets_from_second_list = 5,
        last_target_audible = 6,
        first_sign_by_facing = 7, // the first value changes sign when the effect points left
    };
    enum flags3_bit : int {
        second_sign_by_facing = 0,
        first_from_player_unit_kind = 1,
        second_from_player_kind = 2, // kinds 10 and 20 swapped
        player_kind_in_tens = 3,
    };

    std::int32_t key;
    std::int32_t effect_id;
    std::uint8_t flags1, flags2, flags3;
    std::uint8_t reserved_11;
    float scale;
    float depth_offset;   // added to the z of both points, world units
    float start_angle;    // radians
    float start_distance; // from the actor; 0: none
    float start_height;
    std::uint8_t reserved_32[4];
    float end_angle;
    float end_distance; // from the target, or the ring's radius; 0: none
    float end_height;
    std::uint8_t reserved_48[4];
    float first_value, second_value; // the request's defaults
    std::uint8_t time_bytes[32];

    bool flag1(int bit) const { return (flags1 >> bit) & 1; }
    bool flag2(int bit) const { return (flags2 >> bit) & 1; }
    bool flag3(int bit) const { return (flags3 >> bit) & 1; }
    // Timing point i (0 to 3), seconds.
    double time(int i) const
    {
        double value = 0.0;
        std::memcpy(&value, time_bytes + 8 * i, sizeof value);
        return value;
    }
};
static_assert(sizeof(effectinf_t) == 92);

using singly_table_t = fld_t<singlyinf_t, singlyinf_t::fld_less, fld_detail::no_operate>;
using effect_table_t = fld_t<effectinf_t, effectinf_t::fld_less, fld_detail::no_operate>;
singly_table_t& singly_table();
effect_table_t& effect_table();

// The first record of the key in file order, or null (also when the table could not load).
const singlyinf_t* find_singlyinf(std::int32_t key);
const effectinf_t* find_effectinf(std::int32_t key);

// The next lookup reads both files again.
void unload_effect_record_tables();

} // namespace halvex::Interface
