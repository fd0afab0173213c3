#include "menu/layer/item_text.h"

#include "base/seams.h"
#include "base/text.h"
#include "graphics/font/d3dfont.h"

#include <algorithm>
#include <cmath>

namespace menu2 {
namespace {

constexpr UINT ansi_code_page = 932;

struct edge_kernel_t {
    float offsets[16];
    double weight, gamma;
};

const edge_kernel_t& edge_kernel()
{
    static const edge_kernel_t k = {{-0.92f, -0.38f, 0.92f, -0.38f, -0.92f, 0.38f, 0.92f, 0.38f, -0.38f, -0.92f, 0.38f,
                                     -0.92f, -0.38f, 0.92f, 0.38f, 0.92f},
                                    1.0 / std::sqrt(8.0),
                                    std::pow(8.0, 0.25)};
    return k;
}

class font_measurer_t final : public text_measurer_t {
public:
    SIZE measure(D3DFont* font, const std::string& text) override
    {
        return font->Measure(text.data(), text.data() + text.size(), font->flags);
    }
};

font_measurer_t font_measurer;
halvex::seams::slot_t<text_measurer_t> measurer_slot(font_measurer);

} // namespace

void set_text_measurer(text_measurer_t* measurer)
{
    measurer_slot.install("set_text_measurer", measurer);
}

text_measurer_t& text_measurer()
{
    return *measurer_slot;
}

const std::vector<punctuation_rule_t>& PunctuationRules()
{
    static const std::vector<punctuation_rule_t> rules = [] {
        std::vector<punctuation_rule_t> out;
        const std::wstring full = to_wide(std::string_view("\x81\x41\x81\x42"), ansi_code_page); // 、。
        const std::wstring half = to_wide(std::string_view("\xA4\xA1"), ansi_code_page);         // ､｡
        for (std::size_t i = 0; i < std::min(full.size(), half.size()); ++i)
            out.push_back({full[i], half[i]});
        return out;
    }();
    return rules;
}

std::string HalfWidthPunctuation(const std::string& text)
{
    std::wstring wide = to_wide(std::string_view(text), ansi_code_page);
    const std::size_t last = wide.find_last_not_of(L" \t\n\v\f\r");
    if (last == std::wstring::npos || wide.find_first_of(L"\n\r\u2028\u2029") < last) return text;
    for (const punctuation_rule_t& rule : PunctuationRules()) {
        if (wide[last] != rule.mark) continue;
        wide[last] = rule.replacement;
        return to_multibyte(wide, ansi_code_page);
    }
    return text;
}

DWORD EdgeColour(DWORD colour, DWORD edge_colour)
{
    if (edge_colour == 0) return 0;
    const edge_kernel_t& k = edge_kernel();
    const DWORD a = colour >> 24;
    const double g = a < 255 ? std::pow(a / 255.0, k.gamma) : 1.0;
    const DWORD e = DWORD(std::clamp(int(a * g * k.weight), 0, 255));
    return e ? (e << 24) | (edge_colour & 0x00FFFFFF) : 0;
}

void EdgeOffsets(int x, int y, int size, float out[16])
{
    const edge_kernel_t& k = edge_kernel();
    const float f = std::max(0.0f, float(size) / 24.0f);
    for (int i = 0; i < 8; ++i) {
        out[i * 2] = float(x) + k.offsets[i * 2] * f;
        out[i * 2 + 1] = float(y) + k.offsets[i * 2 + 1] * f;
    }
}

void DrawEdgedText(D3DFont* font, int x, int y, const char* text, int length, DWORD colour, DWORD edge_colour)
{
    if (!font || !text) return;
    // The font reads up to a terminator: a counted text is copied into a buffer kept for it
    // (menus draw on the main thread only), so that drawing makes no string each frame.
    const char* line = text;
    if (length >= 0) {
        static std::string counted;
        counted.assign(text, std::size_t(length));
        line = counted.c_str();
    }
    const DWORD edge = EdgeColour(colour, edge_colour);
    if (edge != 0) {
        float offsets[16];
        EdgeOffsets(x, y, font->size, offsets);
        font->colour = edge;
        font->colour2 = 0;
        const DWORD flags = font->flags & ~DWORD(7);
        font->flags = flags | 0x900;
        D3DFont::Draw(font, line, offsets, 8, edge);
        font->flags = flags;
    }
    font->colour = colour;
    font->colour2 = 0;
    D3DFont::Draw(font, line, float(x), float(y), colour);
}

bool LayoutAlignedText(const item_text_params_t& p, D3DFont* font, const char* text, int length,
                       std::uint32_t alignment, item_layout_cache_t* cache)
{
    if (!text || !font || !cache) return false;
    if (length < 0) length = int(std::char_traits<char>::length(text));
    const bool hit = cache->revision == p.item_revision && cache->font == font && cache->cell_width == p.width &&
                     cache->cell_height == p.height;
    if (hit) return true;
    cache->revision = p.item_revision;
    cache->font = font;
    cache->cell_width = p.width;
    cache->cell_height = p.height;
    const DWORD flags = font->flags & ~DWORD(7);
    font->flags = flags | 0x10000;
    std::string measured(text, std::size_t(length));
    if (p.item_flags & ITEM_HALF_WIDTH_PUNCTUATION) measured = HalfWidthPunctuation(measured);
    const SIZE size = text_measurer().measure(font, measured);
    font->flags = flags;
    const float w = float(size.cx), h = float(size.cy);
    const std::uint32_t horizontal = alignment & 0x30000, vertical = alignment & 0x300000;
    cache->x_offset = horizontal == ALIGN_CENTRE  ? (p.width - w) * 0.5f
                      : horizontal == ALIGN_RIGHT ? p.width - w
                                                  : 0.0f;
    cache->y_offset = vertical == ALIGN_TOP ? 0.0f : vertical == ALIGN_BOTTOM ? p.height - h : (p.height - h) * 0.5f;
    return false;
}

void DrawAlignedText(const item_text_params_t& p, D3DFont* font, DWORD colour, DWORD edge_colour, const float* offset,
                     const char* text, int length, std::uint32_t alignment, item_layout_cache_t* cache)
{
    if (!text || !font) return;
    if (length < 0) length = int(std::char_traits<char>::length(text));
    if (length == 0 || (colour >> 24) == 0) return;
    const float ox = offset ? offset[0] : 0.0f, oy = offset ? offset[1] : 0.0f;
    if (alignment == ALIGN_TOP || !cache) {
        DrawEdgedText(font, int(p.x + ox + 0.5f), int(p.y + oy + 0.5f), text, length, colour, edge_colour);
        return;
    }
    LayoutAlignedText(p, font, text, length, alignment, cache);
    DrawEdgedText(font, int(p.x + cache->x_offset + ox + 0.5f), int(p.y + cache->y_offset + oy + 0.5f), text, length,
                  colour, edge_colour);
}

} // namespace menu2
