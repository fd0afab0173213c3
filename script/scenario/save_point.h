#pragma once
// Save points: the commands where a save is taken from and a load returns to mark that the
// scene's snapshot (the save thumbnail) is wanted.
namespace halvex::script {

struct save_point_state_t {
    bool snapshot_pending = false; // a snapshot is to be taken once the scene is still
    bool snapshot_request = false; // a save point asked for one while DisableSavePoint was clear
};
save_point_state_t& save_points();

// The page, a choice, links, the battle start: the snapshot becomes pending when it was asked
// for or save points are enabled (system flag DisableSavePoint clear).
void MarkSavePoint();
// A battle has been set up and saved: its start is a save point.
void NotifyBattleInitialized();

} // namespace halvex::script
