#pragma once
// Fonts for menus and widgets from a short description: a pixel size, one of four kinds, bold
// and antialiased switches. Every call makes a new font; callers keep what they reuse.
#include "graphics/font/d3dfont.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

struct shared_font_desc {
    std::int32_t size = 0;
    std::int32_t kind = 0; // 0 Latin sans, 1 gothic, 2 proportional gothic, 3 brush or mincho
    BYTE bold = 0;
    BYTE antialiased = 1;
    std::int32_t level = 0;                                // glyph quality level; 0 from the size
    float scale = std::numeric_limits<float>::quiet_NaN(); // NaN: the kind's default
    std::int32_t extra_flags = 0;
};

// Empty when the font could not be made, or for a kind outside 0..3.
std::shared_ptr<D3DFont> get_shared_font_by_desc(const shared_font_desc& desc);
// Antialiased, no extra flags.
std::shared_ptr<D3DFont> get_shared_font(std::int32_t size, std::int32_t kind, BYTE bold, std::int32_t level,
                                         float scale);

namespace menu2 {
// The template of a kind and variant (0 regular, 1 bold, 2 regular and 3 bold not antialiased).
const FontDesc& FontTemplate(int kind, int variant);
// The face candidates of a kind from the settings ("font", "Kind<n>" and "Kind<n>Plain", faces
// separated by ';'), else the defaults; tried in order, the last taken when none is installed.
std::vector<std::string> FontCandidates(int kind, bool antialiased);
} // namespace menu2
