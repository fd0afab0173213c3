#include "battle/main/debug_console.h"

#include "app/main_window.h"
#include "app/settings.h"
#include "base/log.h"
#include "battle/act/playback.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item.h"
#include "battle/data/levels.h"
#include "battle/data/party_record.h"
#include "battle/floor/floor.h"
#include "battle/floor/geometry.h"
#include "battle/floor/pointer.h"
#include "battle/info/dropped_tables.h"
#include "battle/info/id_texts.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/keycfg/binding_queries.h"
#include "battle/main/floor_clearing.h"
#include "battle/main/main_node.h"
#include "battle/main/main_state.h"
#include "battle/main/node_orderings.h"
#include "battle/main/state_dump.h"
#include "battle/system/floor_load.h"
#include "battle/system/population.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"
#include "battle/unit/player.h"
#include "battle/unit/valet.h"
#include "core/inputter/node.h"
#include "graphics/input/di_application.h"
#include "script/scenario/scenario_state.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <regex>

namespace halvex::battle {

namespace {

constexpr std::int32_t next_exit = std::int32_t(0x80000001u), skip_exit = std::int32_t(0x80000002u);
// A floor whose defeats give no experience keeps levels as they are.
constexpr std::uint32_t fixed_level_floor = info::floorinf_t::no_experience_bit;
constexpr std::int32_t sweetfruit_id = 0x6000004, console_valet_level = 99;
constexpr std::uint32_t max_mp_variable = 14, target_floor_variable = 33;

std::uint16_t type_word_of(std::uint32_t floor_word)
{
    return std::uint16_t(floor_word >> 16);
}

void play_console_se(system_t& system, const char* name)
{
    auto& iface = *system.interface;
    iface.secondary_container.push(iface.play_se(name, 1.0f));
}

bool app_key_held()
{
    return (di_application().keyboard_state[DIK_APPS] & 0x80) != 0;
}

data::battle_result_t& edit_result()
{
    return data::game_records().result.edit();
}

void end_node(main_node_t& node)
{
    if (node.attached()) node.kill();
}

void show(system_t& system, Interface::node_ptr shown)
{
    system.interface->secondary_container.push(std::move(shown));
}

bool fixed_level(system_t& system)
{
    const info::floorinf_t* record = system.floor_state.record;
    return record && (record->flags() & fixed_level_floor) != 0;
}

std::shared_ptr<unit::player_unit_t> player_of(system_t& system)
{
    return system.get_player_unit();
}

template <class F> void for_each_valet(system_t& system, F&& visit)
{
    for (const auto& [key, u] : system.units)
        if (auto* valet = dynamic_cast<unit::valet_unit_t*>(u.get())) visit(*valet);
}

bool valet_on_floor(system_t& system, std::int32_t valet_id)
{
    bool found = false;
    for_each_valet(system, [&](unit::valet_unit_t& valet) { found = found || valet.valet_id == valet_id; });
    return found;
}

// The party members off the floor are healed in the party record; those on it were healed
// through their units. Every healed member's HP display is refreshed.
void heal_party_members(system_t& system)
{
    std::vector<std::int32_t> healed;
    for (auto& [id, status] : data::party_record()->ensure_decoded().units)
        if (id != 0 && status.ensure_decoded().hp >= 1.0) healed.push_back(id);
    for (const std::int32_t id : healed) {
        if (!valet_on_floor(system, id)) data::set_unit_stored_hp(id, DBL_MAX);
        const double max_hp = data::valet_max_hp(id);
        show(system, system.interface->show_member_hp(id, std::min(data::unit_stored_hp(id), max_hp), max_hp));
    }
}

// Every companion of the valet level table to level 99 within the cap, the ones on the floor
// included (they were raised already and do not move again).
void level_up_valet_table(system_t& system)
{
    std::vector<std::int32_t> ids;
    for (const auto& entry : data::game_records().dvalet.ensure_decoded())
        ids.push_back(entry.first);
    for (const std::int32_t id : ids) {
        data::valet_record_t* record = data::find_valet_record(id);
        if (!record) continue;
        if (data::valet_record_set_level(*record, console_valet_level, 0).kind == 0) continue;
        data::valet_record_raise(*record);
        show(system, system.interface->show_valet_level(id, record->level.level));
    }
}

// HP, MP, TP and DP to their maxima for the player; the valets and the party members at
// rest alike. Members at 0 HP stay down.
void full_heal(main_node_t& node, inputter::state_t& state)
{
    system_t& system = *node.system;
    if (const auto player = player_of(system)) {
        player->set_hp(player->max_hp(), false, 0.0);
        show(system, system.interface->show_hp(player->id, player->hp(), player->max_hp()));
        player->set_mp(player->get_max_mp());
        show(system, system.interface->show_mp(player->get_mp(), player->get_max_mp()));
        player->set_tp(player->tp_cap());
        show(system, system.interface->show_tp(player->get_tp(), player->tp_cap()));
        player->set_gauge(player->gauge_max());
        show(system, system.interface->show_dp(int(player->clamp_to_gauge(player->raw_gauge()))));
    }
    const valet_update_context_t context{system, system.interface->secondary_container};
    for_each_valet(system, [&](unit::valet_unit_t& valet) {
        if (valet.hp() >= 1.0) valet_full_hp(context, valet);
    });
    heal_party_members(system);
    state.accepts_input = 0;
    play_console_se(system, "se001");
}

void change_level(main_node_t& node, inputter::state_t& state, std::int32_t delta, const char* label)
{
    system_t& system = *node.system;
    if (fixed_level(system)) return;
    log_state_line(system, label);
    if (const auto player = player_of(system)) {
        const int before = player->level();
        player->console_set_level(before + delta);
        if (player->level() != before) show(system, system.interface->show_level(player->id, player->level()));
    }
    full_heal(node, state);
}

// The number before "f" of a floor jump; 0 when the text is no jump, -1 when the number is too
// large for a floor id.
std::int64_t typed_floor_number()
{
    static const std::regex pattern("(\\d+)[fF]$");
    std::cmatch match;
    if (!std::regex_search(static_cast<const char*>(app::typed_chars), match, pattern)) return 0;
    const std::string digits = match[1].str();
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    // Any floor of the block lies below 1000 above its base.
    if (digits.size() - first > 9) return -1;
    return std::stoll(digits.substr(first));
}

// -1 when the text is no jump, 0 when the jump was refused, 1 when the node ended.
std::int32_t floor_jump(main_node_t& node, inputter::state_t& state)
{
    const std::size_t length = std::strlen(app::typed_chars);
    if (length == 0 || (app::typed_chars[length - 1] | 0x20) != 'f') return -1;
    const std::int64_t n = typed_floor_number();
    if (n == 0) return -1;
    app::typed_chars[0] = '\0';
    system_t& system = *node.system;
    const floor_state_t& floor = system.floor_state;
    const std::uint16_t type_word = type_word_of(floor.word);
    const std::int64_t base = std::int64_t(floor.serial / 1000) * 1000;
    const std::int64_t wanted = base - 1 + n;
    const info::floorinf_t* target = nullptr;
    if ((type_word & 0x8000) == 0 && (type_word & 0xFF) == 0 && floor.serial >= 0 && n > 0 && wanted < INT32_MAX)
        target = floorinf_upper_bound(std::int32_t(wanted));
    if (!target || target->key() / 1000 != floor.serial / 1000) {
        play_console_se(system, "se003");
        return 0;
    }
    data::battle_result_t& result = edit_result();
    if (result.value == skip_exit) {
        play_console_se(system, "se003");
        return 0;
    }
    auto& log = logstream_instance();
    log << "@" << n << "F" << log_endl;
    log_state_line(system, "before");
    std::ostringstream after;
    after.imbue(make_dump_locale());
    write_floor_line(after, "after ", target->key(), target->level(), std::uint16_t(target->word()),
                     type_word_of(target->word()));
    log << after.str() << log_endl;
    log << log_endl;
    result.result = 4;
    result.value = next_exit;
    data::set_signed_variable(target_floor_variable, target->key());
    state.accepts_input = 0;
    play_console_se(system, "se001");
    end_node(node);
    return 1;
}

bool end_floor_command(main_node_t& node, inputter::state_t& state, const char* word, std::int32_t result_kind,
                       std::int32_t value)
{
    if (!data::typed_word_matches(word)) return false;
    system_t& system = *node.system;
    state.accepts_input = 0;
    play_console_se(system, "se001");
    data::battle_result_t& result = edit_result();
    if (result_kind == 3) {
        result.flag = std::any_of(system.units.begin(), system.units.end(), [](const auto& entry) {
            return entry.second && (entry.second->flags & 0x200) && entry.second->hp() >= 1.0;
        });
        result.result = 3;
        result.value = value;
    } else if (result_kind == 4) {
        result.value = value;
        result.result = 4;
    } else {
        result.result = result_kind;
    }
    return true;
}

// "win": leaves through the floor's exit, else clears the enemies.
std::int32_t win(main_node_t& node, inputter::state_t& state)
{
    system_t& system = *node.system;
    const data::battle_result_t latest = data::game_records().result.ensure_decoded();
    floor_exit_t def;
    def.kind = latest.result;
    def.code = latest.value;
    def.value = std::int32_t(latest.flags);
    def.byte = latest.flag;
    const floor_exit_t exit = system.floor_exit(def);
    if (exit.kind != -1) {
        data::battle_result_t& result = edit_result();
        result.result = exit.kind;
        result.value = exit.code;
        result.flag = exit.byte != 0;
    }
    if (data::game_records().result.ensure_decoded().result != -1) {
        log_state_line(system, "@WIN");
        state.accepts_input = 0;
        play_console_se(system, "se001");
        end_node(node);
        return 1;
    }
    const act::order_list_t orders = clear_enemies(system);
    if (orders.empty()) {
        play_console_se(system, "se003");
        return -1;
    }
    log_state_line(system, "@WIN massacre");
    act::play_orders(orders, *system.interface, node.playback);
    play_console_se(system, "se001");
    return 0;
}

// The radar layer commands: the word's bit, or the whole word for "opm".
bool radar_command(main_node_t& node, inputter::state_t& state)
{
    static const char* const words[] = {"opm", "rmap", "runit", "rportal", "rtrap", "rfount", "ritem"};
    system_t& system = *node.system;
    for (std::size_t i = 0; i < std::size(words); ++i) {
        if (!data::typed_word_matches(words[i])) continue;
        std::uint32_t& layers = main_state(system).view_settings.radar_layers;
        bool on;
        if (i == 0) {
            layers = layers == 0 ? ~0u : 0u;
            on = layers != 0;
        } else {
            const std::uint32_t bit = 1u << (i - 1);
            layers ^= bit;
            on = (layers & bit) != 0;
        }
        char label[32];
        std::snprintf(label, sizeof label, "@%s %s", words[i], on ? "on " : "off");
        log_state_line(system, label);
        play_console_se(system, on ? "se001" : "se002");
        state.accepts_input = 0;
        main_state(system).refresh_view_settings();
        show(system, system.interface->set_radar_display(main_state(system).view_settings.radar_display));
        show(system, system.interface->update_markers(false));
        system.on_initialized_floor();
        return true;
    }
    return false;
}

// A fruit at the player's feet; false without a player, a record or a placed item.
bool place_sweetfruit(system_t& system, const unit::unit_t* player)
{
    if (!player) return false;
    const info::unitinf_t* info = info_table_find(sweetfruit_id);
    if (!info) return false;
    const auto r = player->area();
    if (!system.add_floor_item(info, {r[0], r[1]}, 0, new_floor_item(*info, 0), nullptr).object) return false;
    show(system, system.interface->update_markers(false));
    return true;
}

// The path from the player's cell to the pointer's, one point after another.
void log_route(system_t& system, const unit::unit_t& player, const pointer_t& pointer)
{
    const stratum::floor_t* floor = system.floor_holder.floor;
    if (!floor) return;
    const auto r = player.area();
    const stratum::grid_no from = stratum::cell_index({r[0], r[1]});
    const stratum::grid_no to = stratum::cell_index({pointer.cell.x, pointer.cell.y});
    std::ostringstream line;
    line.imbue(make_dump_locale());
    for (const stratum::grid_no cell : floor->find_path(from, to, {})) {
        write_cell(line, cell);
        line << ", ";
    }
    logstream_instance() << line.str() << log_endl;
}

// The gauge and level commands; true when one matched.
bool player_command(main_node_t& node, inputter::state_t& state)
{
    system_t& system = *node.system;
    const auto player = player_of(system);
    const auto labelled = [&](const char* word, const char* label) {
        if (!data::typed_word_matches(word)) return false;
        log_state_line(system, label);
        return true;
    };
    const auto done = [&] {
        state.accepts_input = 0;
        play_console_se(system, "se001");
        return true;
    };
    const auto show_mp = [&] {
        if (player) show(system, system.interface->show_mp(player->get_mp(), player->get_max_mp()));
    };
    if (labelled("cure", "@CURE")) {
        full_heal(node, state);
        return true;
    }
    if (labelled("full", "@FULL")) {
        if (!fixed_level(system)) {
            if (player) {
                const int before = player->level();
                player->console_set_level(data::max_level(0));
                if (player->level() != before) show(system, system.interface->show_level(player->id, player->level()));
            }
            const valet_update_context_t context{system, system.interface->secondary_container};
            for_each_valet(system, [&](unit::valet_unit_t& valet) { level_up_valet(context, valet); });
            level_up_valet_table(system);
        }
        full_heal(node, state);
        return true;
    }
    if (labelled("dying", "@DYING")) {
        if (player) {
            player->console_set_hp(1.0);
            show(system, system.interface->show_hp(player->id, player->hp(), player->max_hp()));
        }
        return done();
    }
    if (labelled("barely", "@BARELY")) {
        const valet_update_context_t context{system, system.interface->secondary_container};
        for_each_valet(system, [&](unit::valet_unit_t& valet) { valet_hp_to_one(context, valet); });
        return done();
    }
    if (labelled("flabby", "@FLABBY")) {
        if (player) player->set_mp(0);
        show_mp();
        return done();
    }
    if (labelled("denied", "@DENIED")) {
        if (player && player->raw_gauge() > 0.0f) {
            player->set_gauge(0.0f);
            show(system, system.interface->show_dp(0));
        }
        return done();
    }
    if (labelled("hungry", "@HUNGRY")) {
        if (player) {
            player->set_tp(0);
            show(system, system.interface->show_tp(player->get_tp(), player->tp_cap()));
        }
        return done();
    }
    for (const auto& [word, label, delta] : {std::tuple{"spup", "@SPUP", 2}, std::tuple{"spdn", "@SPDN", -2}}) {
        if (!labelled(word, label)) continue;
        const std::int32_t max_mp = data::signed_variable_at(max_mp_variable);
        data::set_signed_variable(max_mp_variable, delta > 0 ? max_mp + delta : std::max(max_mp + delta, 2));
        if (player) player->set_mp(player->get_mp());
        show_mp();
        return done();
    }
    if (labelled("sweetfruit", "@SWEETFRUIT")) {
        state.accepts_input = 0;
        play_console_se(system, place_sweetfruit(system, player.get()) ? "se001" : "se003");
        return true;
    }
    if (labelled("itm", "@ITM")) {
        system.population().add_initial_item(true);
        show(system, system.interface->update_markers(false));
        return done();
    }
    if (labelled("trp", "@TRP")) {
        system.population().add_initial_traps(true, false);
        show(system, system.interface->update_markers(false));
        return done();
    }
    if (data::typed_word_matches("route")) {
        if (!player) return true;
        log_state_line(system, "@ROUTE");
        log_route(system, *player, *node.pointer);
        return done();
    }
    for (const auto& [word, label, delta] : {std::tuple{"lvu", "@LVU", 1}, std::tuple{"lvd", "@LVD", -1}}) {
        if (!data::typed_word_matches(word)) continue;
        main_state(system).view_settings.level_keys = true;
        change_level(node, state, delta, label);
        return true;
    }
    return false;
}

bool save_command(system_t& system)
{
    if (!data::typed_word_matches("save")) return false;
    if (system.save_disabled) {
        play_console_se(system, "se003");
        return true;
    }
    std::int32_t& save_enabled = script::scenario().flags[script::SaveEnable];
    save_enabled = save_enabled ? 0 : 1;
    const bool on = save_enabled != 0;
    play_console_se(system, on ? "se001" : "se002");
    log_state_line(system, on ? "@SAVE on " : "@SAVE off");
    return true;
}

bool escape_exit(main_node_t& node, inputter::state_t& state)
{
    system_t& system = *node.system;
    if (!main_state(system).escape_option) return false;
    const auto& di = di_application();
    const bool escape = (di.keyboard_state[DIK_ESCAPE] & 0x80) && !(di.keyboard_prev[DIK_ESCAPE] & 0x80);
    const bool right = (di.mouse_state.buttons[1] & 0x80) && !(di.mouse_state.buttons_prev[1] & 0x80);
    const bool pad = (di.pad_state.state.rgbButtons[1] & 0x80) && !(di.pad_state.prev.rgbButtons[1] & 0x80) &&
                     app::input_device_kind() == 0;
    if (!escape && !right && !pad) return false;
    state.accepts_input = 0;
    play_console_se(system, "se002");
    edit_result().result = 1;
    end_node(node);
    return true;
}

} // namespace

void copy_result_values(data::battle_result_t& to, const data::battle_result_t& from)
{
    to = from;
}

void write_floor_line(std::ostream& out, const char* prefix, std::int32_t serial, std::int32_t level,
                      std::uint16_t code, std::uint16_t type_word)
{
    static const char* const types[] = {"normal", "monster", "rest", "boss", "event", "rescue"};
    if (prefix) out << prefix << "\t";
    out << "serial:" << serial << " floor:" << code << " level:" << level << " type:";
    const unsigned type = type_word & 0xFF;
    if (type < std::size(types))
        out << types[type];
    else
        out << "(" << type << ")";
    static const std::pair<std::uint16_t, const char*> flags[] = {
        {0x0400, ":no_rest"}, {0x1000, ":pre_rest"}, {0x0200, ":pre_boss"}, {0x0100, ":last"}, {0x0800, ":all_last"}};
    for (const auto& [bit, name] : flags)
        if (type_word & bit) out << name;
}

void log_state_line(system_t& system, const char* prefix)
{
    std::ostringstream line;
    line.imbue(make_dump_locale());
    const floor_state_t& floor = system.floor_state;
    write_floor_line(line, prefix, floor.serial, floor.level, std::uint16_t(floor.word), type_word_of(floor.word));
    line << " style:" << info::game_mode_name(floor.mode).c_str();
    if (const info::floorinf_t* items = system.population().item_reference_floor()) line << " item:" << items->key();
    if (const info::floorinf_t* traps = system.population().reference_floor()) line << " trap:" << traps->key();
    const info::game_mode_t& mode = data::game_mode();
    if (mode.maze_rank > 0) {
        line << " maze_like:" << mode.maze_rank;
        if (mode.mode_value != 0) line << ":" << mode.mode_value;
    }
    if (system.difficulty) line << " difficulty:" << system.difficulty->key();
    line << " turn:pc" << system.turns.pc << ":ex" << system.turns.ex << ":en" << system.turns.en;
    if (system.turns.tw != 0) line << ":tw" << system.turns.tw;
    logstream_instance() << line.str() << log_endl;
}

bool run_debug_console(main_node_t& node, inputter::state_t& state)
{
    system_t& system = *node.system;
    if (!node.player_turn || !state.accepts_input || data::game_records().result.ensure_decoded().result != -1)
        return false;
    if (app_key_held()) {
        if (const std::int32_t jumped = floor_jump(node, state); jumped >= 0) return jumped == 1;
        if (data::typed_word_matches("log")) {
            state_dump(system);
            play_console_se(system, "se001");
            return false;
        }
        static const struct {
            const char* word;
            std::int32_t result, value;
            const char* label;
        } endings[] = {{"lose", 3, next_exit, "@LOSE"},
                       {"esc", 1, 0, "@ESC"},
                       {"out", 2, 0, "@OUT"},
                       {"next", 4, next_exit, "@NEXT"}};
        for (const auto& e : endings)
            if (end_floor_command(node, state, e.word, e.result, e.value)) {
                log_state_line(system, e.label);
                end_node(node);
                return true;
            }
        if (data::typed_word_matches("win")) {
            const std::int32_t won = win(node, state);
            if (won >= 0) return won == 1;
        }
        if (!save_command(system) && !radar_command(node, state)) player_command(node, state);
    }
    if (main_state(system).view_settings.level_keys) {
        if (data::typed_word_matches("uu"))
            change_level(node, state, 1, "@UU");
        else if (data::typed_word_matches("nn"))
            change_level(node, state, -1, "@NN");
    }
    return escape_exit(node, state);
}

} // namespace halvex::battle
