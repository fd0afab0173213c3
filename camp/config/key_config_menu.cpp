#include "camp/config/key_config_menu.h"

#include "camp/command/command_menu.h"
#include "camp/config/binding_menu.h"
#include "camp/config/config_text.h"
#include "camp/config/key_bindings.h"
#include "camp/facility/viewers.h"
#include "camp/keycfg/key_callbacks.h"
#include "camp/node/sound.h"
#include "camp/system/system.h"
#include "camp/util/pre_shared_creator.h"
#include "hvlib/any.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"

namespace halvex::camp {

namespace {

constexpr std::uint32_t key_menu_heading_colour = 0xFF00FFFF;
constexpr std::uint32_t key_menu_row_colour = 0xFFFFFFFF;

bool is_key_device(std::int64_t value)
{
    return value == data::KEYCFG::keyboard_device || value == data::KEYCFG::pad_device;
}

} // namespace

std::optional<std::int64_t> row_integer(const any::CAny* value)
{
    if (!value) return std::nullopt;
    if (value->tag() == any::CAny::tag_int64) return value->int64_value();
    if (value->tag() == any::CAny::tag_uint64) return std::int64_t(value->uint64_value());
    return std::nullopt;
}

key_config_base_t::key_config_base_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path)
    : menu_node_t(self, system, parent_path), key_config(&data::key_config())
{
    if (system && system->balloon_viewer) show_token = system->balloon_viewer->show();
}

key_config_base_t::~key_config_base_t()
{
    show_token.reset();
}

const any::CAny* key_config_base_t::value_of(menu2::CMenu2Item* row) const
{
    return row && widget ? widget->user_data_of(row) : nullptr;
}

void key_config_base_t::highlight(menu2::CMenu2Item* row)
{
    if (row) row->SetHighlightColor();
}

// ---- the device choice ----

key_config_menu_t::key_config_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path)
    : key_config_base_t(self, system, parent_path), position_(default_position())
{
    build();
}

void key_config_menu_t::build()
{
    add_widget(20, position_, -1, -1.0f, 0, forward_fill(*this, &key_config_menu_t::build_rows));
}

void key_config_menu_t::build_rows(widget::menu::menu_t& w, layout_pair_t&)
{
    w.set_icon_image("battle\\bt_icons16");
    w.set_title(config_text::ui(config_text::key_config), key_menu_heading_colour);
    w.add_text_row(config_text::ui(config_text::keyboard), any::CAny(std::int64_t(data::KEYCFG::keyboard_device)),
                   key_menu_row_colour, 0);
    w.add_text_row(config_text::ui(config_text::pad), any::CAny(std::int64_t(data::KEYCFG::pad_device)),
                   key_menu_row_colour, 0);
    if (io && io->in_dungeon())
        w.make_button(any::CAny(back_row));
    else
        w.add_text_row(config_text::ui(config_text::back), any::CAny(back_row), key_menu_row_colour, 0);
}

void key_config_menu_t::on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool)
{
    const std::optional<std::int64_t> v = row_integer(&value);
    if (!v || !is_key_device(*v)) {
        play_sound("se002");
        state.accepts_input = 0;
        kill();
        return;
    }
    const int device = int(*v);
    const bool opened =
        open_submenu(state, [&] { return make_pre_shared_object<kc_targets_menu_t>(system, path, device); });
    if (!opened) {
        play_sound("se003");
        return;
    }
    highlight(row);
    play_sound("se001");
}

void key_config_menu_t::on_focus(menu2::CMenu2Item* row, description_list_t& list)
{
    if (!system || !system->balloon_viewer) return;
    const std::optional<std::int64_t> v = row_integer(value_of(row));
    std::int32_t text = 0;
    if (!v || *v == back_row)
        text = config_text::back;
    else if (is_key_device(*v))
        text = *v == data::KEYCFG::keyboard_device ? config_text::keyboard : config_text::pad;
    if (text) list.push_back(system->balloon_viewer->show_ui_text(text));
}

// ---- the command list ----

kc_targets_menu_t::kc_targets_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path,
                                     int device)
    : key_config_base_t(self, system, parent_path), device_(device), position_(default_position())
{
    build();
}

void kc_targets_menu_t::build()
{
    add_widget(20, position_, 15, 380.0f, 1, kc_targets_fill_t(*this, device_, key_config));
}

float kc_targets_menu_t::cursor_ratio()
{
    if (!widget) return 1.0f;
    menu2::CMenu2& grid = *widget->grid();
    grid.Update();
    const menu2::SRect list = grid.GetLayoutRect();
    const float height = list.bottom - list.top;
    if (!(height > 0.0f)) return 1.0f;
    const menu2::SRect row = grid.GetCursorRect();
    const float centre = (list.top + list.bottom) * 0.5f, row_centre = (row.top + row.bottom) * 0.5f;
    const float edge = centre > row_centre ? row.top : row.bottom;
    return (edge - list.top) / height;
}

void kc_targets_menu_t::on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool)
{
    const std::optional<std::int64_t> v = row_integer(&value);
    if (!v || *v == back_row) {
        play_sound("se002");
        state.accepts_input = 0;
        kill();
        return;
    }
    if (*v == reset_row) {
        // The question leaves the input to the box.
        play_sound("se001");
        std::vector<std::shared_ptr<void>> held;
        if (system && system->balloon_viewer) held.push_back(system->balloon_viewer->show_ui_text(config_text::reset));
        if (!system) return;
        const auto me = std::static_pointer_cast<kc_targets_menu_t>(self());
        command_boxes_in_use().ask(*system,
                                   config_text::fill(config_text::ui(config_text::reset_question),
                                                     {config_text::text_arg(config_text::device_name(device_))}),
                                   "", [weak = std::weak_ptr<kc_targets_menu_t>(me), held = std::move(held)](bool yes) {
                                       if (const auto menu = weak.lock()) menu->on_reset_answer(yes);
                                   });
        return;
    }
    const std::int32_t input = std::int32_t(*v);
    const float ratio = cursor_ratio();
    const bool opened = open_submenu(
        state, [&] { return make_pre_shared_object<kc_target_sub_menu_t>(system, path, device_, input, ratio); });
    if (!opened) {
        play_sound("se003");
        return;
    }
    highlight(row);
    play_sound("se001");
}

void kc_targets_menu_t::on_focus(menu2::CMenu2Item* row, description_list_t& list)
{
    if (!system || !system->balloon_viewer) return;
    balloon_viewer_t& balloon = *system->balloon_viewer;
    const std::optional<std::int64_t> v = row_integer(value_of(row));
    if (v && *v == reset_row) {
        list.push_back(balloon.show_ui_text(config_text::reset));
    } else if (v && *v != back_row) {
        const std::int32_t input = std::int32_t(*v);
        list.push_back(balloon.show_texts(config_text::text(config_text::command_group, input),
                                          config_text::sub(config_text::command_group, input, 1), true, true));
    } else {
        list.push_back(balloon.show_ui_text(config_text::back));
    }
}

void kc_targets_menu_t::on_reset_answer(bool yes)
{
    const auto me = std::static_pointer_cast<menu_node_t>(self());
    if (!yes) {
        kc_focus_callback_t{me}();
        return;
    }
    if (!restore_device_defaults(*key_config, device_)) {
        play_sound("se003");
        return;
    }
    commit_key_change(*key_config);
    refresh_layout();
    if (system)
        command_boxes_in_use().notice(*system,
                                      config_text::fill(config_text::ui(config_text::reset_done),
                                                        {config_text::text_arg(config_text::device_name(device_))}),
                                      kc_focus_callback_t(me));
}

} // namespace halvex::camp
