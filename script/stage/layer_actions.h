#pragma once
// Layer actions: `_effect` builds a pending list and commits it to a layer; every frame the
// layers run their lists (move, pivot, alpha, scale, rotation, shake, blend, colour, scroll,
// priority, sound, loops and removal).
#include "script/stage/layers.h"

namespace halvex::script {

// A shaking layer jumps to a new offset every 1/60 s.
inline constexpr double shake_interval = 0.0166666675;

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
// The sprite twins of the two above (kinds 1 and 14 do not apply to sprites).
void SetSpriteActions(CSprite* sprite, std::vector<LayerAction>& added, int mode);
int RunSpriteActions(CSprite* sprite, double t);
// Shared by both runners: the progress h of an action after a step t, its sound cue, and the
// restart of a list from an index (loops).
double ActionProgress(LayerAction& a, double t);
void PlayActionCue(const LayerAction& a);
void RestartActions(std::vector<LayerAction>& list, std::size_t from);
// Kind 12: back to just after the first label (kind 17), or to the start without a label.
void RewindActions(std::vector<LayerAction>& list, const std::string& label);
// Mode 0 replaces, 1 inserts before, 2 appends, others keep the list; `added` is emptied.
// True when the merged list moves the layer (kinds 2 or 3).
bool MergeActions(std::vector<LayerAction>& list, std::vector<LayerAction>& added, int mode);
// A list whose actions have all ended is emptied.
void DropFinishedActions(std::vector<LayerAction>& list);
// Each channel from `from` toward `to` by h.
D3DCOLOR LerpColour(D3DCOLOR from, D3DCOLOR to, double h);
// The motion test: a layer not exempt has an action of 0 < duration ≤ 3 s.
bool LayersInMotion();

// The easing curve of the actions: h in [0, 1] shaped by e (0 linear).
double EaseProgress(double h, int easing);

} // namespace halvex::script
