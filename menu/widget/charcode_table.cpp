#include "menu/widget/charcode_table.h"

#include "base/log.h"

#include <unordered_map>

namespace halvex {

charcodeinf_table_t& charcodeinf_table()
{
    static charcodeinf_table_t table("btChCode");
    return table;
}

namespace widget {

namespace {

// Kerning pairs address codes as 16-bit values, so no glyph code can be larger.
constexpr std::int32_t largest_code = 0xFFFF;

std::shared_ptr<const glyph_table_t> build_glyphs(std::int32_t font)
{
    auto table = std::make_shared<glyph_table_t>();
    auto [first, last] = charcodeinf_table().equal_range(font);
    for (const charcodeinf_t* r = first; r != last; ++r)
        for (const auto& e : r->entries) {
            if (e.code == -1) continue;
            if (e.code < 0 || e.code > largest_code) {
                log_printf("halvex::widget::glyph_table: warning: %s: font %d: glyph code %d skipped (0 to %d)",
                           charcodeinf_table().name().c_str(), font, e.code, largest_code);
                continue;
            }
            if (std::size_t(e.code) >= table->size()) table->resize(std::size_t(e.code) + 1);
            (*table)[std::size_t(e.code)] = e;
        }
    return table;
}

std::shared_ptr<const kerning_map_t> build_kerning(std::int32_t font)
{
    auto map = std::make_shared<kerning_map_t>();
    auto [first, last] = charcodeinf_table().equal_range(font);
    for (const charcodeinf_t* r = first; r != last; ++r)
        for (const auto& e : r->entries) {
            if (e.code != -1 || (e.first_code() == 0 && e.second_code() == 0)) continue;
            (*map)[e.first_code()][e.second_code()] = e.kerning();
        }
    return map;
}

struct fonts_t {
    std::unordered_map<std::int32_t, std::shared_ptr<const glyph_table_t>> glyphs;
    std::unordered_map<std::int32_t, std::shared_ptr<const kerning_map_t>> kerning;
};

fonts_t& fonts()
{
    static fonts_t f;
    return f;
}

} // namespace

std::shared_ptr<const glyph_table_t> glyph_table(std::int32_t font)
{
    static const auto empty = std::make_shared<const glyph_table_t>();
    auto& slot = fonts().glyphs[font];
    if (!slot) {
        slot = build_glyphs(font);
        if (slot->empty()) slot = empty;
    }
    return slot;
}

std::shared_ptr<const kerning_map_t> kerning_map(std::int32_t font)
{
    static const auto empty = std::make_shared<const kerning_map_t>();
    auto& slot = fonts().kerning[font];
    if (!slot) {
        slot = build_kerning(font);
        if (slot->empty()) slot = empty;
    }
    return slot;
}

void forget_picture_fonts()
{
    fonts() = {};
}

} // namespace widget
} // namespace halvex
