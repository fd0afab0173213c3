#include "camp/record/record_menu.h"

#include "base/text.h"
#include "battle/data/game_records.h"
#include "battle/data/levels.h"
#include "battle/data/youkon.h"
#include "battle/info/tables.h"
#include "battle/text/bt_text.h"
#include "camp/describe/valet_description.h"
#include "camp/itemlike/fill.h"
#include "camp/node/sound.h"
#include "camp/system/system.h"
#include "camp/util/utility.h"
#include "camp/viewer/balloon_viewer.h"
#include "hvlib/any.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace halvex::camp {

namespace {

constexpr int name_group = 1, catalogue_group = 9;
// The reading of a name: sub-text 2 of its entry, the sort key of the second view.
constexpr int reading_text = 2;
constexpr std::int32_t level_head_sub = 3;

std::int16_t kind_of(const info::racenoinf_t& r)
{
    return std::int16_t(r.key_word() & 0xFFFFu);
}

std::int16_t sub_kind_of(const info::racenoinf_t& r)
{
    return std::int16_t(r.key_word() >> 16);
}

std::wstring reading(int group, std::int32_t id)
{
    return to_wide(battle::bt_text_get_sub(group, id, reading_text).str());
}

} // namespace

std::int32_t valet_catalogue_number(std::int32_t valet)
{
    return info::find_racenoinf(valet);
}

std::string unmet_right_text(const std::string& text)
{
    const int length = int(text.size());
    const int left = std::max(0, (record_menu_t::figure_columns - length) / 2 + 3);
    const int right = std::max(0, record_menu_t::figure_columns - length - left);
    return std::string(std::size_t(left), ' ') + text + std::string(std::size_t(right), ' ');
}

// ---- the rows ----

std::uint32_t record_menu_t::row_t::colour(bool) const
{
    return state_colours[std::clamp(state, 0, 2)];
}

void record_menu_t::row_t::make_right_text()
{
    if (state == unmet) {
        right_text = unmet_right_text(ui_text(unmet_text));
        return;
    }
    const figures_t f = figures();
    char text[64];
    std::snprintf(text, sizeof text, "%*d%*d%*d", column, int(f[0]), column, int(f[1]), column, int(f[2]));
    right_text = text;
}

void record_menu_t::row_t::describe(description_list_t& list, bool) const
{
    balloon_viewer_t* viewer = current_balloon_viewer();
    if (!viewer) return;
    if (state == unmet)
        list.push_back(viewer->show_texts(text().c_str(), "", true, false));
    else if (auto part = detailed_describe())
        list.push_back(std::move(part));
}

std::int32_t record_menu_t::row_t::query(itemlike_menu_t&, menu2::CMenu2Item&, const inputter::state_t&, bool) const
{
    play_sound("se001");
    return io_t::close;
}

record_menu_t::active_data_t::active_data_t(std::int32_t valet, std::int32_t state) : row_t(valet, state)
{
    make_right_text();
}

hvdl_string_t record_menu_t::active_data_t::text() const
{
    return battle::bt_text_get(name_group, id).c_str();
}

record_menu_t::figures_t record_menu_t::active_data_t::figures() const
{
    const data::valet_record_t* record = data::valet_level_record_of(id);
    return {record ? data::level_from_exp(*record) : 0, data::valet_youriki_value(id), data::valet_youkon_value(id, 4)};
}

std::shared_ptr<draw::node_t> record_menu_t::active_data_t::detailed_describe() const
{
    balloon_viewer_t* viewer = current_balloon_viewer();
    if (!viewer) return nullptr;
    valet_description_request request;
    request.valet_id = id;
    return describe_valet(*viewer, request);
}

record_menu_t::inactive_data_t::inactive_data_t(std::int32_t number, std::int32_t state,
                                                const data::play_record_t* from)
    : row_t(number, state), valid(from != nullptr)
{
    if (from) record = *from;
    make_right_text();
}

hvdl_string_t record_menu_t::inactive_data_t::text() const
{
    return battle::bt_text_get(catalogue_group, id).c_str();
}

std::unique_ptr<itemlike_data_t> record_menu_t::inactive_data_t::clone() const
{
    return std::make_unique<inactive_data_t>(id, state, valid ? &record : nullptr);
}

record_menu_t::figures_t record_menu_t::inactive_data_t::figures() const
{
    if (!valid) return {1, 0, 0};
    data::level_record_t level;
    level.set_exp(std::max(record.build_exp, 0), data::max_level(0));
    return {std::max(level.level, 1), record.youriki, record.youkon[1] + record.youkon[2] + record.youkon[3]};
}

std::shared_ptr<draw::node_t> record_menu_t::inactive_data_t::detailed_describe() const
{
    balloon_viewer_t* viewer = current_balloon_viewer();
    return viewer ? viewer->show_texts(text().c_str(), "", true, false) : nullptr;
}

// ---- the lists ----

record_menu_t::plugin_t::plugin_t(io_t* game, bool second) : view(second)
{
    io = game;
    data::normalize_spoofers();
    auto& table = info::raceno_table();
    if (!view) {
        for (const info::racenoinf_t& r : table)
            if (kind_of(r) == catalogue_kind && sub_kind_of(r) == catalogue_sub_kind)
                rows.push_back(std::make_unique<active_data_t>(
                    r.unit_id(), data::is_valet_registered(r.unit_id()) ? remembered : unmet));
    } else {
        // Equal readings keep the order in which the rows were found.
        std::vector<std::pair<std::wstring, std::unique_ptr<row_t>>> sorted;
        std::set<std::int32_t> listed;
        const auto first_time = [&listed](std::int32_t n) { return listed.insert(n).second; };
        for (const auto& [valet, level] : data::game_records().dvalet.ensure_decoded()) {
            const std::int32_t n = valet_catalogue_number(valet);
            if (n != 0 && !first_time(n)) continue;
            sorted.emplace_back(reading(name_group, valet), std::make_unique<active_data_t>(valet, in_party));
        }
        for (const auto& [m, record] : data::game_records().build.ensure_decoded())
            if (m != 0 && first_time(m))
                sorted.emplace_back(reading(catalogue_group, m),
                                    std::make_unique<inactive_data_t>(m, remembered, &record));
        for (const info::racenoinf_t& r : table) {
            const std::int32_t m = r.race_number();
            if ((kind_of(r) & 3) != 0 && m != 0 && first_time(m))
                sorted.emplace_back(reading(catalogue_group, m), std::make_unique<inactive_data_t>(m, unmet, nullptr));
        }
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        rows.reserve(sorted.size());
        for (auto& [key, row] : sorted)
            rows.push_back(std::move(row));
    }
    for (const auto& row : rows)
        longest_name = std::max(longest_name, int(std::string(row->text().c_str()).size()));
}

hvdl_string_t record_menu_t::plugin_t::caption()
{
    return hvdl_string_t(ui_text(view ? second_view : first_view).c_str());
}

hvdl_string_t record_menu_t::plugin_t::sub_caption()
{
    const std::string level = battle::bt_text_get_sub(0, level_head, level_head_sub).str();
    const std::string youriki = ui_text(youriki_head), youkon = ui_text(youkon_head);
    char text[256];
    std::snprintf(text, sizeof text, "%*s%*s%*s", column, level.c_str(), column, youriki.c_str(), column,
                  youkon.c_str());
    return hvdl_string_t(text);
}

void record_menu_t::plugin_t::add_rows(widget::menu::menu_t& widget, itemlike_menu_t&)
{
    for (const auto& row : rows)
        itemlike_menu_t::make_menu_item(widget, row->clone());
}

// ---- the menu ----

record_menu_t::record_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path)
    : menu_node_t(self, system, parent_path)
{
    if (system && system->balloon_viewer) balloon_show = system->balloon_viewer->show();
    position = default_position();
    build();
}

void record_menu_t::build()
{
    add_widget(20, position, -1, -1.0f, 0, [this](widget::menu::menu_t& w, layout_pair_t& l) { fill(w, l); });
}

void record_menu_t::fill(widget::menu::menu_t& widget, layout_pair_t&)
{
    widget.set_icon_image("battle\\bt_icons16");
    widget.add_aligned_text_row(item_kind_header, ui_text(caption_text), any::CAny(), row_colour::header,
                                header_row_flags);
    for (const std::int32_t id : {first_view, second_view, back})
        widget.add_text_row(ui_text(id), any::CAny(std::int64_t(id)), row_colour::normal, 0);
}

void record_menu_t::on_focus(menu2::CMenu2Item* row, description_list_t& list)
{
    const any::CAny* value = row && widget ? widget->user_data_of(row) : nullptr;
    if (!value || value->tag() != any::CAny::tag_int64 || value->int64_value() == 0) return;
    if (system && system->balloon_viewer)
        list.push_back(system->balloon_viewer->show_ui_text(std::int32_t(value->int64_value())));
}

void record_menu_t::on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool)
{
    const std::int64_t id = value.tag() == any::CAny::tag_int64 ? value.int64_value() : 0;
    if (id == back) {
        play_sound("se002");
        apply_result(io_t::close, state);
        return;
    }
    if (id != first_view && id != second_view) {
        play_sound("se003");
        return;
    }
    if (row) row->SetHighlightColor();
    open_itemlike_submenu(*this, std::make_unique<plugin_t>(io, id == second_view), state, query_decide_handler);
}

} // namespace halvex::camp
