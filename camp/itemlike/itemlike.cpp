#include "camp/itemlike/itemlike.h"

#include "app/settings.h"
#include "base/log.h"
#include "base/seams.h"
#include "battle/text/bt_text.h"
#include "camp/command/command_menu.h"
#include "camp/describe/item_description.h"
#include "camp/itemlike/fill.h"
#include "camp/node/sound.h"
#include "camp/organise/organiser.h"
#include "camp/skills/register_shortcut.h"
#include "camp/skills/shortcut_slots.h"
#include "camp/system/system.h"
#include "camp/util/pre_shared_creator.h"
#include "camp/util/utility.h"
#include "camp/viewer/status_viewer.h"
#include "graphics/input/di_application.h"
#include "hvlib/any.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"
#include "platform/input/dinput.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace halvex::camp {

namespace {

constexpr std::uint32_t btl_sort_never = 0, btl_sort_camp_only = 1, btl_sort_automatic = 3;
constexpr std::int32_t no_result = -2;

// 0x18 of the entry's flags: 0x10 or 0x18 known, 0 the record decides.
bool named_entry(const data::item_t& item)
{
    return item.id != 0 && item.is_name_known();
}

} // namespace

// ---- data rows ----

itemlike_data_t::key_t item_data_t::key() const
{
    const item_entry_key_t k = item_entry_key(item);
    return {std::uint32_t(k.id), item.is_equipment() ? item.value : 0u};
}

hvdl_string_t item_data_t::text() const
{
    // A worn piece shows its wearer's glyph before the name.
    int glyph = 0;
    if (item.is_equipment() && item.owner() != 0) {
        glyph = battle::glyph_code_of((std::uint32_t(item.owner()) & 0xFFFFFu) | 0x21100000u);
        if (glyph < 0) glyph = 0;
    }
    const hvdl_string_t name = format_item_name(item, {0, 3, 8, 3, 8, true, true, false});
    char head[16];
    std::snprintf(head, sizeof head, "{%02x}", unsigned(glyph));
    return hvdl_string_t((std::string(head) + name.c_str()).c_str());
}

hvdl_string_t item_data_t::sub_text() const
{
    if (item.is_equipment()) return {};
    if (item.count >= 2 || data::item_stack_limit(item.info) >= 2) {
        std::string text(1, 'x');
        text += std::to_string(item.count);
        return hvdl_string_t(text.c_str());
    }
    return {};
}

bool item_data_t::is_shortcut_target() const
{
    const std::int32_t type = item.type();
    return named_entry(item) && type >= 6 && type <= 10;
}

void item_data_t::describe(description_list_t& list, bool flag) const
{
    const auto system = current_system().lock();
    (void)flag;
    if (!system) return;
    // The equipment preview on the status panel, held with the row's description.
    if (auto previews = preview_equipment(system.get(), item))
        if (auto token = hold_token({std::move(previews)})) list.push_back(std::move(token));
    if (!system->balloon_viewer) return;
    list.push_back(describe_item_in_balloon(*system->balloon_viewer, item, 0));
}

void item_data_t::on_focus(description_list_t& list) const
{
    // Only the item's own description: a trade row's price is its quantity menu's.
    item_data_t::describe(list, false);
}

// ---- plugins ----

bool itemlike_plugin_t::in_dungeon()
{
    return io && io->in_dungeon();
}

std::int32_t itemlike_plugin_t::on_command_row(std::int32_t, bool enabled, inputter::state_t&)
{
    if (enabled) return no_result;
    play_sound("se003");
    return 0;
}

bool packed_itemlike_plugin_t::auto_sort_active(itemlike_menu_t& menu)
{
    return app::shell_settings().BtlSortMode == btl_sort_automatic && menu.widget && menu.widget->grid()->IsActive() &&
           menu.widget->grid()->IsVisible();
}

std::vector<std::int32_t> packed_itemlike_plugin_t::sort_modes()
{
    std::vector<std::int32_t> modes{sort_automatic, sort_name_up};
    for (std::int32_t m = sort_strength_up; m <= sort_last; ++m)
        modes.push_back(m);
    return modes;
}

std::vector<data::item_t>* packed_itemlike_plugin_t::item_list()
{
    if (!inventory) return nullptr;
    return &inventory->items;
}

void packed_itemlike_plugin_t::organize(std::int32_t mode)
{
    auto* list = item_list();
    if (!list) return;
    stat_block_t stats{};
    std::int32_t player = 0;
    if (io) {
        player = io->active_player_id();
        io->player_base_stats(stats);
    }
    itemlike_organize(*list, mode, player, stats);
}

void packed_itemlike_plugin_t::add_packed_rows(widget::menu::menu_t& widget, itemlike_menu_t&)
{
    if (!inventory) return;
    for (std::size_t i = 0; i < inventory->items.size(); ++i)
        if (auto row = make_row(inventory->items[i], std::int32_t(i)))
            itemlike_menu_t::make_menu_item(widget, std::move(row));
}

hvdl_string_t packed_itemlike_plugin_t::packed_caption(std::int32_t id) const
{
    const std::string name = battle::bt_text_get(0, id).c_str();
    const unsigned held = inventory ? unsigned(inventory->items.size()) : 0u;
    const unsigned limit = inventory ? unsigned(inventory->limit) : 0u;
    char text[256];
    std::snprintf(text, sizeof text, "%s %u/%u", name.c_str(), held, limit);
    return hvdl_string_t(text);
}

// ---- input hooks ----

bool shift_held()
{
    const BYTE* keys = keyboard_state();
    return (keys[DIK_LSHIFT] & 0x80) || (keys[DIK_RSHIFT] & 0x80);
}

// ---- the menu ----

itemlike_menu_t::itemlike_menu_t(const std::shared_ptr<camp::node_t>& self, system_t* system, const path_t& path,
                                 std::unique_ptr<itemlike_plugin_t> plugin_in, decide_handler_t handler)
    : menu_node_t(self, system, path), inputter::node_t(input_order), plugin(std::move(plugin_in)),
      decide_handler(std::move(handler))
{
    if (!plugin) throw std::invalid_argument("an item-like menu needs a plugin");
    if (!plugin->io) plugin->io = io;
    if (auto* organizable = dynamic_cast<organizable_t*>(plugin.get())) sort_modes_ = organizable->sort_modes();
    position = default_position();
    plugin->adjust_position(position);
    if (plugin->has_balloon() && system && system->balloon_viewer) {
        balloon.first = system->balloon_viewer->show();
        if (plugin->in_dungeon()) balloon.second = system->balloon_viewer->make_backdrop(false);
    }
    build();
}

void itemlike_menu_t::activate(bool first)
{
    if (first && system) {
        const auto me = std::static_pointer_cast<itemlike_menu_t>(self());
        system->inputters.add(std::static_pointer_cast<inputter::node_t>(me));
    }
    menu_node_t::activate(first);
}

void itemlike_menu_t::build()
{
    sort_offered_ = true;
    const std::uint32_t mode = app::shell_settings().BtlSortMode;
    if (!shift_held()) {
        if (mode == btl_sort_never)
            sort_offered_ = false;
        else if (mode == btl_sort_camp_only)
            sort_offered_ = !plugin->in_dungeon();
        else if (mode == btl_sort_automatic) {
            const std::int32_t policy = plugin->sort_policy();
            if (((policy == 0 && !sort_modes_.empty()) || policy == 2) && item_list()) {
                itemlike_organize_list(*this, sort_automatic);
                sort_offered_ = false;
            }
        }
    }
    add_widget(20, position, plugin->visible_rows(), plugin->width(), 1, itemlike_fill_t(*this, sort_offered_));
}

std::vector<data::item_t>* itemlike_menu_t::item_list()
{
    auto* organizable = dynamic_cast<organizable_t*>(plugin.get());
    return organizable ? organizable->item_list() : nullptr;
}

void itemlike_menu_t::organize(std::int32_t mode)
{
    itemlike_organize_list(*this, mode);
    refresh_layout();
    if (widget) widget->for_each_row(sort_highlighter_t{});
}

std::int32_t itemlike_menu_t::closing(std::int32_t r, inputter::state_t& state)
{
    if (r < 2) return r;
    const std::int32_t over = plugin->cancel_override(state);
    return over == no_result ? r : over;
}

void itemlike_menu_t::on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag)
{
    if (!decide_handler) return;
    if (value.tag() == any::CAny::tag_int64 || value.tag() == any::CAny::tag_uint64) {
        const std::int64_t id = value.int64_value();
        if (id == itemlike_row::cancel || id == itemlike_row::empty) {
            play_sound("se002");
            const std::int32_t over = plugin->cancel_override(state);
            apply_result(over == no_result ? io_t::close : over, state);
        } else if (id == itemlike_row::sort) {
            if (!item_list()) {
                play_sound("se003");
                apply_result(-1, state);
                return;
            }
            play_sound("se001");
            organize(sort_automatic);
            apply_result(0, state);
        }
        return;
    }
    if (const auto command = text_row(value)) {
        const std::int32_t r = plugin->on_command_row(command->first, command->second, state);
        apply_result(closing(r, state), state);
        return;
    }
    const item_row_t* data_row = item_row(value);
    if (!data_row || !data_row->first) return;
    if (!data_row->second) {
        limit_value = limit_normal;
        play_sound("se003");
        return;
    }
    // The handler may rebuild the widget and with it this row: keep the row alive.
    const std::shared_ptr<const itemlike_data_t> keep = data_row->first;
    menu2::CMenu2Item none;
    std::int32_t r = decide_handler(*this, row ? *row : none, *keep, state, flag);
    if (r == io_t::relayout && widget) limit_value = plugin->extended_limit() ? limit_extended : limit_normal;
    r = closing(r, state);
    if (!apply_result(r, state)) limit_value = limit_normal;
}

void itemlike_menu_t::on_cancel(inputter::state_t& state)
{
    play_sound("se002");
    state.accepts_input = 0;
    const std::int32_t over = plugin->cancel_override(state);
    apply_result(over == no_result ? io_t::close : over, state);
}

void itemlike_menu_t::on_focus(menu2::CMenu2Item* row, description_list_t& list)
{
    if (!row || !widget) return;
    const any::CAny* value = widget->user_data_of(row);
    if (!value) return;
    if (const item_row_t* data_row = item_row(*value)) {
        if (data_row->first) data_row->first->on_focus(list);
    }
    // Balloon texts of command rows come with the balloon viewer.
}

void itemlike_menu_t::on_widget_made(const widget_ptr& made)
{
    plugin->on_widget_made(*this, made);
}

void itemlike_menu_t::input(inputter::state_t& state)
{
    if (!state.accepts_input || !widget || !widget->grid()->IsActive() || !widget->grid()->IsVisible()) return;
    const bool registers = plugin->digit_keys_register();
    if (!registers && !plugin->digit_keys_decide()) return;
    const int slot = shortcut_slot_pressed();
    if (slot < 0 || slot >= shortcut_slot::count) return;
    state.accepts_input = 0;
    if (registers) {
        const int focused = widget->current_index != widget::menu::menu_t::no_index ? widget->current_index
                                                                                    : widget->grid()->GetCursor().row;
        const any::CAny* value = widget->user_data_at(focused);
        const item_row_t* data_row = value ? item_row(*value) : nullptr;
        if (data_row && data_row->first && data_row->first->key().first != 0 && data_row->first->is_shortcut_target()) {
            const auto menu = std::static_pointer_cast<menu_node_t>(self());
            play_sound(open_register_shortcut_menu(menu, slot, data_row->first->key(), description_widgets) ? "se001"
                                                                                                            : "se003");
        } else {
            play_sound("se003");
        }
        return;
    }
    // The caption is the widget's first row: slot k's row follows it.
    const int row = slot + 1;
    if (row >= widget->item_count()) {
        play_sound("se003");
        return;
    }
    const any::CAny value = *widget->user_data_at(row);
    on_decide(state, nullptr, value, false);
}

void itemlike_menu_t::refresh_after_switch()
{
    if (plugin->rebuild_on_player_switch())
        refresh_layout();
    else
        refresh_focus();
}

void itemlike_menu_t::make_menu_item(widget::menu::menu_t& widget, std::unique_ptr<itemlike_data_t> row)
{
    const bool enabled = row->enabled();
    const std::string text = row->text().c_str();
    const std::string sub = row->sub_text().c_str();
    const std::uint32_t colour = row->colour(enabled);
    const bool header = row->is_header();
    const any::CAny value =
        any::CAny::hold(item_row_t(std::shared_ptr<const itemlike_data_t>(std::move(row)), enabled));
    if (header)
        widget.add_aligned_text_row(item_kind_header, text, value, colour, header_row_flags);
    else
        widget.add_two_column_row(text, sub, value, colour, 0);
}

io_t::result_id query_decide_handler(itemlike_menu_t& menu, menu2::CMenu2Item& item, const itemlike_data_t& row,
                                     const inputter::state_t& state, bool flag)
{
    return io_t::result_id(row.query(menu, item, state, flag));
}

io_t::result_id shortcut_decide_handler(itemlike_menu_t& menu, menu2::CMenu2Item& item, const itemlike_data_t& row,
                                        const inputter::state_t& state, bool flag)
{
    return row.query(menu, item, state, flag) == io_t::refused ? io_t::refused : io_t::close_all;
}

namespace {
seams::slot_t<item_command_follow_up_t> item_command_follow_up;
} // namespace

void set_item_command_follow_up(item_command_follow_up_t* follow_up)
{
    item_command_follow_up.install("set_item_command_follow_up", follow_up);
}

void follow_item_command()
{
    if (auto* follow_up = item_command_follow_up.get()) follow_up->after_item_command();
}

bool open_itemlike_submenu(menu_node_t& opener, std::unique_ptr<itemlike_plugin_t> plugin, inputter::state_t& state,
                           itemlike_menu_t::decide_handler_t decide_handler)
{
    std::shared_ptr<itemlike_menu_t> menu;
    try {
        menu = make_pre_shared_object<itemlike_menu_t>(opener.system, opener.path, std::move(plugin),
                                                       std::move(decide_handler));
    } catch (const std::exception& e) {
        log_printf("camp: item-like menu not opened: %s\n", e.what());
    }
    if (!menu || !menu->widget) {
        play_sound("se003");
        return false;
    }
    const layout_pair_t pair = widget_layout_value(&opener);
    opener.saved_scroll = pair.scroll;
    opener.saved_cursor = pair.cursor;
    state.accepts_input = 0;
    play_sound("se001");
    return true;
}

void itemlike_submenu_ex::on_decide(inputter::state_t& state, menu2::CMenu2Item*, const any::CAny& value, bool flag)
{
    const bool integer = value.tag() == any::CAny::tag_int64 || value.tag() == any::CAny::tag_uint64;
    const std::int32_t id = integer ? std::int32_t(value.int64_value()) : 0;
    const std::int32_t r = on_command(id, state, flag);
    if (r >= 0) follow_item_command();
    if (apply_result(r, state) || !system) return;
    // A grey row's value is its id negated: the notice tells that command's refusal.
    command_boxes_in_use().notice(*system, battle::bt_text_get_sub(0, std::abs(id), itemlike_row::refusal_text).c_str(),
                                  {});
}

void itemlike_submenu_ex::on_focus(menu2::CMenu2Item* row, description_list_t& list)
{
    std::int32_t id = 0;
    if (row && widget)
        if (const any::CAny* value = widget->user_data_of(row))
            if (value->tag() == any::CAny::tag_int64 || value->tag() == any::CAny::tag_uint64)
                id = std::int32_t(value->int64_value());
    on_command_focus(id, list);
    // A command that shows nothing of its own shows its help (a grey row's id is negated).
    if (list.empty() && id != 0 && system && system->balloon_viewer)
        list.push_back(system->balloon_viewer->show_ui_text(std::abs(id)));
}

} // namespace halvex::camp
