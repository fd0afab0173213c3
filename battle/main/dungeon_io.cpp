#include "battle/main/dungeon_io.h"

#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item_selection.h"
#include "battle/info/tables.h"
#include "battle/logic/usability.h"
#include "battle/logic/use.h"
#include "battle/main/ask_box.h"
#include "battle/main/floor_callbacks.h"
#include "battle/main/main_node.h"
#include "battle/main/player_commands.h"
#include "battle/system/population.h"
#include "battle/system/queries.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"
#include "core/inputter/node.h"

#include <algorithm>
#include <string>

namespace halvex::battle {

namespace {

constexpr std::int32_t unit_chain_skill = 0x1000002C;
constexpr std::int32_t reposition_kind = 55, reposition_target = 0x220000FB;
constexpr std::uint8_t throwable_bit = 0x80; // item flags (byte 68)
constexpr std::uint8_t no_target_bit = 0x04; // trap flags (byte 71)
constexpr std::int32_t player_acted = 6;     // the player acts and every menu closes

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

const data::item_t* bag_entry(std::int32_t index)
{
    const data::inventory_t& bag = data::bag_items();
    return index >= 0 && std::size_t(index) < bag.items.size() ? &bag.items[std::size_t(index)] : nullptr;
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
    if (!player) return;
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
    if (!player) return -1;
    // The menu that asked has used its own input already.
    inputter::state_t state = input ? *input : inputter::state_t{};
    use_as_player(node(), *player, state, use);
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

std::int32_t dungeon_io_t::usable_state(std::int32_t index)
{
    const data::item_t* entry = bag_entry(index);
    if (!entry) return 0;
    if (entry->info && (entry->info->type() < 6 || entry->info->type() > 10)) return 0;
    const info::skillinf_t* skill = find_skillinf_by_key(entry->id);
    const auto player = system->player_unit();
    if (!skill || !player) return 0;
    return logic::can_use_skill_now(*player, *skill) ? 1 : -1;
}

bool dungeon_io_t::can_throw(std::int32_t index, bool strict)
{
    const data::item_t* entry = bag_entry(index);
    const auto player = system->player_unit();
    if (!entry || entry->is_worn_fixed() || !entry->info || !player) return false;
    if (!(entry->info->item_flags() & throwable_bit)) return false;
    if (strict && !(entry->info->trap_flags() & no_target_bit)) return false;
    return logic::kind25_passives_allow(*player);
}

std::int32_t dungeon_io_t::use_item(std::int32_t index, const camp::input_t* input, std::int32_t, std::int32_t)
{
    const data::item_t* entry = bag_entry(index);
    const info::skillinf_t* skill = entry ? find_skillinf_by_key(entry->id) : nullptr;
    if (!skill) return -1;
    // The targets of an identification or a transfer are attached by the full interface.
    logic::use_t use(index, skill, 0);
    return start_player_action(input, use);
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

void install_dungeon_io()
{
    static dungeon_io_maker_t maker;
    set_io_maker(&maker);
}

} // namespace halvex::battle
