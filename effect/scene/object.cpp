#include "effect/scene/object.h"

#include "base/log.h"
#include "effect/scene/model_obj.h"
#include "effect/scene/sprite_obj.h"

#include <algorithm>
#include <cmath>

namespace tarquen {

CObject::CObject(const SObjectDesc& d) : desc(d) {}

bool CObject::Load(const char*)
{
    log_printf("%s Loading.", ClassName());
    return true;
}

D3DXVECTOR3 CObject::GetBodySize() const
{
    return D3DXVECTOR3(desc.size * desc.radius, desc.size * desc.height + desc.footOffset, 0.0f);
}

void CObject::SetPosition(float x, float y, float z)
{
    SetPosition(D3DXVECTOR3(x, y, z));
}
void CObject::SetPosition(const D3DXVECTOR3& v)
{
    position = v;
}
void CObject::SetOffset(float x, float y, float z)
{
    SetOffset(D3DXVECTOR3(x, y, z));
}
void CObject::SetOffset(const D3DXVECTOR3& v)
{
    offset = v;
}
void CObject::SetScale(float x, float y, float z)
{
    SetScale(D3DXVECTOR3(x, y, z));
}
void CObject::SetScale(const D3DXVECTOR3& v)
{
    scale = v;
}
void CObject::SetPivot(float x, float y, float z)
{
    SetPivot(D3DXVECTOR3(x, y, z));
}
void CObject::SetPivot(const D3DXVECTOR3& v)
{
    pivot = v;
}
void CObject::SetRotation(float yaw, float pitch, float roll)
{
    SetRotation(D3DXVECTOR3(pitch, yaw, roll));
}
void CObject::SetRotation(const D3DXVECTOR3& v)
{
    rotation = v;
}
void CObject::SetColor(float r, float g, float b, float a)
{
    SetColor(D3DXVECTOR4(r, g, b, a));
}
void CObject::SetColor(const D3DXVECTOR4& v)
{
    colour = v;
}

void CObject::SetYaw(float yaw)
{
    SetRotation(yaw, rotation.x, rotation.z);
}

void CObject::SetYawIndex(int index)
{
    if (index < 0) return;
    SetYaw(float(index % 8) * (D3DX_PI / 4));
}

int CObject::GetYawIndex() const
{
    return YawToDirection(GetYaw());
}

void CObject::SetMotion(const char*, bool, double) {}

double CObject::GetMotionLength(const char*)
{
    return 0.0;
}

void CObject::Update(double) {}
void CObject::DrawPass(int, int) {}

void CObject::SetValue(int index, int value)
{
    if (index < 0) return;
    if (values.size() <= std::size_t(index)) values.resize(std::size_t(index) + 1, 0);
    values[std::size_t(index)] = value;
}

std::vector<ObjectPtr>& SceneObjects()
{
    // Never destroyed: objects left at exit hold models of caches that may be gone by then.
    static auto* objects = new std::vector<ObjectPtr>;
    return *objects;
}

ObjectPtr FindObjectById(int id)
{
    for (const ObjectPtr& o : SceneObjects())
        if (o && o->id == id) return o;
    return {};
}

ObjectPtr FindObjectShared(const CObject* object)
{
    if (!object) return {};
    for (const ObjectPtr& o : SceneObjects())
        if (o.get() == object) return o;
    return {};
}

void ResetSceneObjects()
{
    // Destroying an object may look the list up: empty it first.
    std::vector<ObjectPtr> gone;
    gone.swap(SceneObjects());
}

ObjectPtr CreateObject(int kind, const char* path)
{
    SObjectDesc desc;
    desc.kind = kind;
    desc.size = 1.0f;
    ObjectPtr object;
    if (kind == kind_sprite)
        object = std::make_shared<CSpriteObj>(desc);
    else if (kind == kind_model)
        object = std::make_shared<CModelObj>(desc);
    else
        return {};
    if (!object->Load(path)) return {};
    if (kind == kind_model) static_cast<CModelObj&>(*object).UseOwnClock();
    SceneObjects().push_back(object);
    return object;
}

int YawToDirection(float yaw)
{
    float degrees = yaw * 57.295776f;
    if (degrees < 0) degrees += 360.0f * std::ceil(-degrees / 360.0f);
    degrees = std::fmod(degrees, 360.0f);
    return int((degrees + 22.5f) / 45.0f) % 8;
}

float WrapAngle(float a, float period)
{
    if (a < 0) a += (1.0f - std::trunc(a / period)) * period;
    return std::fmod(a, period);
}

std::uint32_t PackColor(const D3DXVECTOR4& c)
{
    auto channel = [](float v) -> std::uint32_t {
        if (v >= 1.0f) return 255;
        if (v <= 0.0f) return 0;
        return std::uint32_t(std::trunc(v * 255.0f + 0.5f));
    };
    return channel(c.w) << 24 | channel(c.x) << 16 | channel(c.y) << 8 | channel(c.z);
}

} // namespace tarquen
