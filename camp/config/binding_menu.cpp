#include "camp/config/binding_menu.h"

#include "camp/command/command_menu.h"
#include "camp/config/config_text.h"
#include "camp/config/key_bindings.h"
#include "camp/facility/viewers.h"
#include "camp/keycfg/key_callbacks.h"
#include "camp/node/callbacks.h"
#include "camp/node/sound.h"
#include "camp/system/system.h"
#include "camp/util/pre_shared_creator.h"
#include "camp/util/row_values.h"
#include "graphics/input/di_application.h"
#include "hvlib/any.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"

#include <cmath>

namespace halvex::camp {

namespace {

constexpr std::uint32_t binding_row_colour = 0xFFFFFFFF;
constexpr std::uint32_t binding_empty_colour = 0xFF808080;
constexpr std::uint32_t binding_heading_colour = 0xFF00FFFF;
constexpr std::int64_t binding_back_row = 58;
constexpr int escape_key = DIK_ESCAPE;
constexpr int pad_buttons = 32;

bool key_newly_pressed(BYTE now, BYTE before)
{
    return (now & 0x80) && !(before & 0x80);
}

// "N" of a slot, counted from 1.
std::string binding_slot_label(std::uint32_t slot)
{
    return config_text::fill(config_text::ui(config_text::slot_number), {config_text::number_arg(slot + 1)});
}

// (text id, slot) of a row: a pair as it is, a plain integer as slot 0.
std::optional<text_number_row_t> binding_slot_row(const any::CAny* value)
{
    if (!value) return std::nullopt;
    if (const auto* pair = row_value_as<text_number_row_t>(*value)) return *pair;
    if (const auto v = row_integer(value)) return text_number_row_t{std::int32_t(*v), 0};
    return std::nullopt;
}

} // namespace

// ---- the binding menu ----

kc_target_sub_menu_t::kc_target_sub_menu_t(const std::shared_ptr<node_t>& self, system_t* system,
                                           const path_t& parent_path, int device, std::int32_t input,
                                           float anchor_ratio)
    : menu_node_t(self, system, parent_path), device_(device), input_(input),
      slots_(binding_slots(data::key_config(), device, input)), single_(slots_.size() <= 1)
{
    // Beside the cursor row; a row low in the list opens the menu upward over the rows above.
    const double rows_up = std::trunc(2.0 * double(slots_.size()) * double(anchor_ratio) + 0.2);
    position_ = row_position(-40.0f, float(-rows_up));
    build();
}

void kc_target_sub_menu_t::build()
{
    // A command the device does not bind has nothing to change.
    if (slots_.empty()) return;
    add_widget(25, position_, -1, -1.0f, single_ ? 0 : 1, [this](widget::menu::menu_t& w, layout_pair_t&) {
        const auto row = [&](const std::string& left, const std::string& right, const any::CAny& value,
                             std::uint32_t colour) {
            if (single_)
                w.add_text_row(right, value, colour, 0);
            else
                w.add_two_column_row(left, right, value, colour, 0);
        };
        for (const auto& [slot, bound] : slots_) {
            const std::int32_t assign = bound ? config_text::change : config_text::assign;
            row(binding_slot_label(slot), config_text::ui(assign), any::CAny::hold(text_number_row_t{assign, slot}),
                binding_row_colour);
            // An empty slot's clear stays selectable.
            row("", config_text::ui(config_text::clear), any::CAny::hold(text_number_row_t{config_text::clear, slot}),
                bound ? binding_row_colour : binding_empty_colour);
        }
        if (io && io->in_dungeon())
            w.make_button(any::CAny(binding_back_row));
        else
            row("", config_text::ui(config_text::back), any::CAny(binding_back_row), binding_row_colour);
    });
}

void kc_target_sub_menu_t::on_decide(inputter::state_t& state, menu2::CMenu2Item*, const any::CAny& value, bool)
{
    const std::optional<text_number_row_t> row = binding_slot_row(&value);
    if (!row) {
        play_sound("se003");
        return;
    }
    const std::int32_t text_id = row->first;
    const std::uint32_t slot = row->second;
    if (text_id == binding_back_row) {
        play_sound("se002");
        state.accepts_input = 0;
        kill();
        return;
    }
    if (text_id == config_text::assign || text_id == config_text::change) {
        const bool opened = open_submenu(state, [&] {
            return make_pre_shared_object<kc_reception_node_t>(system, path, text_id, device_, input_, slot);
        });
        if (!opened) {
            play_sound("se003");
            return;
        }
        play_sound("se001");
        // The prompt stands over the command list.
        kill();
        return;
    }
    if (text_id == config_text::clear) {
        data::KEYCFG& config = data::key_config();
        clear_binding(config, device_, input_, slot);
        refresh_key_overlaps(config);
        play_sound("se001");
        state.accepts_input = 0;
        kill();
        return;
    }
    play_sound("se003");
}

void kc_target_sub_menu_t::on_focus(menu2::CMenu2Item* row, description_list_t& list)
{
    if (!row || !widget || !system || !system->balloon_viewer) return;
    const any::CAny* value = widget->user_data_of(row);
    if (!value) return;
    if (const auto* pair = row_value_as<text_number_row_t>(*value)) {
        if (auto token = describe_slot(system, slots_, pair->first, device_, input_, pair->second))
            list.push_back(std::move(token));
    } else if (const auto v = row_integer(value)) {
        list.push_back(system->balloon_viewer->show_ui_text(std::int32_t(*v)));
    }
}

std::shared_ptr<draw::node_t> kc_target_sub_menu_t::describe_slot(system_t* system, const key_slot_flags_t& slots,
                                                                  std::int32_t text_id, int device, std::int32_t input,
                                                                  std::uint32_t slot)
{
    if (!system || !system->balloon_viewer) return nullptr;
    std::string current;
    if (slots.contains(slot)) {
        const std::string names = data::key_name_text(data::key_config(), device, input, [slot](int index) {
                                      return std::uint32_t(index) == slot;
                                  }).str();
        if (!names.empty())
            current = config_text::fill(config_text::ui(config_text::slot_current), {config_text::text_arg(names)});
    }
    if (current.empty())
        current = config_text::ui(device == data::KEYCFG::keyboard_device ? config_text::keyboard_none
                                                                          : config_text::pad_none);
    const std::string title =
        slots.size() <= 1 ? config_text::ui(text_id) : binding_slot_label(slot) + " " + config_text::ui(text_id);
    const std::string body = config_text::fill(
        config_text::sub(0, text_id, 1),
        {config_text::text_arg(config_text::text(config_text::command_group, input)), config_text::text_arg(current)});
    return system->balloon_viewer->show_texts(title, body, false, false);
}

// ---- the prompt ----

kc_reception_node_t::kc_reception_node_t(const std::shared_ptr<camp::node_t>& self, system_t* system,
                                         const path_t& parent_path, std::int32_t text_id, int device,
                                         std::int32_t input, std::uint32_t slot)
    : key_config_base_t(self, system, parent_path), inputter::node_t(input_order), text_id_(text_id), device_(device),
      input_(input), slot_(slot), made_at_poll_(di_application().polls)
{
    description_ = kc_target_sub_menu_t::describe_slot(system, binding_slots(*key_config, device, input), text_id,
                                                       device, input, slot);
    build();
    if (system && widget) system->inputters.add(std::static_pointer_cast<kc_reception_node_t>(self));
}

void kc_reception_node_t::build()
{
    add_default_widget(forward_fill(*this, &kc_reception_node_t::build_prompt));
}

void kc_reception_node_t::build_prompt(widget::menu::menu_t& w, layout_pair_t&)
{
    w.set_icon_image("battle\\bt_icons16");
    const std::int32_t heading =
        device_ == data::KEYCFG::keyboard_device ? config_text::prompt_keyboard : config_text::prompt_pad;
    w.set_title(config_text::fill(config_text::ui(heading),
                                  {config_text::text_arg(config_text::text(config_text::command_group, input_))}),
                binding_heading_colour);
    w.add_text_row(config_text::ui(config_text::prompt_cancel), any::CAny(cancel_row), binding_row_colour, 0);
}

void kc_reception_node_t::on_widget_made(const widget_ptr& made)
{
    if (!made) return;
    made->set_markup(true);
    made->grid()->cancel_without_cell = true;
    // While keys are captured only the pointer reaches the cancel row.
    if (device_ == data::KEYCFG::keyboard_device) made->input_hook = kc_reception_input;
}

void kc_reception_node_t::on_decide(inputter::state_t& state, menu2::CMenu2Item*, const any::CAny& value,
                                    bool by_pointer)
{
    if (device_ == data::KEYCFG::keyboard_device && !by_pointer) return;
    const std::optional<std::int64_t> v = row_integer(&value);
    if (v && *v == cancel_row) {
        play_sound("se002");
        state.accepts_input = 0;
        kill();
        return;
    }
    if (v && *v == clear_value) {
        const int none = device_ == data::KEYCFG::keyboard_device ? keyboard_no_key : pad_no_button;
        if (!set_binding(*key_config, device_, input_, slot_, none)) {
            play_sound("se003");
            return;
        }
        commit_key_change(*key_config);
        finish(state);
        return;
    }
    play_sound("se003");
}

void kc_reception_node_t::finish(inputter::state_t& state)
{
    play_sound("se001");
    state.accepts_input = 0;
    kill();
}

void kc_reception_node_t::receive(inputter::state_t& state)
{
    if (!state.accepts_input || !widget || !attached()) return;
    menu2::CMenu2& grid = *widget->grid();
    if (!grid.IsFront() || !grid.IsGroupFront()) return;
    if (di_application().polls == made_at_poll_) return;
    const auto keep = self();
    if (device_ == data::KEYCFG::keyboard_device)
        receive_key(state);
    else if (device_ == data::KEYCFG::pad_device)
        receive_button(state);
}

void kc_reception_node_t::receive_key(inputter::state_t& state)
{
    const DIApplication& di = di_application();
    for (int k = 1; k < 256; ++k) {
        if (!key_newly_pressed(di.keyboard_state[k], di.keyboard_prev[k])) continue;
        if (k == escape_key) {
            play_sound("se002");
            state.accepts_input = 0;
            kill();
            return;
        }
        // The record keeps a right-hand modifier as its left-hand twin.
        const int key = normalize_modifier_key(k);
        switch (bind_received(*key_config, device_, input_, slot_, key)) {
        case receive_t::bound:
            commit_key_change(*key_config);
            finish(state);
            return;
        case receive_t::reserved:
            if (system)
                command_boxes_in_use().notice(
                    *system,
                    config_text::fill(config_text::ui(config_text::reserved_key),
                                      {config_text::text_arg(config_text::text(config_text::key_group, key))}),
                    nullptr);
            play_sound("se003");
            break;
        case receive_t::refused: play_sound("se003"); break;
        }
    }
}

void kc_reception_node_t::receive_button(inputter::state_t& state)
{
    const DIApplication& di = di_application();
    for (int b = 0; b < pad_buttons; ++b) {
        if (!key_newly_pressed(di.pad_state.state.rgbButtons[b], di.pad_state.prev.rgbButtons[b])) continue;
        if (bind_received(*key_config, device_, input_, slot_, b) == receive_t::bound) {
            commit_key_change(*key_config);
            finish(state);
            return;
        }
        play_sound("se003");
    }
}

} // namespace halvex::camp
