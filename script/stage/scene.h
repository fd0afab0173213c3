#pragma once
// The scenario scene into the back buffer: the backdrop, every layer in sort order with its
// blend and rule picture, and the letterbox curtain; the cross-fade and rule transitions.
#include "script/stage/layers.h"

namespace halvex::script {

// Sets up the effect camera and lights and advances the scenario's own effects (update group
// 31 alone) by the seconds; the update mask is put back afterwards.
void AdvanceScenarioEffects(double seconds);

// Updates and draws the operation guide panels over the effects, dropping those that finished.
// Installed by the interface module, which the program does not have yet.
class scene_guide_panels_t {
public:
    virtual void draw() = 0;

protected:
    ~scene_guide_panels_t() = default;
};
// The caller keeps it alive; null removes it (no guide panels are drawn).
void set_scene_guide_panels(scene_guide_panels_t* panels);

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
