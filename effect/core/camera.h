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

struct EffectCameraPath {
    std::vector<CameraKey> keys;
    // Rising from 0 to 1, one per key.
    std::vector<double> times;
    bool interpolate = false;
    CameraKey current;
    // Seconds; 0 = the path is not running.
    double duration = 0;
    double elapsed = 0;
    EaseCurve curve = nullptr;
    bool active = false;

    // Sets `current` from the keys at the normalised time u.
    void Evaluate(double u);
};

EffectCameraPath& GetEffectCameraPath();
// Advances a running path by dt (the effect update does it once per frame).
void AdvanceEffectCameraPath(double dt);
// Points the device camera along the path's current key and refreshes the camera vectors.
void ApplyEffectCameraPath(EffectCameraPath& path);
// Empties the keys and stops the path.
void ResetEffectCameraPath();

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
