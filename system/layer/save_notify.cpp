// Saving and loading a slot from the menus until the questions and notices of the layer come:
// straight through, the completion told the result.
#include "system/layer/save_notify.h"

#include "system/save/game_save.h"
#include "system/save/slot_table.h"

namespace halvex::system {

void SaveAndNotify(int slot, int command, bool, int, int, const saveload_completion_t& completion)
{
    const int r = SaveGameData(command ? UINT(command) : save_command(slot), false, true);
    if (completion) completion(r);
}

void LoadAndNotify(int slot, int command, bool, int, int, const saveload_completion_t& completion)
{
    const int r = LoadGameData(false, command ? UINT(command) : load_command(slot), false, 0);
    if (completion) completion(r);
}

} // namespace halvex::system
