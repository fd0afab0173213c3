#include "battle/data/reset.h"

#include "battle/btConfig/bt_config.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/generators.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/levels.h"
#include "battle/data/party_record.h"
#include "battle/data/variable_bindings.h"
#include "battle/info/bt_param.h"
#include "battle/info/tables.h"
#include "battle/text/bt_text_table.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/bindings/tolua_bindings.h"

namespace halvex::data {

void reset_game_globals()
{
    kept_battle_snapshot().clear();
    reset_result_cache();
    dungeon_run_record_replace(nullptr);
    battle_state_record_replace(nullptr);
    party_record_replace(nullptr);
    set_signed_variable(32, 0);
    clear_keyed_generators();
    forget_shared_generator();
    reset_game_records();
    forget_build_up_prices();
    info::unload_info_tables();
    info::unload_expansion_table();
    info::bt_param_install(nullptr);
    reask_storage_settings();
    reset_game_mode();
    bt_config_unload();
    battle::bt_text_reset();
}

void register_with_script_engine()
{
    halvex::script::engine_hooks().reset_game_globals = reset_game_globals;
    halvex::script::add_binding_family(register_variable_functions);
}

} // namespace halvex::data
