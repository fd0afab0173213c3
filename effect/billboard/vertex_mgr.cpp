#include "effect/billboard/vertex_mgr.h"

#include "base/log.h"
#include "effect/core/state_guard.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"

namespace {

CVertexMgr* manager_table[billboard_layer_count] = {};

// 0xFFFF in the first index marks the table as not yet filled.
std::uint16_t quad_indices[batch_quads * 6] = {0xFFFF};

void fill_quad_indices()
{
    for (int i = 0; i < batch_quads; ++i) {
        const auto base = std::uint16_t(4 * i);
        const std::uint16_t quad[6] = {base,
                                       std::uint16_t(base + 1),
                                       std::uint16_t(base + 2),
                                       std::uint16_t(base + 2),
                                       std::uint16_t(base + 1),
                                       std::uint16_t(base + 3)};
        for (int k = 0; k < 6; ++k)
            quad_indices[6 * i + k] = quad[k];
    }
}

HRESULT device_batch_draw(IDirect3DDevice9* device, UINT vertex_count, UINT triangle_count,
                          const std::uint16_t* indices, const void* vertices, UINT stride)
{
    return device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertex_count, triangle_count, indices, D3DFMT_INDEX16,
                                          vertices, stride);
}

BatchDrawFunc batch_draw = &device_batch_draw;

bool any_manager()
{
    for (CVertexMgr* m : manager_table)
        if (m) return true;
    return false;
}

} // namespace

CVertexMgr* GetVertexManager(int layer)
{
    return layer >= 0 && layer < billboard_layer_count ? manager_table[layer] : nullptr;
}

const std::uint16_t* QuadIndexTable()
{
    if (quad_indices[0] == 0xFFFF) fill_quad_indices();
    return quad_indices;
}

BillboardBatch& GetBillboardBatch()
{
    static BillboardBatch batch;
    return batch;
}

void SetBatchDrawFunc(BatchDrawFunc draw)
{
    batch_draw = draw ? draw : &device_batch_draw;
}

void DrawBillboardBatch(IDirect3DDevice9* device, UINT stride)
{
    BillboardBatch& batch = GetBillboardBatch();
    if (device) batch_draw(device, batch.count, batch.count / 2, QuadIndexTable(), batch.vertices, stride);
    batch.count = 0;
}

// Every group, so the manager itself is never frozen or hidden: its billboards carry the groups.
CVertexMgr::CVertexMgr(int layer_) : CEffect(layer_, 0xFFFFFFFFu, 0xFFFFFFFFu, 0.0, 5)
{
    if (quad_indices[0] == 0xFFFF) fill_quad_indices();
    manager_table[layer] = this;
}

CVertexMgr::~CVertexMgr()
{
    for (CBillboard* b : slots) {
        if (!b) continue;
        if (b->flags & CBillboard::flag_kept)
            b->flags &= ~CBillboard::flag_held;
        else
            delete b;
    }
    if (manager_table[layer] == this) manager_table[layer] = nullptr;
    if (!any_manager()) GetBillboardBatch().count = 0;
}

void CVertexMgr::Hold(CBillboard* billboard)
{
    if (billboard->flags & CBillboard::flag_held) return;
    int i;
    if (!freeSlots.empty()) {
        i = freeSlots.back();
        freeSlots.pop_back();
    } else {
        i = int(slotCount);
        slots.push_back(nullptr);
        ++slotCount;
    }
    slots[std::size_t(i)] = billboard;
    billboard->flags |= CBillboard::flag_held;
    billboard->slot = i;
}

void CVertexMgr::Release(std::uint32_t i)
{
    CBillboard* b = slots[i];
    b->flags &= ~CBillboard::flag_held;
    slots[i] = nullptr;
    PushFreeIndex(freeSlots, int(i));
    if (b->flags & CBillboard::flag_kept)
        b->flags |= CBillboard::flag_animated;
    else
        delete b;
}

bool CVertexMgr::Update(double dt)
{
    // After-images added while this runs wait for the next frame, unless they fill a freed
    // slot further on.
    const std::uint32_t n = slotCount;
    for (std::uint32_t i = 0; i < n; ++i) {
        CBillboard* b = slots[i];
        if (!b) continue;
        double step = dt * b->speed;
        if (b->age < 0) {
            b->age += step;
            if (b->age < 0) continue;
        }
        // A billboard is first shown at the age it started with; frozen groups keep theirs.
        if (!(b->flags & CBillboard::flag_animated) || !(b->updateGroups & EffectUpdateMask)) step = 0;
        b->age += step;
        if (b->Animate(step))
            b->flags |= CBillboard::flag_animated;
        else
            Release(i);
    }
    return HeldCount() > 0;
}

void CVertexMgr::TakeBatchState(const CBillboard& b)
{
    texture = b.texture;
    zEnable = b.zEnable;
    fvf = b.GetFVF();
    stride = b.GetStride();
}

void CVertexMgr::FlushBatch()
{
    IDirect3DDevice9* device = EffectDevice();
    if (device) {
        device->SetFVF(fvf);
        const HRESULT hr = device->SetTexture(0, texture ? texture->texture : nullptr);
        if (FAILED(hr)) log_printf("%s: %s", "D3D_SetTexture", hresult_text(hr));
        device->SetRenderState(D3DRS_ZENABLE, zEnable);
    }
    DrawBillboardBatch(device, stride);
}

bool CVertexMgr::Draw()
{
    if (HeldCount() == 0) return false;
    IDirect3DDevice9* device = EffectDevice();
    SamplerStateGuard wrap_u(device, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    SamplerStateGuard wrap_v(device, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    RenderStateGuard z(device, D3DRS_ZENABLE, FALSE);
    RenderStateGuard lighting(device, D3DRS_LIGHTING, FALSE);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    if (device) device->SetTransform(D3DTS_WORLD, &identity);
    if (auto* app = d3d_application()) app->world = identity;
    BillboardBatch& batch = GetBillboardBatch();
    batch.count = 0;

    const std::uint32_t n = slotCount;
    std::uint32_t first = 0;
    while (first < n && !(slots[first] && (slots[first]->drawGroups & EffectDrawMask)))
        ++first;
    if (first < n) TakeBatchState(*slots[first]);
    for (std::uint32_t i = first; i < n; ++i) {
        CBillboard* b = slots[i];
        if (!b || b->age < 0 || !(b->drawGroups & EffectDrawMask)) continue;
        if (!(b->flags & CBillboard::flag_animated)) {
            if (!b->Animate(0)) {
                Release(i);
                continue;
            }
            b->flags |= CBillboard::flag_animated;
        }
        if (b->texture != texture || b->zEnable != zEnable || b->GetFVF() != fvf ||
            batch.count + billboard_quad_vertices > std::uint32_t(batch_vertices)) {
            if (batch.count) FlushBatch();
            TakeBatchState(*b);
        }
        batch.count += std::uint32_t(b->BuildVertices(batch.vertices + std::size_t(batch.count) * stride));
    }
    if (batch.count) FlushBatch();
    return HeldCount() > 0;
}

CBillboard* AddBillboard(CBillboard* billboard)
{
    if (!billboard) return nullptr;
    if (billboard->layer < 0 || billboard->layer >= billboard_layer_count) {
        log_printf("AddBillboard: layer %d has no billboard manager", billboard->layer);
        if (!(billboard->flags & CBillboard::flag_kept)) delete billboard;
        return nullptr;
    }
    CVertexMgr* manager = manager_table[billboard->layer];
    if (!manager) manager = new CVertexMgr(billboard->layer);
    manager->Hold(billboard);
    return billboard;
}
