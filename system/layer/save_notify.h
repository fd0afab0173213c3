#pragma once
// The player's side of saving and loading, of going back to the title and of quitting: the
// questions before, the sounds, the boxes that report the outcome and the caller's completion.
// At each of these moments the scenario may voice it instead of the plain sound, through a
// function of its global table "system_voice" named after the moment.
#include <functional>

namespace halvex::system {

// Gets a saveload_result_t (system/save/game_save.h), or -1 when the player said no.
using saveload_completion_t = std::function<void(int result)>;

// Calls the scenario's hook; true when it handled the moment (it ran and its last result is
// true, or it returned nothing). Otherwise the fallback sound plays, when there is one. A
// missing table or hook, one that is not a function and one that fails count as not handled.
bool play_system_voice(const char* hook, const char* fallback);

// Saves the slot (command 0: the slot's own save command). An ask of 0 or more asks before a
// used user slot is overwritten; a notice of 0 or more reports success in a box. The boxes
// belong to the system menu's group when `group` is set.
void SaveAndNotify(int slot, int command, bool group, int ask, int notice, const saveload_completion_t& completion);
// Loads the slot the same way: an ask of 0 or more asks for any user slot, a notice above 0
// reports success. A failure is reported; when it came after the running game was reset, the
// scenario starts again once the box is closed.
void LoadAndNotify(int slot, int command, bool group, int ask, int notice, const saveload_completion_t& completion);
// A save or load command number of the window menu or a script; any other plays "se003".
void save_load_menu_command(int command, int ask, int notice);

// The two questions of the window menu.
void confirm_back_to_title();
// Nothing while the quit question is open already.
void confirm_quit();

} // namespace halvex::system
