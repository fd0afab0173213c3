#include "effect/core/effect.h"

#include "effect/core/camera.h"
#include "effect/core/kept_memory.h"
#include "effect/core/sound.h"
#include "effect/core/state_guard.h"
#include "graphics/device/application.h"
#include "platform/d3d9/d3dx9math.h"

EffectTable& GetEffectTable()
{
    static EffectTable table;
    return table;
}

CEffect::CEffect(int layer_, std::uint32_t update_groups, std::uint32_t draw_groups, double time_, int mode)
    : layer(layer_), updateGroups(update_groups), drawGroups(draw_groups), volume(EffectVolume), time(time_)
{
    if (EffectCreationGroupFlag && update_groups != 0xFFFFFFFFu) updateGroups = halvex::core::effect_group_actors;
    if (mode != 0) RegisterEffect(mode);
}

CEffect::~CEffect()
{
    UnregisterEffect();
}

void* CEffect::operator new(std::size_t size)
{
    return TakeKeptEffectMemory(size);
}

void CEffect::operator delete(void* memory, std::size_t size) noexcept
{
    KeepEffectMemory(memory, size);
}

void* CEffect::operator new(std::size_t size, std::align_val_t alignment)
{
    return ::operator new(size, alignment);
}

void CEffect::operator delete(void* memory, std::size_t, std::align_val_t alignment) noexcept
{
    ::operator delete(memory, alignment);
}

void CEffect::SetPosition(const D3DXVECTOR3&) {}
void CEffect::SetScale(float) {}
void CEffect::SetParam(int) {}
void CEffect::SetAlpha(int) {}
bool CEffect::SetFlag(bool, int)
{
    return false;
}
bool CEffect::Draw()
{
    return true;
}
void CEffect::CollectScreenRects(std::vector<RECT>&) {}

void CEffect::RegisterEffect(int mode)
{
    if (flags & flag_registered) return;
    flags |= flag_registered;
    const bool append = mode == 3 || (mode == 5 && (layer == 1 || layer == 2));
    index = append ? AppendEffect(this) : InsertEffect(this);
    GetEffectTable().layerCounts[layer] += 1;
}

void CEffect::UnregisterEffect()
{
    if (!(flags & flag_registered)) return;
    flags &= ~flag_registered;
    auto& table = GetEffectTable();
    table.entries[std::size_t(index)] = nullptr;
    PushFreeIndex(table.freeIndices, index);
    table.layerCounts[layer] -= 1;
}

void PushFreeIndex(std::vector<int>& free_indices, int index)
{
    free_indices.push_back(index);
}

int InsertEffect(CEffect* effect)
{
    auto& table = GetEffectTable();
    if (table.freeIndices.empty()) return AppendEffect(effect);
    const int index = table.freeIndices.back();
    table.entries[std::size_t(index)] = effect;
    table.freeIndices.pop_back();
    return index;
}

int AppendEffect(CEffect* effect)
{
    auto& table = GetEffectTable();
    table.entries.push_back(effect);
    return int(table.entries.size() - 1);
}

namespace {

// The update proper, from the effect's clock `t` before it and the step `d`. It leaves
// `EffectVolume` at the effect's own: the caller puts it back once it is done.
inline bool run_update(CEffect* e, std::uint32_t groups, double t, double d)
{
    EffectVolume = e->volume;
    if (groups & halvex::core::effect_group_actors) EffectCreationGroupFlag = 1;

    e->time = t + d;
    const bool r = e->Update(d);
    if (r) [[likely]] {
        e->flags |= CEffect::flag_updated;
    } else if (e->flags & CEffect::flag_kept) {
        e->UnregisterEffect();
        e->flags |= CEffect::flag_updated;
    } else {
        delete e;
    }

    EffectCreationGroupFlag = 0;
    return r;
}

// The step of an effect whose start delay runs: its clock runs by the frame's dt and, once it
// crosses zero, the update gets what went past it.
[[gnu::noinline]] bool step_delayed(CEffect* e, std::uint32_t groups)
{
    const double t = e->time + ((groups & EffectUpdateMask) ? EffectFrameDt : 0.0);
    if (t < 0.0) {
        e->time = t;
        return true;
    }
    return run_update(e, groups, 0.0, (e->flags & CEffect::flag_updated) ? t : 0.0);
}

// One effect's step; inlined into the frame's loop, which runs it for every entry. The common
// effect (started, updated before, in the groups that advance) runs straight through to its
// update: the other cases branch out of line.
inline bool step_one(CEffect* e)
{
    const std::uint32_t groups = e->updateGroups;
    const double t = e->time;
    if (t < 0.0) [[unlikely]]
        return step_delayed(e, groups);
    double d = EffectFrameDt;
    if (!(groups & EffectUpdateMask) || !(e->flags & CEffect::flag_updated)) [[unlikely]]
        d = 0.0;
    return run_update(e, groups, t, d);
}

} // namespace

bool UpdateEffect(CEffect* e)
{
    if (!e) return false;
    const int saved_volume = EffectVolume;
    const bool r = step_one(e);
    EffectVolume = saved_volume;
    return r;
}

void DrawEffect(CEffect* e)
{
    if (!e || e->time < 0.0) return;
    if (!(e->drawGroups & EffectDrawMask) || e->layer != EffectDrawLayer) return;
    if (!(e->flags & CEffect::flag_updated)) return;
    e->Draw();
}

void CompactEffectTable(EffectTable& table)
{
    // Effects that always append (layers 1 and 2 keep their creation order) leave holes that
    // no insert fills: a steady rain of them would grow the table, and every pass over it, with
    // what has ended. Closing the holes keeps the order of what is alive.
    if (table.freeIndices.size() < effect_table_compact_floor || table.freeIndices.size() * 2 < table.entries.size())
        return;
    std::size_t kept = 0;
    for (CEffect* e : table.entries) {
        if (!e) continue;
        e->index = int(kept);
        table.entries[kept++] = e;
    }
    table.entries.resize(kept);
    table.freeIndices.clear();
}

bool UpdateEffects(double dt)
{
    AdvanceEffectCameraPath(dt);
    ApplyEffectCameraPath(GetEffectCameraPath());

    EffectFrameDt = dt;
    auto& table = GetEffectTable();
    // Appends during the loop may move the array: read the entry anew on every step. Every
    // step leaves the volume at its effect's own; between steps nothing reads it, so it is put
    // back once, before the table closes up and the sounds tick.
    const int saved_volume = EffectVolume;
    const std::uint32_t count = table.count();
    for (std::uint32_t i = 0; i < count; ++i)
        if (CEffect* e = table.entries[i]) step_one(e);
    EffectVolume = saved_volume;
    CompactEffectTable(table);
    if (dt != 0.0) TickEffectSoundGuard(dt);
    EffectFrameDt = 0.0;
    return true;
}

void DrawEffectEntries(std::uint32_t n)
{
    auto& table = GetEffectTable();
    for (std::uint32_t i = 0; i < n && i < table.count(); ++i)
        DrawEffect(table.entries[i]);
}

namespace {

void draw_pass(int layer)
{
    EffectDrawLayer = layer;
    DrawEffectEntries(GetEffectTable().count());
}

void run_layer_passes(IDirect3DDevice9* device, int layer)
{
    switch (layer) {
    case 0: {
        RenderStateGuard ref(device, D3DRS_ALPHAREF, 8);
        RenderStateGuard func(device, D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        RenderStateGuard test(device, D3DRS_ALPHATESTENABLE, TRUE);
        RenderStateGuard blend(device, D3DRS_ALPHABLENDENABLE, TRUE);
        RenderStateGuard src(device, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        RenderStateGuard dst(device, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        draw_pass(0);
        break;
    }
    case 1:
        // Layer-1 effects are drawn twice.
        draw_pass(1);
        draw_pass(1);
        break;
    case 2:
        draw_pass(2);
        draw_pass(3);
        break;
    case 4:
    case 5: {
        {
            TextureStageStateGuard modulate(device, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
            draw_pass(layer);
        }
        draw_pass(layer == 4 ? 4 : 3);
        break;
    }
    case 7: {
        RenderStateGuard specular(device, D3DRS_SPECULARENABLE, FALSE);
        RenderStateGuard fog(device, D3DRS_FOGENABLE, FALSE);
        RenderStateGuard lighting(device, D3DRS_LIGHTING, FALSE);
        draw_pass(7);
        break;
    }
    default: draw_pass(layer); break;
    }
}

} // namespace

bool DrawEffectLayer(int layer, std::uint32_t draw_mask)
{
    if (layer < 0 || layer >= effect_layer_count) return true;
    auto& table = GetEffectTable();
    if (table.layerCounts[layer] == 0 && !((layer == 2 || layer == 5) && table.layerCounts[3] != 0)) return true;
    if (table.count() == 0 || table.freeIndices.size() >= table.count()) return true;

    SetupEffectCamera();
    IDirect3DDevice9* device = EffectDevice();
    D3DMATRIX world{};
    const bool have_world = device && SUCCEEDED(device->GetTransform(D3DTS_WORLD, &world));

    EffectDrawLayer = layer;
    EffectDrawMask = draw_mask;
    run_layer_passes(device, layer);
    EffectDrawLayer = layer;

    if (have_world) {
        if (auto* app = d3d_application()) app->world = D3DXMATRIX(world);
        device->SetTransform(D3DTS_WORLD, &world);
    }
    InvalidateEffectCamera();
    return true;
}

void ClearEffectTable()
{
    auto& table = GetEffectTable();
    table.entries.clear();
    table.entries.shrink_to_fit();
    table.freeIndices.clear();
}

void ResetEffects()
{
    auto& table = GetEffectTable();
    // A deletion may register another effect (a fade that brings the field back, say), maybe
    // in an entry already passed: sweep again until the table holds none.
    for (bool any = true; any;) {
        any = false;
        for (std::size_t i = 0; i < table.entries.size(); ++i) {
            CEffect* e = table.entries[i];
            if (!e) continue;
            any = true;
            // Also for an entry put in without registering, which its destructor leaves.
            table.entries[i] = nullptr;
            // An owner keeps this one and deletes it itself: only let go of it.
            if (e->flags & CEffect::flag_kept)
                e->UnregisterEffect();
            else
                delete e;
        }
    }
    ClearEffectTable();
    for (int& n : table.layerCounts)
        n = 0;
    ReleaseEffectCameraTexture();
    ClearEffectSoundGuard();
    EffectVolume = 100;
    ResetEffectCameraPath();
}

unsigned LiveEffectCount()
{
    const auto& table = GetEffectTable();
    return unsigned(table.count() - table.freeIndices.size());
}
