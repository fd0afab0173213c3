#include "battle/data/reset.h"

#include "app/core_process.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/generators.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/item_selection.h"
#include "battle/data/levels.h"
#include "battle/data/party_record.h"
#include "battle/info/bt_param.h"
#include "battle/info/tables.h"
#include "battle/text/bt_text_table.h"
#include "hvlib/hvdl/read.h"
#include "menu/widget/image_table.h"
#include "script/bindings/tolua_bindings.h"
#include "sound/buffer_cache.h"
#include "sound/voice.h"

#include <array>
#include <cstring>

namespace halvex::data {
namespace {

std::array<std::function<void()>, std::size_t(reset_hook::count)>& hooks()
{
    static std::array<std::function<void()>, std::size_t(reset_hook::count)> h;
    return h;
}

void run(reset_hook which)
{
    if (const auto& hook = hooks()[std::size_t(which)]) hook();
}

// xorshift128 (shifts 11, 19, 8), seeded once from a fresh 128-bit seed.
std::uint32_t reseed_draw()
{
    static xorshift128_state_t state = [] {
        const std::array<std::uint32_t, 4> seed = random_seed128();
        return xorshift128_state_t{seed[0], seed[1], seed[2], seed[3]};
    }();
    return xorshift128_next(state);
}

} // namespace

void set_reset_hook(reset_hook which, std::function<void()> hook)
{
    hooks()[std::size_t(which)] = std::move(hook);
}

void reset_game_globals()
{
    release_immediate_process();
    run(reset_hook::dungeon_process);
    run(reset_hook::operation_guide_off);
    kept_battle_snapshot().clear();
    run(reset_hook::operation_guide_drawer);
    reset_result_cache();
    invalidate_inventory();
    dungeon_run_record_replace(nullptr);
    battle_state_record_replace(nullptr);
    party_record_replace(nullptr);
    set_signed_variable(32, 0);
    clear_keyed_generators();
    forget_shared_generator();
    reset_game_records();
    unselect_made_item();
    info::unload_info_tables([] { run(reset_hook::camp_difficulty); });
    run(reset_hook::deviltry_cache);
    info::unload_expansion_table();
    info::bt_param_install(nullptr);
    reask_storage_settings();
    reset_game_mode();
    sound::clear_buffer_cache();
    sound::reset_voice_table();
    battle::bt_text_reset();
    run(reset_hook::picture_tables);
    run(reset_hook::floor_tables);
    run(reset_hook::interface_tables);
    run(reset_hook::range_table);
    run(reset_hook::act_parts);
    run(reset_hook::motion_table);
    run(reset_hook::act_counters);
    run(reset_hook::message_fragments);
    bt_config_unload();
    forget_build_up_prices();
}

bool reset_game_data()
{
    for (std::uint32_t index = 8; index <= 11; ++index)
        set_signed_variable(index, static_cast<std::int32_t>(reseed_draw()));
    dungeon_run_record_replace(nullptr);
    battle_state_record_replace(nullptr);
    return true;
}

bool restore_data_value(std::uint8_t (&destination)[16], const hvdl_node_t& object)
{
    if (!object.is_object()) return false;
    const auto bytes = hvdl_read_binary(object["seeds"]);
    if (!bytes || bytes->size() != sizeof destination) return false;
    std::memcpy(destination, bytes->data(), sizeof destination);
    return true;
}

bool restore_data_int(std::int64_t& destination, const hvdl_node_t& object, const char* name)
{
    if (!object.is_object() || !name) return false;
    return data_value_try_read_i64(object[name], destination);
}

void register_picture_table_reset()
{
    set_reset_hook(reset_hook::picture_tables, halvex::unload_picture_tables);
}

} // namespace halvex::data
