#pragma once
// A battle on the sample tables on the 64 x 64 floor of ten rooms joined by passages, with the
// player and its enemies: what the turn and condition benchmarks share.
#include "battle/data/game_records.h"
#include "battle/data/reset.h"
#include "battle/floor/floor.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/action.h"
#include "battle/logic/movement/movement.h"
#include "battle/logic/turn/player_upkeep.h"
#include "battle/main/turn_driver.h"
#include "battle/main/turn_hooks.h"
#include "battle/system/system.h"
#include "battle/unit/npc.h"
#include "ten_rooms.h"

#include <benchmark/benchmark.h>
#include <climits>
#include <memory>
#include <vector>

namespace bench_battle {
using namespace halvex::battle;

inline constexpr std::int32_t player_kind = 10, sample_floor = 11;
// The sample's valet and its family of three.
inline constexpr std::int32_t sample_valets[] = {0x20000100, 536871181, 536871182, 536871183};
// A stop and a trap of the sample tables, alternately, for the floor objects.
inline constexpr std::int32_t object_kinds[] = {1014, 2001};

// A battle on the ten-room floor with the player and `units` − 1 wandering enemies, and
// `objects` floor objects; restores where every unit stood, its facing and its HP.
// `prepare` makes the program folder first.
struct scene_t {
    // `units` counts the player and `valets` of the sample's valets, which follow it in.
    scene_t(void (*prepare)(), int units, int objects, int valets = 0)
    {
        prepare();
        halvex::data::reset_game_globals();
        // As the program does at start-up.
        halvex::battle::install_battle_hooks();
        auto& active = halvex::data::game_records().avalet.edit();
        for (int i = 0; i < valets && std::size_t(i) < std::size(sample_valets); ++i)
            active.insert(sample_valets[i]);
        btl_initialize(true, false);
        b = current_battle();
        const xorshift128_state_t seed{};
        b->floor_holder.create(&seed, nullptr, nullptr, ten_rooms(true));
        b->floor_state.record = halvex::info::find_floorinf(sample_floor);
        b->floor_state.level = 1;
        b->floor_state.word = 1;
        b->population().reserve_zako = false; // the number of units stays as made
        if (!b->floor_state.record || !b->set_player(player_kind, {INT_MIN, INT_MIN}, 4).ok) return;
        player = b->get_player_unit();
        b->population().spawn_wandering_enemies({INT_MIN, INT_MIN}, 4, units - int(b->units.size()), true, 0.0);
        const std::vector<std::int32_t> cells = b->cells().collect_candidate_cells(0, false, true, false, nullptr);
        for (int i = 0; i < objects && std::size_t(i) < cells.size(); ++i) {
            const auto p = halvex::stratum::cell_point(std::uint32_t(cells[cells.size() - 1 - std::size_t(i)]));
            b->add_floor_object(info_table_find(object_kinds[i % 2]), {p.x, p.z}, 0, 0, nullptr, false);
        }
        for (const auto& [key, u] : b->units)
            saved.push_back({u, u->area_, u->dir});
        halvex::battle::logic::changed_units.clear();
    }
    ~scene_t() { btl_release(); }
    bool ready(benchmark::State& state, int units) const
    {
        if (!player) {
            state.SkipWithError("no sample floor record or no player");
            return false;
        }
        if (int(b->units.size()) != units || int(b->lowers.entries.size()) < objects_wanted) {
            state.SkipWithError("the floor did not take every unit");
            return false;
        }
        return true;
    }
    void restore()
    {
        for (const auto& s : saved) {
            s.unit->set_area(s.area);
            s.unit->dir = s.dir;
        }
        heal();
    }
    void heal()
    {
        for (const auto& s : saved)
            s.unit->set_hp(s.unit->max_hp(), false, s.unit->max_hp());
    }
    std::vector<std::shared_ptr<unit::unit_t>> enemies() const
    {
        std::vector<std::shared_ptr<unit::unit_t>> out;
        for (const auto& [key, u] : b->units)
            if (dynamic_cast<unit::enemy_unit_t*>(u.get())) out.push_back(u);
        return out;
    }
    // One turn in which the player waits.
    act::order_list_t turn(turn_services_t& services)
    {
        logic::begin_player_turn(*b);
        ++decision_serial;
        const choose_t wait = [](act::order_list_t&, std::shared_ptr<act::action_t>&, flick_weapon_t&) { return true; };
        return run_turns(*player, wait, false, false, services);
    }

    struct saved_t {
        std::shared_ptr<unit::unit_t> unit;
        unit::rect_t area;
        std::int32_t dir;
    };
    std::shared_ptr<system_t> b;
    std::shared_ptr<unit::unit_t> player;
    std::vector<saved_t> saved;
    int objects_wanted = 0;
};

} // namespace bench_battle
