// The dungeon run's set-up script functions: the battle's restore and its ready notice with the
// automatic save, the player's placement and position, the enemies' carried items and the run
// switches. Without a battle each answers its neutral value and changes nothing.
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item_selection.h"
#include "battle/info/tables.h"
#include "battle/main/main_state.h"
#include "battle/main/turn_hooks.h"
#include "battle/script/run_functions.h"
#include "battle/script/script_results.h"
#include "battle/system/battle_state.h"
#include "battle/system/queries.h"
#include "battle/system/system.h"
#include "battle/unit/npc.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/replay.h"
#include "script/bindings/tolua_bindings.h"
#include "script/process/checkpoint.h"
#include "script/process/save_point.h"

#include <lua.hpp>

namespace halvex::battle {
namespace run_setup {

using namespace data::script_results;
using script::arg_int;
using script::check_arguments;

using award = floor_awards_t::award_switch;
using enum floor_awards_t::award_switch;

int initialized(lua_State* L)
{
    check_arguments(L, "BTL_Initialized", {});
    if (const auto b = current_battle()) {
        main_t::on_initialized(*b);
    }
    if (LuaScriptHost* host = script_host(); host && host->state()) {
        lua_State* S = host->state();
        lua_pushnil(S);
        lua_setglobal(S, "btl_backuped_resource");
        lua_gc(S, LUA_GCCOLLECT, 0);
    }
    // The battle's own saving switch, else the scenario's, decides; the pending mark goes either way.
    auto_checkpoint(true, true, false);
    return 0;
}

int has_restore_function(lua_State* L)
{
    check_arguments(L, "BTL_HasRestore", {});
    return push_bool(L, has_restore());
}

int restore_data(lua_State* L)
{
    check_arguments(L, "BTL_RestoreData", {});
    refuse_dungeon_without_tables(L, "BTL_RestoreData");
    return push_bool(L, btl_restore_data());
}

int room_size_x(lua_State* L)
{
    check_arguments(L, "BTL_GetRoomSizeX", {});
    const auto b = current_battle();
    return push(L, b ? b->floor_state.width : 0);
}

int room_size_z(lua_State* L)
{
    check_arguments(L, "BTL_GetRoomSizeZ", {});
    const auto b = current_battle();
    return push(L, b ? b->floor_state.height : 0);
}

int get_opposite_dir(lua_State* L)
{
    check_arguments(L, "_Btl_GetOppositeDir", {I, I, I});
    // The operation adds the border itself.
    return push(L, opposite_dir(arg_int(L, 1), arg_int(L, 2), arg_int(L, 3)));
}

int is_stay_enemy(lua_State* L)
{
    check_arguments(L, "BTL_IsStayEnemy", {});
    const auto b = current_battle();
    if (!b) return push_bool(L, false);
    // The first turn counts as held, enemies or not.
    if (b->turns.en <= 1) return push_bool(L, true);
    for (const auto& [id, u] : b->units)
        if (u && u->counts_as_enemy() && u->hp() >= 1.0) return push_bool(L, true);
    return push_bool(L, false);
}

// The active player's id: signed variable 0 when it names a player record, else the smallest
// record (written back); 0 when there is none.
std::int32_t choose_active_player()
{
    const data::id_set_t& players = data::game_records().exist.ensure_decoded();
    const std::int32_t current = data::signed_variable_at(data::active_player);
    if (players.contains(current)) return current;
    const std::int32_t chosen = players.empty() ? 0 : *players.begin();
    data::set_signed_variable(data::active_player, chosen);
    return chosen;
}

int set_player(lua_State* L)
{
    check_arguments(L, "_BTL_SetPlayer", {I, I, I});
    const std::int32_t x = arg_int(L, 1), z = arg_int(L, 2), dir = arg_int(L, 3);
    const std::int32_t id = choose_active_player();
    if (id == 0) return push_bool(L, false);
    const auto b = current_battle();
    if (!b) return push_bool(L, false);
    const auto placed = b->set_player(id, {grid_from_script(x), grid_from_script(z)}, dir);
    if (!placed.ok) return push_bool(L, false);
    b->finish_player_placement(placed.node, placed.valets_placed);
    return push_bool(L, true);
}

std::shared_ptr<unit::unit_t> battle_player()
{
    const auto b = current_battle();
    return b ? b->player_unit() : nullptr;
}

int get_player_x(lua_State* L)
{
    check_arguments(L, "BTL_GetPlayerX", {});
    const auto p = battle_player();
    return push(L, p ? script_from_grid(p->area()[0]) : INT_MIN);
}

int get_player_z(lua_State* L)
{
    check_arguments(L, "BTL_GetPlayerZ", {});
    const auto p = battle_player();
    return push(L, p ? script_from_grid(p->area()[1]) : INT_MIN);
}

int get_player_dir(lua_State* L)
{
    check_arguments(L, "BTL_GetPlayerDir", {});
    const auto p = battle_player();
    return push(L, p ? p->dir : -1);
}

int carry_enemy(lua_State* L)
{
    check_arguments(L, "_BTL_CarryEnemy", {I});
    const auto b = current_battle();
    if (!b) return push_bool(L, false);
    const auto at = b->units.find(arg_int(L, 1));
    const auto enemy = at == b->units.end() ? nullptr : std::dynamic_pointer_cast<unit::enemy_unit_t>(at->second);
    if (!enemy) return push_bool(L, false);
    // A minor enemy carries one item; a boss may carry several.
    if (!(enemy->flags & unit::boss_flag) && !enemy->status().carried.empty()) return push_bool(L, false);
    const data::item_t* item = data::selected_item();
    if (!item) return push_bool(L, false);
    enemy->carry_item(*item);
    data::unselect_made_item();
    return push_bool(L, true);
}

// The switch writers: true with a battle, false (and nothing changed) without.
template <class Change> int with_battle(lua_State* L, const char* name, Change change)
{
    check_arguments(L, name, {});
    const auto b = current_battle();
    if (!b) return push_bool(L, false);
    change(*b);
    return push_bool(L, true);
}

int zako_kotodama_canceller(lua_State* L)
{
    return with_battle(L, "_BTL_ZakoKotodamaCanceller",
                       [](system_t& b) { b.awards().switches[zako_kotodama_award] = false; });
}

int zako_youkon_canceller(lua_State* L)
{
    return with_battle(L, "_BTL_ZakoYoukonCanceller",
                       [](system_t& b) { b.awards().switches[zako_youkon_award] = false; });
}

int zako_youriki_canceller(lua_State* L)
{
    return with_battle(L, "_BTL_ZakoYourikiCanceller",
                       [](system_t& b) { b.awards().switches[zako_youriki_award] = false; });
}

int boss_grab_canceller(lua_State* L)
{
    return with_battle(L, "_BTL_BossGrabCanceller", [](system_t& b) {
        for (const award a : {boss_kotodama_award, boss_youriki_award, boss_youkon_award})
            b.awards().switches[a] = false;
    });
}

int reserve_zako(lua_State* L)
{
    // Another non-zero value (from a restore) stays.
    return with_battle(L, "BTL_ReserveZako", [](system_t& b) {
        if (b.population().reserve_zako == 0) b.population().reserve_zako = 1;
    });
}

int reserve_mutant(lua_State* L)
{
    return with_battle(L, "BTL_ReserveMutant", [](system_t& b) {
        if (b.population().reserve_mutant == 0) b.population().reserve_mutant = 1;
    });
}

int is_finish_asap(lua_State* L)
{
    check_arguments(L, "BTL_IsFinishAsSoonAsPossible", {});
    const auto b = current_battle();
    return push_bool(L, b && main_state(*b).finish_asap);
}

int finish_asap(lua_State* L)
{
    return with_battle(L, "BTL_FinishAsSoonAsPossible", [](system_t& b) { main_state(b).finish_asap = true; });
}

int disable_save(lua_State* L)
{
    return with_battle(L, "BTL_DisableSave", [](system_t& b) { b.save_disabled = true; });
}

constexpr script::indexed_function_t functions[] = {
    {"BTL_Initialized", initialized},
    {"BTL_HasRestore", has_restore_function},
    {"BTL_RestoreData", restore_data},
    {"BTL_GetRoomSizeX", room_size_x},
    {"BTL_GetRoomSizeZ", room_size_z},
    {"_Btl_GetOppositeDir", get_opposite_dir},
    {"BTL_IsStayEnemy", is_stay_enemy},
    {"_BTL_SetPlayer", set_player},
    {"BTL_GetPlayerX", get_player_x},
    {"BTL_GetPlayerZ", get_player_z},
    {"BTL_GetPlayerDir", get_player_dir},
    {"_BTL_CarryEnemy", carry_enemy},
    {"_BTL_ZakoKotodamaCanceller", zako_kotodama_canceller},
    {"_BTL_ZakoYoukonCanceller", zako_youkon_canceller},
    {"_BTL_ZakoYourikiCanceller", zako_youriki_canceller},
    {"_BTL_BossGrabCanceller", boss_grab_canceller},
    {"BTL_ReserveZako", reserve_zako},
    {"BTL_ReserveMutant", reserve_mutant},
    {"BTL_IsFinishAsSoonAsPossible", is_finish_asap},
    {"BTL_FinishAsSoonAsPossible", finish_asap},
    {"BTL_DisableSave", disable_save},
};

} // namespace run_setup

std::span<const script::indexed_function_t> run_setup_functions()
{
    return run_setup::functions;
}

namespace {

class ring_checkpoint_t final : public checkpoint_hooks_t {
public:
    void save(const std::string& caption, const std::string&) override
    {
        // The save resumes at the running label, whose script rebuilds the floor from the
        // save's battle record: no page is replayed.
        script::page_counter = 0;
        if (script::saves_t* saves = script::installed_saves()) saves->save_checkpoint(caption.c_str(), nullptr, true);
    }
    void notify() override { script::NotifyBattleInitialized(); }
};
ring_checkpoint_t ring_checkpoint;

void register_run_functions(lua_State* L)
{
    script::register_indexed_family(L, run_setup_functions());
    script::register_indexed_family(L, population_functions());
}

} // namespace

int refuse_dungeon_without_tables(lua_State* L, const char* function)
{
    const char* table = info::missing_dungeon_table();
    if (!table) return 0;
    return luaL_error(L, "%s: the dungeon cannot start: its table \"%s\" is missing or damaged (see the lines above)",
                      function, table);
}

void install_run_functions()
{
    script::index_family(run_setup_functions());
    script::index_family(population_functions());
    script::add_binding_family(register_run_functions);
    set_checkpoint_hooks(&ring_checkpoint);
    install_battle_state_writer();
    install_battle_hooks();
}

} // namespace halvex::battle
