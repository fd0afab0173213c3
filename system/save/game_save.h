#pragma once
// Saving and loading a running game. A save point takes a checkpoint into one of two records
// (the main one, and the interrupt record of slot 110); a save writes that record with the
// replay data gathered since, so that a load restores the variables and the game records,
// enters the script at the saved label and replays it muted to the saved page and choices.
// The auto-save ring (slots 100-109) takes the dungeon's and the scripts' automatic saves;
// the global game data file (save980.dat), a copy of the last auto save, carries the memory
// variables across plays.
#include "platform/win32/types.h"
#include "system/save/save_data.h"

#include <cstdint>
#include <vector>

namespace halvex::system {

// What saving and loading answer.
enum saveload_result_t : int {
    saveload_done = 0,
    saveload_unreadable = 1,   // load: the slot file cannot be read
    saveload_write_failed = 2, // save: the slot file was not written
    saveload_bad_data = 3,     // the records cannot be encoded, or the saved data cannot be taken
    saveload_bad_command = 4,  // not a save or load command of a slot
    saveload_kept = 5,         // save: an occupied user slot was not overwritten
};

inline constexpr int checkpoint_main = 0;
inline constexpr int checkpoint_interrupt = 1;
// An auto save this soon after loading an auto slot writes that slot again.
inline constexpr double auto_save_reuse_seconds = 1.0;

// Appends the running game's records to a save image as one more block, its entry {offset,
// length} added to the index. A writer that fails leaves the image and the index as they
// were and answers false (the save then gives up with saveload_bad_data).
using records_writer_t = bool (*)(std::vector<std::uint8_t>& image);
bool append_game_records_block(std::vector<std::uint8_t>& image, std::vector<save_data_t::block_t>& blocks,
                               records_writer_t write_records);
// The same with the game data model's records.
bool append_game_records_block(std::vector<std::uint8_t>& image, std::vector<save_data_t::block_t>& blocks);

// Takes a checkpoint: with a caption the header and the variables anew (a caption that is
// empty or starts with '*' keeps the previous one), without one only the game records. With
// `write` the record goes into the next slot of the ring (kind 0) or slot 110 (kind 1).
int SaveCheckpoint(const char* caption, const char* label, bool write, bool notify, bool force, int kind);
// Writes the record of the command's slot. `notify` asks before overwriting a user slot and
// shows the outcome; `force` overwrites without asking.
int SaveGameData(UINT command, bool notify, bool force);
// Loads the command's slot. Mode 0 replaces the running game and resumes its script; any
// other mode restores the data only. Everything is read and checked before the running game
// is touched: a refused slot changes nothing.
int LoadGameData(bool import, UINT command, bool notify, int mode);
// The auto slot written last, found from the slot table on first use; -1 when the ring is
// empty.
int find_last_auto_slot();
// The newest auto slot that loads: each used one newest first until one goes through; a
// damaged file newer than the one loaded is named under `caller`. -1 when none loaded.
int load_newest_auto_save(const char* caller, bool notify);
// The memory variables from save980.dat; false when it cannot be read.
bool load_global_game_data();
// Writes the current value of a memory variable (null: of every registered one) into the
// entries save980.dat already holds.
bool update_global_game_data(const char* name);
// Whether the last LoadGameData had replaced the running game (mode 0) before it failed or
// went through: a load refused earlier left the game as it was.
bool last_load_reset_game();
// At start-up: an interrupt save used by a load comes back when its file is missing.
bool restore_interrupt_save();

// The record of the main checkpoint (every slot but 110).
const save_data_t& main_save_record();
// A new game keeps nothing of the last one's save points: both records are forgotten.
void forget_checkpoints();
// Everything forgotten, the ring position and the last load too (a fresh start of the module).
void reset_game_save();

} // namespace halvex::system
