#include "camp/party/buildup_menu.h"

#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/info/record_lookups.h"
#include "battle/text/bt_text.h"
#include "battle/text/text_format.h"
#include "camp/describe/valet_description.h"
#include "camp/itemlike/fill.h"
#include "camp/node/sound.h"
#include "camp/party/buildup.h"
#include "camp/party/party_callbacks.h"
#include "camp/system/system.h"
#include "camp/util/pre_shared_creator.h"
#include "camp/util/utility.h"
#include "camp/viewer/money_viewer.h"
#include "hvlib/any.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"

#include <algorithm>
#include <string>

namespace halvex::camp {

namespace {

constexpr std::uint32_t level_usable_colour = 0xFFFFFFFF, level_unusable_colour = 0xFF808080;
constexpr int level_text_size = 20, level_offered_rows = 10, level_message_rows = 1;
// One row down beside the focused row.
constexpr float level_beside_dx = 0.0f, level_beside_drow = 1.0f;

money_viewer_t* level_money_panel(system_t* system)
{
    return system ? system->money_viewer.get() : nullptr;
}

} // namespace

bool buildup_menu_t::buildup_offered = false;
std::weak_ptr<buildup_menu_t> buildup_menu_t::current_buildup_menu;

// ---- the build-up list ----

hvdl_string_t buildup_menu_t::data_t::sub_text() const
{
    if (!data::valet_level_record_of(valet)) return {};
    return hvdl_string_t(std::to_string(data::valet_level(valet)).c_str());
}

std::uint32_t buildup_menu_t::data_t::colour(bool enabled) const
{
    return enabled && data::valet_level(valet) < data::valet_level_cap() ? level_usable_colour : level_unusable_colour;
}

void buildup_menu_t::data_t::party_describe(description_list_t& list, balloon_viewer_t* viewer) const
{
    if (viewer) list.push_back(valet_figure_view(*viewer, valet, kind));
    if (!data::valet_level_record_of(valet)) return;
    const std::vector<std::int32_t> next = data::build_up_cost(valet, false);
    if (next.size() >= 2)
        if (money_viewer_t* panel = level_money_panel(system)) push_held_part(list, panel->make_change(-next[1]));
}

std::int32_t buildup_menu_t::data_t::query(itemlike_menu_t& menu, menu2::CMenu2Item& item,
                                           const inputter::state_t& state, bool) const
{
    const data_t& self_row = *this;
    if (!open_row_submenu(menu, item, state, [&menu, &self_row] {
            return make_pre_shared_object<buildup_menu_t>(menu.system, menu.path, self_row);
        }))
        return io_t::refused;
    play_sound(buildup_offered ? "se001" : "se003");
    // The refusal keeps the valet and the price of its next level on screen.
    if (!buildup_offered)
        if (const auto sub = current_buildup_menu.lock())
            party_describe(sub->viewer_parts, system ? system->balloon_viewer.get() : nullptr);
    return io_t::handled;
}

buildup_menu_t::plugin_t::plugin_t(system_t* system)
    : party_list_plugin_t(system, party_text::buildup_list, party_text::buildup_sub_caption, false)
{
    buildup_view_flags().push_back(buildup_view);
}

std::unique_ptr<itemlike_data_t> buildup_menu_t::plugin_t::make_row(std::weak_ptr<itemlike_menu_t> list,
                                                                    std::int32_t valet)
{
    return std::make_unique<data_t>(system, std::move(list), valet);
}

// ---- the level submenu ----

buildup_menu_t::buildup_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path,
                               const data_t& row)
    : itemlike_submenu_t(self, system, path, row), source(dynamic_cast<const data_t*>(this->row.get()))
{
    if (system && system->balloon_viewer)
        figure_part = valet_figure_view(*system->balloon_viewer, valet(), party_row_kind::buildup);
    position = row_position(level_beside_dx, level_beside_drow);
    build();
}

void buildup_menu_t::build()
{
    buildup_offered = false;
    current_buildup_menu = std::static_pointer_cast<buildup_menu_t>(self());
    cost_list = data::build_up_cost(valet(), true);
    const bool offered = cost_list.size() > 1;
    add_widget(level_text_size, offered ? position : position_t{}, offered ? level_offered_rows : level_message_rows,
               -1.0f, 0, [this](widget::menu::menu_t& w, layout_pair_t&) { fill(w); });
}

void buildup_menu_t::fill(widget::menu::menu_t& w)
{
    if (cost_list.size() <= 1) {
        // Levels remain that the money does not reach, or the valet cannot rise further.
        const bool levels_remain = data::build_up_cost(valet(), false).size() > 1;
        w.add_text_row(ui_text(levels_remain ? buildup_menu_text::money_short : buildup_menu_text::at_cap), any::CAny(),
                       level_usable_colour, row_flag::message);
        return;
    }
    const std::string format = ui_text(buildup_menu_text::levels_row);
    for (std::size_t n = cost_list.size() - 1; n >= 1; --n) {
        const battle::format_arg_t arg{false, {}, std::int64_t(n)};
        w.add_text_row(battle::format_floor_text(format, {&arg, 1}), any::CAny(std::int64_t(n)), level_usable_colour,
                       0);
    }
    w.add_text_row(ui_text(buildup_menu_text::back), any::CAny(true), level_usable_colour, 0);
    // The row of one level, the last before the back row.
    w.current_index = std::int32_t(cost_list.size()) - 2;
    buildup_offered = true;
}

void buildup_menu_t::on_decide(inputter::state_t& state, menu2::CMenu2Item*, const any::CAny& value, bool)
{
    if (value.tag() == any::CAny::tag_bool) {
        if (!value.bool_value()) return;
        play_sound("se002");
        state.accepts_input = 0;
        kill();
        return;
    }
    if (value.empty()) {
        // The single row of a submenu that offers nothing cancels it.
        on_cancel(state);
        return;
    }
    if (!holds_integer(value) || value.int64_value() <= 0) {
        state.accepts_input = 0;
        kill();
        return;
    }
    if (value.int64_value() >= std::int64_t(cost_list.size())) {
        play_sound("se003");
        return;
    }
    decide_levels(std::int32_t(value.int64_value()), state);
}

void buildup_menu_t::decide_levels(std::int32_t n, inputter::state_t& state)
{
    const std::int32_t id = valet();
    state.accepts_input = 0;
    // What the build-up makes of the valet: the level it reaches, and the skills of that level.
    buildup_plan_t plan = valet_growth_snapshot(id);
    plan.level = std::min(data::valet_level(id) + n, data::valet_level_cap());
    plan.skills = info::masterinf_records_for_level(id, plan.level, plan.points);
    const std::weak_ptr<buildup_menu_t> weak = std::static_pointer_cast<buildup_menu_t>(self());
    confirm_buildup(system, std::move(plan), [weak, n] {
        if (const auto menu = weak.lock()) menu->carry_out(n);
    });
}

void buildup_menu_t::carry_out(std::int32_t n)
{
    if (!attached()) return;
    const std::int32_t id = valet();
    buildup_plan_t before = valet_growth_snapshot(id);
    if (!data::build_up_valet(id, n).ok) {
        play_sound("se003");
        return;
    }
    if (money_viewer_t* panel = level_money_panel(system)) {
        panel->set_amount(data::signed_variable_at(data::signed_index::money));
        panel->refresh();
    }
    if (system) play_party_change_effect(*system);
    if (system && system->balloon_viewer)
        before.kept.push_back(valet_figure_view(*system->balloon_viewer, id, party_row_kind::buildup));
    report_valet_changes(system, std::move(before), {}, growth_summary_shift);
    kill();
}

void buildup_menu_t::on_focus(menu2::CMenu2Item* item, description_list_t& list)
{
    const any::CAny* value = item && widget ? widget->user_data_of(item) : nullptr;
    if (!value) return;
    balloon_viewer_t* viewer = system ? system->balloon_viewer.get() : nullptr;
    money_viewer_t* panel = level_money_panel(system);
    if (value->tag() == any::CAny::tag_bool) {
        if (panel) push_held_part(list, panel->make_change(0));
        if (value->bool_value() && viewer) list.push_back(viewer->show_ui_text(buildup_menu_text::back));
        return;
    }
    if (!holds_integer(*value)) return;
    const std::int64_t n = value->int64_value();
    if (n <= 0 || n >= std::int64_t(cost_list.size())) return;
    if (panel) push_held_part(list, panel->make_change(-cost_list[std::size_t(n)]));
    if (viewer) list.push_back(valet_level_up_view(*viewer, valet(), std::int32_t(n), party_row_kind::buildup));
}

} // namespace halvex::camp
