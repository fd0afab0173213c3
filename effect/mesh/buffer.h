#pragma once
// Thin holders of the Direct3D vertex and index buffers of effect meshes, and the buffer set
// of one procedural mesh. Buffers live in the managed pool, so a device reset needs no rebuild.
#include "effect/core/state_guard.h"
#include "platform/d3d9/d3d9.h"

#include <cstdint>
#include <memory>

// One Direct3D buffer and its element count; the kind says how to make one.
template <class B> class CBuffer {
public:
    CBuffer() = default;
    virtual ~CBuffer() { Release(); }
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;

    // A new buffer of `count` elements on the effect device, or null.
    virtual B* Create(UINT count) = 0;

    void Release()
    {
        if (buffer) buffer->Release();
        buffer = nullptr;
        count = 0;
    }

    B* buffer = nullptr;
    UINT count = 0;
};

namespace effect_buffer {
// A buffer of `count` elements of `size` bytes made by make(device, length, &buffer) on the
// effect device; null without a device, for an empty or overlong length, or when it fails.
template <class B, class Make> B* CreateOnEffectDevice(UINT count, UINT size, Make&& make)
{
    IDirect3DDevice9* device = EffectDevice();
    const std::uint64_t length = std::uint64_t(count) * size;
    B* made = nullptr;
    if (!device || length == 0 || length > 0xFFFFFFFFu || FAILED(make(device, UINT(length), &made))) return nullptr;
    return made;
}
} // namespace effect_buffer

template <class B> class CBasicVertexBuffer : public CBuffer<B> {
public:
    CBasicVertexBuffer(DWORD fvf_, UINT stride_) : fvf(fvf_), stride(stride_) {}
    B* Create(UINT n) override
    {
        return effect_buffer::CreateOnEffectDevice<B>(n, stride, [&](IDirect3DDevice9* device, UINT length, B** out) {
            return device->CreateVertexBuffer(length, 0, fvf, D3DPOOL_MANAGED, out, nullptr);
        });
    }
    UINT ElementSize() const { return stride; }

    DWORD fvf;
    UINT stride;
};

template <class B> class CBasicIndexBuffer : public CBuffer<B> {
public:
    CBasicIndexBuffer(D3DFORMAT format_, UINT index_size) : format(format_), indexSize(index_size) {}
    B* Create(UINT n) override
    {
        return effect_buffer::CreateOnEffectDevice<B>(
            n, indexSize, [&](IDirect3DDevice9* device, UINT length, B** out) {
                return device->CreateIndexBuffer(length, 0, format, D3DPOOL_MANAGED, out, nullptr);
            });
    }
    UINT ElementSize() const { return indexSize; }

    D3DFORMAT format;
    UINT indexSize;
};

// A mesh vertex: position, diffuse colour, one texture coordinate pair.
struct MeshVertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
static_assert(sizeof(MeshVertex) == 24);

constexpr DWORD mesh_vertex_fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The buffers of one procedural mesh: a triangle list of 16-bit indices into mesh vertices.
struct MeshBuffers {
    MeshBuffers() = default;
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    // Gives each buffer its new count, keeping the elements both old and new have; a count
    // of 0 drops the buffer. False when a buffer cannot be made or copied.
    bool Resize(UINT vertex_count, UINT index_count);
    // Draws `primitives` triangles from the buffers with the current device states.
    bool Draw(UINT primitives);

    int primitiveType = D3DPT_TRIANGLELIST;
    CBasicVertexBuffer<IDirect3DVertexBuffer9> vertices{mesh_vertex_fvf, sizeof(MeshVertex)};
    CBasicIndexBuffer<IDirect3DIndexBuffer9> indices{D3DFMT_INDEX16, 2};
};

// Buffer sets of ended meshes, kept on this thread by their counts so that a new mesh of the
// same grid takes one back rather than making two buffers (effects make rings and spheres by
// the dozen a frame). Off under the address sanitizer, whose own heap catches a use after free.
// A kept set made on another device than the effect device's is never handed out again.
std::unique_ptr<MeshBuffers> TakeKeptMeshBuffers(UINT vertex_count, UINT index_count);
// Keeps a set whose buffers both exist for a later mesh, or drops it.
void KeepMeshBuffers(std::unique_ptr<MeshBuffers> buffers);
bool MeshBuffersKept();
// The vertex and index bytes of the sets kept on this thread (at most 32 MiB).
std::size_t KeptMeshBufferBytes();
// Turns keeping on or off; off drops what is kept.
void SetMeshBuffersKept(bool keep);
