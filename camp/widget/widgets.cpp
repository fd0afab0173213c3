#include "camp/widget/widgets.h"

#include "menu/widget/font_text.h"
#include "menu/widget/line.h"

namespace halvex::camp {

std::shared_ptr<widget::font_text_t> make_text_widget(std::uint32_t size, const D3DXVECTOR2& position,
                                                      std::int32_t horizontal, std::int32_t vertical,
                                                      std::uint32_t colour)
{
    auto text = std::make_shared<widget::font_text_t>(size, position, colour, 1.0);
    text->set_align(horizontal, vertical);
    return text;
}

std::shared_ptr<widget::line_segment_t> make_line_widget(const D3DXVECTOR2& from, const D3DXVECTOR2& to,
                                                         std::uint32_t colour, float width, double alpha)
{
    return std::make_shared<widget::line_segment_t>(from, to, colour, alpha, width);
}

distribute_cursor_appearance_t::distribute_cursor_appearance_t() : menu2::CStandardCursorAppearance() {}

void distribute_cursor_appearance_t::Draw(const menu2::SPlacement& placement)
{
    if (GetCellColumn() != laid_column || GetCellRow() != laid_row) {
        laid_column = GetCellColumn();
        laid_row = GetCellRow();
        if (relayout) relayout(*this);
    }
    menu2::CStandardCursorAppearance::Draw(placement);
}

} // namespace halvex::camp
