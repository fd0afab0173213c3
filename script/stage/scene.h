#pragma once
// The scenario scene into the back buffer: the backdrop, every layer in sort order with its
// blend and rule picture, and the letterbox curtain; the cross-fade and rule transitions.
#include "script/stage/layers.h"

namespace halvex::script {

void DrawScenarioScene(float render_scale);
// Copies the back buffer into a new layer (centred on the canvas); 1 when there was no source.
HRESULT CaptureLayer(const char* name, int priority);
// The scene so far fades out over `seconds` on a layer "FADE" that then removes itself.
void ScriptCmdFade(double seconds);
void ScriptCmdTrans(const char* layer, const char* rule, float smoothness);
// The second texture coordinates of a rule picture, corrected for a back buffer of w × h.
void SetRuleCoordinates(CLayer* plane, const D3DTexture* rule, float width, float height);

} // namespace halvex::script
