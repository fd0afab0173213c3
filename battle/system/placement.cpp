// The player on the floor: its placement at a chosen or drawn cell, the valets that follow
// it, the swap with the bogey, and the arrival the screen shows.
#include "app/settings.h"
#include "base/clock.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/party_record.h"
#include "battle/info/tables.h"
#include "battle/system/population.h"
#include "battle/system/system.h"
#include "battle/unit/neighbours.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <limits>

namespace halvex::battle {

namespace {

constexpr std::uint32_t entry_condition_a = 0x24000011, entry_condition_b = 0x24000012;
// The skill whose condition effects a floor hands on to the player it asks for them.
constexpr std::int32_t floor_start_skill = 0x1000055;
constexpr std::int32_t sub_effect_bit = 0x800000;
constexpr std::int32_t no_reactions_condition = 0x24000005;

// The last arrival line: its time on the program clock and its speaker.
struct last_line_t {
    double time = std::numeric_limits<double>::lowest();
    std::int32_t info_id = 0;
};
last_line_t last_line;

// 20 for 10 and 10 for 20; the other characters have no bogey.
std::int32_t other_character(std::int32_t id)
{
    return id == 10 ? 20 : id == 20 ? 10 : 0;
}

// The column of an effect's durations for the unit's side: bosses, other foes, the party.
int duration_column(const unit::unit_t& u)
{
    const std::uint8_t hostile = std::uint8_t(u.flags >> 8);
    return (hostile & 0x02) ? 2 : hostile != 0 ? 1 : 0;
}

// Gives the unit those of the skill's condition effects (its own row and its sub-effect rows)
// whose condition it held; whether it gave any.
bool give_held_conditions(unit::unit_t& u, std::int32_t skill_id, const std::vector<std::int32_t>& held)
{
    if (held.empty()) return false;
    unit::condition_giver_t& giver = unit::condition_giver();
    bool given = false;
    for (const std::int32_t key : {skill_id, skill_id | sub_effect_bit}) {
        const auto [first, last] = info::skill_table().equal_range(key);
        for (const info::skillinf_t* effect = first; effect != last; ++effect) {
            if (effect->kind() != info::skillinf_t::condition_effect) continue;
            const std::int32_t condition_id = effect->param(0);
            if (!std::binary_search(held.begin(), held.end(), condition_id)) continue;
            const info::conditioninf_t* condition = info::find_conditioninf(condition_id);
            if (!condition) continue;
            // The effect's column holds 0x7FFF and more for an unlimited duration.
            const std::int32_t turns = effect->param(1 + duration_column(u));
            given |= giver.give(u, u, *condition, 0, turns >= 0x7FFF ? INT32_MAX : turns, 0);
        }
    }
    return given;
}

} // namespace

std::shared_ptr<unit::player_unit_t> system_t::get_player_unit()
{
    if (auto cached = std::dynamic_pointer_cast<unit::player_unit_t>(player_cache.lock())) return cached;
    for (const auto& [id, u] : units)
        if (u && (u->flags & unit::player_flag)) {
            auto player = std::dynamic_pointer_cast<unit::player_unit_t>(u);
            player_cache = player;
            return player;
        }
    return nullptr;
}

bool system_t::is_the_player(const unit::unit_t& unit)
{
    return get_player_unit().get() == &unit;
}

system_t::placement_result_t system_t::set_player(std::int32_t id, unit::cell_t cell, std::int32_t dir)
{
    placement_result_t result;
    if (cell.x == INT_MIN || cell.z == INT_MIN) {
        // Peek at the placement generator: the same state always picks the same room.
        xorshift64_t peek = randoms.place_random;
        const std::uint32_t r = peek();
        const stratum::floor_t* f = floor_holder.floor;
        stratum::grid_rect_t room{0, 0, 0, 0};
        if (f && f->room_count > 0)
            room = f->room_rect(r % std::uint32_t(f->room_count));
        else if (f)
            room = {0, 0, f->width, f->height}; // no rooms to draw from: the floor's centre
        if (cell.x == INT_MIN) cell.x = room.x0 + (room.x1 - room.x0) / 2;
        if (cell.z == INT_MIN) cell.z = room.z0 + (room.z1 - room.z0) / 2;
    }
    if (dir == -1) dir = 4;
    const installed_t installed = install_player_unit(id, cell, dir, 5);
    if (!installed.unit) return result;
    const auto area = installed.unit->area();
    const stratum::floor_t* f = floor_holder.floor;
    player_start_cell = f && area[0] >= 0 && area[1] >= 0 && area[0] < f->width && area[1] < f->height
                            ? area[0] + area[1] * f->width
                            : -1;

    // Valets with a level record first, in id order, then the rest of the active set.
    unit::cell_t origin{area[0], area[1]};
    const data::id_set_t& active = data::game_records().avalet.ensure_decoded();
    const auto place = [&](std::int32_t valet_id) {
        if (!active.count(valet_id) || !result.handled.insert(valet_id).second) return;
        std::int32_t status = 0;
        if (data::party_record_exists()) {
            auto& members = data::party_record()->ensure_decoded().units;
            if (const auto it = members.find(valet_id); it != members.end()) status = it->second.ensure_decoded().state;
        }
        const spawned_t made = add_valet_unit(valet_id, status, false, false, nullptr, &origin, nullptr, nullptr);
        if (!made.unit) return;
        origin = {made.unit->area()[0], made.unit->area()[1]};
        result.valets_placed.emplace(made.unit, made.node);
    };
    for (const auto& [valet_id, record] : data::game_records().dvalet.ensure_decoded())
        place(valet_id);
    for (const std::int32_t valet_id : std::vector<std::int32_t>(active.begin(), active.end()))
        place(valet_id);

    if (first_placement) {
        first_placement = false;
        preload_valet_puppets();
        show_player_entry(installed.unit);
    }
    result.ok = true;
    result.node = installed.node;
    return result;
}

system_t::installed_t system_t::install_player_unit(std::int32_t id, unit::cell_t cell, std::int32_t dir, int mode)
{
    const info::unitinf_t* info = info_table_find(id);
    if (!info) return {};
    const auto previous = get_player_unit();
    const double limit = previous ? previous->hp_clamped() : DBL_MAX;
    auto player = unit::make_player(
        unit::spawn_args_t(this, unit_id_counter, info, cell, dir, unit::player_flag, seed.data(), previous.get()));
    if (!player) return {};
    {
        auto& party = data::party_record()->edit();
        party.hp = std::max(1.0, std::min(player->hp_clamped(), limit));
    }
    player_cache = player;
    units[player->id] = player;
    player_flags_key = 0;

    auto& c = interface->primary_container;
    std::shared_ptr<void> token;
    if (mode == 0 || mode == 1) {
        token = std::make_shared<std::int32_t>(0);
        c.push(interface->wait_token(token));
    }
    const Interface::node_ptr node = c.push(actors_.make_unit_actor(player, mode));
    if (token) c.push(interface->fade_in_actor(player->id));

    if ((mode == 0 || mode == 2) && (info->behaviour_flags() & info::unitinf_t::reacting_bit)) {
        const double now = now_seconds();
        const double gap = last_line.info_id == id ? 5.0 : 3.0;
        if (now > last_line.time + gap) {
            last_line = {now, id};
            c.push(interface->speak_line(id, 1, {}));
        }
    }

    if (player->hug && previous) {
        player->relink(unit::id_maps_t{{{previous->id, player->id}}, {{player->id, previous->id}}});
        const auto carried = player->hug->carried_unit();
        c.push(interface->hug_at_once(player->id, carried ? carried->id : 0));
        c.push(interface->unhug(player->id));
    }

    std::vector<std::int32_t> entries;
    if (player->holds_condition(entry_condition_a)) entries.push_back(0x24800001);
    if (player->holds_condition(entry_condition_b)) entries.push_back(0x24800002);
    if (!entries.empty())
        if (std::function<void()> play = unit::entry_orders().make(*player, entries))
            c.push(interface->call(player->id, std::move(play)));

    // The bogey walks on as the other character; every other player leaves.
    const auto old = std::exchange(bogey, nullptr);
    const std::int32_t swapped = old ? other_character(unit::race_view_t::id(old->race)) : 0;
    if (old) c.push(interface->remove_actor(old->id));
    bogey_result_t added;
    if (old && swapped) added = add_bogey_unit(swapped, 0, token, 2);
    remove_other_players(player);
    if (token && added.unit) {
        c.push(interface->wait_time(1.0 / 6.0));
        c.push(interface->swap_actors(player->id, added.unit->id));
    }

    data::set_signed_variable(data::active_player, id);
    c.push(interface->set_pc_hp(player->hp_clamped(), player->max_hp(), false));
    c.push(interface->show_player_tp(data::party_record()->ensure_decoded().tp, player->tp_cap()));
    if (token) c.push(interface->release_later(token));
    std::weak_ptr<unit::unit_t> weak = player;
    c.push(interface->call(player->id, [weak] {
        const auto u = weak.lock();
        if (u) unit::marker_refresh().refresh(*u);
    }));
    return {player, node};
}

system_t::bogey_result_t system_t::add_bogey_unit(std::int32_t id, int fade_selector, std::shared_ptr<void> token,
                                                  int mode)
{
    const auto player = get_player_unit();
    const info::unitinf_t* info = info_table_find(id);
    if (bogey || !player || !info) return {};
    auto made = unit::make_bogey(unit::spawn_args_t::for_info(this, unit_id_counter, info, seed.data()));
    if (!made) return {};
    bogey_result_t result;
    auto& c = interface->primary_container;
    result.actor = c.push(actors_.make_unit_actor(made, mode));
    c.push(interface->actor_block(player->id, made->id));
    if (mode != 1) result.fade = c.push(interface->bogey_fade(made->id, fade_selector));
    result.token = std::move(token);
    bogey = made;
    result.unit = made;
    return result;
}

void system_t::remove_other_players(const std::shared_ptr<unit::unit_t>& kept)
{
    for (auto it = units.begin(); it != units.end();) {
        const auto& u = it->second;
        if (u && u != kept && (u->flags & unit::player_flag)) {
            interface->primary_container.push(interface->remove_actor(u->id));
            it = units.erase(it);
        } else {
            ++it;
        }
    }
}

void system_t::finish_player_placement(const Interface::node_ptr&,
                                       const std::map<std::shared_ptr<unit::unit_t>, Interface::node_ptr>&)
{
    std::set<std::int32_t> present;
    if (const auto player = get_player_unit()) {
        settle_player_conditions(player, true);
        present.insert(unit::race_view_t::id(player->race));
    }
    party_.walk_valets([&](const std::shared_ptr<unit::unit_t>& member) {
        settle_player_conditions(member, false);
        present.insert(unit::race_view_t::id(member->race));
        return false;
    });
    if (!data::party_record_exists()) return;
    // The stored conditions of party members who are not on the floor are dropped.
    auto& members = data::party_record()->ensure_decoded().units;
    for (auto& [info_id, status] : members)
        if (!present.count(info_id) && !status.ensure_decoded().conditions.empty()) {
            status.edit().conditions.clear();
            data::party_record()->mark_stale();
        }
}

void system_t::settle_player_conditions(const std::shared_ptr<unit::unit_t>& unit, bool apply)
{
    if (!unit) return;
    const unit::condition_change_t kept = unit->keep_persistent_conditions();
    bool changed = kept.changed;
    // A floor that asks for it (once) gives back the start conditions the unit came with.
    if (apply && data::signed_variable_at(22) > 0) {
        data::set_signed_variable(22, -1);
        changed = give_held_conditions(*unit, floor_start_skill, kept.held_before) || changed;
    }
    if (changed)
        interface->primary_container.push(
            interface->set_conditions(unit->id, unit->passive_32_ids_sorted(), unit->passive_95_list()));
}

const std::array<bool, 2>& system_t::player_flags_152_153()
{
    const std::uint32_t counter = data::game_records().pc.change_count();
    if (player_flags_key == counter) return player_flags;
    player_flags_key = counter;
    const auto player = get_player_unit();
    player_flags = {player && player->has_passive(152), player && player->has_passive(153)};
    return player_flags;
}

unit::reactions_t system_t::player_reactions(std::int32_t kind)
{
    const auto player = get_player_unit();
    if (!player) return {};
    if (kind != 16 && kind != 17 && player->hp() < 1.0) return {};
    if (kind != 22 && player->holds_condition(no_reactions_condition)) return {};
    const info::unitinf_t* info = player->current_race;
    if (!info || !(info->behaviour_flags() & info::unitinf_t::reacting_bit) || !player->accepts(kind)) return {};
    return {{info->key(), 0, kind}};
}

void system_t::show_player_entry(const std::shared_ptr<unit::player_unit_t>& player)
{
    if (player) {
        std::int32_t mp = data::party_mp();
        const bool flash = mp_restored;
        if (mp_restored) {
            mp_restored = false;
            mp -= 1;
        }
        auto& c = interface->primary_container;
        c.push(interface->show_player_panels(mp, std::int32_t(floor_state.word & 0xFFFFu)));
        c.push(interface->set_marker_state(field_effects.bits[0]));
        c.push(interface->update_markers(false));
        if (flash) {
            auto& s = interface->secondary_container;
            s.push(interface->wait_time(0.25));
            s.push(interface->set_player_mp(data::party_mp()));
            s.push(interface->mp_flash(mp));
            s.push(interface->play_se("", 1.0f));
        }
    }
    refresh_valet_panel();
}

void system_t::refresh_valet_panel()
{
    if (data::game_mode().mode_flag || !get_player_unit()) return;
    auto& c = interface->primary_container;
    c.push(interface->set_valet_gauge(std::int32_t(data::party_record()->ensure_decoded().gauge), true));
    c.push(interface->relocate_valets());
}

void system_t::preload_valet_puppets()
{
    // With image reuse on, the valets' figures are loaded before they first come on.
    if (!app::shell_settings().EnableImageCache) return;
    for (const auto& [id, record] : data::game_records().dvalet.ensure_decoded())
        if (const info::unitinf_t* info = info_table_find(id))
            interface->current_container.push(interface->preload_puppet(puppet_of(info)));
}

} // namespace halvex::battle
