#pragma once
// The scenario process "Script": reads the player's input into the scenario's modes, counts
// down the scripts' waits, fires the typed text, runs one script step when nothing holds it
// back, and draws the message windows with their continue marker.
#include "app/process.h"

#include <cstdint>
#include <string>

class IDirect3DDevice9;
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
// The states the scenario's draw leaves on the device at the end of every frame, which the
// next frame's scene draws meet first.
void ApplyScenarioDrawStates(IDirect3DDevice9* device);
// Throwaway draws, where nothing shows, of what a floor draws first (a field batch, a round
// shadow, a puppet's sprite) under the states the frame leaves and the field sets, so that the
// driver builds its code for them at start-up rather than in the first floor's frame.
void WarmUpSceneDraws();
// The glyph drawn in place of a missing "dibo" sprite.
extern const char* const continue_glyph;
// Above 0 while the camp updates "Script" from inside its own frame (the camp is then on the
// stack but not on top).
extern int foreign_update_nesting;

// The scenario's answer to the script host's entry events: event 4 pushes a scenario
// process, event 5 releases the top one, event 3 answers 1 only while "Script" is on top.
int scenario_entry_hook(LuaScriptHost& host, int event, int result, std::uintptr_t user);

// The mouse in canvas pixels.
POINT scenario_mouse();
// Where the scenario reads the mouse. Installed by tests only; the program keeps the cursor.
class scenario_mouse_t {
public:
    virtual POINT position() = 0;

protected:
    ~scenario_mouse_t() = default;
};
// The caller keeps it alive; null puts the platform's cursor back.
void set_scenario_mouse(scenario_mouse_t* mouse);
// The window that has the focus. Installed by tests only; the program keeps the platform's
// answer.
class active_window_source_t {
public:
    virtual HWND active() = 0;

protected:
    ~active_window_source_t() = default;
};
// The caller keeps it alive; null puts the platform's answer back.
void set_scenario_active_window(active_window_source_t* active);

} // namespace halvex::script
