#include "camp/bag/belongings_menu.h"

#include "app/settings.h"
#include "base/log.h"
#include "battle/data/item.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/text/bt_text.h"
#include "camp/bag/command_rows.h"
#include "camp/describe/item_description.h"
#include "camp/facility/viewers.h"
#include "camp/node/sound.h"
#include "camp/system/system.h"
#include "camp/tools/tool_menus.h"
#include "camp/util/pre_shared_creator.h"
#include "hvlib/any.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"

#include <algorithm>
#include <cmath>

namespace halvex::camp {

namespace {

constexpr int command_text_size = 20;
// Item types whose sub kind names a tool.
bool tool_item_type(std::int32_t type)
{
    return type == 6 || type == 10 || type == 11;
}

} // namespace

// ---- the list ----

std::unique_ptr<itemlike_data_t> belongings_menu_t::plugin_t::make_row(const data::item_t& entry, std::int32_t index)
{
    return std::make_unique<belongings_menu_t::data_t>(entry, holding, index, &cursor);
}

void belongings_menu_t::plugin_t::after_fill(widget::menu::menu_t& widget, layout_pair_t& layout)
{
    restore_remembered_cursor(widget, layout, cursor, [](const itemlike_data_t& row) -> const data::item_t* {
        const auto* item_row = dynamic_cast<const item_data_t*>(&row);
        return item_row ? &item_row->item : nullptr;
    });
}

std::int32_t belongings_menu_t::data_t::query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t&,
                                              bool) const
{
    std::int32_t first = 0, in_view = 0;
    if (menu.widget) {
        in_view = menu.widget->cursor_row_in_view();
        const std::int32_t at = menu.widget->grid()->GetCursor().row;
        first = std::max(0, at - in_view);
    }
    std::shared_ptr<belongings_menu_t> commands;
    try {
        commands = make_pre_shared_object<belongings_menu_t>(menu.system, menu.path, *this, first, in_view);
    } catch (const std::exception& e) {
        log_printf("camp: item command menu not opened: %s\n", e.what());
    }
    if (!commands || !commands->widget) {
        play_sound("se003");
        return io_t::refused;
    }
    const layout_pair_t pair = widget_layout_value(&menu);
    menu.saved_scroll = pair.scroll;
    menu.saved_cursor = pair.cursor;
    if (cursor) remember_cursor(*cursor, this->item);
    item.SetHighlightColor();
    play_sound("se001");
    return io_t::handled;
}

bool open_bag_list(menu_node_t& opener, std::int32_t caption_id, inputter::state_t& state)
{
    return open_itemlike_submenu(opener, std::make_unique<belongings_menu_t::plugin_t>(opener.io, caption_id), state,
                                 query_decide_handler);
}

// ---- the command menu ----

belongings_menu_t::belongings_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path,
                                     const itemlike_data_t& opened, std::int32_t first_row, std::int32_t row_in_view)
    : itemlike_submenu_ex(self, system, path, opened), source(dynamic_cast<const data_t*>(row.get())),
      first_visible(first_row), cursor_in_view(row_in_view)
{
    default_at = row_position(0.0f, 0.0f);
    build();
}

void belongings_menu_t::build()
{
    command_state = 0;
    refresh_only = 1;
    commands.clear();
    if (!source || !io) return;
    const data::item_t& entry = source->item;
    const std::int32_t index = source->index;
    const bool dungeon = io->in_dungeon();
    if (!(dungeon && entry.type() == 6)) {
        if (!entry.is_equipment()) {
            const bool on = io->is_usable(index);
            commands.emplace_back(item_command::use, on);
            if (on) command_state = 3;
        } else {
            if (entry.owner() == 0 || entry.owner() != io->active_player_id()) {
                const bool on = io->can_equip(index, false);
                commands.emplace_back(item_command::equip, on);
                if (on) command_state = 1;
            } else {
                const bool on = io->can_unequip(index, false);
                commands.emplace_back(item_command::unequip, on);
                if (on) command_state = 2;
            }
            refresh_only = 0;
        }
    }
    if (dungeon) {
        const bool throws = io->can_throw(index, false);
        commands.emplace_back(item_command::throw_0, throws);
        commands.emplace_back(item_command::throw_2, throws);
        commands.emplace_back(item_command::throw_1, throws);
        commands.emplace_back(item_command::put_down, io->can_put_down(index));
    } else {
        commands.emplace_back(item_command::cancel, true);
    }

    // Near the bottom of the page the menu moves up, so that its rows stay on the screen.
    const double spread = row_pitch * double(std::int32_t(commands.size()) - 1);
    const double shift = std::clamp(double(cursor_in_view) / last_page_row * -spread, -spread, 0.0);
    placed = default_at;
    if (placed.y != unset_coordinate) placed.y = default_at.y + std::int32_t(std::trunc(shift));

    add_widget(command_text_size, placed, -1, -1.0f, 0, [this, dungeon](widget::menu::menu_t& w, layout_pair_t&) {
        add_item_command_header(w, format_item_name(source->item, {0, 5, 10, 3, 8, true, true, false}).c_str());
        for (const auto& [id, on] : commands)
            add_item_command_row(w, id, on);
        if (dungeon) w.make_button(any::CAny(std::int64_t(item_command::cancel)));
    });
}

std::int32_t belongings_menu_t::on_command(std::int32_t id, inputter::state_t& state, bool)
{
    if (!source || !io) {
        play_sound("se003");
        return io_t::refused;
    }
    const std::int32_t index = source->index;
    std::int32_t result = io_t::refused;
    bool sound = true;
    switch (id) {
    case item_command::cancel: play_sound("se002"); return io_t::close;
    case item_command::use: {
        const data::item_t& entry = source->item;
        const std::int32_t sub_kind = entry.info ? entry.info->sub_kind() : 0;
        const bool tool = entry.info && tool_item_type(entry.info->type()) && sub_kind >= 1 && sub_kind <= 6;
        const bool direct =
            !tool || sub_kind == 2 || sub_kind == 5 || (sub_kind == tool_kind::extra_direct && io->in_dungeon());
        if (!direct) {
            // The list plays its own sound.
            open_tool_list(*this, make_tool_plugin(io, sub_kind, {entry.id, index, nullptr}), state);
            return io_t::handled;
        }
        result = io->use_item(index, &state, 0, 0);
        break;
    }
    case item_command::equip: result = io->equip(index, &state); break;
    case item_command::unequip: result = io->unequip(index); break;
    case item_command::throw_0: result = io->throw_item(index, &state, 0); break;
    case item_command::throw_1: result = io->throw_item(index, &state, 1); break;
    case item_command::throw_2: result = io->throw_item(index, &state, 2); break;
    case item_command::put_down: result = io->put_down(index, &sound); break;
    default: break;
    }
    if (sound) play_sound(result == io_t::refused ? "se003" : "se001");
    return result;
}

void belongings_menu_t::on_command_focus(std::int32_t id, description_list_t& list)
{
    preview.reset();
    if (!source || !io || id == 0) return;
    const data::item_t& entry = source->item;
    if (id == item_command::use || (id == item_command::equip && command_state == 1) ||
        (id == item_command::unequip && command_state == 2)) {
        // The command's help with what it tells of the item.
        if (system && system->balloon_viewer)
            list.push_back(balloon_describe_item(*system->balloon_viewer, id, &entry));
        return;
    }
    const std::int32_t* skill = nullptr;
    static constexpr std::int32_t action_skills[] = {0x10000020, 0x10000029, 0x1000002A};
    if (id == item_command::throw_0) skill = &action_skills[0];
    if (id == item_command::throw_1) skill = &action_skills[1];
    if (id == item_command::throw_2) skill = &action_skills[2];
    if (!skill) return;
    // The floor shows where the item would go while the row is focused.
    if (const info::skillinf_t* action = find_skillinf_by_key(*skill))
        preview = io->item_action_preview(action, entry.is_equipment() ? nullptr : &entry).handle;
}

void belongings_menu_t::refresh_after_switch()
{
    if (!widget) return;
    if (refresh_only)
        itemlike_submenu_ex::refresh_after_switch();
    else
        refresh_layout();
}

} // namespace halvex::camp
