#include "effect/scene/model_obj.h"

#include "base/path.h"
#include "effect/scene/texture_reduction.h"
#include "graphics/field/field_map.h"
#include "graphics/field/xfile_extend.h"
#include "graphics/model/mesh_draw.h"
#include "graphics/model/model.h"
#include "platform/d3dx/animation.h"

#include <cmath>

namespace tarquen {
namespace {

void ignore_event(void*, void*) {}

} // namespace

D3DXMATRIX ModelWorldMatrix(const CObject& o)
{
    const float s = o.desc.size;
    D3DXMATRIX scaling, turn;
    D3DXMatrixScaling(&scaling, s * o.scale.x, s * o.scale.y, s * o.scale.z);
    D3DXQUATERNION q;
    D3DXQuaternionRotationYawPitchRoll(&q, o.rotation.y, o.rotation.x, o.rotation.z);
    const D3DXVECTOR3 move = o.position + o.offset + D3DXVECTOR3(0, o.desc.footOffset, 0);
    D3DXMatrixTransformation(&turn, nullptr, nullptr, nullptr, &o.pivot, &q, &move);
    return scaling * turn;
}

// Loads a scene object's map, a relative path through the mesh folder; null when it fails.
CFieldMap* LoadSceneMap(const char* path, bool with_description, SFieldParam* settings, const D3DXMATRIX* world,
                        int flag)
{
    if (!path || !*path) return nullptr;
    const char* full = halvex::paths::is_absolute(std::string(path))
                           ? path
                           : ResourcePath(resource_path_table, resource_kind::mesh, path);
    if (!full) return nullptr;
    const std::string file = full;
    std::unique_ptr<CXFileExtend> desc(with_description ? LoadModelDescription(file.c_str()) : nullptr);
    auto* map = new CFieldMap();
    TextureReductionScope reduction;
    if (!map->Load(file.c_str(), desc.get(), settings, world, flag)) {
        map->Release();
        return nullptr;
    }
    return map;
}

std::shared_ptr<CFieldMap> HoldMap(CFieldMap* map)
{
    return std::shared_ptr<CFieldMap>(map, [](CFieldMap* m) {
        if (m) m->Release();
    });
}

void CModelObj::Release()
{
    map.reset();
}

CModel* CModelObj::Model() const
{
    return map ? map->model : nullptr;
}

bool CModelObj::Load(const char* path)
{
    Release();
    CFieldMap* loaded = LoadSceneMap(path, true, nullptr, nullptr, 1);
    if (!loaded) return false;
    map = HoldMap(loaded);
    // Drawn by this object only, never by the field's model passes.
    if (CModel* m = Model()) m->flags &= ~CModel::RENDER_LIST;
    return true;
}

void CModelObj::UseOwnClock()
{
    if (CModel* m = Model()) m->flags &= ~CModel::GLOBAL_CLOCK;
}

void CModelObj::SetMotion(const char* name, bool loop, double time)
{
    request = name ? name : "";
    if (CModel* m = Model(); m && m->object) {
        if (loop)
            m->object->anim_flags &= ~D3DObject::ANIM_ONCE;
        else
            m->object->anim_flags |= D3DObject::ANIM_ONCE;
    }
    Update(-time);
}

double CModelObj::GetMotionLength(const char* name)
{
    CModel* m = Model();
    if (!m || !m->object) return 0.0;
    const int index = name ? m->object->FindAnimationSet(name) : -1;
    if (name && index < 0) return 0.0;
    return std::max(0.0, m->object->GetAnimationLength(index));
}

void CModelObj::Update(double dt)
{
    CModel* m = Model();
    if (!(flags & flag_update) || !m || !m->object) return;
    const double t = speed * std::max(dt, 0.0);
    const double seek = std::fabs(dt);
    D3DObject* o = m->object;
    if (o->controller && !request.empty() && request != motion) {
        CModel::SetAnimationByName(m, request.c_str(), motion.empty() ? 0.0 : 0.2);
        if (seek > 0) CModel::Update(m, seek);
        motion = request;
    }
    o->event_callback = ignore_event;
    const D3DXMATRIX world = ModelWorldMatrix(*this);
    CModel::SetWorldMatrix(m, &world);
    D3DObject::SetVertexTint(o->root, PackColor(colour));
    // Advanced only: the scene passes draw it.
    CModel::Update(m, t * m->speed);
}

void CModelObj::DrawPass(int pass, int)
{
    CModel* m = Model();
    if (!(flags & flag_draw) || !m || (pass != 0 && pass != 1)) return;
    model_pass_t p;
    p.kind = pass == 0 ? MODEL_PASS_SCENE : MODEL_PASS_TRANSLUCENT;
    CModel::Render(m, &p, 0);
}

} // namespace tarquen
