#include "camp/bag/command_rows.h"

#include "battle/text/bt_text.h"
#include "camp/facility/facility.h"
#include "camp/itemlike/fill.h"
#include "hvlib/any.h"
#include "menu/widget/menu.h"

namespace halvex::camp {

void add_item_command_header(widget::menu::menu_t& widget, const std::string& text)
{
    widget.add_aligned_text_row(item_kind_header, text, any::CAny(), row_colour::header, header_row_flags);
}

void add_item_command_row(widget::menu::menu_t& widget, std::int32_t id, bool enabled)
{
    widget.add_text_row(battle::bt_text_get(0, id).c_str(), any::CAny(enabled ? std::int64_t(id) : -std::int64_t(id)),
                        enabled ? row_colour::normal : command_colour::disabled, 0);
}

} // namespace halvex::camp
