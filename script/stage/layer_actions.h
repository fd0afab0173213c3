#pragma once
// Layer actions: `_effect` builds a pending list and commits it to a layer; every frame the
// layers run their lists (move, pivot, alpha, scale, rotation, shake, blend, colour, scroll,
// priority, sound, loops and removal).
#include "script/stage/layers.h"

namespace halvex::script {

// Builds an action: flags active (and wait for a positive signed duration), duration = |d|.
LayerAction MakeLayerAction(int kind, LayerAction::value_t value1, LayerAction::value_t value2, double duration,
                            int easing);
std::vector<LayerAction>& pending_actions();

void ScriptCmdEffect(int kind, double x, double y, int alpha, int red, int green, int blue, const char* name,
                     double duration, int easing);
// Mode 0 replaces, 1 inserts before, 2 appends, others keep the list; `added` is emptied.
void SetLayerActions(CLayer* plane, std::vector<LayerAction>& added, int mode);
// 0 when the layer is to be removed.
int RunLayerActions(CLayer* plane, double t);
void AdvanceLayers(double t);
// The motion test: a layer not exempt has an action of 0 < duration ≤ 3 s.
bool LayersInMotion();

// The easing curve of the actions: h in [0, 1] shaped by e (0 linear).
double EaseProgress(double h, int easing);

} // namespace halvex::script
