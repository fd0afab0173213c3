// Units and floor objects entering a running floor: enemies with their level rules and
// mutant forms, valets behind the player, traps and markers, and items lying on the floor.
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/info/dropped.h"
#include "battle/info/tables.h"
#include "battle/system/cell_search.h"
#include "battle/system/population.h"
#include "battle/system/system.h"

#include <cfloat>
#include <climits>

namespace halvex::battle {

namespace {

constexpr std::int32_t mutant_form_passive = 49;

std::uint32_t turn_left(std::uint32_t v, std::uint32_t n)
{
    n &= 31u;
    return n ? (v << n) | (v >> (32u - n)) : v;
}

std::int32_t level_bonus(const info::difficultyinf_t* difficulty, std::int32_t floor_level, bool boss)
{
    if (!difficulty) return 0;
    const auto* pairs = difficulty->level_bonus_pairs(boss);
    const std::int16_t none = 0;
    return *info::first_threshold_at_least(std::int16_t(floor_level), pairs, &none);
}

// A floor object made under a caller's token fades in and hands the token to its last node.
Interface::node_ptr push_token_fade(Interface::interface_t& facade, std::int32_t id, std::shared_ptr<void> token)
{
    auto& c = facade.current_container;
    c.push(facade.fade_in_actor(id));
    return c.push(facade.attach_token(id, std::move(token)));
}

} // namespace

bool has_mutant_form(const info::unitinf_t& info)
{
    return info.flags74() & info::unitinf_t::mutant_form_bit;
}

const info::unitinf_t* mutant_form_of(const info::unitinf_t& info)
{
    auto& table = info::passive_table();
    const auto [first, last] = passive_records_equal_range(table.begin(), table.end(), info.key());
    for (const auto* p = first; p != last; ++p)
        if (p->kind() == mutant_form_passive)
            if (const info::unitinf_t* form = info_table_find(p->target())) return form;
    return nullptr;
}

system_t::spawned_t system_t::add_enemy_unit(enemy_spawn_t spawn)
{
    const info::unitinf_t* info = spawn.info;
    std::int32_t level = spawn.level;
    const bool boss = spawn.boss, mutant = spawn.mutant;
    if (!info) return {};
    // A mutant of a race with a mutant form is made as that form (bounded against a loop of forms).
    for (int guard = 0; mutant && guard < 8 && has_mutant_form(*info); ++guard) {
        const info::unitinf_t* form = mutant_form_of(*info);
        if (!form || form == info) break;
        info = form;
    }
    if (level == INT_MIN) level = floor_state.level;
    if (spawn.level_mode == 1) level += level_bonus(difficulty, floor_state.level, boss);
    std::int32_t flags = boss ? unit::boss_flag : unit::enemy_flag;
    if (mutant) {
        flags = boss ? 0x0E00 : 0x0C00;
        level += bt_config_get_int(bt_setting::mutant_level_bonus, 0);
    }
    const std::uint32_t x = std::uint32_t(spawn.cell.x), z = std::uint32_t(spawn.cell.z);
    const std::uint32_t turned[4] = {turn_left(seed[0], (x ^ z) & 31u), turn_left(seed[1], x & 31u),
                                     turn_left(seed[2], z & 31u), turn_left(seed[3], (x + z) & 31u)};
    unit::enemy_spawn_args_t args(this, unit_id_counter, info, spawn.cell, spawn.dir, flags, turned);
    args.fresh = 1;
    args.extra = spawn.extra;
    args.level = std::max(level, INT_MIN + 1);
    auto enemy = unit::make_enemy(args);
    if (!enemy) return {};
    units[enemy->id] = enemy;
    enemy->register_hider();

    spawned_t result{enemy, nullptr};
    if (!spawn.no_actor) {
        result.node = actors_.make_enemy_actor(enemy, spawn.token != nullptr);
        if (result.node) result.lane = &actors_.actor_lane(spawn.token != nullptr);
        if (spawn.token) {
            auto& c = interface->current_container;
            c.push(interface->fade_callback(enemy->id, spawn.fade));
            result.node = c.push(interface->attach_token(enemy->id, spawn.token));
            if (result.node) result.lane = &c;
        }
    }
    if (enemy->flags & unit::boss_flag) awards_.marked_enemies.push_back(enemy);
    return result;
}

bool system_t::can_add_valet(std::int32_t valet_id)
{
    for (const auto& [id, u] : units)
        if (u && (u->flags & unit::valet_flag) && unit::race_view_t::id(u->race) == valet_id) return false;
    if (party_.has_member(valet_id, false)) return false;
    return get_player_unit() && info_table_find(valet_id);
}

system_t::spawned_t system_t::add_valet_unit(std::int32_t valet_id, std::int32_t member_value, bool out,
                                             bool keep_direction, std::shared_ptr<void> fade_token,
                                             const unit::cell_t* origin, std::shared_ptr<void> watch_token,
                                             const unit::cell_t* cell)
{
    if (!can_add_valet(valet_id)) return {};
    const auto player = get_player_unit();
    const info::unitinf_t* info = info_table_find(valet_id);
    const std::int32_t dir = keep_direction ? player->dir : player->dir >= 8 ? -1 : (player->dir + 2) % 8;

    unit::cell_t at;
    if (cell && unit::cell_given(*cell)) {
        at = *cell;
    } else {
        const unit::cell_t from = origin ? *origin : unit::cell_t{player->area()[0], player->area()[1]};
        logic::place_args_t args;
        args.system = this;
        args.kind_id = valet_id;
        args.size = unit::race_view_t::footprint(info);
        const auto found = logic::nearest_free_neighbour(from, std::max(dir, 0), args,
                                                         unit::cell_t{player->area()[0], player->area()[1]});
        if (!found.found) return {};
        at = found.cell;
    }

    unit::valet_spawn_args_t args(this, unit_id_counter, info, at, dir, unit::valet_flag, seed.data());
    const auto& chain = party_.entries();
    args.chain_key = chain.empty() ? 0 : chain.rbegin()->first.order + 1;
    args.out = out;
    args.member_value = member_value;
    auto valet = unit::make_valet(args);
    if (!valet) return {};
    valet->store_hp(DBL_MAX);
    valet->keep_persistent_conditions();
    party_.link_into_chain(valet);
    units[valet->id] = valet;
    valet->register_hider();

    spawned_t result{valet, actors_.make_party_actor(valet)};
    auto& c = interface->current_container;
    if (watch_token) {
        c.push(interface->watch_unit(valet->id, watch_token));
        c.push(interface->add_valet(valet->id, valet_id, valet->hp(), valet->max_hp()));
    }
    if (fade_token) {
        c.push(interface->fade_in_actor(valet->id));
        result.node = c.push(interface->attach_token(valet->id, fade_token));
    }
    return result;
}

system_t::lower_spawned_t system_t::add_floor_object(const info::unitinf_t* info, unit::cell_t cell,
                                                     std::int32_t number, std::int32_t ext_override,
                                                     std::shared_ptr<void> token, bool to_second)
{
    const std::int32_t kind = info ? info->type() : 0;
    if (!info || (kind >= 6 && kind <= 11)) return {};
    auto object = std::dynamic_pointer_cast<unit::lower_t>(
        unit::add_floor_object_spawn(this, unit_id_counter, info, cell, number));
    if (!object) return {};
    lowers.add(object);
    if (ext_override != 0)
        if (auto* trap = dynamic_cast<unit::ltrap_t*>(object.get()))
            trap->ext = trap->current_race && (trap->current_race->item_flags() & 0x01) && ext_override <= 0;
    lower_spawned_t result{object, actors_.make_lower_actor_pushed(object, to_second)};
    if (token) result.node = push_token_fade(*interface, object->id, std::move(token));
    return result;
}

system_t::lower_spawned_t system_t::add_floor_item(const info::unitinf_t* info, unit::cell_t cell, int reason,
                                                   data::item_t item, std::shared_ptr<void> token)
{
    if (!info) return {};
    item.info = info;
    // Items dropped or made on the floor show their name once their kind was identified; an
    // item put down from the inventory (reason 1) keeps its name state.
    const bool hidden_bits_clear = !(item.flags & (data::item_t::name_hidden | data::item_t::name_known));
    const bool may_learn =
        reason == 0 || reason == 2 || reason == 3 || reason == 4 || (reason == 5 && hidden_bits_clear);
    if (may_learn && item.id != 0 && !item.is_name_known()) {
        const data::item_state_t state = data::item_state_of(item.id);
        if (state.state == 2 && state.flag != 0)
            item.flags = (item.flags & ~std::uint32_t(data::item_t::name_hidden)) | data::item_t::name_known;
    }
    auto object = unit::make_litem(unit::litem_spawn_args_t(this, unit_id_counter, item, cell));
    if (!object) return {};
    lowers.add(object);
    lower_spawned_t result{object, actors_.make_item_actor(object)};
    if (token) result.node = push_token_fade(*interface, object->id, std::move(token));
    return result;
}

} // namespace halvex::battle
