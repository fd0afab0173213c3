#pragma once
// The widgets the camp's viewers build their parts from: a font text at a point and a line
// between two points, each fully opaque as made; and the distribute menu's cursor bar.
#include "menu/layer/appearance_controls.h"

#include <cstdint>
#include <functional>
#include <memory>

struct D3DXVECTOR2;

namespace halvex::widget {
class font_text_t;
class line_segment_t;
} // namespace halvex::widget

namespace halvex::camp {

// A font text of `size` at `position`, aligned as font_text_t aligns (horizontal -1 left,
// 0 centre, 1 right; vertical -1 top, 1 a little above the bottom).
std::shared_ptr<widget::font_text_t> make_text_widget(std::uint32_t size, const D3DXVECTOR2& position,
                                                      std::int32_t horizontal, std::int32_t vertical,
                                                      std::uint32_t colour);
// A line from `from` to `to`, `width` pixels wide at scale 1.
std::shared_ptr<widget::line_segment_t> make_line_widget(const D3DXVECTOR2& from, const D3DXVECTOR2& to,
                                                         std::uint32_t colour, float width, double alpha = 1.0);

// The distribute menu's cursor bar: the standard bar without a picture, laid out again by the
// menu whenever its cell changes. The menu names it as its CCursorAppearance.
class distribute_cursor_appearance_t : public menu2::CStandardCursorAppearance {
public:
    distribute_cursor_appearance_t();
    // Calls the menu's relayout when the cell differs from the one last laid out, then draws.
    void Draw(const menu2::SPlacement& placement) override;

    // The cell last laid out.
    std::int32_t laid_column = 0, laid_row = 0;
    std::function<void(distribute_cursor_appearance_t&)> relayout;
};

} // namespace halvex::camp
