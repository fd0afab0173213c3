#pragma once
// Item texts of the grid menus: a text with an optional soft edge in a second colour, and a
// text placed in its cell by the item's alignment bits, measured once per item revision, font
// and cell size and kept in the item's layout cache.
#include "platform/win32/types.h"

#include <cstdint>
#include <string>
#include <vector>

struct D3DFont;

namespace menu2 {

// What DrawAlignedText reads of the item and its cell (canvas pixels).
struct item_text_params_t {
    std::uint32_t item_flags = 0; // 0x400: a final full-width comma or stop measures half-width
    std::uint32_t item_revision = 0;
    float x = 0, y = 0, width = 0, height = 0;
};

struct item_layout_cache_t {
    std::uint32_t revision = 0;
    const D3DFont* font = nullptr;
    float cell_width = 0, cell_height = 0;
    float x_offset = 0, y_offset = 0;
};

constexpr std::uint32_t ALIGN_CENTRE = 0x10000, ALIGN_RIGHT = 0x20000, ALIGN_TOP = 0x100000, ALIGN_BOTTOM = 0x200000;
constexpr std::uint32_t ALIGN_MASK = 0x330000;
constexpr std::uint32_t ITEM_HALF_WIDTH_PUNCTUATION = 0x400;

// The colour of the edge passes for a text colour (0: no edge is drawn).
DWORD EdgeColour(DWORD colour, DWORD edge_colour);
// The eight edge positions around (x, y) for a font of `size` pixels, as (x, y) pairs.
void EdgeOffsets(int x, int y, int size, float out[16]);

void DrawEdgedText(D3DFont* font, int x, int y, const char* text, int length, DWORD colour, DWORD edge_colour);
// Measures the text into the cache unless it already holds this item revision, font and cell
// size; true on a cache hit. The offsets place the text by the alignment bits.
bool LayoutAlignedText(const item_text_params_t& p, D3DFont* font, const char* text, int length,
                       std::uint32_t alignment, item_layout_cache_t* cache);
void DrawAlignedText(const item_text_params_t& p, D3DFont* font, DWORD colour, DWORD edge_colour, const float* offset,
                     const char* text, int length, std::uint32_t alignment, item_layout_cache_t* cache);

struct punctuation_rule_t {
    wchar_t mark;
    wchar_t replacement;
};
// A full-width comma or full stop and its half-width form.
const std::vector<punctuation_rule_t>& PunctuationRules();
// The text as it is measured for items with ITEM_HALF_WIDTH_PUNCTUATION: a final mark (before
// ASCII blanks only) is half-width unless a line end comes before it.
std::string HalfWidthPunctuation(const std::string& text);

// How texts are measured: the font's own measuring unless a test installs fixed widths.
class text_measurer_t {
public:
    virtual SIZE measure(D3DFont* font, const std::string& text) = 0;

protected:
    ~text_measurer_t() = default;
};
// The caller keeps it alive; null puts the font's own measuring back.
void set_text_measurer(text_measurer_t* measurer);
text_measurer_t& text_measurer();

} // namespace menu2
