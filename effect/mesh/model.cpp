#include "effect/mesh/model.h"

#include "base/log.h"
#include "effect/core/state_guard.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Single-precision constants of the shapes.
constexpr float half_pi_f = 1.5707964f;
constexpr float two_pi_f = 6.2831855f;

// 16-bit indices reach this many vertices.
constexpr std::uint64_t max_grid_vertices = 65536;

float ease(EaseCurve curve, double t)
{
    return curve ? curve(t) : float(t);
}

} // namespace

std::uint32_t ColorByte(float x)
{
    if (x >= 1.0f) return 255;
    if (!(x > 0.0f)) return 0;
    return std::uint32_t(x * 255.0f + 0.5f);
}

D3DCOLOR PackClampedColor(const D3DXVECTOR4& c)
{
    return ColorByte(c.w) << 24 | ColorByte(c.x) << 16 | ColorByte(c.y) << 8 | ColorByte(c.z);
}

D3DXVECTOR4 UnpackColor(D3DCOLOR c)
{
    return D3DXVECTOR4(float((c >> 16) & 255) / 255.0f, float((c >> 8) & 255) / 255.0f, float(c & 255) / 255.0f,
                       float(c >> 24) / 255.0f);
}

int AlphaByte(double x)
{
    if (!(x > 0.0)) return 0;
    if (x >= 255.0) return 255;
    return int(x);
}

C3DModel::~C3DModel()
{
    KeepMeshBuffers(std::move(buffers));
}

template <class Fn> bool C3DModel::ForEachVertex(Fn&& fn)
{
    if (!buffers || !buffers->vertices.buffer) return false;
    void* data = nullptr;
    if (FAILED(buffers->vertices.buffer->Lock(0, 0, &data, D3DLOCK_NOSYSLOCK))) return false;
    auto* v = static_cast<MeshVertex*>(data);
    const std::uint32_t per_ring = columns + 1;
    for (std::uint32_t i = 0; i < buffers->vertices.count; ++i)
        fn(v[i], i / per_ring, i % per_ring);
    buffers->vertices.buffer->Unlock();
    return true;
}

bool C3DModel::CreateGrid(std::uint32_t c, std::uint32_t r)
{
    columns = c;
    rows = r;
    KeepMeshBuffers(std::move(buffers));
    const std::uint64_t vertex_count = (std::uint64_t(c) + 1) * (std::uint64_t(r) + 1);
    if (c == 0 || r == 0 || vertex_count > max_grid_vertices) {
        buffers = std::make_unique<MeshBuffers>();
        log_printf("C3DModel::CreateGrid: error: a grid of %u x %u cells cannot be drawn", c, r);
        return false;
    }
    buffers = TakeKeptMeshBuffers(std::uint32_t(vertex_count), c * r * 6);
    if (buffers) {
        // As fresh buffers start: the shapes place every vertex, but a bare grid is drawn as made.
        void* data = nullptr;
        if (FAILED(buffers->vertices.buffer->Lock(0, 0, &data, D3DLOCK_NOSYSLOCK))) return false;
        std::memset(data, 0, std::size_t(buffers->vertices.count) * buffers->vertices.ElementSize());
        buffers->vertices.buffer->Unlock();
    } else {
        buffers = std::make_unique<MeshBuffers>();
        if (!buffers->Resize(std::uint32_t(vertex_count), c * r * 6)) return false;
    }
    void* data = nullptr;
    if (FAILED(buffers->indices.buffer->Lock(0, 0, &data, D3DLOCK_NOSYSLOCK))) return false;
    auto* out = static_cast<std::uint16_t*>(data);
    for (std::uint32_t i = 0; i < r; ++i)
        for (std::uint32_t j = 0; j < c; ++j) {
            const auto a = std::uint16_t(i * (c + 1) + j);
            const auto b = std::uint16_t((i + 1) * (c + 1) + j);
            *out++ = a;
            *out++ = std::uint16_t(a + 1);
            *out++ = b;
            *out++ = std::uint16_t(a + 1);
            *out++ = std::uint16_t(b + 1);
            *out++ = b;
        }
    buffers->indices.buffer->Unlock();
    return true;
}

bool C3DModel::CreateSphere(std::uint32_t c, std::uint32_t r, float from, float to)
{
    if (!CreateGrid(c, r)) return false;
    return ForEachVertex([&](MeshVertex& v, std::uint32_t ring, std::uint32_t column) {
        const float t = float(ring) / float(r);
        const float latitude = from + (to - from) * t + half_pi_f;
        const float s = float(column) / float(c);
        const float longitude = two_pi_f * s - half_pi_f;
        v = {std::cos(longitude) * std::cos(latitude),
             std::sin(latitude),
             std::sin(longitude) * std::cos(latitude),
             color,
             s,
             t};
    });
}

bool C3DModel::CreateCylinder(std::uint32_t c, float from, float to)
{
    if (!CreateGrid(c, 1)) return false;
    return ForEachVertex([&](MeshVertex& v, std::uint32_t ring, std::uint32_t column) {
        const float t = float(ring);
        const float radius = from + (to - from) * t;
        const float s = float(column) / float(c);
        const float longitude = two_pi_f * s - half_pi_f;
        v = {std::cos(longitude) * radius, 1.0f - t, std::sin(longitude) * radius, color, s, t};
    });
}

bool C3DModel::SetColorGradient(const D3DXVECTOR4& from, const D3DXVECTOR4& to, EaseCurve curve)
{
    const bool locked = ForEachVertex([&](MeshVertex& v, std::uint32_t ring, std::uint32_t) {
        const float w = ease(curve, double(ring) / double(rows));
        v.color = PackClampedColor(D3DXVECTOR4(from.x + (to.x - from.x) * w, from.y + (to.y - from.y) * w,
                                               from.z + (to.z - from.z) * w, from.w + (to.w - from.w) * w));
    });
    if (locked) color = PackClampedColor(from);
    return locked;
}

bool C3DModel::SetAlphaGradient(int from, int to, EaseCurve curve)
{
    return ForEachVertex([&](MeshVertex& v, std::uint32_t ring, std::uint32_t) {
        const double w = ease(curve, double(ring) / double(rows));
        const int a = AlphaByte(double(from) + std::trunc(w * double(to - from)));
        v.color = (v.color & 0x00FFFFFFu) | std::uint32_t(a) << 24;
    });
}

bool C3DModel::FillColor(D3DCOLOR c)
{
    if (!ForEachVertex([&](MeshVertex& v, std::uint32_t, std::uint32_t) { v.color = c; })) return false;
    color = c;
    return true;
}

bool C3DModel::FillAlpha(int alpha)
{
    const std::uint32_t a = std::uint32_t(std::clamp(alpha, 0, 255)) << 24;
    if (!ForEachVertex([&](MeshVertex& v, std::uint32_t, std::uint32_t) { v.color = (v.color & 0x00FFFFFFu) | a; }))
        return false;
    color = (color & 0x00FFFFFFu) | a;
    return true;
}

bool C3DModel::Draw()
{
    if (!buffers) return false;
    const UINT triangles = buffers->indices.count / 3;
    if (buffers->vertices.fvf & D3DFVF_NORMAL) return buffers->Draw(triangles);
    RenderStateGuard lighting(EffectDevice(), D3DRS_LIGHTING, FALSE);
    return buffers->Draw(triangles);
}
