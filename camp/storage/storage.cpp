#include "camp/storage/storage.h"

#include "battle/data/item_selection.h"
#include "battle/text/bt_text.h"
#include "battle/text/text_format.h"
#include "camp/command/command_menu.h"
#include "camp/itemlike/fill.h"
#include "camp/itemlike/holding.h"
#include "camp/node/sound.h"
#include "camp/system/system.h"
#include "camp/util/row_values.h"
#include "graphics/input/di_application.h"
#include "hvlib/any.h"
#include "menu/widget/menu.h"
#include "platform/input/dinput.h"

namespace halvex::camp {

namespace {

constexpr std::int32_t describe_entrust = 3, describe_other = 1;

std::string storage_text_of(std::int32_t id)
{
    return std::string(battle::bt_text_get(0, id).c_str());
}

} // namespace

hvdl_string_t counted_caption(std::int32_t format_id, std::int32_t label_id, const data::inventory_t& counted)
{
    // The capacity is unsigned: -1 stands for no limit.
    const battle::format_arg_t args[] = {
        {true, storage_text_of(label_id), 0},
        {false, {}, std::int64_t(counted.items.size())},
        {false, {}, std::int64_t(std::uint32_t(counted.limit))},
    };
    return hvdl_string_t(battle::format_floor_text(storage_text_of(format_id), args).c_str());
}

bool whole_stack_held()
{
    const BYTE* keys = keyboard_state();
    return (keys[DIK_LCONTROL] & 0x80) || (keys[DIK_RCONTROL] & 0x80);
}

// ---- moving rows ----

std::int32_t transfer_data_t::query(itemlike_menu_t&, menu2::CMenu2Item&, const inputter::state_t&, bool) const
{
    data::inventory_t* source = held_inventory(*this);
    const bool whole = whole_stack_held();
    if (io && io->can_move(destination, source, index)) {
        const std::int32_t r = io->move_items(destination, source, index, whole);
        if (r != io_t::refused) {
            play_sound("se001");
            return r;
        }
    }
    play_sound("se003");
    return io_t::refused;
}

hvdl_string_t transfer_plugin_t::caption()
{
    if (!caption_.counted) return hvdl_string_t(storage_text_of(caption_.label_id).c_str());
    return counted_caption(caption_.format_id, caption_.label_id, *caption_.counted);
}

void transfer_plugin_t::adjust_position(position_t& position)
{
    position = item_list_position(width());
}

std::unique_ptr<itemlike_data_t> transfer_plugin_t::make_row(const data::item_t& entry, std::int32_t index)
{
    return std::make_unique<transfer_data_t>(entry, hold_inventory(inventory), index, destination, io, describe_mode);
}

entrust_menu_t::plugin_t::plugin_t(io_t* io) : plugin_t(io, &data::bag_items(), &data::storage_items()) {}

entrust_menu_t::plugin_t::plugin_t(io_t* io, data::inventory_t* bag, data::inventory_t* storage)
    : transfer_plugin_t(io, bag, storage, {storage_text::storage_caption, storage_text::entrust, storage},
                        describe_entrust)
{
}

withdraw_menu_t::plugin_t::plugin_t(io_t* io) : plugin_t(io, &data::storage_items(), &data::bag_items()) {}

withdraw_menu_t::plugin_t::plugin_t(io_t* io, data::inventory_t* storage, data::inventory_t* bag)
    : transfer_plugin_t(io, storage, bag, {storage_text::bag_caption, storage_text::withdraw, bag}, describe_other)
{
}

// ---- the delivery box ----

delivery_menu_t::box_state_t delivery_menu_t::delivery_state(const data::inventory_t& box,
                                                             const data::inventory_t& storage)
{
    box_state_t state;
    state.empty = box.items.empty();
    if (storage.items.size() >= std::size_t(std::uint32_t(storage.limit))) {
        // Full stacks may still take part of the box.
        data::inventory_t box_copy = box, storage_copy = storage;
        state.full = data::move_all_movable(box_copy, storage_copy).first == 0;
    }
    return state;
}

delivery_menu_t::plugin_t::plugin_t(io_t* io, data::inventory_t* box, std::size_t held)
    : plugin_t(io, box, &data::bag_items(), &data::storage_items(), held)
{
}

delivery_menu_t::plugin_t::plugin_t(io_t* io, data::inventory_t* box, data::inventory_t* bag,
                                    data::inventory_t* storage, std::size_t held)
    : transfer_plugin_t(io, box, bag, {storage_text::bag_caption, storage_text::delivery, bag}, describe_other),
      storage(storage), held(held)
{
}

void delivery_menu_t::plugin_t::on_widget_made(itemlike_menu_t& menu, const widget_ptr&)
{
    menu_ = std::static_pointer_cast<itemlike_menu_t>(menu.self());
}

void delivery_menu_t::plugin_t::add_rows(widget::menu::menu_t& widget, itemlike_menu_t& menu)
{
    const bool enabled = inventory && storage && delivery_state(*inventory, *storage).receive_all_enabled();
    widget.add_text_row(std::string(row_prefix().c_str()) + storage_text_of(storage_text::receive_all),
                        any::CAny::hold(text_row_t(storage_text::receive_all, enabled)),
                        enabled ? row_colour::normal : 0xFF808080u, 0);
    add_packed_rows(widget, menu);
}

namespace {

// Runs the delivery list's handler with the answer, while the list lives.
struct receive_all_answer_t {
    bool all_fit;
    std::weak_ptr<itemlike_menu_t> list;
    void operator()(bool yes) const
    {
        const auto menu = list.lock();
        if (!menu) return;
        if (auto* plugin = dynamic_cast<delivery_menu_t::plugin_t*>(menu->plugin.get()))
            plugin->on_answer(yes, all_fit);
    }
};

struct refocus_t {
    std::weak_ptr<itemlike_menu_t> list;
    void operator()() const
    {
        if (const auto menu = list.lock()) menu->refresh_focus();
    }
};

} // namespace

std::int32_t delivery_menu_t::plugin_t::on_command_row(std::int32_t id, bool enabled, inputter::state_t& state)
{
    if (id != storage_text::receive_all) return transfer_plugin_t::on_command_row(id, enabled, state);
    const auto menu = menu_.lock();
    system_t* system = menu ? menu->system : nullptr;
    if (!enabled || !inventory || !storage) {
        play_sound("se003");
        const bool empty = !inventory || inventory->items.empty();
        if (system)
            command_boxes_in_use().notice(*system,
                                          storage_text_of(empty ? storage_text::box_empty : storage_text::storage_full),
                                          refocus_t{menu_});
        return io_t::handled;
    }
    const bool all_fit = data::can_move_all(*inventory, *storage);
    play_sound("se001");
    if (system)
        command_boxes_in_use().ask(*system,
                                   storage_text_of(all_fit ? storage_text::ask_all_fit : storage_text::ask_some_fit),
                                   {}, receive_all_answer_t{all_fit, menu_});
    return io_t::handled;
}

void delivery_menu_t::plugin_t::on_answer(bool yes, bool all_fit)
{
    const auto menu = menu_.lock();
    if (!menu) return;
    if (!yes) {
        menu->refresh_focus();
        return;
    }
    if (io && inventory && storage) {
        // Entries the storage refuses stay in the box; the rest move whole.
        for (std::int32_t i = 0; std::size_t(i) < inventory->items.size();) {
            const std::size_t before = inventory->items.size();
            if (io->can_move(storage, inventory, i)) io->move_items(storage, inventory, i, true);
            if (inventory->items.size() == before) ++i;
        }
    }
    menu->refresh_layout();
    if (menu->system)
        command_boxes_in_use().notice(*menu->system,
                                      storage_text_of(all_fit ? storage_text::all_received : storage_text::some_left),
                                      refocus_t{menu_});
}

// ---- swap ----

std::int32_t swap_menu_t::data_t::query(itemlike_menu_t&, menu2::CMenu2Item&, const inputter::state_t&, bool) const
{
    bool sound = true;
    const std::int32_t r = io ? io->exchange(record.get(), &sound, index) : io_t::refused;
    if (sound) play_sound(r != io_t::refused ? "se001" : "se003");
    return r;
}

std::unique_ptr<itemlike_data_t> swap_menu_t::plugin_t::make_row(const data::item_t& entry, std::int32_t index)
{
    return std::make_unique<data_t>(entry, hold_inventory(inventory), index, record, io);
}

} // namespace halvex::camp
