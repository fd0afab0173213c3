// The popups of kotodama and youkon awards, the item growth and map reveals of a new floor and
// the MP gauge.
#include "battle/system/floor_events.h"

#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/party_record.h"
#include "battle/data/passives.h"
#include "battle/info/record_lookups.h"
#include "battle/info/tables.h"
#include "battle/system/floor_awards.h"
#include "battle/system/interface.h"
#include "battle/system/population.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"
#include "battle/unit/player.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace halvex::battle {

namespace {

// Battle texts of the log group.
constexpr int kotodama_line = 262, one_youkon_line = 263, youkon_line = 264, grown_line = 265, summons_line = 291;
constexpr double log_delay = 0.25; // seconds between a popup and its log line
// The run's reveal flags.
constexpr std::uint32_t reveal_cells = 0x100, reveal_enemies = 0x200, reveal_traps = 0x400, reveal_items = 0x800;
// The passive that hides an enemy from the map reveal.
constexpr std::int32_t unrevealed_passive = 85;

std::int32_t unlocked_skill_id(const info::deviltry_skill_list_t::element_t& entry)
{
    std::int32_t id = 0;
    if (entry.slot) std::memcpy(&id, entry.slot, sizeof id);
    return id;
}

std::int32_t info_kind(const unit::object_t& object)
{
    return object.race ? object.race->type() : 0;
}

// A worn piece neither grows by chance nor keeps its growth from floor to floor.
bool is_worn(const data::item_t& item)
{
    return item.is_equipment() && item.owner() != 0;
}

} // namespace

void floor_awards_t::popup_kotodama(std::uint32_t id, bool show_log, stratum::grid_point_t cell)
{
    auto& c = battle_.interface->primary_container;
    c.push(battle_.interface->pop_image(id, cell));
    if (!show_log || id == 0) return;
    c.push(battle_.interface->wait_time(log_delay));
    const log_line_t line = log_line_t(bt_text_plain(kotodama_line)).add_game_id(id);
    c.push(battle_.interface->dynamic_log(battle_event_serial, line.to_string().str()));
}

void floor_awards_t::popup_youkon(std::int32_t amount, bool show_log, stratum::grid_point_t cell)
{
    auto& c = battle_.interface->primary_container;
    c.push(battle_.interface->pop_plain_image(cell));
    if (!show_log || amount <= 0) return;
    std::wstring text = bt_text_plain(amount == 1 ? one_youkon_line : youkon_line);
    if (amount != 1) text = bt_text_replace_tag(text, L"<num>", std::to_wstring(amount));
    c.push(battle_.interface->wait_time(log_delay));
    c.push(battle_.interface->dynamic_log(battle_event_serial, log_line_t(text).to_string().str()));
}

bool system_t::apply_floor_item_passives()
{
    if (accelerated_hunger()) return false;
    const auto player = get_player_unit();
    if (!player) return false;
    auto& records = data::game_records().items;
    std::vector<data::item_t>& items = records.ensure_decoded().items;
    // Every carried item of the passive's owner, once per visit of the passive (a stack
    // brings its passive as many times as it counts).
    const auto for_each_growing = [&](const auto& visit) {
        player->has_passive_if(data::passive_item_growth, [&](const info::passiveinf_t& passive) {
            for (data::item_t& item : items)
                if (item.id == passive.key()) visit(passive, item);
            return false;
        });
    };
    bool changed = false, touched = false, effect_shown = false;
    auto& c = interface->primary_container;
    for_each_growing([&](const info::passiveinf_t& passive, data::item_t& item) {
        const double chance = is_worn(item) ? 0.0 : double(item.rot()) / 100.0;
        if (!xorshift64_chance(randoms.item_random, chance)) return;
        const info::unitinf_t* grown = info_table_find(passive.target());
        if (!grown) return;
        if (item.is_name_known()) {
            log_line_t line(bt_text_plain(grown_line));
            item_log_name(line, item).add_number(item.stack_count());
            c.push(interface->dynamic_log(battle_event_serial, line.to_string().str()));
            if (!effect_shown) c.push(interface->play_se("ef098", 1.0f));
            effect_shown = true;
        }
        item.id = passive.target();
        item.info = grown;
        item.set_rot(0.0f);
        changed = touched = true;
    });
    for_each_growing([&](const info::passiveinf_t& passive, data::item_t& item) {
        const float x = passive.factor() + (is_worn(item) ? 0.0f : item.rot());
        const float cap = passive.second_factor();
        item.set_rot(x > cap ? cap : std::max(x, 1.0f));
        touched = true;
    });
    if (touched) records.mark_stale();
    // Released only now: the walks above run over the player's cached passive set.
    if (changed) data::invalidate_inventory();
    return changed;
}

void system_t::on_initialized_floor()
{
    const std::uint32_t flags = data::dungeon_run_record()->ensure_decoded().floor_event_flags;
    if ((flags & reveal_cells) && floor_holder.floor) floor_holder.floor->mark_all_cells();
    std::set<std::int32_t> ids;
    if (flags & (reveal_traps | reveal_items))
        for (const lower_entry_t& entry : lowers.entries) {
            if (!entry.object) continue;
            const std::int32_t kind = info_kind(*entry.object);
            if (((flags & reveal_traps) && kind == 3) || ((flags & reveal_items) && kind >= 6 && kind <= 11))
                ids.insert(entry.object->id);
        }
    if (flags & reveal_enemies)
        for (const auto& [id, u] : units) {
            // A unit held by its AI (not active) stays hidden, as does one with the passive.
            if (dynamic_cast<const unit::enemy_unit_t*>(u.get()) && u->is_active() &&
                !u->has_passive(unrevealed_passive))
                ids.insert(u->id);
        }
    if (!ids.empty()) interface->primary_container.push(interface->mark_units(ids));
}

void system_t::added_summons()
{
    std::set<std::int32_t> before;
    for (const auto& entry : unlocked_skill_list().skills)
        before.insert(unlocked_skill_id(entry));
    ++party_change_counter;
    for (const auto& entry : unlocked_skill_list().skills) {
        const std::int32_t skill = unlocked_skill_id(entry);
        if (before.count(skill)) continue;
        const log_line_t line = log_line_t(bt_text_plain(summons_line)).add_skill(skill);
        interface->primary_container.push(interface->dynamic_log(battle_event_serial, line.to_string().str()));
    }
}

void system_t::notify_mp_change()
{
    if (!get_player_unit()) return;
    const std::int32_t cap = std::max(data::signed_variable_at(14), 0);
    const std::int32_t mp = std::clamp(data::party_mp(), 0, cap);
    interface->primary_container.push(interface->set_player_mp(mp));
}

void floor_set_up_by_scripts(system_t& battle)
{
    // The run takes the difficulty's reveal flags for this floor.
    data::dungeon_run_record()->edit().floor_event_flags = battle.difficulty ? battle.difficulty->flags_word() : 0;
    battle.apply_floor_item_passives();
    battle.on_initialized_floor();
}

} // namespace halvex::battle
