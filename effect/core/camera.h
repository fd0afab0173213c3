#pragma once
// The frame's snapshot of the device camera that effects project their own vertices with
// (view-projection, viewport transform, pixel size of a world unit, viewing direction and the
// fog the device would apply); the keyed camera path that effects can run; and the point
// lights of effects, bound to free device lights each frame.
#include "effect/core/curves.h"
#include "effect/core/effect.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>
#include <vector>

struct D3DTexture;

struct EffectFogState {
    std::uint8_t enabled = 0;
    // D3DRS_FOGVERTEXMODE (140) with range fog, else D3DRS_FOGTABLEMODE (35).
    std::uint32_t modeState = 0;
    // 0 none, 1 exp, 2 exp2, 3 linear.
    std::uint32_t mode = 0;
    // The density for exp and exp2, the start for linear.
    float densityOrStart = 0.0f;
    float end = 0.0f;
};

struct EffectCamera {
    std::uint8_t valid = 0;
    EffectFogState fog;
    float yaw = 0, pitch = 0, roll = 0;
    D3DXVECTOR3 forward{0, 0, 0};
    // up × forward, not normalised.
    D3DXVECTOR3 right{0, 0, 0};
    float distance = 0;
    // The point the camera looks at.
    D3DXVECTOR3 lookAt{0, 0, 0};
    D3DXMATRIX viewProjection;
    // Pixels per world unit at view depth 1.
    float sizeScale = 0;
    float halfWidth = 0, halfHeight = 0;
    float offsetX = 0, offsetY = 0;
    D3DTexture* texture = nullptr;
};

// The one record; valid after `SetupEffectCamera`, stale again after a layer pass.
EffectCamera& GetEffectCamera();
// Captures the device's camera, viewport and fog into the record.
bool SetupEffectCamera();
bool CaptureFogState(EffectFogState& fog);
// The colour with its alpha byte replaced by the fog factor of the depth (unchanged for a
// state without a fog mode).
std::uint32_t FogFactor(const EffectFogState& fog, float depth, std::uint32_t color);
void ReleaseEffectCameraTexture();
// Marks the record stale after a layer pass.
void InvalidateEffectCamera();
// Zeroes the record (tests and the end of the program).
void ResetEffectCamera();

struct CameraKey {
    D3DXVECTOR3 target{0, 0, 0};
    D3DXVECTOR3 second{0, 0, 0};
    D3DXVECTOR3 up{0, 0, 0};
    float yaw = 0, pitch = 0, third = 0, distance = 0;

    CameraKey operator+(const CameraKey& o) const;
    CameraKey operator-(const CameraKey& o) const;
    CameraKey operator*(float s) const;
};

// The one keyed camera flight. Grand spells hold it while they live (`EffectCameraPathUse`);
// the view follows its current key only while one holds it and it has keys.
struct EffectCameraPath {
    std::vector<CameraKey> keys;
    // Words that go with the keys; emptied with them.
    std::vector<std::int32_t> keyWords;
    // 0: the keys are not blended and evaluation gives the last one.
    double span = 0;
    // Rising from 0 to 1, one per key.
    std::vector<double> times;
    CameraKey current;
    // Seconds; 0 = no flight is running.
    double duration = 0;
    double elapsed = 0;
    EaseCurve curve = nullptr;
    int useCount = 0;

    // Sets `current` from the keys at the normalised time u; nothing without keys.
    void Evaluate(double u);
    // Clears the keys, their words and times, and the span.
    void Empty();
};

EffectCameraPath& GetEffectCameraPath();
// Advances a running flight by dt (the effect update does it once per frame).
void AdvanceEffectCameraPath(double dt);
// Points the device camera along the path's current key and refreshes the camera vectors;
// nothing while no one holds the path or it has no keys.
void ApplyEffectCameraPath(EffectCameraPath& path);
// Empties the path and sets its uses and flight back to none (the effect reset does it).
void ResetEffectCameraPath();
// One more user of the path; the last one to let go empties it.
void HoldEffectCameraPath();
void ReleaseEffectCameraPath();

// A use of the camera path for the lifetime of the effect that keeps it as a member.
class EffectCameraPathUse {
public:
    EffectCameraPathUse() { HoldEffectCameraPath(); }
    ~EffectCameraPathUse() { ReleaseEffectCameraPath(); }
    EffectCameraPathUse(const EffectCameraPathUse&) = delete;
    EffectCameraPathUse& operator=(const EffectCameraPathUse&) = delete;
};

namespace efEffect {

// A point light of an effect that fades in or out; bound to a free device light (never
// index 0) by `BindEffectLights`.
class CLight : public CEffect {
public:
    CLight();
    ~CLight() override;
    bool Update(double dt) override;
    bool Draw() override { return true; }

    D3DLIGHT9 light{};
    int lightIndex = -1;
    float baseRange = 0;
    float attenuationFactor = 1.0f;
    float intensity = 0;
    double fadeIn = 0;
    double fadeOut = 0;
    std::uint8_t endWhenFaded = 0;
    EaseCurve curve = EaseLinear;
};

} // namespace efEffect

// The lights of live effects, in creation order.
std::vector<efEffect::CLight*>& EffectLights();
void BindEffectLights();
void DisableEffectLight(efEffect::CLight* light);
