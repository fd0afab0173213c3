#include "camp/command/command_menu.h"

#include "app/main_window.h"
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item_selection.h"
#include "battle/info/tables.h"
#include "battle/system/queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/text/text_format.h"
#include "camp/bag/belongings_menu.h"
#include "camp/config/config_menu.h"
#include "camp/config/key_config_menu.h"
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
#include "camp/tools/tool_menus.h"
#include "camp/trade/buy_menu.h"
#include "camp/trade/sell_menu.h"
#include "camp/trade/trade_menu.h"
#include "camp/util/pre_shared_creator.h"
#include "hvlib/any.h"
#include "menu/widget/menu.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/scenario_services.h"
#include "script/LuaScript/script_flow.h"
#include "script/functions/system_menus.h"
#include "script/process/checkpoint.h"
#include "script/scenario/scenario_state.h"

#include <array>
#include <utility>

namespace halvex::camp {

namespace {

// The next player as the command menu switches: the new one may greet.
constexpr std::int32_t command_switch_mode = 2;
constexpr const char* return_script = "battle";
constexpr const char* return_label = "return_title";
constexpr int script_resource_kind = 7;
// Signed script variable 7 holds the floor the run stands on.
constexpr std::uint32_t floor_variable = 7;
// The camp's results for the script: 1 after save, 2 after load.
constexpr std::int32_t save_result = 1, load_result = 2;

std::string command_ui_text(std::int32_t id)
{
    return battle::bt_text_get(0, id).str();
}

// The script that takes control after a suspend: "battle" when it exists, else the innermost
// running one.
std::string suspend_return_target()
{
    const char* battle = ResourcePath(resource_path_table, script_resource_kind, return_script);
    if (battle && FileExists(battle)) return battle;
    LuaScriptHost* host = script_host();
    if (host && !host->entries.empty()) return host->entries.back().path;
    return {};
}

bool scenario_saving_allowed()
{
    return script::ScriptCmdGetSystemFlag(1);
}

} // namespace

bool several_players()
{
    return data::game_records().exist.ensure_decoded().size() >= 2;
}

std::string interrupt_save_caption(const char* floor_name)
{
    if (!floor_name || !*floor_name) return command_ui_text(command_text::interrupt_caption);
    const std::array<battle::format_arg_t, 1> args{battle::format_arg_t{true, floor_name, 0}};
    return battle::format_floor_text(command_ui_text(command_text::interrupt_floor_caption), args);
}

command_menu_t::command_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path)
    : menu_node_t(self, system, parent_path)
{
    if (facility && facility->uses_balloon() && system && system->balloon_viewer)
        show_token_ = system->balloon_viewer->show();
    build();
}

command_menu_t::~command_menu_t()
{
    show_token_.reset();
}

void command_menu_t::build()
{
    if (facility) facility->reset_lower_lists();
    // Top left, so that the lists and menus it opens cascade to its right.
    add_widget(25, {70, 133}, -1, -1.0f, 0, [this](widget::menu::menu_t& w, layout_pair_t&) {
        if (!facility || !io) return;
        io_t* game = io;
        facility->list_commands(*io, several_players(),
                                [&w, game](std::int32_t id, bool enabled, std::uint32_t colour) {
                                    add_command(w, game, id, enabled, colour);
                                });
    });
}

void command_menu_t::add_command(widget::menu::menu_t& widget, io_t* io, std::int32_t id, bool enabled,
                                 std::uint32_t colour)
{
    const std::int64_t value = enabled ? std::int64_t(id) : -std::int64_t(id);
    if (id == command_id::leave && io && io->in_dungeon()) {
        if (enabled) widget.make_button(any::CAny(value));
        return;
    }
    widget.add_text_row(command_ui_text(id), any::CAny(value), enabled ? colour : command_colour::disabled, 0);
}

void command_menu_t::on_focus(menu2::CMenu2Item* row, description_list_t& list)
{
    if (!row || !widget || !facility || !facility->uses_balloon() || !system || !system->balloon_viewer) return;
    const std::optional<std::int64_t> value = row_integer(widget->user_data_of(row));
    if (!value || *value == 0) return;
    list.push_back(system->balloon_viewer->show_ui_text(std::int32_t(*value)));
}

void command_menu_t::refuse(std::int64_t value)
{
    play_sound("se003");
    if (system)
        command_boxes_in_use().notice(
            *system, battle::bt_text_get_sub(0, std::int32_t(std::abs(value)), command_text::refusal).str(), {});
}

void command_menu_t::on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool)
{
    const std::optional<std::int64_t> v = row_integer(&value);
    if (!v || *v <= 0) {
        refuse(v.value_or(0));
        return;
    }
    const auto open_list = [&](std::unique_ptr<itemlike_plugin_t> plugin) {
        open_itemlike_submenu(*this, std::move(plugin), state, query_decide_handler);
    };
    switch (*v) {
    case command_id::items:
    case command_id::belongings: open_bag_list(*this, std::int32_t(*v), state); return;
    case command_id::lower: open_lower_menu(state); return;
    case command_id::skills: open_list(std::make_unique<skill_menu_t::plugin_t>(io)); return;
    case command_id::devil: open_list(std::make_unique<devil_menu_t::plugin_t>(io)); return;
    case command_id::repos: open_list(std::make_unique<repos_menu_t::plugin_t>(io)); return;
    case command_id::switch_player:
        if (!battle::next_active_player(command_switch_mode).ok) {
            play_sound("se003");
            return;
        }
        state.accepts_input = 0;
        play_sound("se001");
        return;
    case command_id::load:
    case command_id::save: save_or_load(std::int32_t(*v), state); return;
    case command_id::suspend: ask_suspend(state); return;
    case command_id::leave: on_cancel(state); return;
    case command_id::refine: open_list(std::make_unique<refine_menu_t::plugin_t>(io)); return;
    case command_id::shop_sells: open_list(make_sell_plugin(*this, trade_command::shop_sells_kind)); return;
    case command_id::shop_buys: open_list(make_buy_plugin(*this)); return;
    case command_id::exchange: open_list(make_sell_plugin(*this, trade_command::exchange_kind)); return;
    case command_id::entrust: open_list(std::make_unique<entrust_menu_t::plugin_t>(io)); return;
    case command_id::withdraw: open_list(std::make_unique<withdraw_menu_t::plugin_t>(io)); return;
    case command_id::delivery: {
        data::inventory_t& box = data::delivery_items();
        open_list(std::make_unique<delivery_menu_t::plugin_t>(io, &box, box.items.size()));
        return;
    }
    case command_id::shortcuts: open_shortcuts_menu(*this, state); return;
    case command_id::buildup:
    case command_id::youkon:
    case command_id::youriki: open_party_list(*this, std::int32_t(*v), state); return;
    case command_id::configuration: {
        if (open_submenu(state, [this] { return make_pre_shared_object<config_menu_t>(system, path); })) {
            // The row whose submenu is open stands out.
            if (row) row->SetHighlightColor();
            play_sound("se001");
        }
        return;
    }
    case command_id::records:
        if (open_submenu(state, [this] { return make_pre_shared_object<record_menu_t>(system, path); }))
            play_sound("se001");
        return;
    case command_id::appraise:
        open_list(std::make_unique<appraise_menu_t::plugin_t>(io, tool_ref_t{command_tool::appraise, -1, nullptr}));
        return;
    case command_id::summon: {
        auto plugin = std::make_unique<summon2_menu_t::plugin_t>(io, find_skillinf_by_key(command_tool::summon));
        plugin->key = command_tool::summon;
        open_list(std::move(plugin));
        return;
    }
    case command_id::transfer:
        open_list(std::make_unique<transfer_menu_t::plugin_t>(io, tool_ref_t{command_tool::transfer, -1, nullptr}));
        return;
    default: play_sound("se003"); return;
    }
}

void command_menu_t::open_lower_menu(inputter::state_t& state)
{
    const underfoot_t* lists = facility ? facility->lower_lists() : nullptr;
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

void command_menu_t::save_or_load(std::int32_t id, inputter::state_t& state)
{
    if (id == command_id::save) {
        const auto battle = battle::current_battle();
        const bool allowed = scenario_saving_allowed();
        script::saves_t* saves = script::installed_saves();
        if (saves && (battle ? !battle->save_disabled : allowed)) {
            // The checkpoint the save menu writes: in a run with saving allowed it resumes at
            // the run's label and keeps the last caption; otherwise only the records are new.
            if (battle && allowed)
                saves->save_checkpoint("*", battle->checkpoint_caption.c_str(), false);
            else
                saves->save_checkpoint(nullptr, nullptr, false);
        }
        battle::checkpoint_pending = false;
    }
    auto* camp = dynamic_cast<camp_t*>(facility);
    if (camp && camp->halts_battle) {
        // A script's camp leaves the slot menus to the script.
        camp->result = id == command_id::save ? save_result : load_result;
        play_sound("se001");
        apply_result(io_t::close_all, state);
        return;
    }
    script::system_menus_t& menus = script::system_menus();
    const bool opened = id == command_id::save ? menus.open_save_menu(false, false) : menus.open_load_menu(false);
    if (opened) state.accepts_input = 0;
    play_sound(opened ? "se001" : "se003");
}

void command_menu_t::ask_suspend(inputter::state_t& state)
{
    if (!system) {
        play_sound("se003");
        return;
    }
    const std::weak_ptr<command_menu_t> weak = std::static_pointer_cast<command_menu_t>(self());
    command_boxes_in_use().ask(*system, command_ui_text(command_text::suspend_question),
                               command_ui_text(command_text::suspend_caption), [weak](bool yes) {
                                   if (const auto menu = weak.lock()) menu->suspend(yes);
                               });
    state.accepts_input = 0;
    play_sound("se001");
}

bool command_menu_t::write_interrupt_save()
{
    const auto battle = battle::current_battle();
    if (!battle || battle->save_disabled) return true;
    const std::string caption = interrupt_save_caption(battle::floor_name_ex(data::signed_variable_at(floor_variable)));
    script::saves_t* saves = script::installed_saves();
    const int result = saves ? saves->save_interrupt(caption.c_str(), battle->checkpoint_caption.c_str()) : -1;
    if (result == 0) return true;
    log_printf("camp: the interrupt save was not written (%d); the adventure goes on\n", result);
    return false;
}

void command_menu_t::suspend(bool yes)
{
    if (!yes || !system) return;
    if (!write_interrupt_save()) {
        // Leaving now would lose the run: the player is told and stays in the camp.
        script::saves_t* saves = script::installed_saves();
        command_boxes_in_use().notice(*system, saves ? saves->save_failed_text() : std::string(), {});
        return;
    }
    battle::checkpoint_pending = false;
    // The notice's closing runs the way back once and lets the menu go.
    auto held = std::make_shared<std::shared_ptr<command_menu_t>>(std::static_pointer_cast<command_menu_t>(self()));
    command_boxes_in_use().notice(*system, command_ui_text(command_text::suspend_notice), [held] {
        if (const auto menu = std::exchange(*held, nullptr)) menu->return_title();
    });
}

void command_menu_t::return_title()
{
    close_all();
    EnsureScriptHost();
    // As every jump into the scripts from native code does.
    script::scenario_services().reset_wheel();
    const std::string target = suspend_return_target();
    if (!target.empty() && script_host() && script_host()->Jump(target.c_str(), return_label, ": CallScript:")) return;
    PostMessageA(app::main_window, WM_COMMAND, app::command_restart_script, 0);
}

} // namespace halvex::camp
