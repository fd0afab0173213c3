#include "camp/party/youriki_rank_menu.h"

#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/data/youkon.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/text/bt_text.h"
#include "battle/text/text_format.h"
#include "camp/command/command_menu.h"
#include "camp/describe/valet_description.h"
#include "camp/describe/valet_skills.h"
#include "camp/node/sound.h"
#include "camp/party/buildup.h"
#include "camp/party/party_callbacks.h"
#include "camp/party/youkon_sub_menu.h"
#include "camp/system/system.h"
#include "camp/util/utility.h"
#include "camp/viewer/level_popups.h"
#include "camp/viewer/money_viewer.h"
#include "hvlib/any.h"
#include "menu/widget/menu.h"

#include <algorithm>

namespace halvex::camp {

namespace {

constexpr std::uint32_t rank_heading_colour = 0xFF00FFFF, rank_usable_colour = 0xFFFFFFFF,
                        rank_unusable_colour = 0xFF808080;
// One row down beside the focused row.
constexpr float rank_beside_dx = 0.0f, rank_beside_drow = 1.0f;

// A text with one text argument: filled only where its conversions fit, else shown raw.
std::string rank_with_name(std::int32_t format, const std::string& name)
{
    const battle::format_arg_t arg{true, name, 0};
    return battle::format_floor_text(ui_text(format), {&arg, 1});
}

std::string rank_valet_name(std::int32_t valet)
{
    return battle::bt_text_get(1, valet).str();
}

// The valet takes no ranks: no id, no unit info, or one hidden from the party lists.
bool rank_blocked_valet(std::int32_t valet)
{
    if (valet == 0) return true;
    const info::unitinf_t* info = info_table_find(valet);
    return !info || info->valet_info_flag() != 0;
}

// The skill each rank brings, by rank (the first rank entry of the valet's list for it).
std::int32_t skill_of_rank(const std::vector<valet_skill_entry>& skills, std::int32_t rank)
{
    for (const valet_skill_entry& e : skills)
        if (e.master.is_rank_entry() && e.master.level_to() == rank) return e.master.skill_id();
    return 0;
}

} // namespace

bool youriki_menu_t::youriki_list_built = false;
std::weak_ptr<youriki_menu_t> youriki_menu_t::current_youriki_menu;

youriki_menu_t::youriki_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path,
                               const data_t& row)
    : menu_node_t(self, system, path), row(row)
{
    if (system && system->balloon_viewer)
        figure_part = valet_figure_view(*system->balloon_viewer, valet(), party_row_kind::youriki);
    position = row_position(rank_beside_dx, rank_beside_drow);
    build();
}

void youriki_menu_t::build()
{
    youriki_list_built = false;
    current_youriki_menu = std::static_pointer_cast<youriki_menu_t>(self());
    const std::int32_t id = valet();
    const bool blocked = rank_blocked_valet(id);
    const std::int32_t limit = data::valet_youriki_rank_limit(id);
    const std::int32_t current = data::valet_youriki_rank(id);
    const std::int32_t youriki = data::valet_youriki_value(id);
    const std::int32_t money = data::signed_variable_at(data::signed_index::money);
    std::vector<valet_skill_entry> skills;
    if (const data::valet_record_t* record = data::valet_level_record_of(id))
        skills = valet_skill_list(*record, data::valet_level_cap(), limit, {});

    current_rank = current;
    entries.clear();
    for (std::int32_t i = 1; i <= limit; ++i) {
        const data::youriki_rank_trial_t e =
            id ? data::try_valet_youriki_rank(id, current, i) : data::youriki_rank_trial_t{};
        skill_t entry;
        if (current < e.target) {
            if (e.required > 0 && youriki < e.required)
                entry.state = skill_t::youriki_short;
            else if (e.price > 0 && money < e.price)
                entry.state = skill_t::money_short;
            else
                entry.state = blocked ? skill_t::blocked : skill_t::available;
        } else {
            entry.state = skill_t::acquired;
        }
        entry.price = e.price < 1 && id ? data::try_valet_youriki_rank(id, 0, i).price : e.price;
        entry.skill_id = skill_of_rank(skills, i);
        entry.skill = entry.skill_id ? find_skillinf_by_key(entry.skill_id) : nullptr;
        entry.target_rank = e.target;
        entry.ranks_to_go = e.target - current;
        entry.youriki_needed = e.required;
        entries.push_back(entry);
    }
    // Beside the row it was opened for, as the youkon submenu sits (unset would centre it over
    // the list).
    add_widget(25, position, -1, -1.0f, 0, [this](widget::menu::menu_t& w, layout_pair_t&) { fill(w); });
}

void youriki_menu_t::fill(widget::menu::menu_t& w)
{
    w.set_title(rank_valet_name(valet()), rank_heading_colour);
    int last_available = -1;
    for (const skill_t& entry : entries) {
        const std::int32_t format = entry.state == skill_t::available  ? youriki_text::available_row
                                    : entry.state == skill_t::acquired ? youriki_text::acquired_row
                                                                       : youriki_text::unreachable_row;
        const std::string name = entry.skill_id ? battle::bt_text_get(1, entry.skill_id).str() : std::string();
        if (entry.state == skill_t::available) last_available = w.item_count();
        w.add_text_row(rank_with_name(format, name), any::CAny::hold(entry),
                       entry.state == skill_t::available ? rank_usable_colour : rank_unusable_colour, 0);
    }
    const bool can_reset = current_rank > 0;
    w.add_text_row(ui_text(youriki_text::reset),
                   any::CAny(std::int64_t(can_reset ? youriki_text::reset : youriki_text::nothing_to_reset)),
                   can_reset ? rank_usable_colour : rank_unusable_colour, 0);
    w.add_text_row(ui_text(youriki_text::back), any::CAny(std::int64_t(youriki_text::back)), rank_usable_colour, 0);
    w.current_index = last_available >= 0 ? last_available : w.item_count() - 1;
    youriki_list_built = true;
}

void youriki_menu_t::on_decide(inputter::state_t& state, menu2::CMenu2Item*, const any::CAny& value, bool)
{
    if (const skill_t* entry = value.held<skill_t>()) {
        decide_rank(*entry, state);
        return;
    }
    if (!holds_integer(value)) {
        play_sound("se003");
        return;
    }
    switch (value.int64_value()) {
    case youriki_text::back:
        play_sound("se002");
        state.accepts_input = 0;
        kill();
        return;
    case youriki_text::reset: {
        if (!system) return;
        hold_menu_widgets();
        play_sound("se001");
        state.accepts_input = 0;
        command_boxes_in_use().ask(
            *system, rank_with_name(youriki_text::reset_question, rank_valet_name(valet())), {},
            forward_to(std::weak_ptr<youriki_menu_t>(std::static_pointer_cast<youriki_menu_t>(self())),
                       &youriki_menu_t::reset_youriki_answered));
        return;
    }
    case youriki_text::nothing_to_reset:
        notice(ui_text(youriki_text::nothing_to_reset), false);
        play_sound("se003");
        return;
    default: play_sound("se003"); return;
    }
}

void youriki_menu_t::decide_rank(const skill_t& entry, inputter::state_t& state)
{
    switch (entry.state) {
    case skill_t::available: {
        const std::int32_t id = valet();
        buildup_plan_t before = valet_growth_snapshot(id);
        if (!data::raise_valet_youriki_rank(id, entry.ranks_to_go).done) {
            play_sound("se003");
            return;
        }
        if (system && system->money_viewer) system->money_viewer->refresh();
        if (system) play_party_change_effect(*system);
        if (system && system->balloon_viewer)
            before.kept.push_back(valet_figure_view(*system->balloon_viewer, id, party_row_kind::youriki));
        if (auto popup = youriki_popup(id, 0)) before.kept.push_back(std::move(popup));
        report_valet_changes(system, std::move(before), {}, growth_summary_shift);
        state.accepts_input = 0;
        kill();
        return;
    }
    case skill_t::acquired:
    case skill_t::youriki_short:
    case skill_t::money_short: {
        const std::int32_t text = entry.state == skill_t::acquired        ? youriki_text::acquired
                                  : entry.state == skill_t::youriki_short ? youriki_text::youriki_short
                                                                          : youriki_text::money_short;
        notice(ui_text(text), false);
        play_sound("se003");
        return;
    }
    default: play_sound("se003"); return;
    }
}

void youriki_menu_t::notice(const std::string& text, bool then_close)
{
    if (!system) return;
    hold_menu_widgets();
    command_boxes_in_use().notice(
        *system, text,
        youriki_apply_callback(std::weak_ptr<youriki_menu_t>(std::static_pointer_cast<youriki_menu_t>(self())),
                               then_close));
}

void youriki_menu_t::reset_youriki_answered(bool yes)
{
    if (yes && attached()) {
        const std::int32_t id = valet();
        data::set_valet_youriki_rank(id, 0);
        if (const info::unitinf_t* info = id ? info_table_find(id) : nullptr) data::share_youriki(*info);
        if (data::valet_youriki_rank(id) == 0) {
            refresh_focus();
            play_sound("ef098");
            notice(rank_with_name(youriki_text::reset_done, rank_valet_name(id)), true);
            return;
        }
    }
    apply_pending();
}

void youriki_menu_t::hold_menu_widgets()
{
    held_widgets.clear();
    if (widget) held_widgets.push_back(widget);
}

std::shared_ptr<youriki_menu_t> youriki_menu_t::apply_pending()
{
    std::vector<widget_ptr> held = std::move(held_widgets);
    held_widgets.clear();
    if (!attached()) return nullptr;
    for (const widget_ptr& w : held)
        if (w) w->attach();
    if (widget) refresh_focus();
    return std::static_pointer_cast<youriki_menu_t>(self());
}

void youriki_menu_t::on_focus(menu2::CMenu2Item* item, description_list_t& list)
{
    const any::CAny* value = item && widget ? widget->user_data_of(item) : nullptr;
    if (!value) return;
    balloon_viewer_t* viewer = system ? system->balloon_viewer.get() : nullptr;
    if (const skill_t* entry = value->held<skill_t>()) {
        youriki_rank_preview(list, viewer, current_rank, std::max(current_rank, entry->target_rank));
        return;
    }
    if (holds_integer(*value) && value->int64_value() == youriki_text::reset) {
        youriki_rank_preview(list, viewer, current_rank, 0);
        return;
    }
    if (auto* panel = party_youkon_panel(system)) push_held_part(list, panel->make_change(0));
    if (viewer && holds_integer(*value) && value->int64_value() == youriki_text::back)
        list.push_back(viewer->show_ui_text(youriki_text::back));
    push_held_part(list, youriki_popup(valet(), 0));
}

void youriki_menu_t::youriki_rank_preview(description_list_t& parts, balloon_viewer_t* viewer, std::int32_t from,
                                          std::int32_t to) const
{
    const std::int32_t id = valet();
    if (viewer) parts.push_back(valet_figure_view(*viewer, id, row.kind));
    const data::youriki_rank_trial_t e = id ? data::try_valet_youriki_rank(id, from, to) : data::youriki_rank_trial_t{};
    if (system && system->balloon_viewer)
        parts.push_back(
            valet_youriki_view(*system->balloon_viewer, id, e.target - data::valet_youriki_rank(id), row.kind));
    if (auto* panel = party_youkon_panel(system)) push_held_part(parts, panel->make_change(-e.price));
    push_held_part(parts, youriki_popup(id, to - from));
}

// ---- the youriki list ----

hvdl_string_t youriki_menu_t::data_t::sub_text() const
{
    return hvdl_string_t(std::to_string(data::valet_youriki_value(valet)).c_str());
}

std::uint32_t youriki_menu_t::data_t::colour(bool enabled) const
{
    if (!enabled) return rank_unusable_colour;
    const std::int32_t rank = data::valet_youriki_rank(valet);
    const std::int32_t limit = data::valet_youriki_rank_limit(valet);
    if (rank >= limit) return 0xFFFFFF00;
    if (rank >= 1) return rank_usable_colour;
    return limit > 0 && data::valet_youriki_value(valet) >= data::youriki_requirement(1) ? rank_usable_colour
                                                                                         : rank_unusable_colour;
}

void youriki_menu_t::data_t::party_describe(description_list_t& list, balloon_viewer_t* viewer) const
{
    if (viewer) list.push_back(valet_figure_view(*viewer, valet, kind));
    if (auto* panel = party_youkon_panel(system))
        push_held_part(list, panel->make_change(-data::try_add_valet_youriki_rank(valet, 1).price));
    push_held_part(list, youriki_popup(valet, 0));
}

std::int32_t youriki_menu_t::data_t::query(itemlike_menu_t& menu, menu2::CMenu2Item& item,
                                           const inputter::state_t& state, bool) const
{
    const data_t& self_row = *this;
    if (!open_row_submenu(menu, item, state, [&menu, &self_row] {
            return make_pre_shared_object<youriki_menu_t>(menu.system, menu.path, self_row);
        }))
        return io_t::refused;
    play_sound("se001");
    // A submenu that did not fill its widget still shows what the row describes.
    if (!youriki_list_built)
        if (const auto sub = current_youriki_menu.lock())
            party_describe(sub->viewer_parts, system ? system->balloon_viewer.get() : nullptr);
    return io_t::handled;
}

youriki_menu_t::plugin_t::plugin_t(system_t* system)
    : party_list_plugin_t(system, party_text::youriki_list, party_text::youriki_sub_caption)
{
}

std::unique_ptr<itemlike_data_t> youriki_menu_t::plugin_t::make_row(std::weak_ptr<itemlike_menu_t> list,
                                                                    std::int32_t valet)
{
    return std::make_unique<data_t>(system, std::move(list), valet);
}

} // namespace halvex::camp
