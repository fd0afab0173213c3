#include "camp/skills/register_shortcut.h"

#include "base/log.h"
#include "battle/data/inventory.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/text/bt_text.h"
#include "battle/text/text_format.h"
#include "camp/itemlike/fill.h"
#include "camp/node/sound.h"
#include "camp/system/system.h"
#include "camp/util/pre_shared_creator.h"
#include "camp/util/utility.h"
#include "camp/viewer/balloon_viewer.h"
#include "hvlib/any.h"
#include "menu/widget/font_text.h"
#include "menu/widget/frame_box.h"
#include "menu/widget/menu.h"

#include <algorithm>
#include <cstdio>

namespace halvex::camp {

namespace {

// Skills any player may hold on a slot, whatever the master record lists.
constexpr std::int32_t free_skills[] = {0x10000001, 0x10000050, 0x10000051, 0x10000052,
                                        0x10000090, 0x10000091, 0x10000092, 0x10000093};
constexpr std::uint32_t item_category_nibble = 2;
constexpr std::int32_t players[2] = {shortcut_slot::first_player, shortcut_slot::second_player};
// The viewers stand right of the menu, a quarter of the canvas apart.
constexpr float viewer_y = 360.0f;

std::string text_of(int group, std::int32_t id)
{
    return battle::bt_text_get(group, id).str();
}

// A UI text that takes one name; a text whose conversions do not fit shows as it stands.
std::string named(std::int32_t format, const std::string& name)
{
    const battle::format_arg_t arg{true, name, 0};
    return battle::format_floor_text(text_of(0, format), {&arg, 1});
}

std::string numbered_line(int slot, const std::string& name)
{
    return std::to_string(slot_number(slot)) + " " + name;
}

std::string slot_name(shortcut_key_t key)
{
    return key.first == 0 ? text_of(0, shortcut_viewer_t::empty_text) : text_of(1, std::int32_t(key.first));
}

bool master_lists(std::int32_t player, std::int32_t skill)
{
    const info::masterinf_t* master = masterinf_find(player);
    if (!master) return true;
    for (int k = 0; k < info::masterinf_t::entries; ++k)
        if (master->skill_id(k) == skill) return true;
    return false;
}

bool item_fits(std::int32_t player, std::uint32_t id)
{
    const info::unitinf_t* info = info_table_find(std::int32_t(id));
    if (!info) return true;
    // Only a piece of equipment has a wearer to check; any other item goes on any slot.
    if (!data::is_equipment_type(info->type())) return true;
    data::item_t view;
    view.id = id;
    view.info = info;
    view.flags = data::item_t::equipment | data::item_t::name_known;
    return data::item_view_t::equip_check(view, player) == data::check_ok;
}

} // namespace

// ---- the viewer ----

shortcut_viewer_t::shortcut_viewer_t(system_t* system, float x, float y, std::int32_t player, int slot,
                                     shortcut_key_t key)
    : base_viewer_t(system, shortcut_depth), player(player), slot(slot), key(key)
{
    root->set_bone(make_translation_matrix(x, y - lift));
    auto box = std::make_shared<widget::balloon_box_t>(widget::rect_t{0, 0, box_width, box_height});
    root->add_child(box);
    owned_nodes.push_back(std::move(box));
    owned_nodes.push_back(add_line(0, named(title_text, text_of(1, player)), title_colour));
    if (!owns_shortcuts(player)) return;
    for (int i = 0; i < shortcut_slot::count; ++i)
        if (i != slot)
            owned_nodes.push_back(add_line(i + 1, numbered_line(i, slot_name(shortcut_at(player, i))), line_colour));
}

std::shared_ptr<draw::node_t> shortcut_viewer_t::add_line(int line, const std::string& text, std::uint32_t colour)
{
    auto font = std::make_shared<widget::font_text_t>(
        text_size, D3DXVECTOR2{0.0f, float(line * line_pitch + first_line_y)}, colour, 1.0);
    font->set_align(-1, 1);
    font->set_text(basic_string_t<char>(text.c_str()));
    root->add_child(font);
    return font;
}

std::shared_ptr<draw::node_t> shortcut_viewer_t::preview(std::int32_t action)
{
    if (!owns_shortcuts(player)) return nullptr;
    std::shared_ptr<draw::node_t> line;
    if (action == register_action::set)
        line = add_line(slot + 1, numbered_line(slot, slot_name(key)), preview_colour);
    else if (action == register_action::clear)
        line = add_line(slot + 1, numbered_line(slot, text_of(0, empty_text)), preview_colour);
    else
        line = add_line(slot + 1, numbered_line(slot, slot_name(shortcut_at(player, slot))), line_colour);
    // The menu draws what it holds: the token keeps the line, which the viewer's root draws.
    return hold_token({std::move(line)});
}

// ---- the menu ----

register_shortcut_menu_t::register_shortcut_menu_t(const std::shared_ptr<node_t>& self, system_t* system,
                                                   const path_t& parent_path, int slot, shortcut_key_t key,
                                                   description_list_t parts)
    : menu_node_t(self, system, parent_path), slot(slot), key(key), parts(std::move(parts))
{
    compute_flags();
    add_widget(text_size, position, -1, -1.0f, 0,
               [this](widget::menu::menu_t& widget, layout_pair_t& layout) { fill(widget, layout); });
}

register_shortcut_menu_t::flags_t register_shortcut_menu_t::flags_for(std::int32_t player) const
{
    if (key.first == 0) return {};
    if (shortcut_at(player, slot) == key) return {false, true};
    switch (id_category(key.first)) {
    case skill_category::ordinary: {
        const auto id = std::int32_t(key.first);
        const bool free = std::find(std::begin(free_skills), std::end(free_skills), id) != std::end(free_skills);
        return {free || master_lists(player, id), false};
    }
    default:
        if ((key.first >> 28) == item_category_nibble) return {item_fits(player, key.first), false};
        return {true, false};
    }
}

void register_shortcut_menu_t::compute_flags()
{
    first = flags_for(shortcut_slot::first_player);
    second = flags_for(shortcut_slot::second_player);
    both_can_register = first.can_register && second.can_register;
    both_registered = first.registered && second.registered;
}

void register_shortcut_menu_t::build()
{
    compute_flags();
    add_widget(text_size, position, -1, -1.0f, 0,
               [this](widget::menu::menu_t& widget, layout_pair_t& layout) { fill(widget, layout); });
}

void register_shortcut_menu_t::fill(widget::menu::menu_t& widget, layout_pair_t&)
{
    widget.set_icon_image("battle\\bt_icons16");
    char caption[32];
    std::snprintf(caption, sizeof caption, "%u ", unsigned(slot_number(slot)));
    widget.add_aligned_text_row(item_kind_header, caption + text_of(1, std::int32_t(key.first)), any::CAny(),
                                caption_colour, header_row_flags);
    const std::string both = text_of(0, register_action::both);
    const auto add = [&widget](const std::string& text, choice_t choice, bool on) {
        widget.add_text_row(text, any::CAny::hold(choice), on ? white : grey, 0);
        return widget.item_count() - 1;
    };
    const int both_set =
        add(named(register_action::set, both), {register_action::set, register_action::both}, both_can_register);
    int first_enabled = -1, active_enabled = -1;
    bool offers_set = false;
    const std::int32_t active = io ? io->active_player_id() : 0;
    for (const std::int32_t player : players) {
        const flags_t& f = player == shortcut_slot::first_player ? first : second;
        const std::int32_t action = f.registered ? register_action::clear : register_action::set;
        const bool on = f.registered || f.can_register;
        offers_set = offers_set || action == register_action::set;
        const int row = add(named(action, text_of(1, player)), {action, player}, on);
        if (on && first_enabled < 0) first_enabled = row;
        if (on && player == active) active_enabled = row;
    }
    const int both_clear =
        add(named(register_action::clear, both), {register_action::clear, register_action::both}, both_registered);
    if (io && io->in_dungeon())
        widget.make_button(any::CAny(std::int64_t(-1)));
    else
        widget.add_text_row(text_of(0, register_action::back), any::CAny(std::int64_t(register_action::back)), white,
                            0);

    for (std::size_t i = 0; i < viewers.size(); ++i)
        if (!viewers[i]) {
            const float x = float(int((float(i) * 0.25f + 0.485f) * 1280.0f + 0.5f));
            viewers[i] = make_pre_shared<shortcut_viewer_t>(system, x, viewer_y, players[i], slot, key);
        }

    int cursor = -1;
    if (both_can_register)
        cursor = both_set;
    else if (both_registered && !offers_set)
        cursor = both_clear;
    else if (active_enabled >= 0)
        cursor = active_enabled;
    else if (first_enabled >= 0)
        cursor = first_enabled;
    if (cursor >= 0) widget.current_index = cursor;
}

register_shortcut_menu_t::actions_t register_shortcut_menu_t::decode(const any::CAny& value) const
{
    if (value.tag() == any::CAny::tag_int64 || value.tag() == any::CAny::tag_uint64)
        return value.int64_value() == register_action::back ? actions_t{{0, register_action::back}} : actions_t{};
    const choice_t* choice = value.held<choice_t>();
    if (!choice) return {};
    const auto allowed = [action = choice->first](const flags_t& f) {
        return action == register_action::set ? f.can_register : action == register_action::clear && f.registered;
    };
    switch (choice->second) {
    case shortcut_slot::first_player:
        return allowed(first) ? actions_t{{shortcut_slot::first_player, choice->first}} : actions_t{};
    case shortcut_slot::second_player:
        return allowed(second) ? actions_t{{shortcut_slot::second_player, choice->first}} : actions_t{};
    case register_action::both:
        if (allowed(first) && allowed(second))
            return {{shortcut_slot::first_player, choice->first}, {shortcut_slot::second_player, choice->first}};
        return {};
    default: return {};
    }
}

void register_shortcut_menu_t::on_focus(menu2::CMenu2Item* row, description_list_t& list)
{
    const any::CAny* value = row && widget ? widget->user_data_of(row) : nullptr;
    const actions_t actions = value ? decode(*value) : actions_t{};
    if (actions.count(0) && system && system->balloon_viewer)
        list.push_back(system->balloon_viewer->show_ui_text(register_action::back));
    for (std::size_t i = 0; i < viewers.size(); ++i) {
        if (!viewers[i]) continue;
        const auto found = actions.find(players[i]);
        if (auto part = viewers[i]->preview(found == actions.end() ? 0 : found->second))
            list.push_back(std::move(part));
    }
    // The opening list's description stays while this menu shows.
    list.insert(list.end(), parts.begin(), parts.end());
}

void register_shortcut_menu_t::on_decide(inputter::state_t& state, menu2::CMenu2Item*, const any::CAny& value, bool)
{
    const actions_t actions = decode(value);
    if (actions.empty()) {
        play_sound("se003");
        return;
    }
    if (actions.count(0)) {
        play_sound("se002");
        apply_result(io_t::close, state);
        return;
    }
    bool written = false;
    for (const auto& [player, action] : actions)
        written = set_shortcut_at(player, slot, action == register_action::set ? key : shortcut_key_t{}) || written;
    if (!written) {
        play_sound("se003");
        return;
    }
    play_sound("se001");
    apply_result(io_t::close, state);
}

void register_shortcut_menu_t::tick(const tick_state_t& state)
{
    menu_node_t::tick(state);
    if (!state.focus || !widget || !widget->grid()->IsVisible()) return;
    const int pressed = shortcut_slot_pressed();
    if (pressed < 0 || pressed >= shortcut_slot::count || pressed == slot) return;
    path_t parent(path.begin(), path.end() - (path.empty() ? 0 : 1));
    std::shared_ptr<register_shortcut_menu_t> moved;
    try {
        moved = make_pre_shared_object<register_shortcut_menu_t>(system, parent, pressed, key, parts);
    } catch (const std::exception& e) {
        log_printf("camp: shortcut registration not moved: %s\n", e.what());
    }
    if (!moved || !moved->widget) {
        play_sound("se003");
        return;
    }
    kill();
    play_sound("se001");
}

bool open_register_shortcut_menu(const std::shared_ptr<menu_node_t>& opener, int slot, shortcut_key_t key,
                                 const description_list_t& parts)
{
    if (!opener || key.first == 0 || slot < 0 || slot >= shortcut_slot::count) return false;
    inputter::state_t state;
    return opener->open_submenu(state, [&] {
        return make_pre_shared_object<register_shortcut_menu_t>(opener->system, opener->path, slot, key, parts);
    });
}

} // namespace halvex::camp
