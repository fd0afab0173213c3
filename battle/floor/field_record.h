#pragma once
// Terrain records (table "btField"), found by their lower-cased name.
#include "hvlib/fld/fld.h"

#include <cstdint>
#include <cstring>

namespace halvex::stratum {

#pragma pack(push, 4)
struct fieldinf_t {
    std::int32_t id;
    char name[16];
    double value;          // NaN: take the default record's
    std::uint8_t extra[8]; // further values
    std::uint8_t flags;    // bit 2: tall border
    std::uint8_t extra2[3];

    // The weather chances.
    float snow_chance() const { return extra_float(0); }
    float rain_chance() const { return extra_float(4); }
    // Which special stops the field permits.
    std::uint8_t stop_bits() const { return extra2[1]; }

    static constexpr std::uint8_t flag_tall_border = 4;
    // Records whose id is this are renamed ":" and every name is lower-cased.
    struct presort_t {
        void operator()(fieldinf_t* first, fieldinf_t* last) const;
    };
    struct fld_less {
        bool operator()(const fieldinf_t& a, const fieldinf_t& b) const
        {
            return std::strncmp(a.name, b.name, sizeof a.name) < 0;
        }
    };

private:
    float extra_float(std::size_t at) const
    {
        float v;
        std::memcpy(&v, extra + at, sizeof v);
        return v;
    }
};
#pragma pack(pop)
static_assert(sizeof(fieldinf_t) == 40);
static_assert(offsetof(fieldinf_t, value) == 20 && offsetof(fieldinf_t, flags) == 36);

fld_t<fieldinf_t, fieldinf_t::fld_less, fieldinf_t::presort_t>& field_table();

// The record of a terrain name (matched without case); the default record (name "") for an
// empty, unknown or over-long name. A NaN value is taken from the default record.
fieldinf_t find_field_record(const char* name);

} // namespace halvex::stratum
