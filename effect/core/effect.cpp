#include "effect/core/effect.h"

#include "effect/core/camera.h"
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

// One effect's step; inlined into the frame's loop, which runs it for every entry.
inline bool update_one(CEffect* e)
{
    double d = (e->updateGroups & EffectUpdateMask) ? EffectFrameDt : 0.0;
    if (e->time < 0.0) {
        e->time += d;
        if (e->time < 0.0) return true;
        d = e->time;
        e->time = 0.0;
    }
    if (!(e->flags & CEffect::flag_updated)) d = 0.0;

    const int saved_volume = EffectVolume;
    EffectVolume = e->volume;
    if (e->updateGroups & halvex::core::effect_group_actors) EffectCreationGroupFlag = 1;

    e->time += d;
    const bool r = e->Update(d);
    if (r) {
        e->flags |= CEffect::flag_updated;
    } else if (e->flags & CEffect::flag_kept) {
        e->UnregisterEffect();
        e->flags |= CEffect::flag_updated;
    } else {
        delete e;
    }

    EffectCreationGroupFlag = 0;
    EffectVolume = saved_volume;
    return r;
}

} // namespace

bool UpdateEffect(CEffect* e)
{
    return e ? update_one(e) : false;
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
    // Appends during the loop may move the array: read the entry anew on every step.
    const std::uint32_t count = table.count();
    for (std::uint32_t i = 0; i < count; ++i)
        if (CEffect* e = table.entries[i]) update_one(e);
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
