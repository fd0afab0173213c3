#pragma once
// The one effect test process the scripts drive, and the operations behind their functions.
#include "effect/scene/eff_test.h"

namespace tarquen {

using CEffTestProc = CGameProc<CEffTest>;

// The live test process, or null; it holds one reference of the process.
CEffTestProc* CurrentEffTest();

// Releases any current test, makes a new process under the script and creates its scene.
// False when the scene could not be created (the process stays until released).
bool EffTestCreate(const char* stage, const char* character);
// False without a current test.
bool EffTestAddObject(const char* name, const float values[9]);
// Begins the scene and puts its process on top, active and visible; false without a test.
bool EffTestBegin();
void EffTestSetEnable(bool on);
// One update with no time and one draw, for a capture of the screen.
void EffTestAdvanceAndDraw();
// Starts the current test's effect gallery; false without a test or when the list names no id.
bool EffTestGallery(const char* request);
// Drops the current test (destroyed unless someone else holds its process).
void EffTestRelease();

} // namespace tarquen
