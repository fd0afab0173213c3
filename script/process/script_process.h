#pragma once
// The scenario process "Script": reads the player's input into the scenario's modes, counts
// down the scripts' waits, fires the typed text, runs one script step when nothing holds it
// back, and draws the message windows with their continue marker.
#include "app/process.h"

#include <cstdint>
#include <string>

class LuaScriptHost;

class CScriptProcess : public CProcess {
public:
    CScriptProcess();
    bool Update(double elapsed) override;
    bool Draw() override;
    LRESULT Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

    std::string cancel_label;
    BYTE cancel_input = 0;
};

namespace halvex::script {

bool SkipKeyState();
void CreateContinueMarker();
void ReleaseContinueMarker();
void SetContinueMarkerVisible(bool visible);
void DrawContinueMarker();
void BeginModeIndicator();
void EndModeIndicator();
void UpdateModeIndicator();
// The scene's first layer: the process beneath the scenario, on the background colour.
void DrawScenarioBackdrop();
// The glyph drawn in place of a missing "dibo" sprite.
extern const char* const continue_glyph;
// Above 0 while the camp updates "Script" from inside its own frame (the camp is then on the
// stack but not on top).
extern int foreign_update_nesting;

// The entry hook of the script host: event 4 pushes a scenario process, event 5 releases the
// top one, event 3 answers 1 only while "Script" is on top.
int scenario_entry_hook(LuaScriptHost* host, int event, int result, std::uintptr_t user);

// The mouse in canvas pixels; tests replace it.
POINT scenario_mouse();
void set_scenario_mouse(POINT (*mouse)());
// The window that has the focus; tests replace it (null: the platform's answer).
void set_scenario_active_window(HWND (*active)());

} // namespace halvex::script
