#pragma once
// Save points and loads as the scripts and the scenario process see them: `_save`,
// `_LoadGameData`, `_LoadGameFile`, `_SaveGameFile`, the dungeon's automatic saves and the
// load a script asks for. The save data itself (the records, the slot files, the auto-save
// ring, the global game data) belongs to the system module, which installs itself here.
#include <string>
#include <vector>

namespace halvex::script {

class saves_t {
public:
    // A checkpoint at a save point (see the system module's SaveCheckpoint); with `write` it
    // also goes into the auto-save ring. Answers the save's result, 0 when done.
    virtual int save_checkpoint(const char* caption, const char* label, bool write) = 0;
    // The suspend's interrupt save: a checkpoint written at once into slot 110, overwritten
    // without asking and without a notice. Answers the save's result, 0 when done.
    virtual int save_interrupt(const char* caption, const char* label) = 0;
    // What the player is told when the game could not be saved.
    virtual std::string save_failed_text() = 0;
    // A full load of a slot; 0 when it went through, else the running game is as it was.
    virtual int load_slot(int slot, bool notify) = 0;
    // The newest auto save that loads, tried newest first; the slot, -1 when none did.
    virtual int load_newest_auto_save(const char* caller, bool notify) = 0;
    // The newest used auto slot, -1 when the ring is empty.
    virtual int newest_auto_slot() = 0;
    virtual bool slot_used(int slot) = 0;
    // The main record's header, a line a field, for the dump.
    virtual std::vector<std::string> save_header_lines() = 0;
    // A memory variable's value (null: every registered one's) into the global game data.
    virtual bool update_global_game_data(const char* name) = 0;
    // A new game: the last one's checkpoints are forgotten.
    virtual void forget_checkpoints() = 0;

protected:
    ~saves_t() = default;
};
// The caller keeps it alive; null removes it: save points write nothing, loads are refused.
void set_saves(saves_t* saves);
saves_t* installed_saves();

// Whether the last save point had no label of its own: then a save records the pages since.
bool& save_point_label_mark();
// The label of the save loaded last ("" before any load and after a scenario reset).
std::string& loaded_save_label();
// A new game or a restart keeps nothing of the last one's save point.
void reset_checkpoint_state();
// A load asked for inside a script call would tear the Lua state down under that call: it is
// kept and performed by the scenario process once its script step has returned. A later
// request replaces an earlier one; slot -1 asks for the newest auto save that loads.
inline constexpr int newest_auto_request = -1;
void RequestGameLoad(int slot, bool notify = false);
// Whether a load is pending, and which slot it asks for.
bool game_load_requested();
int requested_game_load();
void forget_requested_load();
// Performs the pending load, if any; false when none was pending or the load failed.
bool PerformRequestedLoad();

void install_checkpoint_functions();

} // namespace halvex::script
