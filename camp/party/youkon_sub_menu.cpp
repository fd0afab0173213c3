#include "camp/party/youkon_sub_menu.h"

#include "base/log.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/data/youkon.h"
#include "battle/info/tables.h"
#include "battle/text/bt_text.h"
#include "battle/text/text_format.h"
#include "camp/command/command_menu.h"
#include "camp/describe/valet_description.h"
#include "camp/node/sound.h"
#include "camp/party/distribute_menu.h"
#include "camp/party/party_callbacks.h"
#include "camp/party/party_lists.h"
#include "camp/system/system.h"
#include "camp/util/pre_shared_creator.h"
#include "camp/viewer/level_popups.h"
#include "camp/viewer/money_viewer.h"
#include "hvlib/any.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"

#include <algorithm>
#include <limits>

namespace halvex::camp {

namespace {

constexpr std::int32_t all_kinds = 4;
constexpr int pool_cap_id = 179;
constexpr std::int64_t default_pool_cap = 999;
constexpr float sub_menu_dx = -40.0f;

std::string sub_menu_text(std::int32_t id)
{
    return battle::bt_text_get(0, id).c_str();
}

std::int64_t pool_cap()
{
    const data_value_t* entry = bt_config_find(pool_cap_id);
    if (!entry) return default_pool_cap;
    const data_value_t value = entry->as_int64();
    return value.tag() == data_value_t::tag_int64 ? std::max<std::int64_t>(value.int64_value(), 0) : 0;
}

void hold(description_list_t& list, std::shared_ptr<void> held)
{
    if (auto token = hold_token({std::move(held)})) list.push_back(std::move(token));
}

} // namespace

youkon_sub_menu_t::youkon_sub_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path,
                                     std::int32_t valet)
    : menu_node_t(self, system, path), valet(valet), position(row_position(sub_menu_dx, 0.0f))
{
    build();
}

void youkon_sub_menu_t::build()
{
    add_widget(25, position, -1, -1.0f, 0,
               forward_to(std::weak_ptr<youkon_sub_menu_t>(std::static_pointer_cast<youkon_sub_menu_t>(self())),
                          &youkon_sub_menu_t::fill_rows));
}

void youkon_sub_menu_t::fill_rows(widget::menu::menu_t& w, layout_pair_t&)
{
    const bool has_points = data::valet_youkon_value(valet, all_kinds) > 0;
    w.add_text_row(sub_menu_text(youkon_sub_text::distribute), any::CAny(std::int64_t(youkon_sub_text::distribute)),
                   0xFFFFFF00, 0);
    w.add_text_row(sub_menu_text(youkon_sub_text::reset), any::CAny(std::int64_t(youkon_sub_text::reset)),
                   has_points ? 0xFFFFFFFF : 0xFF808080, 0);
    w.add_text_row(sub_menu_text(youkon_sub_text::back), any::CAny(std::int64_t(youkon_sub_text::back)), 0xFFFFFFFF, 0);
}

void youkon_sub_menu_t::on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool)
{
    if (value.tag() != any::CAny::tag_int64 && value.tag() != any::CAny::tag_uint64) {
        play_sound("se003");
        return;
    }
    const std::int64_t id = value.int64_value();
    if (id == youkon_sub_text::back) {
        play_sound("se002");
        state.accepts_input = 0;
        kill();
        return;
    }
    if (id == youkon_sub_text::reset) {
        description_list_t parts;
        describe_value(id, parts);
        if (data::valet_youkon_value(valet, all_kinds) < 1) {
            if (system) {
                const std::weak_ptr<menu_node_t> me = std::static_pointer_cast<menu_node_t>(self());
                command_boxes_in_use().notice(*system, sub_menu_text(youkon_sub_text::nothing_to_reset),
                                              [me, parts = std::move(parts)] {
                                                  if (const auto menu = me.lock()) menu->refresh_layout();
                                              });
            }
            play_sound("se003");
            return;
        }
        if (row) row->SetHighlightColor();
        state.accepts_input = 0;
        const std::int32_t id_of_valet = valet;
        confirm_party_change(
            party_text::youkon_question, std::static_pointer_cast<menu_node_t>(self()), valet,
            [id_of_valet, parts = std::move(parts)] { reset_valet_youkon(id_of_valet); }, false);
        return;
    }
    if (id == youkon_sub_text::distribute) {
        const std::int32_t id_of_valet = valet;
        const bool opened = open_submenu(state, [this, id_of_valet] {
            return make_pre_shared_object<distribute_menu_t>(system, path, id_of_valet);
        });
        if (!opened) {
            play_sound("se003");
            return;
        }
        if (row) row->SetHighlightColor();
        play_sound("se001");
        state.accepts_input = 0;
        return;
    }
    play_sound("se003");
}

void youkon_sub_menu_t::on_focus(menu2::CMenu2Item* row, description_list_t& list)
{
    const any::CAny* value = row && widget ? widget->user_data_of(row) : nullptr;
    if (!value || (value->tag() != any::CAny::tag_int64 && value->tag() != any::CAny::tag_uint64)) return;
    describe_value(value->int64_value(), list);
}

void youkon_sub_menu_t::describe_value(std::int64_t value, description_list_t& list)
{
    balloon_viewer_t* viewer = system ? system->balloon_viewer.get() : nullptr;
    money_viewer_t* panel = system ? system->money_viewer.get() : nullptr;
    if (value == youkon_sub_text::reset) {
        std::int32_t negated[4] = {};
        if (const std::int32_t* y = data::find_valet_youkon(valet))
            for (int i = 0; i < 4; ++i)
                negated[i] = -y[i];
        if (auto* money = dynamic_cast<dynamic_money_viewer_t*>(panel)) hold(list, money->make_change(0));
        if (auto* youkon = dynamic_cast<dynamic_youkon_viewer_t*>(panel))
            hold(list, youkon->make_youkon_change(data::valet_youkon_value(valet, all_kinds)));
        if (viewer) list.push_back(youkon_change_view(*viewer, valet, negated, all_kinds, 0));
        return;
    }
    if (value == youkon_sub_text::distribute) {
        if (viewer) list.push_back(valet_figure_view(*viewer, valet, party_row_kind::youkon));
        hold(list, youkon_popup(valet, all_kinds, nullptr, 0));
        return;
    }
    if (viewer) list.push_back(viewer->show_ui_text(std::int32_t(value)));
}

std::string party_question_text(std::int32_t question, std::int32_t valet)
{
    const battle::format_arg_t name{true, battle::bt_text_get(1, valet).c_str(), 0};
    return battle::format_floor_text(sub_menu_text(question), {&name, 1});
}

void confirm_party_change(std::int32_t question, const std::shared_ptr<menu_node_t>& menu, std::int32_t valet,
                          std::function<void()> change, bool close_after)
{
    system_t* system = menu ? menu->system : nullptr;
    if (!system) {
        log_printf("camp: a party change without its menu's camp; nothing asked\n");
        return;
    }
    command_boxes_in_use().ask(*system, party_question_text(question, valet), {},
                               party_answer_t(menu, valet, std::move(change), close_after));
    play_sound("se001");
}

void reset_valet_youkon(std::int32_t valet)
{
    play_sound("ef098");
    std::int64_t s = 0;
    if (valet != 0) {
        // The level records change: their stored bytes go stale.
        data::game_records().dvalet.edit();
        if (data::valet_record_t* record = data::find_valet_record(valet)) {
            for (int i = 1; i <= 3; ++i) {
                s += record->youkon[i];
                record->youkon[i] = 0;
            }
        }
    }
    if (s != 0) {
        const std::int64_t pool = std::int64_t(data::signed_variable_at(data::signed_index::youkon_pool)) + s;
        const std::int64_t cap = pool_cap();
        data::set_signed_variable(data::signed_index::youkon_pool,
                                  std::int32_t(pool > cap ? cap : std::max<std::int64_t>(pool, 0)));
    }
    if (const info::unitinf_t* info = valet ? info_table_find(valet) : nullptr) data::share_youkon_values(*info);
}

} // namespace halvex::camp
