#include "camp/itemlike/fill.h"

#include "app/settings.h"
#include "battle/text/bt_text.h"
#include "camp/itemlike/itemlike.h"
#include "camp/util/row_values.h"
#include "camp/util/utility.h"
#include "hvlib/any.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"

namespace halvex::camp {

namespace {

std::string itemlike_text(std::int32_t id)
{
    return std::string(battle::bt_text_get(0, id).c_str());
}

} // namespace

void add_flagged_row(widget::menu::menu_t& widget, const std::string& text, const any::CAny& value,
                     std::uint32_t colour, std::uint32_t flags)
{
    widget.add_text_row(text, value, colour, flags);
}

void itemlike_organize_list(itemlike_menu_t& menu, std::int32_t mode)
{
    // Only an organizable plugin has an item list to sort.
    if (auto* organizable = dynamic_cast<organizable_t*>(menu.plugin.get())) organizable->organize(mode);
}

void itemlike_fill_t::operator()(widget::menu::menu_t& widget, layout_pair_t& layout) const
{
    itemlike_menu_t& menu = *menu_;
    itemlike_plugin_t& plugin = *menu.plugin;
    widget.set_icon_image("battle\\bt_icons16");
    auto* query = dynamic_cast<quantity_cursor_query_t*>(&plugin);
    menu.cursor_appearance = query && query->quantity_cursor() ? cursor_appearance::quantity : cursor_appearance::plain;

    const std::string caption = plugin.caption().c_str();
    const std::string sub_caption = plugin.sub_caption().c_str();
    if (sub_caption.empty())
        widget.add_aligned_text_row(item_kind_header, caption, any::CAny(), row_colour::header, header_row_flags);
    else
        widget.add_two_column_row(caption, sub_caption, any::CAny(), row_colour::header, header_row_flags);

    const std::string prefix = plugin.row_prefix().c_str();
    const bool sort_row = *sort_offered_ && !menu.sort_modes().empty();
    if (sort_row)
        add_flagged_row(widget, prefix + itemlike_text(itemlike_row::sort), any::CAny(itemlike_row::sort),
                        row_colour::normal, row_flag::command);

    const int before = widget.item_count();
    plugin.add_rows(widget, menu);
    const bool cancel = plugin.wants_cancel_row();
    const bool dungeon = plugin.in_dungeon();
    const bool cancel_follows = cancel && !dungeon;

    if (widget.item_count() == before) {
        // A list that emptied keeps no cursor beyond its rows: it goes to the first row after
        // the header, or to the empty row.
        const int count = widget.item_count();
        if (layout.cursor < -1 || layout.cursor >= count) layout.cursor = count > 1 ? 1 : count;
        const std::string text = itemlike_text(plugin.empty_row_text());
        add_flagged_row(widget, cancel_follows ? prefix + text : text, any::CAny(itemlike_row::empty),
                        row_colour::empty_row,
                        row_flag::empty_row | (cancel_follows ? row_flag::followed_by_cancel : 0u));
    }
    if (cancel) {
        if (dungeon)
            widget.make_button(any::CAny(itemlike_row::cancel));
        else
            add_flagged_row(widget, prefix + itemlike_text(itemlike_row::cancel), any::CAny(itemlike_row::cancel),
                            row_colour::normal, row_flag::command);
    }

    menu.limit_value = plugin.extended_limit() ? itemlike_menu_t::limit_extended : itemlike_menu_t::limit_normal;
    std::int32_t cursor = plugin.initial_cursor();
    if (cursor == -1 && sort_row) cursor = 0;
    if (cursor != -1) widget.current_index = cursor;
    plugin.after_fill(widget, layout);
}

bool sort_highlighter_t::operator()(any::CAny& value, menu2::CMenu2Item& item, menu2::CMenu2Item* second) const
{
    if (holds_integer(value) && value.int64_value() == itemlike_row::sort) {
        item.SetHighlightColor();
        if (second) second->SetHighlightColor();
    }
    return true;
}

std::int32_t equipment_slot_of(const data::item_t& entry)
{
    if (!entry.is_equipment()) return 3;
    switch (entry.type()) {
    case 7: return 0;
    case 8: return 1;
    case 9: return 2;
    default: return 3;
    }
}

void remember_cursor(cursor_memory_t& record, const data::item_t& entry)
{
    const std::int32_t slot = equipment_slot_of(entry);
    if (slot != 3 && entry.owner() != 0)
        record = {entry.id, slot, entry.owner()};
    else
        record = {0, 3, 0};
}

void restore_remembered_cursor(widget::menu::menu_t& widget, layout_pair_t& layout, cursor_memory_t& cursor,
                               row_finder_t::row_to_entry_t row_to_entry)
{
    constexpr std::uint32_t sort_automatic = 3;
    if (app::shell_settings().BtlSortMode != sort_automatic) return;
    if (cursor.active == 0 || (cursor.id == 0 && cursor.slot == 3)) return;
    std::int32_t found = -1;
    row_finder_t finder;
    finder.record = &cursor;
    finder.result = &found;
    finder.row_to_entry = std::move(row_to_entry);
    widget.for_each_row(std::ref(finder));
    if (found >= 0) widget.current_index = layout.cursor = found;
    cursor = {0, 3, 0};
}

bool row_finder_t::operator()(any::CAny& value, menu2::CMenu2Item&, menu2::CMenu2Item*)
{
    const std::int32_t index = count++;
    const item_row_t* row = item_row(value);
    if (!row || !row->first || !record) return true;
    const data::item_t* entry = row_to_entry(*row->first);
    if (!entry) return true;
    const bool same = by_slot ? equipment_slot_of(*entry) == record->slot : entry->id == record->id;
    // The count word names a wearer only for equipment; a plain stack has none.
    const std::int32_t wearer = entry->is_equipment() ? entry->owner() : 0;
    if (!same || wearer != record->active) return true;
    // The widget's index of the row, so that it serves as the cursor.
    if (result) *result = index;
    return false;
}

} // namespace halvex::camp
