#include "camp/lower/lower_menu.h"

#include "base/log.h"
#include "battle/data/item_selection.h"
#include "battle/info/records.h"
#include "battle/text/bt_text.h"
#include "camp/bag/command_rows.h"
#include "camp/command/command_menu.h"
#include "camp/describe/item_description.h"
#include "camp/facility/viewers.h"
#include "camp/itemlike/fill.h"
#include "camp/node/sound.h"
#include "camp/storage/storage.h"
#include "camp/system/system.h"
#include "camp/tools/tool_menus.h"
#include "camp/util/pre_shared_creator.h"
#include "hvlib/any.h"
#include "menu/widget/menu.h"

#include <cstdlib>

namespace halvex::camp {

namespace {

constexpr int lower_text_size = 25;
constexpr std::int32_t special_item_type = 6;

} // namespace

lower_menu_t::lower_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path,
                           const underfoot_t& lists)
    : menu_node_t(self, system, path)
{
    if (!lists.items.empty())
        item = std::make_shared<data::item_t>(lists.items.front());
    else if (!lists.objects.empty())
        other = lists.objects.front();
    if (system && system->balloon_viewer) {
        balloon.first = system->balloon_viewer->show();
        balloon.second = system->balloon_viewer->make_backdrop(false);
    }
    position = default_position();
    build();
}

lower_menu_t::~lower_menu_t()
{
    balloon = {};
    item.reset();
}

void lower_menu_t::build()
{
    add_widget(lower_text_size, position, -1, -1.0f, 0, [this](widget::menu::menu_t& w, layout_pair_t&) { fill(w); });
}

void lower_menu_t::fill(widget::menu::menu_t& widget)
{
    if (item && io) {
        add_item_command_header(widget, format_item_name(*item, {0, 5, 10, 3, 8, true, true, false}).c_str());
        if (item->type() != special_item_type) {
            if (item->is_equipment()) {
                add_item_command_row(widget, item_command::equip, io->can_equip_from_floor(item.get()));
                light_refresh = 0;
            } else {
                add_item_command_row(widget, item_command::use, io->can_use_item(item.get()));
            }
        }
        const bool throws = io->can_throw_item(item.get());
        add_item_command_row(widget, item_command::throw_0, throws);
        add_item_command_row(widget, item_command::throw_2, throws);
        add_item_command_row(widget, item_command::throw_1, throws);
        add_item_command_row(widget, item_command::pick_up, io->can_pick_up(item.get()));
        add_item_command_row(widget, item_command::exchange, io->can_exchange(item.get()));
    } else if (other && io) {
        add_item_command_header(widget, battle::bt_text_get(1, other->key()).c_str());
        add_item_command_row(widget, item_command::trap, io->trap_underfoot(other));
    }
    add_item_command_row(widget, item_command::cancel, true);
}

std::int32_t lower_menu_t::carry_out(std::int32_t id, inputter::state_t& state, bool& sound, bool& opened)
{
    if (!io) return io_t::refused;
    if (item) switch (id) {
        case item_command::use: {
            const std::int32_t kind = item->info ? item->info->sub_kind() : 0;
            if (kind == tool_kind::appraise || kind == tool_kind::extra || kind == tool_kind::transfer) {
                tool_ref_t tool{item->id, -1, item};
                opened = open_tool_list(*this, make_tool_plugin(io, kind, std::move(tool)), state);
                if (opened) return io_t::handled;
            }
            return io->use_floor_item(item.get(), &state, 0, 0);
        }
        case item_command::equip: return io->pick_up_and_equip(item.get(), 0, &state);
        case item_command::throw_0: return io->throw_floor_item(item.get(), 0, &state, 0);
        case item_command::throw_1: return io->throw_floor_item(item.get(), 0, &state, 1);
        case item_command::throw_2: return io->throw_floor_item(item.get(), 0, &state, 2);
        case item_command::pick_up: return io->pick_up(item.get(), &sound);
        case item_command::exchange: {
            // The bag's list of what to leave for the item underfoot, captioned with its name.
            auto plugin = std::make_unique<swap_menu_t::plugin_t>(
                io, &data::bag_items(), format_item_name(*item, {0, 3, 8, 3, 8, true, true, false}),
                std::make_shared<data::item_t>(*item));
            opened = open_itemlike_submenu(*this, std::move(plugin), state, query_decide_handler);
            return opened ? io_t::handled : io_t::refused;
        }
        default: break;
        }
    if (other && id == item_command::trap) return io->trap_command(other);
    return io_t::refused;
}

void lower_menu_t::on_decide(inputter::state_t& state, menu2::CMenu2Item*, const any::CAny& value, bool)
{
    const bool integer = value.tag() == any::CAny::tag_int64 || value.tag() == any::CAny::tag_uint64;
    const std::int64_t row_value = integer ? value.int64_value() : 0;
    if (row_value == item_command::cancel) {
        on_cancel(state);
        return;
    }
    const auto keep = self();
    bool sound = true, opened = false;
    const std::int32_t id = std::int32_t(row_value);
    const std::int32_t result = carry_out(id, state, sound, opened);
    // A list that opened has taken the decide and played its own sound.
    if (opened) return;
    if (result >= 0) follow_item_command();
    if (sound) play_sound(result == io_t::refused ? "se003" : "se001");
    if (apply_result(result, state) || !system) return;
    // A grey row's value is its id negated: the notice tells that command's refusal.
    command_boxes_in_use().notice(*system, battle::bt_text_get_sub(0, std::abs(id), itemlike_row::refusal_text).c_str(),
                                  {});
}

void lower_menu_t::on_focus(menu2::CMenu2Item* row, description_list_t& list)
{
    if (!system || !system->balloon_viewer) return;
    balloon_viewer_t& viewer = *system->balloon_viewer;
    std::int32_t id = 0;
    if (row && widget)
        if (const any::CAny* value = widget->user_data_of(row); value && value->tag() == any::CAny::tag_int64)
            id = std::int32_t(std::abs(value->int64_value()));
    // Every command explains itself, as the bag's commands do (its title even without help of
    // its own, which used to leave the item in its place); a throw adds what it does with the item.
    if (id != 0)
        list.push_back(balloon_describe_item(viewer, id, item.get()));
    else if (item)
        list.push_back(describe_item_in_balloon(viewer, *item, 0));
}

void lower_menu_t::refresh_after_switch()
{
    if (!widget) return;
    if (light_refresh)
        menu_node_t::refresh_after_switch();
    else
        refresh_layout();
}

std::shared_ptr<lower_menu_t> make_lower_menu(menu_node_t& opener, const underfoot_t& lists)
{
    try {
        return make_pre_shared_object<lower_menu_t>(opener.system, opener.path, lists);
    } catch (const std::exception& e) {
        log_printf("camp: lower menu not opened: %s\n", e.what());
        return nullptr;
    }
}

} // namespace halvex::camp
