#pragma once
// The process-wide game records, each in its lazily decoded holder, and the save object
// that holds their stored bytes.
#include "battle/data/lazily_decoded.h"
#include "battle/data/stored_forms.h"
#include "battle/info/game_mode.h"

#include <cstdint>
#include <span>
#include <vector>

namespace halvex::data {

struct game_records_t {
    lazily_decoded<std::vector<std::int32_t>, signed_codec> ivalue;
    lazily_decoded<std::vector<double>, real_codec> fvalue;
    lazily_decoded<std::vector<hvdl_string_t>, string_codec> svalue;
    lazily_decoded<level_record_t, level_codec> pc; // the player's level record
    lazily_decoded<id_set_t, id_set_codec> exist;
    lazily_decoded<valet_levels_t, valet_levels_codec> dvalet;
    lazily_decoded<id_set_t, id_set_codec> avalet;
    lazily_decoded<valet_records_t, valet_records_codec> cvalet; // capture attempts
    lazily_decoded<valet_records_t, valet_records_codec> vyriki; // youriki
    lazily_decoded<valet_records_t, valet_records_codec> ryriki; // youriki ranks
    lazily_decoded<drop_rolls_t, drop_rolls_codec> rdrp;
    lazily_decoded<inventory_t, bag_codec> items;
    lazily_decoded<inventory_t, storage_codec> strage;
    lazily_decoded<inventory_t, delivery_codec> delivery;
    lazily_decoded<id_set_t, id_set_codec> notimport;
    lazily_decoded<play_records_t, play_records_codec> build;
    lazily_decoded<shortcut_block_t, shortcut_codec> shortcut;
    lazily_decoded<id_set_t, id_set_codec> kill;
    lazily_decoded<valet_records_t, valet_records_codec> bexp; // build-up experience
    lazily_decoded<battle_result_t, result_codec> result;
};
game_records_t& game_records();

// The latest result back to (-1, 0, 0, false), decoded, its bytes stale; then the inventory
// view is invalidated. When the dungeon system starts and at every reset.
void reset_result_cache();

// The game-mode state (stored as "inf").
using info::game_mode_t;
const game_mode_t& game_mode();
// The maze rank is kept in 0..3 (at least 1 outside mode 0).
void set_game_mode(std::int32_t mode, std::int32_t maze_rank, std::int32_t mode_value, bool mode_flag);
void reset_game_mode();

// The battle snapshot kept from the last load until the battle system restores from it.
std::vector<std::uint8_t>& kept_battle_snapshot();
// Writes the running battle's snapshot as members of an object; true when it wrote one.
// Installed by battle/system (install_battle_state_writer), which battle/script calls when its
// bindings register.
class battle_snapshot_writer_t {
public:
    virtual bool write(hvdl_writer_t::scope_t& object) = 0;

protected:
    ~battle_snapshot_writer_t() = default;
};
// The caller keeps it alive; null removes it, and then no snapshot is saved.
void set_battle_snapshot_writer(battle_snapshot_writer_t* writer);

// The reset of the game data: every record above back to its reset value, decoded, its
// stored bytes stale; then signed variables 13 = 1, 5 = 2 and 14 = the maximum MP.
void reset_game_records();

// Appends the save object to `out`; always true.
bool save_game_records(std::vector<std::uint8_t>& out);
// Resets the game globals, then puts each member's bytes back undecoded; false when the
// bytes are not an hvdl object (the reset stays).
bool load_game_records(std::span<const std::uint8_t> bytes);
// Whether load_game_records would take the bytes; changes nothing.
bool game_records_readable(std::span<const std::uint8_t> bytes);

} // namespace halvex::data
