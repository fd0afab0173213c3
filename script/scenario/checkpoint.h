#pragma once
// Checkpoint saves: the save point's script, label and page count, the named script
// variables and the game records, written whole into the next slot of the automatic-save
// ring; and the load that restores them and replays the script muted back to the page.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace halvex::script {

inline constexpr int first_auto_slot = 100;
inline constexpr int auto_slot_count = 10;

// The game records of a save, from the game data once it registers; without them a save
// carries none and a load keeps the records as they are.
struct game_records_io_t {
    std::function<bool(std::vector<std::uint8_t>& out)> save;
    std::function<bool(std::span<const std::uint8_t> bytes)> load;
};
game_records_io_t& game_records_io();

struct checkpoint_t {
    std::uint32_t sequence = 0; // orders the ring's slots, newest highest
    std::int32_t pages = 0;     // pages since the save point
    std::string caption, script, label;
    std::vector<std::uint8_t> variables; // an "SCR " block
    std::vector<std::uint8_t> records;
};
std::vector<std::uint8_t> WriteCheckpoint(const checkpoint_t& c);
// False (with a log line naming `what`) when a length runs past the end or the form is not ours.
bool ReadCheckpoint(std::span<const std::uint8_t> bytes, checkpoint_t& out, const char* what);

// The newest slot of the ring, -1 when none holds a readable save.
int find_last_auto_slot();
// Writes the checkpoint into the slot after the newest; answers the slot, -1 on failure.
int SaveCheckpoint(const char* caption, const char* label);
// Loads a slot: variables and records restored, the script entered at the saved label and
// replayed to the saved page. A damaged or missing slot changes nothing and answers false.
bool LoadGameData(int slot);
// The label of the save loaded last ("" before any load).
const std::string& loaded_save_label();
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
