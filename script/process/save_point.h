#pragma once
// Save points: the commands where a save is taken from and a load returns to mark that the
// scene's snapshot (the save thumbnail) is wanted. MarkSavePoint lives with the snapshots.
#include "script/stage/snapshot.h"

namespace halvex::script {

// A battle has been set up and saved: its start is a save point.
void NotifyBattleInitialized();

} // namespace halvex::script
