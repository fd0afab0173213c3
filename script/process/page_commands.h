#pragma once
// The scenario commands of the message window: texts, pages, frames, names, faces and
// waits; the resets of the message windows and of the whole scenario; the debug output,
// the message box, file listing and the save-information dump.
#include "script/scenario/scenario_state.h"

#include <string>

struct lua_State;

namespace halvex::script {

// Types one queued text; false when a line did not fit (logged with a dump of the log).
bool ScriptCmdText(const char* text);
void FlushQueuedTexts();
void ScriptCmdPage(int page, bool record, double wait_seconds);
void ScriptCmdFrame(const char* frame, const char* background, bool force);
// `_name`: a "#n" global word, "*" nothing, else the name; the face is released.
void ScriptCmdName(const char* name);
// `_wait` with an empty layer name sets the millisecond wait; answers the layer state (0).
int ScriptCmdWait(const char* layer, double seconds, bool clear);
void ScriptCmdStrictWait(double seconds, bool cancelable);
bool ScriptCmdPlayMovie(const char* name);
// The movie path `_playmovie` built last (movies are not played).
const std::string& last_movie_path();
void ScriptCmdDispDebugMsg(const char* text);
void ScriptCmdMessageBox(const char* text, bool flag);
// `_find_file` (directories false) and `_find_dir`: one Lua table of names.
int ListFiles(lua_State* L, bool directories);
void DumpSaveInfo();

void ResetMessageWindows(bool release_layers);
void ResetScenario(bool release_layers);
// The message window's presentation objects dropped while another process is on top.
void ReleaseMessagePresentation(bool not_camp);

// Everything the scenario holds released (program exit, before the device goes).
void ShutdownScenario();
// The system menu layer as the scenario asks it; the system module fills it, and until then
// no layer is open and none opens.
class system_menu_layer_t {
public:
    // A menu of the layer is open.
    virtual bool active() = 0;
    virtual bool can_open_system_menu() = 0;
    virtual bool toggle_system_menu() = 0;

protected:
    ~system_menu_layer_t() = default;
};
// The caller keeps it alive; null puts the absent layer back.
void set_system_menu_layer(system_menu_layer_t* layer);

// The scenario's neighbours as this module answers them: its classic menus, message box and
// voices, interface sounds through the shell, the system menus through the layer above; the
// dungeon and the save slots answer as absent.
class scenario_neighbours_t : public scenario_hooks_t {
public:
    bool menus_idle() override;
    bool system_menu_active() override;
    bool dungeon_visible() override { return false; }
    bool message_box(const std::vector<message_box_line_t>& lines, int line_height, int style,
                     DWORD menu_flags) override;
    std::vector<std::string> save_header_lines() override;
    bool voices_playing() override;
    void stop_all_voices() override;
    void play_sound_effect(const char* name) override;
    bool can_open_system_menu() override;
    bool toggle_system_menu() override;
    bool quick_save_exists() override;
};

// Installs the scenario side into the script host (entry hook, services, neighbours, bindings).
void install_scenario();

} // namespace halvex::script
