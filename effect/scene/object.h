#pragma once
// The retained scene of the effect test: a stage, sprite and model characters and a camera,
// all kept in one global list in creation order. Each object carries a transform, a colour,
// a speed factor and flags behind virtual setters; its owner updates it once per frame and
// the stage draws it inside the field's scene passes.
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tarquen {

enum ObjectKind : std::int32_t {
    kind_sprite = 2,
    kind_model = 3,
    kind_field = 5,
    kind_camera = 6,
};

// Copied into every object when it is built.
struct SObjectDesc {
    std::uint32_t word0 = 0, word1 = 0;
    std::int32_t kind = 0;
    char name[64] = {};
    char text[32] = {};
    // View directions of a sprite's motion: 1, 2, 4 or 8 (mirrored halves), -2, -4 or -8.
    std::int32_t directions = 0;
    float size = 1.0f;
    float radius = 0.0f;
    float shadowHeight = 0.0f;
    // Added to the drawn height of sprites and models.
    float footOffset = 0.0f;
    float height = 0.0f;
};

class CObject {
public:
    enum : std::uint8_t {
        flag_update = 1u << 0,
        flag_draw = 1u << 1,
        // The owner drops the object from the list at the end of its update.
        flag_remove = 1u << 2,
    };

    explicit CObject(const SObjectDesc& desc);
    virtual ~CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    // The name in the "<class> Loading." log line.
    virtual const char* ClassName() const { return "tarquen::CObject"; }
    // Drops what `Load` loaded.
    virtual void Release() {}
    virtual bool Load(const char* path);
    // (size × radius, size × height + foot offset, 0).
    virtual D3DXVECTOR3 GetBodySize() const;

    virtual void SetPosition(float x, float y, float z);
    virtual void SetPosition(const D3DXVECTOR3& v);
    virtual void SetOffset(float x, float y, float z);
    virtual void SetOffset(const D3DXVECTOR3& v);
    virtual void SetScale(float x, float y, float z);
    virtual void SetScale(const D3DXVECTOR3& v);
    virtual void SetPivot(float x, float y, float z);
    virtual void SetPivot(const D3DXVECTOR3& v);
    // Three floats in the order yaw, pitch, roll; the vector holds (pitch, yaw, roll).
    virtual void SetRotation(float yaw, float pitch, float roll);
    virtual void SetRotation(const D3DXVECTOR3& v);
    virtual void SetColor(float r, float g, float b, float a);
    virtual void SetColor(const D3DXVECTOR4& v);
    virtual D3DXVECTOR3 GetPosition() const { return position; }
    virtual D3DXVECTOR3 GetOffset() const { return offset; }
    virtual D3DXVECTOR3 GetScale() const { return scale; }
    virtual D3DXVECTOR3 GetPivot() const { return pivot; }
    virtual D3DXVECTOR3 GetRotation() const { return rotation; }
    virtual D3DXVECTOR4 GetColor() const { return colour; }
    virtual void SetYaw(float yaw);
    // Multiples of 45°, taken modulo 8; a negative index changes nothing.
    virtual void SetYawIndex(int index);
    virtual float GetYaw() const { return rotation.y; }
    virtual int GetYawIndex() const;
    // Forgets the current motion, so that the next update starts the requested one again.
    virtual void StopMotion() {}
    virtual void SetMotion(const char* name, bool loop, double time);
    // Seconds; 0 when unknown.
    virtual double GetMotionLength(const char* name);
    virtual void SetSpeed(double s) { speed = s; }
    virtual double GetSpeed() const { return speed; }
    // A negative dt seeks: its size is the time at which a newly set motion starts.
    virtual void Update(double dt);
    virtual void DrawPass(int pass, int layer);
    virtual void DrawShadow() {}
    virtual void SaveState() {}
    virtual void RestoreState() {}

    // Grows `values` as needed.
    void SetValue(int index, int value);

    SObjectDesc desc;
    // The scene id other code finds the object by.
    int id = 0;
    std::vector<int> values;
    std::uint8_t flags = flag_update | flag_draw;
    D3DXVECTOR3 position{0, 0, 0};
    D3DXVECTOR3 offset{0, 0, 0};
    D3DXVECTOR3 scale{1, 1, 1};
    D3DXVECTOR3 pivot{0, 0, 0};
    // (pitch, yaw, roll) in radians.
    D3DXVECTOR3 rotation{0, 0, 0};
    D3DXVECTOR4 colour{1, 1, 1, 1};
    double speed = 1.0;
};

using ObjectPtr = std::shared_ptr<CObject>;

// The scene object list; it holds the only lasting reference to each object.
std::vector<ObjectPtr>& SceneObjects();
// The first object with the id, else empty.
ObjectPtr FindObjectById(int id);
// A new reference to an object of the list, else empty.
ObjectPtr FindObjectShared(const CObject* object);
// Empties the list (tests and the end of the effect test).
void ResetSceneObjects();

// A sprite (kind 2) or model (kind 3) object loaded from the path and appended to the list;
// empty for another kind or when loading fails.
ObjectPtr CreateObject(int kind, const char* path);

// The direction 0..7 of a yaw in radians (45° sectors centred on the directions).
int YawToDirection(float yaw);
// The angle brought into [0, period).
float WrapAngle(float a, float period);
// A colour (r, g, b, a from 0 to 1) as a D3DCOLOR: each channel rounded to 0..255.
std::uint32_t PackColor(const D3DXVECTOR4& colour);

} // namespace tarquen
