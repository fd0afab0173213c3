#pragma once
// The scenario scene into the back buffer: the backdrop, every layer in sort order with its
// blend and rule picture, and the letterbox curtain; the cross-fade and rule transitions.
#include "script/stage/layers.h"

#include <functional>

namespace halvex::script {

// What later modules draw into the scene after the layers and before the curtain: the
// scenario's visual effects (effect layer 5, with its camera and additive blending) and the
// operation guide panels (updated, drawn, and dropped when finished). Empty until they exist.
struct scene_hooks_t {
    std::function<void()> draw_effect_layer;
    std::function<void()> draw_guide_panels;
};
scene_hooks_t& scene_hooks();

void DrawScenarioScene(float render_scale);
// Copies the back buffer into a new layer (centred on the canvas); 1 when there was no source.
HRESULT CaptureLayer(const char* name, int priority);
// The same from the picture of the source layer (null or "": the back buffer), its size times
// the scale (filtered when the scale is not 1). The copy is made before the layer of that name
// is replaced, so a layer may be captured onto itself.
HRESULT CaptureLayer(const char* name, const char* source, float scale, int priority);
// The scene so far fades out over `seconds` on a layer "FADE" that then removes itself.
void ScriptCmdFade(double seconds);
void ScriptCmdTrans(const char* layer, const char* rule, float smoothness);
// The second texture coordinates of a rule picture, corrected for a back buffer of w × h.
void SetRuleCoordinates(CLayer* plane, const D3DTexture* rule, float width, float height);

} // namespace halvex::script
