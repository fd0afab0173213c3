#include "effect/burst/shards.h"

#include "base/log.h"
#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"
#include "effect/core/texture.h"
#include "effect/mesh/model.h"
#include "graphics/texture/texture.h"

#include <cstdint>
#include <vector>

namespace {

// Single-precision constants, as the shards have always been thrown.
constexpr float shard_third = 0.33333334f;
constexpr float shard_spread = 0.59999996f;

// The whole buffer, or null when there is none or it cannot be locked.
template <class B> void* lock_whole_buffer(B* buffer)
{
    void* data = nullptr;
    if (!buffer || FAILED(buffer->Lock(0, 0, &data, D3DLOCK_NOSYSLOCK))) return nullptr;
    return data;
}

struct shard_corner_t {
    D3DXVECTOR3 position;
    D3DXVECTOR2 uv;
    D3DCOLOR color;
};

// One shard of the triangle of three corners flying away from `centre`; its texture gets one more
// reference. Refused shards are skipped.
void spawn_shard(const shard_corner_t* corners[3], const D3DXVECTOR3& centre, D3DTexture* texture, int layer,
                 double life, float speed)
{
    const D3DXVECTOR3 c = (corners[0]->position + corners[1]->position + corners[2]->position) * shard_third;
    const double duration = (0.7 + double(shard_spread) * RandomFraction()) * life;
    const float a = effect_turn * float(RandomFraction());
    const float b = effect_turn * float(RandomFraction());
    D3DXVECTOR3 axis;
    DirectionFromAngles(&axis, a, b);
    D3DXVECTOR3 away;
    const D3DXVECTOR3 outward = c - centre;
    D3DXVec3Normalize(&away, &outward);
    const D3DXVECTOR3 velocity = away * ((0.7f + shard_spread * float(RandomFraction())) * speed);
    const float spin = effect_turn * float(RandomFraction()) - effect_half_turn;

    BillboardDesc d;
    MakeBillboardDesc(d, c, D3DXVECTOR2(1, 1), 0xFFFFFFFF, D3DXVECTOR4(0, 0, 1, 1), 0);
    auto* shard = new CTriangle(duration, d, layer);
    shard->alignFlag = 0;
    shard->axis = axis;
    if (!AddBillboard(shard)) return;
    if (texture) {
        texture->AddRef();
        shard->texture = texture;
    }
    for (int k = 0; k < 3; ++k) {
        shard->vertices[k] = corners[k]->position - c;
        shard->uvs[k] = corners[k]->uv;
        shard->colors[k] = corners[k]->color;
    }
    // Out along the line through its own centre, the distance growing with the square root
    // of its age; a steady turn of up to half a turn a second either way.
    shard->positionChannel.Set(&AnimVelocity, EaseSqrt, velocity);
    shard->rotationChannel.Set(&AnimVelocity1D, EaseLinear, spin);
    shard->alphaChannel.Set(&AnimFadeInOut, EaseLinear, 0.0f, 0.7f);
}

} // namespace

bool SpawnTriangleShards(const C3DModel& mesh, const char* texture, int layer, const D3DXMATRIX* position_transform,
                         const D3DXMATRIX* uv_transform, double life, float speed)
{
    const MeshBuffers* buffers = mesh.buffers.get();
    IDirect3DVertexBuffer9* vb = buffers ? buffers->vertices.buffer : nullptr;
    IDirect3DIndexBuffer9* ib = buffers ? buffers->indices.buffer : nullptr;
    const void* vertex_data = lock_whole_buffer(vb);
    if (!vertex_data) {
        log_printf("SpawnTriangleShards: the mesh's vertices cannot be locked");
        return false;
    }
    const void* index_data = lock_whole_buffer(ib);
    if (!index_data) {
        vb->Unlock();
        log_printf("SpawnTriangleShards: the mesh's indices cannot be locked");
        return false;
    }

    const UINT vertex_count = buffers->vertices.count;
    const auto* source = static_cast<const MeshVertex*>(vertex_data);
    // Kept between bursts: crystals shatter by the dozen a frame.
    thread_local std::vector<shard_corner_t> corners;
    corners.assign(vertex_count, shard_corner_t{});
    D3DXVECTOR3 sum(0, 0, 0);
    for (UINT i = 0; i < vertex_count; ++i) {
        shard_corner_t& v = corners[i];
        v.position = D3DXVECTOR3(source[i].x, source[i].y, source[i].z);
        v.uv = D3DXVECTOR2(source[i].u, source[i].v);
        v.color = source[i].color;
        if (position_transform) D3DXVec3TransformCoord(&v.position, &v.position, position_transform);
        if (uv_transform) D3DXVec2TransformCoord(&v.uv, &v.uv, uv_transform);
        sum += v.position;
    }
    const D3DXVECTOR3 centre = vertex_count ? sum / float(vertex_count) : sum;

    // One texture reference for the whole burst, shared by the shards.
    D3DTexture* shared = nullptr;
    LoadEffectTexture(&shared, texture);
    const auto* indices = static_cast<const std::uint16_t*>(index_data);
    const UINT index_count = buffers->indices.count;
    bool reported = false;
    for (UINT t = 0; t + 2 < index_count; t += 3) {
        const shard_corner_t* triangle[3];
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            const UINT index = indices[t + k];
            inside = inside && index < vertex_count;
            triangle[k] = inside ? &corners[index] : nullptr;
        }
        if (!inside) {
            if (!reported)
                log_printf("SpawnTriangleShards: a triangle names a vertex past the %u there are", vertex_count);
            reported = true;
            continue;
        }
        spawn_shard(triangle, centre, shared, layer, life, speed);
    }
    if (shared) shared->Release();
    ib->Unlock();
    vb->Unlock();
    return true;
}
