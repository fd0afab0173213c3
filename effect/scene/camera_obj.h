#pragma once
// The camera of the scene: it drives the field camera toward its own view (a target, yaw,
// pitch and distance, followed at four speeds) and can take the field camera's state back.
// It keeps its state in the base fields: the target in `pivot`, the distance in scale.z, the
// follow speeds (position, yaw, pitch, distance) in `colour`, the view angles in `rotation`
// (radians; the field camera counts in degrees).
#include "effect/scene/object.h"

#include <memory>

namespace tarquen {

class CCameraObj : public CObject {
public:
    struct SavedState {
        D3DXVECTOR3 target{0, 0, 0};
        // Degrees, as the field camera keeps them.
        float yaw = 0, pitch = 0, distance = 0;
        // x, y, z, yaw, pitch, distance.
        float follow[6] = {};
    };

    // A camera appended to the scene object list.
    static std::shared_ptr<CCameraObj> Create();

    explicit CCameraObj(const SObjectDesc& desc) : CObject(desc) {}
    const char* ClassName() const override { return "tarquen::CCameraObj"; }

    void SetPosition(float x, float y, float z) override { SetEye(x, y, z); }
    void SetPosition(const D3DXVECTOR3& v) override { SetEye(v); }
    D3DXVECTOR3 GetPosition() const override { return GetEye(); }
    // Moves the field camera toward this camera's view.
    void Update(double dt) override;
    void SaveState() override;
    void RestoreState() override;

    // The id of the object the camera follows (values[0]).
    void SetFollowId(int id) { SetValue(0, id); }
    int GetFollowId() const { return values.empty() ? 0 : values[0]; }
    // Places the eye, keeping the target: the distance and angles follow.
    void SetEye(float x, float y, float z) { SetEye(D3DXVECTOR3(x, y, z)); }
    void SetEye(const D3DXVECTOR3& eye);
    void SetTarget(float x, float y, float z) { SetTarget(D3DXVECTOR3(x, y, z)); }
    void SetTarget(const D3DXVECTOR3& target) { pivot = target; }
    void SetDistance(float distance) { scale.z = distance; }
    void SetFollowSpeeds(float position, float yaw, float pitch, float distance)
    {
        SetFollowSpeeds(D3DXVECTOR4(position, yaw, pitch, distance));
    }
    void SetFollowSpeeds(const D3DXVECTOR4& speeds) { colour = speeds; }
    D3DXVECTOR3 GetEye() const;
    D3DXVECTOR3 GetTarget() const { return pivot; }
    float GetDistance() const { return scale.z; }
    D3DXVECTOR4 GetFollowSpeeds() const { return colour; }
    void SetLookOffset(float x, float y, float z) { lookOffset = D3DXVECTOR3(x, y, z); }
    void SetLookOffset(const D3DXVECTOR3& v) { lookOffset = v; }
    D3DXVECTOR3 GetLookOffset() const { return lookOffset; }
    // Takes the field camera's target, angles, distance and speeds.
    void SyncFromFieldCamera();

    SavedState saved;
    // Added to the target of the view the field camera is moved to.
    D3DXVECTOR3 lookOffset{0, 0, 0};

private:
    void Apply(const SavedState& state);
};

} // namespace tarquen
