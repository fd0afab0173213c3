#pragma once
// The message window's show and hide ramp (0.2 s: the background and text planes fade, the
// text layers drift apart, the face slides out) and the face portrait of a bank.
#include "platform/win32/types.h"

struct D3DPlane;

namespace halvex::script {

constexpr float message_ramp_seconds = 0.2f;

// The current bank's face: null or "*…" clears it; otherwise "face\<name>" is loaded.
void SetFacePortrait(const char* name);
void HideMessageWindow(bool immediate);
void ShowMessageWindow();
void ShowMessageWindowNow();
void RefreshMessagePlanes();
void ApplyWindowColour();

// The ramp value x of this frame: 0 fully shown, 1 fully hidden.
float message_ramp_value();

// Plane callbacks; the user word is the plane's role (0 shadow, 1 mask, 2 word, 5 background)
// or, for faces, the bank.
void MessagePlaneRamp(D3DPlane* plane, DWORD role);
void FacePlaneRamp(D3DPlane* plane, DWORD bank);

} // namespace halvex::script
