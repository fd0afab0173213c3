#include "effect/billboard/vertex_mgr.h"

#include "base/log.h"
#include "base/seams.h"
#include "effect/core/state_guard.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

CVertexMgr* manager_table[billboard_layer_count] = {};

// 0xFFFF in the first index marks the table as not yet filled.
std::uint16_t quad_indices[batch_quads * 6] = {0xFFFF};

// Two triangles a quad, (4i, 4i+1, 4i+2, 4i+2, 4i+1, 4i+3), for `count` quads.
void fill_quads(std::uint16_t* out, int count)
{
    for (int i = 0; i < count; ++i) {
        const auto base = std::uint16_t(4 * i);
        const std::uint16_t quad[6] = {base,
                                       std::uint16_t(base + 1),
                                       std::uint16_t(base + 2),
                                       std::uint16_t(base + 2),
                                       std::uint16_t(base + 1),
                                       std::uint16_t(base + 3)};
        for (int k = 0; k < 6; ++k)
            out[6 * i + k] = quad[k];
    }
}

void fill_quad_indices()
{
    fill_quads(quad_indices, batch_quads);
}

class device_batch_drawer_t final : public batch_drawer_t {
public:
    HRESULT draw(IDirect3DDevice9* device, UINT vertex_count, UINT triangle_count, const std::uint16_t* indices,
                 const void* vertices, UINT stride) override
    {
        return device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertex_count, triangle_count, indices,
                                              D3DFMT_INDEX16, vertices, stride);
    }
};
device_batch_drawer_t device_batch_drawer;
halvex::seams::slot_t<batch_drawer_t> batch_drawer(device_batch_drawer);
bool batch_draw_hooked = false;

// How many slots ahead the slot walks ask for their billboard's memory: each billboard is a heap
// object of its own, and a walk over thousands of them otherwise waits on memory at every one.
constexpr std::uint32_t slot_prefetch_distance = 8;

void prefetch_slot(const std::vector<CBillboard*>& slots, std::uint32_t i, std::uint32_t n)
{
    if (i >= n) return;
    if (const CBillboard* b = slots[i]) {
        __builtin_prefetch(b);
        __builtin_prefetch(&b->age);
    }
}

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

void set_batch_drawer(batch_drawer_t* drawer)
{
    batch_drawer.install("set_batch_drawer", drawer);
    batch_draw_hooked = drawer != nullptr;
}

void DrawBillboardBatch(IDirect3DDevice9* device, UINT stride)
{
    BillboardBatch& batch = GetBillboardBatch();
    if (device) batch_drawer->draw(device, batch.count, batch.count / 2, QuadIndexTable(), batch.vertices, stride);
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
    if (vertexBuffer) vertexBuffer->Release();
    if (indexBuffer) indexBuffer->Release();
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
    for (std::uint32_t i = 0; i < slot_prefetch_distance; ++i)
        prefetch_slot(slots, i, n);
    for (std::uint32_t i = 0; i < n; ++i) {
        prefetch_slot(slots, i + slot_prefetch_distance, n);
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

namespace {

// How many batches back a quad looks for one of its states to join.
constexpr std::size_t batch_lookback = 16;
// A batch of at most this many quads is passed when the quad touches none of them, not just
// when it misses their common bounds; a larger one by its bounds alone.
constexpr std::uint32_t quads_checked_one_by_one = 8;
constexpr float everywhere = std::numeric_limits<float>::max();

// Where the device puts world points on the screen: its view and projection (the world is the
// identity while a manager draws) and its viewport.
struct layer_projection_t {
    bool known = false;
    D3DXMATRIX viewProjection;
    float x = 0, y = 0, halfWidth = 0, halfHeight = 0;
};

layer_projection_t device_projection(IDirect3DDevice9* device)
{
    layer_projection_t out;
    D3DMATRIX view, projection;
    D3DVIEWPORT9 viewport;
    if (!device || FAILED(device->GetTransform(D3DTS_VIEW, &view)) ||
        FAILED(device->GetTransform(D3DTS_PROJECTION, &projection)) || FAILED(device->GetViewport(&viewport)))
        return out;
    const D3DXMATRIX v(view), p(projection);
    D3DXMatrixMultiply(&out.viewProjection, &v, &p);
    out.x = float(viewport.X), out.y = float(viewport.Y);
    out.halfWidth = float(viewport.Width) / 2, out.halfHeight = float(viewport.Height) / 2;
    out.known = true;
    return out;
}

// Nearer the eye than this (in clip w), a corner's screen place is too far out to bound.
constexpr float nearest_bounded_w = 1e-3f;
// Pixels added on every side: the device's rounding and half-pixel shift, and a pixel more.
constexpr float bounds_margin_pixels = 1;
constexpr float world_bounds_margin_pixels = 2;

// The screen pixels a quad may touch, a margin wider on every side. A world quad is projected as
// the device projects it; with a corner at or behind the eye, or without the device's
// projection, it may touch every pixel.
CVertexMgr::bounds_t quad_bounds(DWORD fvf, UINT stride, const std::uint8_t* vertices, int count,
                                 const layer_projection_t& projection)
{
    const CVertexMgr::bounds_t all{-everywhere, -everywhere, everywhere, everywhere};
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    if (position != D3DFVF_XYZRHW && (position != D3DFVF_XYZ || !projection.known)) return all;
    const float margin = position == D3DFVF_XYZRHW ? bounds_margin_pixels : world_bounds_margin_pixels;
    CVertexMgr::bounds_t out{everywhere, everywhere, -everywhere, -everywhere};
    for (int i = 0; i < count; ++i) {
        float xy[2];
        if (position == D3DFVF_XYZRHW) {
            std::memcpy(xy, vertices + std::size_t(i) * stride, 2 * sizeof(float));
        } else {
            D3DXVECTOR3 world;
            std::memcpy(&world, vertices + std::size_t(i) * stride, sizeof world);
            D3DXVECTOR4 clip;
            D3DXVec3Transform(&clip, &world, &projection.viewProjection);
            if (!(clip.w > nearest_bounded_w)) return all;
            xy[0] = projection.x + (1 + clip.x / clip.w) * projection.halfWidth;
            xy[1] = projection.y + (1 - clip.y / clip.w) * projection.halfHeight;
        }
        if (!std::isfinite(xy[0]) || !std::isfinite(xy[1])) return all;
        out.left = std::min(out.left, xy[0] - margin), out.top = std::min(out.top, xy[1] - margin);
        out.right = std::max(out.right, xy[0] + margin), out.bottom = std::max(out.bottom, xy[1] + margin);
    }
    return out;
}

bool overlap(const CVertexMgr::bounds_t& a, const CVertexMgr::bounds_t& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

DWORD render_state(IDirect3DDevice9* device, D3DRENDERSTATETYPE state)
{
    DWORD value = 0;
    device->GetRenderState(state, &value);
    return value;
}

// A source factor that reads nothing of the target.
bool reads_only_source(DWORD factor)
{
    return factor == D3DBLEND_ZERO || factor == D3DBLEND_ONE || factor == D3DBLEND_SRCCOLOR ||
           factor == D3DBLEND_INVSRCCOLOR || factor == D3DBLEND_SRCALPHA || factor == D3DBLEND_INVSRCALPHA;
}

// Whether the device's states make every pixel the same whatever order the layer's quads are
// drawn in: blending that adds a term of the source alone to a target of whole-number channels
// (a saturating sum of integers, which no order changes), with no depth or stencil written.
bool draw_order_free(IDirect3DDevice9* device)
{
    if (!device || !render_state(device, D3DRS_ALPHABLENDENABLE)) return false;
    if (render_state(device, D3DRS_BLENDOP) != D3DBLENDOP_ADD ||
        render_state(device, D3DRS_DESTBLEND) != D3DBLEND_ONE ||
        !reads_only_source(render_state(device, D3DRS_SRCBLEND)))
        return false;
    if (render_state(device, D3DRS_SEPARATEALPHABLENDENABLE) &&
        (render_state(device, D3DRS_BLENDOPALPHA) != D3DBLENDOP_ADD ||
         render_state(device, D3DRS_DESTBLENDALPHA) != D3DBLEND_ONE ||
         !reads_only_source(render_state(device, D3DRS_SRCBLENDALPHA))))
        return false;
    if (render_state(device, D3DRS_ZWRITEENABLE) || render_state(device, D3DRS_STENCILENABLE)) return false;
    IDirect3DSurface9* target = nullptr;
    if (FAILED(device->GetRenderTarget(0, &target)) || !target) return false;
    D3DSURFACE_DESC desc;
    const bool described = SUCCEEDED(target->GetDesc(&desc));
    target->Release();
    return described && (desc.Format == D3DFMT_A8R8G8B8 || desc.Format == D3DFMT_X8R8G8B8);
}

} // namespace

std::size_t CVertexMgr::BatchFor(const CBillboard& b, const bounds_t& bounds, bool order_free)
{
    const std::size_t n = batches.size();
    for (std::size_t j = n; j > 0 && (order_free || n - j < batch_lookback); --j) {
        const batch_t& batch = batches[j - 1];
        if (batch.texture == b.texture && batch.zEnable == b.zEnable && batch.fvf == b.GetFVF() &&
            batch.count + billboard_quad_vertices <= std::uint32_t(batch_vertices))
            return j - 1;
        // Drawn before a quad it touches, the quad would show differently.
        if (!order_free && overlap(batch.bounds, bounds) && TouchesQuadOf(batch, bounds)) break;
    }
    batch_t batch;
    batch.texture = b.texture;
    batch.zEnable = b.zEnable;
    batch.fvf = b.GetFVF();
    batch.stride = b.GetStride();
    batch.bounds = bounds;
    batches.push_back(batch);
    return n;
}

bool CVertexMgr::TouchesQuadOf(const batch_t& batch, const bounds_t& bounds) const
{
    if (batch.quads > quads_checked_one_by_one) return true;
    for (std::uint32_t q = batch.firstQuad; q != no_quad; q = quads[q].next)
        if (overlap(quads[q].bounds, bounds)) return true;
    return false;
}

void CVertexMgr::GroupByBatch()
{
    std::size_t end = 0;
    for (batch_t& batch : batches) {
        // The device finds a batch's first vertex by whole strides from the buffer's start.
        batch.offset = std::uint32_t((end + batch.stride - 1) / batch.stride * batch.stride);
        end = batch.offset + std::size_t(batch.count) * batch.stride;
        batch.count = 0;
    }
    frameVertices.resize(end);
    for (const quad_t& quad : quads) {
        batch_t& batch = batches[quad.batch];
        std::memcpy(frameVertices.data() + batch.offset + std::size_t(batch.count) * batch.stride,
                    builtVertices.data() + quad.offset, std::size_t(quad.count) * batch.stride);
        batch.count += quad.count;
    }
}

bool CVertexMgr::Upload(IDirect3DDevice9* device)
{
    const auto bytes = UINT(frameVertices.size());
    if (bytes > vertexBufferBytes) {
        if (vertexBuffer) vertexBuffer->Release();
        vertexBuffer = nullptr;
        vertexBufferBytes = 0;
        // Room for twice as many, so a layer that grows remakes its buffer seldom.
        const UINT room = std::max<UINT>(2 * bytes, batch_vertices * batch_vertex_bytes);
        if (FAILED(device->CreateVertexBuffer(room, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vertexBuffer, nullptr)))
            return false;
        vertexBufferBytes = room;
    }
    if (!indexBuffer) {
        constexpr UINT index_bytes = run_quads * 6 * sizeof(std::uint16_t);
        void* indices = nullptr;
        if (FAILED(device->CreateIndexBuffer(index_bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                             &indexBuffer, nullptr)))
            return false;
        if (FAILED(indexBuffer->Lock(0, index_bytes, &indices, 0))) return false;
        fill_quads(static_cast<std::uint16_t*>(indices), run_quads);
        indexBuffer->Unlock();
    }
    // The frame's vertices replace the whole buffer: what lies past them is never drawn, and the
    // device need not send it.
    void* into = nullptr;
    if (FAILED(vertexBuffer->Lock(0, bytes, &into, D3DLOCK_DISCARD))) return false;
    std::memcpy(into, frameVertices.data(), bytes);
    vertexBuffer->Unlock();
    device->SetIndices(indexBuffer);
    return true;
}

void CVertexMgr::DrawBatch(IDirect3DDevice9* device, const batch_t& batch, bool from_buffer, std::uint32_t count)
{
    device->SetFVF(batch.fvf);
    const HRESULT hr = device->SetTexture(0, batch.texture ? batch.texture->texture : nullptr);
    if (FAILED(hr)) log_printf("%s: %s", "D3D_SetTexture", hresult_text(hr));
    device->SetRenderState(D3DRS_ZENABLE, batch.zEnable);
    if (!from_buffer) {
        batch_drawer->draw(device, batch.count, batch.count / 2, QuadIndexTable(), frameVertices.data() + batch.offset,
                           batch.stride);
        return;
    }
    device->SetStreamSource(0, vertexBuffer, 0, batch.stride);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, INT(batch.offset / batch.stride), 0, count, 0, count / 2);
}

std::size_t CVertexMgr::RunEnd(std::size_t first, std::uint32_t& count) const
{
    const batch_t& a = batches[first];
    count = a.count;
    std::size_t end = first + 1;
    for (; end < batches.size(); ++end) {
        const batch_t& b = batches[end];
        if (b.count == 0 || b.texture != a.texture || b.fvf != a.fvf || b.stride != a.stride ||
            b.zEnable != a.zEnable || b.offset != a.offset + count * a.stride ||
            count + b.count > std::uint32_t(run_quads * billboard_quad_vertices))
            break;
        count += b.count;
    }
    return end;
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
    builtVertices.clear();
    quads.clear();
    batches.clear();
    const bool order_free = draw_order_free(device);
    const layer_projection_t projection = order_free ? layer_projection_t{} : device_projection(device);
    constexpr bounds_t unbounded{-everywhere, -everywhere, everywhere, everywhere};

    const std::uint32_t n = slotCount;
    for (std::uint32_t i = 0; i < slot_prefetch_distance; ++i)
        prefetch_slot(slots, i, n);
    for (std::uint32_t i = 0; i < n; ++i) {
        prefetch_slot(slots, i + slot_prefetch_distance, n);
        CBillboard* b = slots[i];
        if (!b || b->age < 0 || !(b->drawGroups & EffectDrawMask)) continue;
        if (!(b->flags & CBillboard::flag_animated)) {
            if (!b->Animate(0)) {
                Release(i);
                continue;
            }
            b->flags |= CBillboard::flag_animated;
        }
        const UINT stride = b->GetStride();
        const std::size_t end = builtVertices.size();
        builtVertices.resize(end + std::size_t(billboard_quad_vertices) * stride);
        const int built = b->BuildVertices(builtVertices.data() + end);
        builtVertices.resize(end + std::size_t(built) * stride);
        if (built == 0) continue;
        const bounds_t bounds =
            order_free ? unbounded : quad_bounds(b->GetFVF(), stride, builtVertices.data() + end, built, projection);
        const std::size_t k = BatchFor(*b, bounds, order_free);
        batch_t& batch = batches[k];
        batch.count += std::uint32_t(built);
        batch.bounds = {std::min(batch.bounds.left, bounds.left), std::min(batch.bounds.top, bounds.top),
                        std::max(batch.bounds.right, bounds.right), std::max(batch.bounds.bottom, bounds.bottom)};
        const auto q = std::uint32_t(quads.size());
        quads.push_back(quad_t{std::uint32_t(end), std::uint32_t(built), std::uint32_t(k), no_quad, bounds});
        if (batch.quads++ == 0)
            batch.firstQuad = q;
        else
            quads[batch.lastQuad].next = q;
        batch.lastQuad = q;
    }
    GroupByBatch();
    if (device && !frameVertices.empty()) {
        const bool from_buffer = !batch_draw_hooked && Upload(device);
        for (std::size_t k = 0; k < batches.size();) {
            const batch_t& batch = batches[k];
            if (!batch.count) {
                ++k;
                continue;
            }
            // From the buffer, batches of the same states that follow one another are one draw:
            // the device draws its triangles in order, as it would the batches one by one.
            std::uint32_t count = batch.count;
            const std::size_t end = from_buffer ? RunEnd(k, count) : k + 1;
            DrawBatch(device, batch, from_buffer, count);
            k = end;
        }
        // As after a draw from user memory: the next one finds no stream or indices of ours.
        if (from_buffer) {
            device->SetStreamSource(0, nullptr, 0, 0);
            device->SetIndices(nullptr);
        }
    }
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
