#include "graphics/model/model.h"

#include "base/log.h"
#include "graphics/camera/camera.h"
#include "graphics/model/mesh_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The global model list. A model that leaves while RenderAll walks the list leaves an empty
// slot that the walk skips, so no walk loses its place; the outermost walk closes the gaps,
// and so does a leave outside a walk once half the slots are empty (amortised constant).
struct model_list_t {
    std::vector<CModel*> slots;
    std::size_t empty = 0;
    int walking = 0;

    void add(CModel* m)
    {
        m->list_slot = slots.size();
        slots.push_back(m);
    }
    void remove(CModel* m)
    {
        if (m->list_slot >= slots.size() || slots[m->list_slot] != m) return;
        slots[m->list_slot] = nullptr;
        ++empty;
        if (!walking && empty * 2 > slots.size()) prune();
    }
    void prune()
    {
        if (walking || empty == 0) return;
        std::size_t kept = 0;
        for (CModel* m : slots)
            if (m) {
                m->list_slot = kept;
                slots[kept++] = m;
            }
        slots.resize(kept);
        empty = 0;
    }
};

model_list_t& model_list()
{
    static model_list_t models;
    return models;
}

double global_clock = 0;

void advance_in_steps(CModel* m, double seconds)
{
    D3DObject* o = m->object;
    if (seconds <= 0) {
        o->Update(0);
        return;
    }
    // Whole steps first, so that long frames play the same keys as short ones.
    const double steps = std::floor(seconds / CModel::kStep);
    for (double i = 0; i < steps; ++i)
        o->Update(CModel::kStep);
    const double rest = seconds - steps * CModel::kStep;
    if (rest > 1e-12) o->Update(rest);
}

void run_material_updates(CModel* m, double seconds)
{
    if (!m->material_update || !m->object) return;
    platform::d3dx::for_each_mesh_container(
        m->object->root, [&](D3DXFRAME&, D3DXMESHCONTAINER& mesh) { m->material_update(m, &mesh, seconds); });
}

} // namespace

CModel::CModel(D3DObject* obj) : object(obj)
{
    D3DXMatrixIdentity(&world);
    D3DXMatrixIdentity(&local);
    model_list().add(this);
}

CModel::~CModel()
{
    model_list().remove(this);
    if (object) object->Release();
}

void CModel::Release()
{
    if (--ref <= 0) delete this;
}

D3DObject* CModel::SetWorldMatrix(CModel* m, const D3DXMATRIX* matrix)
{
    if (!m || !matrix) return nullptr;
    m->world = *matrix;
    D3DObject* o = m->object;
    if (!o || !o->root) return o;
    const D3DXMATRIX combined = m->local * m->world;
    std::copy(&combined.m[0][0], &combined.m[0][0] + 16, &o->root->transformation.m[0][0]);
    o->flags |= D3DObject::FRAMES_CHANGED;
    return o;
}

void CModel::Update(CModel* m, double seconds)
{
    if (!m || !m->object) return;
    advance_in_steps(m, seconds);
    m->clock += std::max(0.0, seconds);
    run_material_updates(m, seconds);
}

HRESULT CModel::Render(CModel* m, void* pass, double seconds)
{
    if (!m || !m->object) return E_INVALIDARG;
    if (m->flags & GLOBAL_CLOCK) {
        // Animation cannot run backwards: a model ahead of the clock just waits for it.
        Update(m, std::max(0.0, global_clock - m->clock));
        m->clock = global_clock;
    } else {
        Update(m, seconds * m->speed);
    }
    if (!(m->flags & VISIBLE)) return S_OK;
    model_pass_t scene;
    const model_pass_t& p = pass ? *static_cast<const model_pass_t*>(pass) : scene;
    if (m->render_callback && m->render_callback(nullptr, m, p.kind, 0, 0, nullptr, m->render_user) == 1) return S_OK;
    if (!scene_device) return S_OK;
    const HRESULT drawn = DrawObjectMeshes(scene_device, m->object, p);
    // Told again with no model once the draw is done, to put back what it changed before it.
    if (m->render_callback) m->render_callback(nullptr, nullptr, p.kind, 0, 0, nullptr, m->render_user);
    return drawn;
}

int CModel::RenderAll(void* pass, double seconds)
{
    global_clock += seconds;
    model_list_t& list = model_list();
    ++list.walking;
    // A model's callback may add or remove models: models added meanwhile wait for the next
    // walk, removed ones leave an empty slot behind.
    const std::size_t count = list.slots.size();
    for (std::size_t i = 0; i < count; ++i) {
        CModel* m = list.slots[i];
        if (m && (m->flags & RENDER_LIST)) Render(m, pass, seconds);
    }
    if (--list.walking == 0) {
        list.prune();
        D3D_RunObjectWorkers();
    }
    return 0;
}

int CModel::SetAnimationByName(CModel* m, const char* set_name, double transition)
{
    D3DObject* o = m ? m->object : nullptr;
    const int index = o ? o->FindAnimationSet(set_name) : -1;
    const int result = index >= 0 ? o->SetAnimation(index, transition) : -1;
    if (result < 0)
        log_printf("%s: %s \"%s:%s\"", "D3DObject::SetAnimation", hresult_text(E_INVALIDARG),
                   o && !o->name.empty() ? o->name.c_str() : "(no name)", set_name ? set_name : "(NULL)");
    return result;
}

double CModel::GlobalClock()
{
    return global_clock;
}

std::shared_ptr<CModel> make_model_ptr(CModel* raw)
{
    return std::shared_ptr<CModel>(raw, [](CModel* m) {
        if (m) m->Release();
    });
}
