#pragma once
// The fixed-size records of the info tables, as they lie in their data files. Fields are read
// by byte offset: the records are packed, and only the fields the game reads are named.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace halvex::info {

template <std::size_t Size> struct info_record {
    static constexpr std::size_t size = Size;
    std::uint8_t raw[Size];

    template <class V> V at(std::size_t offset) const
    {
        V v;
        std::memcpy(&v, raw + offset, sizeof v);
        return v;
    }
    template <class V> void set(std::size_t offset, V v) { std::memcpy(raw + offset, &v, sizeof v); }
    std::int32_t i32(std::size_t offset) const { return at<std::int32_t>(offset); }
    std::uint32_t u32(std::size_t offset) const { return at<std::uint32_t>(offset); }
    std::int16_t i16(std::size_t offset) const { return at<std::int16_t>(offset); }
    std::uint16_t u16(std::size_t offset) const { return at<std::uint16_t>(offset); }
    float f32(std::size_t offset) const { return at<float>(offset); }
    std::uint8_t u8(std::size_t offset) const { return raw[offset]; }
    // The first i32: the record's id.
    std::int32_t key() const { return i32(0); }
};

// Units and item kinds ("btUnit").
struct unitinf_t : info_record<76> {
    std::int32_t generic_id() const { return i32(8); } // unidentified name and glyph
    std::int32_t type() const { return i32(12); }
    std::int32_t weapon_class() const { return i32(20); } // of a unit kind
    std::int32_t value_field() const { return i32(20); }  // of an item kind
    std::int32_t limit_or_class() const { return i32(24); }
    std::int32_t initial_stack() const { return i32(28); }
    std::int32_t sub_kind() const { return i32(32); }
    std::int32_t unlock_bits() const { return i32(36); }
    std::int32_t file_position() const { return i32(64); }
    std::uint8_t item_flags() const { return u8(68); }
    std::uint8_t flags73() const { return u8(73); }
    // Bit 2 of byte 73, the flag a valet record of this kind carries (1 when set).
    std::uint8_t valet_info_flag() const { return (flags73() >> 2) & 1u; }
    std::uint8_t flags74() const { return u8(74); } // bit 3 marks a spoofer
};

// Skills ("btSkill").
struct skillinf_t : info_record<88> {
    std::int16_t group() const { return i16(6); }
    std::int32_t file_position() const { return i32(24); }
    std::uint8_t flags80() const { return u8(80); } // bit 5: an extra skill
};

// Floors ("btFloor"): a second key at 8, sixteen weights and the cap selector.
struct floorinf_t : info_record<168> {
    static constexpr std::size_t weights_at = 100;
    std::int32_t second_key() const { return i32(8); }
    float weight(int k) const { return f32(weights_at + 4 * std::size_t(k)); }
    void set_weight(int k, float w) { set(weights_at + 4 * std::size_t(k), w); }
    std::uint8_t cap_flags() const { return u8(164); }
};

// Passives ("btPassive"), keyed by the id of their owner.
struct passiveinf_t : info_record<48> {
    std::int32_t value() const { return i32(4); } // a condition's level for condition passives
    std::int32_t kind() const { return i32(12); }
    std::int32_t target() const { return i32(16); }
    float factor() const { return f32(32); }
    float second_factor() const { return f32(36); } // a rate, or the cap of an item's growth
};

struct conditioninf_t : info_record<54> {};
struct captureinf_t : info_record<32> {};
struct mazeinf_t : info_record<136> {};
struct difficultyinf_t : info_record<212> {};
struct exchangeinf_t : info_record<20> {};
struct shopinf_t : info_record<20> {};
// Deviltry rows: skill id, level requirement (u16 at 6), running value (u16 at 10) and the
// 16-byte slot record at 12 that the skill lists point into.
struct deviltryinf_t : info_record<28> {};
// Master skills: ten 12-byte entries from byte 8 {skill id i32, from i16, to i16, …}.
struct masterinf_t : info_record<128> {};
struct removerinf_t : info_record<8> {};
// Growth: an id and two status vectors of doubles, the rates at 8 and the increments at 40.
struct growinf_t : info_record<72> {};
// Race numbers: unit id, a second word, the race number at 8.
struct racenoinf_t : info_record<12> {};
// Levels: experience and the rest, in file order.
struct levelinf_t : info_record<12> {};
// Storage expansions: one price each, in file order.
struct expansioninf_t : info_record<4> {
    std::int32_t price() const { return i32(0); }
};

// The nine dropped-item tables share this record.
struct droppedinf_t : info_record<36> {
    std::uint32_t id() const { return u32(0); }
    std::int16_t first_floor() const { return i16(4); }
    std::int16_t last_floor() const { return i16(6); }
    std::int32_t step() const { return i32(8); }
    // Segment s (0 or 1): from floor, to floor, weight at from, weight at to.
    std::int16_t segment(int s, int field) const { return i16(16 + 8 * std::size_t(s) + 2 * std::size_t(field)); }
    std::uint8_t mode_flags() const { return u8(32); }
};
using droppedinf_nml_dungeon_t = droppedinf_t;
using droppedinf_kaeraz1_t = droppedinf_t;
using droppedinf_kaeraz2_t = droppedinf_t;
using droppedinf_kodoku1_t = droppedinf_t;
using droppedinf_veryeasy_t = droppedinf_t;
using droppedinf_easy_t = droppedinf_t;
using droppedinf_normal_t = droppedinf_t;
using droppedinf_hard_t = droppedinf_t;
using droppedinf_nightmare_t = droppedinf_t;

} // namespace halvex::info
