#include "camp/command/command_menu.h"

#include "app/main_window.h"
#include "base/file.h"
#include "base/path.h"
#include "battle/data/game_records.h"
#include "battle/data/item_selection.h"
#include "battle/system/queries.h"
#include "battle/text/bt_text.h"
#include "camp/bag/belongings_menu.h"
#include "camp/config/config_menu.h"
#include "camp/facility/facilities.h"
#include "camp/facility/viewers.h"
#include "camp/itemlike/itemlike.h"
#include "camp/lower/lower_menu.h"
#include "camp/node/sound.h"
#include "camp/party/party_lists.h"
#include "camp/record/record_menu.h"
#include "camp/refine/refine.h"
#include "camp/skills/shortcuts_menu.h"
#include "camp/skills/skill_menus.h"
#include "camp/storage/storage.h"
#include "camp/system/system.h"
#include "camp/trade/buy_menu.h"
#include "camp/trade/sell_menu.h"
#include "camp/util/pre_shared_creator.h"
#include "hvlib/any.h"
#include "interface/hud/message_box.h"
#include "menu/widget/menu.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/scenario_services.h"
#include "script/LuaScript/script_flow.h"
#include "script/functions/system_menus.h"

namespace halvex::camp {

namespace {

// The next active player, as the camp's switch asks it.
constexpr std::int32_t command_switch_mode = 3;
constexpr const char* leave_script = "battle";
constexpr const char* leave_label = "return_title";
constexpr int script_resource_kind = 7;

// The refinery's and the storage's lists.
namespace party_command {
constexpr std::int64_t youkon = 74, youriki = 81;
} // namespace party_command
namespace store_command {
constexpr std::int64_t refine = 59;
constexpr std::int64_t entrust = 62, withdraw = 63, delivery = 64;
} // namespace store_command

std::string text_of(std::int32_t id)
{
    return std::string(battle::bt_text_get(0, id).c_str());
}

bool party_of_two()
{
    return data::game_records().exist.ensure_decoded().size() >= 2;
}

// The script that takes control after the camp: "battle" when it exists, else the top entry's.
std::string leave_target()
{
    const char* battle = ResourcePath(resource_path_table, script_resource_kind, leave_script);
    if (battle && FileExists(battle)) return battle;
    LuaScriptHost* host = script_host();
    if (host && !host->entries.empty()) return host->entries.back().path;
    return {};
}

} // namespace

command_boxes_t& command_boxes()
{
    static command_boxes_t boxes = interface_command_boxes();
    return boxes;
}

command_boxes_t interface_command_boxes()
{
    command_boxes_t boxes;
    boxes.ask = [](system_t& system, const std::string& question, const std::string& caption,
                   std::function<void(bool)> answer) {
        Interface::query_msgbox_t::create(&system, question, caption, std::move(answer), true);
    };
    boxes.notice = [](system_t& system, const std::string& text, std::function<void()> on_close) {
        Interface::notice_msgbox_t::create(&system, text, std::move(on_close));
    };
    return boxes;
}

command_row_t command_row_callback(widget::menu::menu_t& widget, io_t& io)
{
    return [&widget, &io](std::int32_t id, bool enabled, std::uint32_t colour) {
        const std::int64_t value = enabled ? std::int64_t(id) : -std::int64_t(id);
        if (id == command_id::cancel && io.in_dungeon()) {
            if (enabled) widget.make_button(any::CAny(value));
            return;
        }
        widget.add_text_row(text_of(id), any::CAny(value), enabled ? colour : command_colour::disabled, 0);
    };
}

void fill_command_rows(widget::menu::menu_t& widget, io_t& io, facilitator_t& facility)
{
    facility.fill_guide(io, party_of_two(), command_row_callback(widget, io));
}

command_menu_t::command_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path)
    : menu_node_t(self, system, parent_path)
{
    if (facility && facility->uses_balloon() && system && system->balloon_viewer)
        balloon_show = system->balloon_viewer->show();
    build();
}

void command_menu_t::build()
{
    // Top left, so that the lists and menus it opens cascade to its right on the screen.
    add_widget(25, {70, 133}, -1, -1.0f, 0, [this](widget::menu::menu_t& w, layout_pair_t&) {
        if (io && facility) fill_command_rows(w, *io, *facility);
    });
}

void command_menu_t::on_focus(menu2::CMenu2Item* row, description_list_t& list)
{
    if (!row || !widget || !facility || !facility->uses_balloon() || !system || !system->balloon_viewer) return;
    const any::CAny* value = widget->user_data_of(row);
    if (!value || value->tag() != any::CAny::tag_int64 || value->int64_value() == 0) return;
    // A grey command's value is its id negated; its help is the same.
    const std::int32_t id = std::int32_t(std::abs(value->int64_value()));
    list.push_back(system->balloon_viewer->show_ui_text(id));
}

void command_menu_t::on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool)
{
    const std::int64_t id = value.int64_value();
    if (id <= 0) {
        play_sound("se003");
        return;
    }
    switch (id) {
    // The bag and what lies underfoot.
    case bag_caption::items:
    case bag_caption::belongings: open_bag_list(*this, std::int32_t(id), state); return;
    case command_id::lower: open_lower_lists(state); return;
    case trade_command::shop_sells:
        open_itemlike_submenu(*this, make_sell_plugin(*this, trade_command::shop_sells_kind), state,
                              query_decide_handler);
        return;
    case trade_command::shop_buys:
        open_itemlike_submenu(*this, make_buy_plugin(*this), state, query_decide_handler);
        return;
    case trade_command::exchange:
        open_itemlike_submenu(*this, make_sell_plugin(*this, trade_command::exchange_kind), state,
                              query_decide_handler);
        return;
    case command_id::switch_player:
        play_sound(battle::next_active_player(command_switch_mode).ok ? "se001" : "se003");
        state.accepts_input = 0;
        return;
    case command_id::load:
    case command_id::save: {
        auto* camp = dynamic_cast<camp_t*>(facility);
        if (!camp || !camp->halts_battle) {
            // The slot menus, in front of the camp and in the system menu's group.
            script::system_menus_t& menus = script::system_menus();
            const bool opened =
                id == command_id::save ? menus.open_save_menu(false, false) : menus.open_load_menu(false);
            if (opened) state.accepts_input = 0;
            play_sound(opened ? "se001" : "se003");
            return;
        }
        camp->result = id == command_id::save ? 1 : 2;
        play_sound("se001");
        apply_result(io_t::close_all, state);
        return;
    }
    case command_id::leave: {
        if (!system) return;
        play_sound("se001");
        const auto me = std::static_pointer_cast<command_menu_t>(self());
        state.accepts_input = 0;
        command_boxes().ask(*system, text_of(command_id::leave_question), text_of(command_id::leave_caption),
                            answer_callback_t(me, state));
        return;
    }
    case command_id::cancel: on_cancel(state); return;
    case command_id::configuration: {
        const bool opened = open_submenu(state, [this] { return make_pre_shared_object<config_menu_t>(system, path); });
        if (opened && row) row->SetHighlightColor();
        play_sound(opened ? "se001" : "se003");
        return;
    }
    case command_id::skills:
        open_itemlike_submenu(*this, std::make_unique<skill_menu_t::plugin_t>(io), state, query_decide_handler);
        return;
    case command_id::devil:
        open_itemlike_submenu(*this, std::make_unique<devil_menu_t::plugin_t>(io), state, query_decide_handler);
        return;
    case command_id::repos:
        open_itemlike_submenu(*this, std::make_unique<repos_menu_t::plugin_t>(io), state, query_decide_handler);
        return;
    case command_id::shortcuts: open_shortcuts_menu(*this, state); return;
    case command_id::records: {
        const bool opened = open_submenu(state, [this] { return make_pre_shared_object<record_menu_t>(system, path); });
        if (opened) play_sound("se001");
        return;
    }
    case store_command::refine:
        open_itemlike_submenu(*this, std::make_unique<refine_menu_t::plugin_t>(io), state, query_decide_handler);
        return;
    case store_command::entrust:
        open_itemlike_submenu(*this, std::make_unique<entrust_menu_t::plugin_t>(io), state, query_decide_handler);
        return;
    case store_command::withdraw:
        open_itemlike_submenu(*this, std::make_unique<withdraw_menu_t::plugin_t>(io), state, query_decide_handler);
        return;
    case store_command::delivery: {
        data::inventory_t& box = data::delivery_items();
        open_itemlike_submenu(*this, std::make_unique<delivery_menu_t::plugin_t>(io, &box, box.items.size()), state,
                              query_decide_handler);
        return;
    }
    case party_text::buildup_list:
    case party_command::youkon:
    case party_command::youriki:
        // The barn's party lists, until the full command menu replaces this.
        open_party_list(*this, std::int32_t(id), state);
        return;
    default:
        // The lists behind these commands come with the party and item menus.
        play_sound("se003");
        return;
    }
}

void command_menu_t::open_lower_lists(inputter::state_t& state)
{
    const underfoot_t* lists = facility ? facility->pending_records() : nullptr;
    if (!lists) {
        play_sound("se003");
        return;
    }
    const layout_pair_t pair = widget_layout_value(this);
    const auto lower = make_lower_menu(*this, *lists);
    if (!lower || !lower->widget) {
        play_sound("se003");
        return;
    }
    saved_scroll = pair.scroll;
    saved_cursor = pair.cursor;
    state.accepts_input = 0;
    play_sound("se001");
}

void command_menu_t::on_leave_answer(bool yes, const inputter::state_t& state)
{
    if (!yes || !system) return;
    const auto me = std::static_pointer_cast<menu_node_t>(self());
    command_boxes().notice(*system, text_of(command_id::leave_notice), leave_callback_t(me, state));
}

void answer_callback_t::operator()(bool yes) const
{
    if (const auto menu = menu_.lock()) menu->on_leave_answer(yes, state_);
}

void leave_callback_t::operator()()
{
    const auto node = std::move(node_);
    if (!node) return;
    state_.accepts_input = 0;
    node->close_all();
    EnsureScriptHost();
    // As every jump into the scripts from native code does.
    script::scenario_services().reset_wheel();
    const std::string target = leave_target();
    if (!target.empty() && script_host() && script_host()->Jump(target.c_str(), leave_label, ": CallScript:")) return;
    PostMessageA(app::main_window, WM_COMMAND, app::command_restart_script, 0);
}

void release_then_continue_t::operator()()
{
    held_.clear();
    if (next_) next_();
}

} // namespace halvex::camp
