#include "battle/data/game_records.h"

#include "base/seams.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/party_record.h"
#include "battle/data/reset.h"
#include "hvlib/hvdl/read.h"

#include <algorithm>
#include <memory>
#include <string_view>

namespace halvex::data {
namespace {

game_mode_t mode_state;
// The last save object and what it was made from: saving again with nothing changed copies it.
struct saved_object_t {
    std::vector<std::uint8_t> bytes;
    std::uint64_t generation = 0;
    game_mode_t mode;
};
saved_object_t last_saved;
std::vector<std::uint8_t> snapshot;
battle_snapshot_writer_t* snapshot_writer = nullptr;

// Every holder with its key, in the order of the save object.
template <class Visit> void each_record(Visit visit)
{
    auto& r = game_records();
    visit("ivalue", r.ivalue);
    visit("fvalue", r.fvalue);
    visit("svalue", r.svalue);
    visit("pc", r.pc);
    visit("exist", r.exist);
    visit("dvalet", r.dvalet);
    visit("avalet", r.avalet);
    visit("cvalet", r.cvalet);
    visit("vyriki", r.vyriki);
    visit("ryriki", r.ryriki);
    visit("rdrp", r.rdrp);
    visit("items", r.items);
    visit("strage", r.strage);
    visit("delivery", r.delivery);
    visit("notimport", r.notimport);
    visit("build", r.build);
    visit("shortcut", r.shortcut);
    visit("kill", r.kill);
    visit("bexp", r.bexp);
}

std::span<const std::uint8_t> binary_member(const hvdl_node_t& root, const char* key)
{
    return hvdl_read_binary(root[key]).value_or(std::span<const std::uint8_t>());
}

} // namespace

std::uint64_t& stored_bytes_generation()
{
    static std::uint64_t generation = 1;
    return generation;
}

game_records_t& game_records()
{
    static game_records_t records;
    return records;
}

void reset_result_cache()
{
    game_records().result.reset();
    invalidate_inventory();
}

const game_mode_t& game_mode()
{
    return mode_state;
}

void set_game_mode(std::int32_t mode, std::int32_t maze_rank, std::int32_t mode_value, bool mode_flag)
{
    mode_state.maze_rank = maze_rank > 3 ? 3 : std::max(maze_rank, mode != 0 ? 1 : 0);
    mode_state.rank_zero = mode_state.maze_rank <= 0;
    mode_state.mode = mode;
    mode_state.mode_value = mode_value;
    mode_state.mode_flag = mode_flag;
}

void reset_game_mode()
{
    mode_state = {};
}

std::vector<std::uint8_t>& kept_battle_snapshot()
{
    return snapshot;
}

void set_battle_snapshot_writer(battle_snapshot_writer_t* writer)
{
    seams::note("set_battle_snapshot_writer", writer);
    snapshot_writer = writer;
}

void reset_game_records()
{
    each_record([](const char*, auto& holder) { holder.reset(); });
    game_records().result.reset();
    set_signed_variable(13, 1);
    set_signed_variable(5, 2);
    set_signed_variable(max_mp, bt_config_get_int(bt_setting::max_mp, 1));
}

namespace {
std::vector<std::uint8_t> compose_save_object()
{
    auto root = hvdl_writer_t::open_root_object();
    // Mostly the records' stored bytes, copied as they are: one allocation for all of them.
    std::size_t size = game_records().result.ensure_encoded().size() + 64;
    each_record([&](const char*, auto& holder) { size += holder.ensure_encoded().size() + 16; });
    root.reserve(size);
    {
        scope_t inf = root.open_array("inf");
        inf.put_bool(mode_state.maze_rank > 0)
            .put_int(mode_state.mode_value)
            .put_int(mode_state.maze_rank)
            .put_int(mode_state.mode)
            .put_bool(mode_state.mode_flag);
    }
    each_record([&](const char* key, auto& holder) {
        const auto& bytes = holder.ensure_encoded();
        root.key(key).put_binary(bytes.data(), bytes.data() + bytes.size());
    });
    if (party_record_exists()) {
        const auto& bytes = party_record()->ensure_encoded();
        root.key("status").put_binary(bytes.data(), bytes.data() + bytes.size());
    }
    if (dungeon_run_record_exists()) {
        const auto& bytes = dungeon_run_record()->ensure_encoded();
        root.key("dungeon").put_binary(bytes.data(), bytes.data() + bytes.size());
    }
    if (battle_state_record_exists()) {
        scope_t dung2 = root.open_array("dung2");
        write_battle_state(dung2, *battle_state_record());
    }
    const auto& result = game_records().result.ensure_encoded();
    root.key("result").put_binary(result.data(), result.data() + result.size());
    if (snapshot_writer) {
        auto battle = hvdl_writer_t::open_root_object();
        if (snapshot_writer->write(battle)) {
            const std::vector<std::uint8_t> bytes = battle.finish();
            root.key("battle").put_binary(bytes.data(), bytes.data() + bytes.size());
        }
    }
    return root.finish();
}

// The save object of the records as they are now, made again only when a record's bytes or
// the game mode changed since it was last made.
const std::vector<std::uint8_t>& current_save_object()
{
    std::uint64_t generation = stored_bytes_generation();
    // Bring every record's bytes up to date first; only then is the generation telling.
    // The battle-state record is changed in place, so a save while it exists is always made anew.
    const bool tracked = !snapshot_writer && !battle_state_record_exists();
    if (tracked) {
        game_records().result.ensure_encoded();
        each_record([](const char*, auto& holder) { holder.ensure_encoded(); });
        if (party_record_exists()) party_record()->ensure_encoded();
        if (dungeon_run_record_exists()) dungeon_run_record()->ensure_encoded();
        generation = stored_bytes_generation();
    }
    const bool reusable =
        tracked && !last_saved.bytes.empty() && last_saved.generation == generation && last_saved.mode == mode_state;
    if (!reusable) {
        last_saved.bytes = compose_save_object();
        last_saved.generation = generation;
        last_saved.mode = mode_state;
    }
    return last_saved.bytes;
}
} // namespace

bool save_game_records(std::vector<std::uint8_t>& out)
{
    const std::vector<std::uint8_t>& bytes = current_save_object();
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
}

bool load_game_records(std::span<const std::uint8_t> bytes)
{
    reset_game_globals();
    const hvdl_result_t document = hvdl_deserialize(bytes);
    const hvdl_node_t& root = document.root;
    if (!root.is_object()) return false;
    if (const hvdl_node_t inf = root["inf"]; inf.is_array()) {
        const auto element = [&](std::size_t i) { return hvdl_node_to_int_or(inf[i], 0); };
        // Only a save without the rank takes it from the flag; a mistyped rank reads as 0.
        const std::int32_t maze_rank =
            inf.size() > 2 ? element(2) : (hvdl_node_to_bool(inf[std::size_t(0)]).value ? 1 : 0);
        set_game_mode(element(3), maze_rank, element(1), hvdl_node_to_bool(inf[std::size_t(4)]).value);
    }
    each_record([&](const char* key, auto& holder) { holder.load_stored(binary_member(root, key)); });
    if (const auto bytes = binary_member(root, "status"); !bytes.empty()) {
        auto record = std::make_unique<party_record_t>();
        record->load_stored(bytes);
        party_record_replace(std::move(record));
    }
    if (const auto bytes = binary_member(root, "dungeon"); !bytes.empty()) {
        auto record = std::make_unique<dungeon_run_record_t>();
        record->load_stored(bytes);
        dungeon_run_record_replace(std::move(record));
    }
    if (const hvdl_node_t dung2 = root["dung2"]; dung2.is_array()) {
        auto record = battle_state_record_make();
        read_battle_state(dung2, *record);
        battle_state_record_replace(std::move(record));
    }
    game_records().result.load_stored(binary_member(root, "result"));
    const auto battle = binary_member(root, "battle");
    if (!battle.empty()) snapshot.assign(battle.begin(), battle.end());
    // A save before anything changes writes the records as loaded: making its object now,
    // while their bytes are still in the cache, turns that save into a plain copy.
    if (!snapshot_writer) current_save_object();
    return true;
}

bool game_records_readable(std::span<const std::uint8_t> bytes)
{
    return hvdl_deserialize(bytes).root.is_object();
}

} // namespace halvex::data
