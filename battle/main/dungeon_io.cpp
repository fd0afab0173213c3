#include "battle/main/dungeon_io.h"

#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item_selection.h"
#include "battle/data/party_record.h"
#include "battle/data/records.h"
#include "battle/floor/floor.h"
#include "battle/info/record_lookups.h"
#include "battle/info/tables.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/effect_factory.h"
#include "battle/logic/targeting/usability.h"
#include "battle/main/ask_box.h"
#include "battle/main/floor_callbacks.h"
#include "battle/main/main_node.h"
#include "battle/main/player_commands.h"
#include "battle/main/reach_preview.h"
#include "battle/system/population.h"
#include "battle/system/queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/text/text_format.h"
#include "battle/unit/unit.h"
#include "battle/unit/valet.h"
#include "core/inputter/node.h"
#include "script/scenario/scenario_state.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace halvex::battle {

namespace {

constexpr std::int32_t unit_chain_skill = 0x1000002C;
constexpr std::int32_t reposition_kind = 55, reposition_target = 0x220000FB;
constexpr std::int32_t player_acted = 6; // the player acts and every menu closes

// The repositioning of every valet needs the run's record of them to match the active set.
bool valets_in_place()
{
    const data::dungeon_run_value_t* run =
        data::dungeon_run_record() ? &data::dungeon_run_record()->ensure_decoded() : nullptr;
    if (!run || !run->flag1) return false;
    const data::id_set_t& active = data::game_records().avalet.ensure_decoded();
    if (active.size() != run->run_map.size()) return false;
    return std::all_of(active.begin(), active.end(), [run](std::int32_t id) { return run->run_map.count(id) != 0; });
}

constexpr std::int32_t note_text = 194;
constexpr std::int32_t thrown_action_kind = 1; // an item action that flies: it shows an arrow
constexpr std::int32_t valet_kind_type = 1;
constexpr std::int32_t valet_effect_kind = 75;

bool is_valet_unit(const unit::unit_t& u)
{
    return (logic::ally_byte(u) & 0x02) && dynamic_cast<const unit::valet_unit_t*>(&u);
}

std::int32_t unit_info_id(const unit::unit_t& u)
{
    return u.race ? u.race->key() : 0;
}

void copy_stats(camp::stat_block_t& out, const data::stat4_t& stats)
{
    std::copy(stats.begin(), stats.end(), out.stats);
}

class dungeon_io_maker_t final : public io_maker_t {
public:
    std::shared_ptr<io_t> make() override
    {
        const auto battle = current_battle();
        return battle ? make(*battle) : nullptr;
    }
    std::shared_ptr<io_t> make(system_t& system) override
    {
        const auto main = std::dynamic_pointer_cast<main_node_t>(system.main.lock());
        if (!main) return nullptr;
        ++decision_serial;
        return std::make_shared<dungeon_io_t>(system, *main);
    }
};

// The battle logic's item interface, answered by the dungeon's: the carried-entry check is the
// throw test, the thrown object the short throw's.
class dungeon_item_io_t final : public logic::item_io_t {
public:
    dungeon_item_io_t(system_t& system, main_node_t& main) : io_(system, main) {}
    bool check_carried(std::int32_t index, bool strict) override { return io_.can_throw(index, strict); }
    bool prepare_thrown(std::int32_t index, thrown_t& out) override { return io_.prepare_thrown(index, out); }

private:
    dungeon_io_t io_;
};

class dungeon_item_io_maker_t final : public logic::item_io_maker_t {
public:
    std::unique_ptr<logic::item_io_t> make(system_t& system) override
    {
        const auto main = std::dynamic_pointer_cast<main_node_t>(system.main.lock());
        if (!main) return nullptr;
        return std::make_unique<dungeon_item_io_t>(system, *main);
    }
};

} // namespace

dungeon_io_t::dungeon_io_t(system_t& system, main_node_t& main)
{
    this->system = &system;
    this->main = &main;
}

main_node_t& dungeon_io_t::node()
{
    return static_cast<main_node_t&>(*main);
}

bool dungeon_io_t::main_alive() const
{
    return system->main.lock().get() == main;
}

void dungeon_io_t::objects_underfoot(camp::underfoot_t& out)
{
    out = {};
    list_underfoot(*system, out);
}

bool dungeon_io_t::player_has_passive37()
{
    const auto player = system->player_unit();
    return player && player->has_passive(37);
}

bool dungeon_io_t::player_has_passive107()
{
    const auto player = system->player_unit();
    return player && player->has_passive(107);
}

void dungeon_io_t::hp(camp::hp_pair_t& out)
{
    out = {};
    const auto player = system->player_unit();
    if (!player) {
        if (data::party_record()) out.maximum = std::max(data::party_record()->ensure_decoded().hp, 0.0);
        return;
    }
    out.maximum = player->max_hp();
    const double v = player->hp();
    out.current = v < 1.0 ? 0.0 : std::min(v, out.maximum);
}

bool dungeon_io_t::open_node(const hvdl_string_t& title, const std::shared_ptr<driver::node_t>& menu, bool reset)
{
    if (reset) titles.clear();
    if (!menu) return false;
    while (!titles.empty() && titles.back().node.expired())
        titles.pop_back();
    if (reset || !title.empty()) titles.push_back({title, menu});
    const hvdl_string_t& shown = titles.empty() ? title : titles.back().title;
    auto& iface = *system->interface;
    // The scope lasts as long as the menu; it must not keep the menu open itself.
    iface.primary_container.push(
        iface.show_hole(std::string(shown.c_str()) + "\n" + floor_name(data::signed_variable_at(7)), menu));
    return true;
}

std::int32_t dungeon_io_t::start_player_action(const camp::input_t* input, logic::use_t& use)
{
    const auto player = system->player_unit();
    if (!player || !main_alive()) return -1;
    // The menu that asked has used its own input already.
    inputter::state_t state = input ? *input : inputter::state_t{};
    node().input_commands().start_player_action(node(), *player, state, use);
    return player_acted;
}

std::int32_t dungeon_io_t::config_command(const camp::menu_item_t*, const camp::input_t* input)
{
    if (!main_alive()) return -1;
    // The menu that asked has used its own input already.
    inputter::state_t state = input ? *input : inputter::state_t{};
    node().open_operation_guide(state);
    return player_acted;
}

std::int32_t dungeon_io_t::use_skill(const camp::skill_t* skill, const camp::input_t* input)
{
    if (!skill) return -1;
    logic::use_t use(skill);
    return start_player_action(input, use);
}

bool dungeon_io_t::can_use_skill(const camp::skill_t* skill)
{
    const auto player = system->player_unit();
    if (!skill || !player || !logic::can_use_skill_now(*player, *skill)) return false;
    if (skill->id() == unit_chain_skill && !has_player_unit()) return false;
    if (skill->kind() == reposition_kind && skill->param(0) == reposition_target && !valets_in_place()) return false;
    return true;
}

bool dungeon_io_t::has_player_unit()
{
    return system->has_player_unit();
}

void dungeon_io_t::notice(const hvdl_string_t& message, std::int32_t)
{
    main->blocking_nodes.push_back(notice_box(*system, message.c_str()));
}

void dungeon_io_t::log_line(const hvdl_string_t& text)
{
    auto& iface = *system->interface;
    iface.secondary_container.push(iface.dynamic_log(battle_event_serial, text.c_str()));
}

bool dungeon_io_t::game_mode_flag()
{
    return data::game_mode().mode_flag;
}

bool dungeon_io_t::save_allowed()
{
    return script::scenario().flags[script::SaveEnable] != 0 || !system->save_disabled;
}

void dungeon_io_t::mp(camp::mp_pair_t& out)
{
    out = {};
    const std::int32_t limit = data::signed_variable_at(data::max_mp);
    const std::int32_t stored = data::party_record() ? data::party_record()->ensure_decoded().mp : 0;
    if (system->player_unit()) {
        out.current = stored > limit ? limit : std::max(stored, 0);
        out.maximum = limit;
    } else {
        out.maximum = std::clamp(stored, 0, std::max(limit, 0));
    }
}

void dungeon_io_t::player_base_stats(camp::stat_block_t& out)
{
    out = {};
    if (const auto player = system->player_unit())
        copy_stats(out, player->base_stats());
    else
        unit_view(out, active_player_id());
}

void dungeon_io_t::unit_view(camp::stat_block_t& out, std::int32_t unit)
{
    const auto player = system->player_unit();
    if (player && unit_info_id(*player) == unit) {
        out = {};
        copy_stats(out, player->base_stats());
        return;
    }
    camp_rules_.unit_view(out, unit);
}

void dungeon_io_t::equipment_bonus(camp::stat_block_t& out, std::int32_t unit, const camp::stat_block_t& base)
{
    const auto player = system->player_unit();
    if (player && unit_info_id(*player) == unit) {
        player_equipment_bonus(out, base);
        return;
    }
    camp_rules_.equipment_bonus(out, unit, base);
}

void dungeon_io_t::player_equipment_bonus(camp::stat_block_t& out, const camp::stat_block_t& base)
{
    const auto player = system->player_unit();
    if (!player) {
        camp_rules_.equipment_bonus(out, active_player_id(), base);
        return;
    }
    data::stat4_t stats{};
    std::copy(std::begin(base.stats), std::end(base.stats), stats.begin());
    out = {};
    copy_stats(out, player->passive_bonus(stats));
}

void dungeon_io_t::valet_units(std::vector<std::int32_t>& out)
{
    out.clear();
    for (const auto& [key, u] : system->units)
        if (u && is_valet_unit(*u)) out.push_back(static_cast<const unit::valet_unit_t&>(*u).valet_id);
}

std::int32_t dungeon_io_t::valet_unit_count()
{
    std::vector<std::int32_t> ids;
    valet_units(ids);
    return std::int32_t(ids.size());
}

void dungeon_io_t::valet_roster(std::vector<camp::valet_entry_t>& out)
{
    out.clear();
    for (const auto& [id, record] : data::game_records().dvalet.ensure_decoded()) {
        camp::valet_entry_t e;
        e.id = e.id_again = id;
        e.level = record.level.level;
        e.on_floor = valet_on_floor(id) ? 1 : 0;
        out.push_back(e);
    }
}

bool dungeon_io_t::valet_on_floor(std::int32_t valet)
{
    return valet != 0 && system->party().has_member(valet, true);
}

bool dungeon_io_t::valet_available(std::int32_t valet)
{
    if (!system->player_unit() || valet_on_floor(valet)) return false;
    const info::unitinf_t* info = info_table_find(valet);
    return info && info->type() == valet_kind_type && data::game_records().dvalet.ensure_decoded().count(valet);
}

void dungeon_io_t::skill_list(camp::skill_list_t& out)
{
    out.clear();
    const auto player = system->player_unit();
    if (!player) return;
    for (const unit::skill_entry_t& e : player->skill_list().entries)
        if (const info::skillinf_t* skill = find_skillinf_by_key(e.skill_id)) out.push_back({skill->raw, 0, 0});
    camp::append_party_skills(out, camp::party_list_skill_kind, 1);
}

void dungeon_io_t::skill_states(std::vector<camp::skill_state_t>& out)
{
    out.clear();
    if (!system->player_unit()) return;
    for (const auto& e : system->unlocked_skill_list().skills) {
        std::int32_t id = 0;
        if (e.slot) std::memcpy(&id, e.slot, sizeof id);
        out.push_back({find_skillinf_by_key(id), e.enabled});
    }
}

bool dungeon_io_t::skill_enabled(const camp::skill_t* skill)
{
    const auto player = system->player_unit();
    if (!skill || !player || !logic::can_use_skill_here(false, *player, *skill)) return false;
    for (const auto& e : system->unlocked_skill_list().skills) {
        std::int32_t id = 0;
        if (e.slot) std::memcpy(&id, e.slot, sizeof id);
        if (id == skill->id()) return e.enabled;
    }
    return false;
}

hvdl_string_t dungeon_io_t::skill_description(std::int32_t skill_id, const camp::skill_t* skill)
{
    const auto player = system->player_unit();
    if (skill && skill->flag(info::skillinf_t::plain_use_bit) && player) {
        const unit::normal_attack_t attack = player->normal_attack_record();
        if (attack.from_skill) {
            hvdl_string_t text = bt_text_get(8, attack.attack_id);
            if (!text.empty()) return text;
        }
    }
    hvdl_string_t text = bt_text_get_sub(1, skill_id, 3);
    if (!text.empty()) {
        const info::skillinf_t* own = find_skillinf_by_key(skill_id);
        bool summons = false;
        if (own)
            for (const info::skillinf_t* effect : logic::collect_effect_records(*own))
                summons = summons || (effect && effect->kind() == valet_effect_kind);
        const bool linked = std::any_of(system->units.begin(), system->units.end(), [&](const auto& entry) {
            const auto* valet = dynamic_cast<const unit::valet_unit_t*>(entry.second.get());
            return valet && valet->member_value == skill_id;
        });
        if (summons && linked) return text;
    }
    return bt_text_get_sub(1, skill_id, 1);
}

hvdl_string_t dungeon_io_t::item_note(const camp::item_t* item)
{
    if (!item) return {};
    auto& table = info::deviltry_table();
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const info::deviltryinf_t& r) { return r.key() == item->id; });
    if (found == table.end() || found->note_number() == 0) return {};
    // The text is data: it is filled by the checking formatter, never handed to printf.
    const format_arg_t count{false, {}, found->note_number()};
    return hvdl_string_t(format_floor_text(bt_text_get(0, note_text).c_str(), {&count, 1}));
}

camp::floor_handle_t dungeon_io_t::cell_drawer()
{
    const auto player = system->player_unit();
    stratum::floor_t* floor = system->floor_holder.floor;
    if (!player || !floor) return {};
    return floor->find_drawer(yellow_colour, {{player->area_[0], player->area_[1]}});
}

camp::preview_t dungeon_io_t::skill_preview(const camp::skill_t* skill)
{
    const auto player = system->player_unit();
    if (!player || !skill) return {};
    const reach_lists_t lists = reach_lists(*system, *player, *skill, nullptr, false);
    return {draw_reach(*system, lists), lists.low};
}

camp::preview_t dungeon_io_t::item_action_preview(const camp::skill_t* action, const camp::item_t* item)
{
    const auto player = system->player_unit();
    if (!player || !action) return {};
    const reach_lists_t lists = reach_lists(*system, *player, *action, item, true);
    bool low = lists.low;
    std::shared_ptr<void> arrow;
    if (action->kind() == thrown_action_kind) {
        const arrow_shape_t a = item_action_arrow({player->area_[0], player->area_[1]}, player->dir, *action);
        arrow = system->interface->arrow(a.from, a.to, a.width, a.height, a.speed);
        low = low || player->dir == 3 || player->dir == 4 || player->dir == 5;
    }
    return {draw_reach(*system, lists, std::move(arrow)), low};
}

std::int32_t dungeon_io_t::use_skill_aimed(const camp::skill_t* skill, std::int32_t value, const camp::input_t* input)
{
    if (!skill) return -1;
    logic::use_t use(skill, value);
    return start_player_action(input, use);
}

std::int32_t dungeon_io_t::use_skill_on_item(const camp::skill_t* skill, std::int32_t index, const camp::input_t* input)
{
    const data::inventory_t bag = data::bag_items();
    if (!skill || !system->player_unit() || index < 0 || std::size_t(index) >= bag.items.size()) return -1;
    // The entry is the use's target, not what it uses up: the use carries its id and index.
    logic::use_t use(skill);
    use.value_d = bag.items[std::size_t(index)].id;
    use.value_e = index;
    return start_player_action(input, use);
}

void install_dungeon_io()
{
    static dungeon_io_maker_t maker;
    set_io_maker(&maker);
    static dungeon_item_io_maker_t item_io_maker;
    logic::set_item_io_maker(&item_io_maker);
}

} // namespace halvex::battle
