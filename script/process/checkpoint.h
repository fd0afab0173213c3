#pragma once
// Checkpoint saves: the save point's script, label and page count, the named script
// variables and the game records, written whole into the next slot of the automatic-save
// ring; and the load that restores them and replays the script muted back to the page.
#include "script/process/checkpoint_file.h"

#include <cstdint>
#include <span>
#include <vector>

namespace halvex::script {

// The game records of a save. Installed by battle/script (install_run_functions), at start-up.
class game_records_io_t {
public:
    virtual bool save(std::vector<std::uint8_t>& out) = 0;
    virtual bool load(std::span<const std::uint8_t> bytes) = 0;
    // Whether `load` would take the bytes, asked before anything is reset.
    virtual bool check(std::span<const std::uint8_t> bytes) = 0;

protected:
    ~game_records_io_t() = default;
};
// The caller keeps it alive; null removes it: a save carries no records and a load keeps the
// records as they are.
void set_game_records_io(game_records_io_t* io);
// The installed records into a save (none without them); false when they could not be written.
bool write_game_records(std::vector<std::uint8_t>& out);
// The records of a save restored (nothing to do without them or for none saved).
bool read_game_records(std::span<const std::uint8_t> bytes);

// The newest slot of the ring that reads whole, -1 when there is none.
int find_last_auto_slot();
// The same for a load: each damaged slot written after it is named in a warning under
// `caller`, so the player learns why an older save comes back.
int newest_auto_slot_for_load(const char* caller);
// Takes the checkpoint (kept as the last one) and, with `write`, writes it into the ring
// slot after the newest; answers the slot written, -1 when none was.
int SaveCheckpoint(const char* caption, const char* label, bool write = true);
// The checkpoint the last save point took, written or not.
const checkpoint_t& last_checkpoint();
// Whether the last save point had no label of its own.
bool& save_point_label_mark();
// Loads a slot: variables and records restored, the script entered at the saved label and
// replayed to the saved page. Everything is read and checked before the running game is
// reset: a damaged or missing slot, or one whose script this data folder lacks, changes
// nothing and answers false.
bool LoadGameData(int slot);
// The label of the save loaded last ("" before any load and after a scenario reset).
std::string& loaded_save_label();
// A new game or a restart keeps nothing of the last one's save point: its checkpoint, its
// label mark and the label of the save loaded last are forgotten.
void reset_checkpoint_state();
// A load asked for inside a script call would tear the Lua state down under that call: it is
// kept and performed by the scenario process once its script step has returned. A later
// request replaces an earlier one.
void RequestGameLoad(int slot);
// The requested slot, -1 when none is pending.
int requested_game_load();
// Performs the pending load, if any; false when none was pending or the load failed.
bool PerformRequestedLoad();

void install_checkpoint_functions();

} // namespace halvex::script
