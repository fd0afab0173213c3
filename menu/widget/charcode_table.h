#pragma once
// The character-code table "btChCode": picture fonts for image text. Each 124-byte record holds
// a font id and six entries, each a glyph (a code, its picture in the image table and its
// metrics) or a kerning pair. Glyph tables and kerning maps are built per font id on first
// request and kept for the rest of the run, as copies: nothing points into the table.
#include "hvlib/fld/fld.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace halvex {

struct charcodeinf_t {
    // A glyph when code >= 0; a kerning pair when code is -1 (first and second code packed in
    // `image`, low half first, and the kerning in `offset`).
    struct entry_t {
        std::int32_t code = -1;
        std::int32_t image = 0; // image id of the glyph's picture
        float offset = 0;       // used by alignment
        float advance = 0;      // pen movement after the glyph
        float extent = 0;       // the glyph's full width, used for the last glyph

        std::uint16_t first_code() const { return std::uint16_t(std::uint32_t(image) & 0xFFFF); }
        std::uint16_t second_code() const { return std::uint16_t(std::uint32_t(image) >> 16); }
        float kerning() const { return offset; }
    };

    std::int32_t font; // the table's sort key; several records may share one
    entry_t entries[6];

    using fld_less = halvex::fld_less<1>;
};
static_assert(sizeof(charcodeinf_t::entry_t) == 20);
static_assert(sizeof(charcodeinf_t) == 124, "btChCode records are 124 bytes");

using charcodeinf_table_t = fld_t<charcodeinf_t, charcodeinf_t::fld_less, fld_detail::no_operate>;
charcodeinf_table_t& charcodeinf_table();

namespace widget {

// Glyph entries indexed by code; slots no record fills hold code -1.
using glyph_table_t = std::vector<charcodeinf_t::entry_t>;
// Kerning by first code, then second code.
using kerning_map_t = std::map<std::uint16_t, std::map<std::uint16_t, float>>;

// The font's glyphs and kerning (shared empty ones for an unknown font). Glyph codes outside
// 0..0xFFFF are logged and skipped.
std::shared_ptr<const glyph_table_t> glyph_table(std::int32_t font);
std::shared_ptr<const kerning_map_t> kerning_map(std::int32_t font);
// Drops the built tables, so the next request reads the (reloaded) table again. Texts keep the
// tables they hold.
void forget_picture_fonts();

} // namespace widget
} // namespace halvex
