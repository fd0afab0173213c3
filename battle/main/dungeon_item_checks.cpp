// Which item operations the dungeon's menus may offer: the skills an item's use and its
// actions take, and the tests of using, throwing, putting down, wearing, picking up and
// exchanging an item, and of a trap underfoot.
#include "battle/info/tables.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/targeting/reach.h"
#include "battle/logic/targeting/target_query.h"
#include "battle/logic/targeting/usability.h"
#include "battle/main/dungeon_io.h"
#include "battle/main/dungeon_item_rules.h"
#include "battle/main/floor_callbacks.h"
#include "battle/main/traps.h"
#include "battle/system/cell_search.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

#include <cstdint>
#include <vector>

namespace halvex::battle {

namespace {

constexpr std::int32_t stronger_throw_passive = 128;
constexpr std::int32_t nearest_only_action = 0;

} // namespace

using dungeon_items::bag_entry;
using dungeon_items::needs_no_target;
using dungeon_items::throwable;

const info::skillinf_t* dungeon_io_t::item_action_skill(std::int32_t action)
{
    static constexpr std::int32_t skills[4] = {0x1000002B, 0x10000020, 0x10000029, 0x1000002A};
    return action >= -1 && action <= 2 ? find_skillinf_by_key(skills[action + 1]) : nullptr;
}

const info::skillinf_t* dungeon_io_t::item_use_skill(const data::item_t& item, const unit::unit_t& player)
{
    constexpr std::int32_t fallback = 0x10000030;
    std::int32_t key = fallback;
    if (item.info) {
        switch (item.info->type()) {
        case 6: key = 0x10000034; break;
        case 7: key = 0x10000031; break;
        case 8: key = 0x10000032; break;
        case 9: key = 0x10000033; break;
        case 10:
            switch (item.info->generic_id()) {
            case 0x21000060:
            case 0x21000061:
                if (const info::skillinf_t* own = find_skillinf_by_key(item.id)) return own;
                break;
            case 0x21000062: key = 0x10000035; break;
            case 0x21000063: key = 0x10000040 | (item.id & 0xFFBF); break;
            default: break;
            }
            break;
        default: break;
        }
    }
    if (player.has_passive(stronger_throw_passive))
        if (const info::skillinf_t* stronger = find_skillinf_by_key(key + 0x30)) return stronger;
    if (const info::skillinf_t* skill = find_skillinf_by_key(key)) return skill;
    return find_skillinf_by_key(fallback);
}

// ---- Tests ----

bool dungeon_io_t::can_use_item(const camp::item_t* item)
{
    const auto player = system->player_unit();
    if (!item || !player) return false;
    if (item->info && (item->info->type() < 6 || item->info->type() > 10)) return false;
    const info::skillinf_t* skill = find_skillinf_by_key(item->id);
    return skill && logic::can_use_skill_now(*player, *skill);
}

bool dungeon_io_t::can_throw_item(const camp::item_t* item)
{
    const auto player = system->player_unit();
    return item && player && throwable(*item) && logic::kind25_passives_allow(*player);
}

bool dungeon_io_t::can_throw(std::int32_t index, bool strict)
{
    const data::item_t* entry = bag_entry(index);
    const auto player = system->player_unit();
    if (!entry || entry->is_worn_fixed() || !entry->info || !player || !throwable(*entry)) return false;
    if (strict && !needs_no_target(*entry)) return false;
    return logic::kind25_passives_allow(*player);
}

bool dungeon_io_t::can_put_down(std::int32_t index)
{
    const data::item_t* entry = bag_entry(index);
    const auto player = system->player_unit();
    if (!entry || entry->is_worn_fixed() || !entry->info || !player) return false;
    logic::place_args_t args;
    args.system = system;
    args.mode = entry->info->type();
    return logic::first_free_cell({player->area_[0], player->area_[1]}, player->dir, args).found;
}

bool dungeon_io_t::can_give_up(std::int32_t index)
{
    const data::item_t* entry = bag_entry(index);
    return entry && !entry->is_worn_fixed() && entry->info;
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

bool dungeon_io_t::item_action_test(std::int32_t index, std::int32_t action, bool other)
{
    const info::skillinf_t* action_skill = item_action_skill(action);
    const auto player = system->player_unit();
    const data::item_t* entry = bag_entry(index);
    if (!action_skill || !player || !entry || data::bag_items().can_erase(std::size_t(index)) != 0) return false;
    const info::skillinf_t* use = item_use_skill(*entry, *player);
    if (!use) return false;
    const bool any_target = use->flag(info::skillinf_t::item_use_bit) && !needs_no_target(*entry);
    if (!other && any_target) return true;

    auto groups = logic::skill_targets_preview(*action_skill, *player, player->dir).groups;
    const unit::sight_t sight = player->sight();
    const stratum::floor_t* floor = system->floor_holder.floor;
    const std::int32_t room = floor && player->area_[0] >= 0 && player->area_[1] >= 0 &&
                                      player->area_[0] < floor->width && player->area_[1] < floor->height
                                  ? floor->area_at_index(stratum::cell_index({player->area_[0], player->area_[1]}))
                                  : -1;
    const auto in_sight = [&](const unit::unit_t& u) {
        return logic::units_in_reach(*player, u, room, {sight.range, sight.blind});
    };
    const bool needs_sight = player->has_passive(29);
    const auto state_set = [&](const unit::unit_t& u) {
        return logic::ally_byte(u) != 0 && (!needs_sight || in_sight(u));
    };
    const auto hostile_seen = [&](const unit::unit_t& u) { return (u.flags & 0xFF00) && in_sight(u); };

    const auto any_unit = [&](const std::vector<logic::target_group_t>& looked, auto&& test) {
        for (const auto& g : looked)
            for (const auto& u : g.units)
                if (u && test(*u)) return true;
        return false;
    };
    if (!other) {
        if (action == nearest_only_action && groups.size() > 1) {
            // Only the candidate nearest the player counts (the first of equals).
            std::size_t best = 0;
            std::uint64_t best_d = UINT64_MAX;
            for (std::size_t i = 0; i < groups.size(); ++i)
                for (const auto& u : groups[i].units) {
                    if (!u) continue;
                    const std::uint64_t d =
                        squared_distance({u->area_[0], u->area_[1]}, {player->area_[0], player->area_[1]});
                    if (d < best_d) {
                        best_d = d;
                        best = i;
                    }
                }
            groups = {groups[best]};
        }
        return any_unit(groups, state_set);
    }
    if (!use->flag(info::skillinf_t::item_use_bit) || needs_no_target(*entry)) return any_unit(groups, hostile_seen);
    return any_unit(groups, state_set);
}

bool dungeon_io_t::item_action_reaches(std::int32_t index, std::int32_t action)
{
    return item_action_test(index, action, false);
}

bool dungeon_io_t::item_action_reaches_other(std::int32_t index, std::int32_t action)
{
    return item_action_test(index, action, true);
}

bool dungeon_io_t::can_equip_from_floor(const camp::item_t* item)
{
    if (!item || !system->player_unit()) return false;
    const auto found = find_item_underfoot(*system, *item);
    if (!found || (found->item.is_equipment() && found->item.owner() != 0)) return false;
    const data::inventory_t& bag = data::bag_items();
    return bag.can_add(found->item) == data::check_ok &&
           bag.equip_check(found->item, bag.items.size(), active_player_id()) == data::check_ok;
}

bool dungeon_io_t::can_pick_up(const camp::item_t* item)
{
    if (!item || !system->player_unit()) return false;
    const auto found = find_item_underfoot(*system, *item);
    return found && !(found->item.is_equipment() && found->item.owner() != 0) &&
           data::bag_items().can_add(found->item) == data::check_ok;
}

bool dungeon_io_t::can_exchange(const camp::item_t* item)
{
    if (!item || item->id == 0 || !system->player_unit() || data::bag_items().items.empty()) return false;
    if (!item->info) return true;
    if (item->info->key() != item->id) return false;
    const std::int32_t type = item->info->type();
    return item->is_equipment() ? type >= 7 && type <= 9 : type == 6 || type == 10 || type == 11;
}

bool dungeon_io_t::trap_underfoot(const info::unitinf_t* object)
{
    return object && system->player_unit() && find_trap_underfoot(*system, object) != nullptr;
}
} // namespace halvex::battle
