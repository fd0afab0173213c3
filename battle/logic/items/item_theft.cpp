#include "battle/logic/items/item_theft.h"

#include "base/random.h"
#include "battle/act/action.h"
#include "battle/act/aura_orders.h"
#include "battle/act/log_makers.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/passives_stats.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/object_filters.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/items/appraisal.h"
#include "battle/logic/movement/turn_callbacks.h"
#include "battle/logic/targeting/valet_walks.h"
#include "battle/system/population.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/npc.h"
#include "battle/unit/player.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace halvex::battle::logic {

namespace {

constexpr std::uint8_t thief_player_bit = 0x01, victim_companion_bit = 0x02;
constexpr std::int32_t money_group = 0x21000060;
constexpr std::int32_t flee_turns = 10;
constexpr double worn_weight = 20.0;
constexpr std::int32_t given_by_party_line = 111, stolen_line = 195, nothing_stolen_line = 225;
constexpr int generated_chance_id = 90;
constexpr double default_generated_chance = 0.1;
// Drawn uniformly; the doubled groups come up twice as often.
constexpr std::array<std::int32_t, 13> steal_categories = {0x21000020, 0x21000021, 0x21000022, 0x21000023, 0x21000024,
                                                           0x21000030, 0x21000030, 0x21000040, 0x21000060, 0x21000061,
                                                           0x21000061, 0x21000062, 0x21000062};

bool is_money_only(const info::unitinf_t* info)
{
    return info && info->steals_money_only();
}

std::int32_t group_of(const data::item_t& item)
{
    return item.info ? item.info->generic_id() : 0;
}

bool is_worn(const data::item_t& item)
{
    return item.is_equipment() && item.owner() != 0;
}

// What a thief can lay hands on: worn fixed pieces stay; a money-only thief wants money.
bool stealable(const data::item_t& item, bool money_only)
{
    if (item.is_worn_fixed()) return false;
    return !money_only || (item.info && group_of(item) == money_group);
}

// What a thief takes from a victim: worn fixed pieces stay.
bool is_loot(const data::item_t& item, const info::unitinf_t* thief)
{
    return !item.is_worn_fixed() && loot_filter_t{thief}(item);
}

// The add test of the bag for loot of the player's side.
bool bag_accepts(const data::inventory_t& bag, const data::item_t& item)
{
    return !is_worn(item) && bag.can_add(item) == data::check_ok;
}

void log_item(steal_t& action, std::int32_t text_id, const data::item_t& item)
{
    if (!action.act) return;
    log_line_t line(bt_text_plain(text_id));
    line.add_text(log_line_t::item, data::format_stack_count(item), L"[ffff40]");
    act::add_show_log_4_copy(*action.act, line.to_string());
}

// Shuffles the candidates on the theft stream, then picks one by weight against a draw of
// the same stream. `weight_of` gives 0 for an entry the walk passes over.
template <class Entry, class Weight>
const Entry* shuffle_and_pick(std::vector<Entry>& list, double total, Weight&& weight_of)
{
    std::uint32_t& state = stream_state(theft_stream);
    xorshift32_t g{state};
    shuffle_from_second(list.begin(), list.end(), g);
    const double t = xorshift32_canonical(g) * total;
    state = g.state;
    std::vector<double> weights;
    weights.reserve(list.size());
    for (const Entry& e : list)
        weights.push_back(weight_of(e));
    const std::ptrdiff_t at = steal_pick_index(weights, t);
    return at < 0 ? nullptr : &list[std::size_t(at)];
}

// A new item of a kind the floor may drop, finished as the floor's own items are.
data::item_t generated_item(system_t& system, const info::unitinf_t& info)
{
    data::item_t item;
    item.id = info.key();
    item.info = &info;
    const std::int32_t type = info.type();
    if (data::is_equipment_type(type))
        item.flags = data::item_t::equipment;
    else
        item.count = 1;
    const std::int32_t difficulty = difficulty_value(system.difficulty);
    if (type == 6 || type == 10 || type == 11) {
        item.count = std::max(1, data::item_stack_init(&info));
        item.decide_name_state(system.randoms.reward_randoms, 0, 0);
    } else if (const info::floorinf_t* rule = system.population().item_reference_floor()) {
        item.roll_equipment(*rule, system.randoms.reward_randoms, difficulty, 0, 0);
    } else {
        item.decide_name_state(system.randoms.reward_randoms, 0, 0);
    }
    return item;
}

// A chance of an item of a random category the floor may drop; empty when none comes.
data::item_t drawn_category_item(system_t& system)
{
    if (!stream_chance(theft_stream, bt_config_get_real(generated_chance_id, default_generated_chance))) return {};
    const std::int32_t category = steal_categories[std::size_t(stream_between(theft_stream, 0, 12))];
    item_candidates_t list;
    double total = 0.0;
    const std::int32_t difficulty = system.difficulty ? system.difficulty->key() : 0;
    collect_item_candidates(difficulty, system.floor_state.level, category, list, total);
    if (list.empty()) return {};
    const auto* picked = shuffle_and_pick(list, total, [](const weighted_t<const info::unitinf_t*>& e) {
        return e.value && e.value->key() != 0 ? e.weight : 0.0;
    });
    return picked ? generated_item(system, *picked->value) : data::item_t{};
}

// One of the configured items (btConfig 121 to 136), as its kind makes it.
data::item_t configured_item(system_t& system)
{
    const info::unitinf_t* info = info_table_find(data::pick_weighted_config_value(system.randoms.item_random, false));
    if (!info || info->type() < 6 || info->type() > 11) return {};
    return data::item_t::make(info, 0);
}

// The player's aura and condition marks after it lost an item (a worn piece may have carried
// passive 79).
void refresh_player_marks(steal_t& action, unit::unit_t& player)
{
    log_t* controller = player.logic();
    if (!action.act || !action.system || !controller) return;
    act::action_t& shown = *action.act;
    const aura_so_cb_t add_aura{shown, player};
    check_aura_change(*action.system, player, *controller, add_aura);
    add_unit_actor_condition_so(player, shown);
    const aura_state_t aura = aura_state_of(*action.system, player, *controller, player.has_passive(aura_passive));
    if (aura.changed) add_aura(aura.on);
}

} // namespace

bool exempt_from_theft(const unit::unit_t& u)
{
    return current_info(u).inert() || u.holds_special_condition();
}

bool theft_sides_allow(const unit::unit_t& thief, const unit::unit_t& victim)
{
    return !exempt_from_theft(victim) && !(ally_byte(thief) & thief_player_bit) &&
           !(ally_byte(victim) & victim_companion_bit);
}

void start_fleeing(unit::unit_t& thief)
{
    if (ai_t* ai = ai_of(thief)) ai->retreat_turns = std::max(ai->retreat_turns, flee_turns);
}

void log_thief_line(action_t& action, std::int32_t text_id)
{
    if (!action.act || !action.user || !action.user->unit) return;
    log_line_t line(bt_text_plain(text_id));
    unit_log_name(line, *action.user->unit);
    act::add_show_log_4_copy(*action.act, line.to_string());
}

std::ptrdiff_t steal_pick_index(std::span<const double> weights, double t)
{
    std::ptrdiff_t last_weighted = -1;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] > t) return std::ptrdiff_t(i);
        t -= weights[i];
        if (weights[i] > 0.0) last_weighted = std::ptrdiff_t(i);
    }
    return last_weighted;
}

double steal_group_weight(std::int32_t group)
{
    static const std::map<std::int32_t, double> weights = {
        {0x21000020, 3.0},  {0x21000021, 3.0}, {0x21000022, 3.0},  {0x21000023, 3.0},
        {0x21000024, 3.0},  {0x21000030, 6.0}, {0x21000040, 10.0}, {0x21000060, 20.0},
        {0x21000061, 10.0}, {0x21000062, 1.0}, {0x21000063, 10.0}, {0x21000050, 3.0},
    };
    const auto it = weights.find(group);
    return it == weights.end() ? 0.0 : it->second;
}

std::ptrdiff_t steal_pick_from_bag(const std::vector<data::item_t>& items, bool money_only)
{
    struct candidate_t {
        double weight;
        std::size_t at;
    };
    std::vector<candidate_t> list;
    double total = 0.0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const data::item_t& item = items[i];
        if (!stealable(item, money_only)) continue;
        double weight = 1.0;
        if (!money_only) weight = is_worn(item) ? worn_weight : item.info ? steal_group_weight(group_of(item)) : 0.0;
        if (weight <= 0.0) continue;
        list.push_back({weight, i});
        total += weight;
    }
    if (list.empty()) return -1;
    const candidate_t* picked = shuffle_and_pick(list, total, [](const candidate_t& c) { return c.weight; });
    return picked ? std::ptrdiff_t(picked->at) : -1;
}

bool steal_thief_ok(const unit::unit_t& thief, const unit::unit_t& victim)
{
    if (!theft_sides_allow(thief, victim)) return false;
    if (ally_byte(thief) == 0) {
        const auto* enemy = dynamic_cast<const unit::enemy_unit_t*>(&thief);
        return enemy && ((hostile_byte(thief) & hostile_boss_bit) || enemy->status().carried.empty());
    }
    const data::inventory_t& bag = data::game_records().items.ensure_decoded();
    return bag.items.size() < std::uint32_t(bag.limit);
}

bool steal_victim_has_loot(const unit::unit_t& victim, const info::skillinf_t&, const info::unitinf_t* thief_info)
{
    const bool money_only = is_money_only(thief_info);
    const auto loot = [thief_info](const data::item_t& item) { return is_loot(item, thief_info); };
    if (ally_byte(victim) != 0) {
        const auto& items = data::game_records().items.ensure_decoded().items;
        return std::any_of(items.begin(), items.end(), loot);
    }
    const auto* enemy = dynamic_cast<const unit::enemy_unit_t*>(&victim);
    if (!enemy) return false;
    if (money_only) {
        const auto* ai = dynamic_cast<const ai_t*>(victim.logic_if_made());
        if (!ai || !ai->robbed) return true;
    }
    // An enemy's items are never worn, so only the money-only test is left.
    return enemy->any_carried_if(loot);
}

std::int32_t steal_ai_verdict(const unit::unit_t& thief, const unit::unit_t& victim, const info::skillinf_t& row,
                              std::int32_t mode)
{
    if (steal_thief_ok(thief, victim) && steal_victim_has_loot(victim, row, thief.current_race)) return 0;
    return (hostile_byte(thief) & hostile_boss_bit) && mode == 1 ? 2 : 1;
}

bool steal_t::is_hit(fighter_t& target)
{
    if (!user || !user->unit || !target.unit || !effect) return false;
    if (!steal_thief_ok(*user->unit, *target.unit)) return false;
    const auto [it, fresh] = hit_cache.try_emplace(target.unit.get(), 0);
    if (fresh) it->second = steal_victim_has_loot(*target.unit, *effect, user->unit->current_race) ? 0 : 1;
    return it->second == 0;
}

bool steal_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (subject.hit_state < 2 || !is_hit(target)) return false;
    if (ally_byte(*target.unit) != 0) return steal_from_party(*this, target);
    if (auto* enemy = dynamic_cast<unit::enemy_unit_t*>(target.unit.get()))
        return steal_from_enemy(*this, target, *enemy);
    return false;
}

bool steal_from_party(steal_t& action, fighter_t& target)
{
    if (!target.unit || !action.user || !action.user->unit) return false;
    if (target.unit->has_passive(keeps_belongings_passive)) {
        log_thief_line(action, nothing_stolen_line);
        return false;
    }
    data::inventory_t& bag = data::game_records().items.edit();
    const std::ptrdiff_t at = steal_pick_from_bag(bag.items, is_money_only(action.user->unit->current_race));
    if (at < 0) {
        log_thief_line(action, nothing_stolen_line);
        return false;
    }

    // Kept to put back should the thief have no room for the item after all.
    const std::vector<data::item_t> before = bag.items;
    data::item_t copy = bag.items[std::size_t(at)];
    copy.count = copy.is_equipment() ? 0 : 1;
    bag.erase(std::size_t(at), false);
    if (!steal_give_item(action, target, copy, given_by_party_line)) {
        bag.items = before;
        data::invalidate_inventory();
        return false;
    }
    if (dynamic_cast<unit::player_unit_t*>(target.unit.get())) refresh_player_marks(action, *target.unit);
    return true;
}

bool steal_from_enemy(steal_t& action, fighter_t& target, unit::enemy_unit_t& enemy)
{
    if (!action.user || !action.user->unit) return false;
    unit::unit_t& thief = *action.user->unit;
    const bool money_only = is_money_only(thief.current_race);
    const auto takes = [&thief](const data::item_t& item) { return is_loot(item, thief.current_race); };

    data::item_t loot;
    const bool carried = enemy.any_carried_if([&](const data::item_t& item) {
        if (!takes(item)) return false;
        loot = item;
        return true;
    });
    if (!carried && !money_only && action.system) {
        loot = drawn_category_item(*action.system);
        if (loot.id == 0) loot = configured_item(*action.system);
    }
    if (!carried && loot.id == 0) return false;
    enemy.logic_ai().robbed = true;

    const bool party_thief = ally_byte(thief) != 0;
    // The enemy keeps its item when the bag cannot take it.
    if (party_thief && !bag_accepts(data::game_records().items.ensure_decoded(), loot)) return false;
    if (carried) enemy.find_carried_item(takes);
    if (!party_thief && loot.is_equipment()) loot.count = 0;
    return steal_give_item(action, target, loot, stolen_line);
}

bool steal_give_item(steal_t& action, fighter_t& target, const data::item_t& item, std::int32_t text_id)
{
    if (item.id == 0 || !action.user || !action.user->unit) return false;
    unit::unit_t& thief = *action.user->unit;
    if (auto* enemy = dynamic_cast<unit::enemy_unit_t*>(&thief)) {
        enemy->carry_item(item);
        target.item_taken = true;
        log_item(action, text_id, item);
        start_fleeing(thief);
        return true;
    }
    if (ally_byte(thief) == 0) return false;
    data::inventory_t& bag = data::game_records().items.edit();
    if (!bag_accepts(bag, item)) return false;
    data::item_t added = item;
    if (item_needs_appraisal(added) && data::item_state_of(added.id).state == 2)
        added.flags = (added.flags & ~std::uint32_t(data::item_t::name_hidden)) | data::item_t::name_known;
    bag.add(added);
    target.item_taken = true;
    log_item(action, stolen_line, added);
    return true;
}

} // namespace halvex::battle::logic
