#include "effect/mesh/buffer.h"

#include "effect/core/address_sanitizer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

template <class B, class Holder> bool resize_buffer(Holder& holder, UINT count, UINT element_size)
{
    if (count == holder.count) return true;
    if (count == 0) {
        holder.Release();
        return true;
    }
    B* made = holder.Create(count);
    if (!made) return false;
    if (holder.buffer && holder.count) {
        void* from = nullptr;
        void* to = nullptr;
        const bool locked_from = SUCCEEDED(holder.buffer->Lock(0, 0, &from, D3DLOCK_NOSYSLOCK));
        const bool locked_to = SUCCEEDED(made->Lock(0, 0, &to, D3DLOCK_NOSYSLOCK));
        if (locked_from && locked_to) std::memcpy(to, from, std::size_t(std::min(holder.count, count)) * element_size);
        if (locked_from) holder.buffer->Unlock();
        if (locked_to) made->Unlock();
        if (!locked_from || !locked_to) {
            made->Release();
            return false;
        }
    }
    holder.Release();
    holder.buffer = made;
    holder.count = count;
    return true;
}

} // namespace

bool MeshBuffers::Resize(UINT vertex_count, UINT index_count)
{
    if (!resize_buffer<IDirect3DVertexBuffer9>(vertices, vertex_count, vertices.ElementSize())) return false;
    return resize_buffer<IDirect3DIndexBuffer9>(indices, index_count, indices.ElementSize());
}

bool MeshBuffers::Draw(UINT primitives)
{
    IDirect3DDevice9* device = EffectDevice();
    if (!device || !vertices.buffer || !indices.buffer) return false;
    if (FAILED(device->SetIndices(indices.buffer))) return false;
    if (FAILED(device->SetStreamSource(0, vertices.buffer, 0, vertices.stride))) return false;
    if (FAILED(device->SetFVF(vertices.fvf))) return false;
    return SUCCEEDED(
        device->DrawIndexedPrimitive(D3DPRIMITIVETYPE(primitiveType), 0, 0, vertices.count, 0, primitives));
}

namespace {

// Sets kept at most (a few kilobytes each); past it, the oldest is freed. Hundreds of live
// effects hold rings and spheres of several grids, and a wave of them ends together.
constexpr std::size_t kept_limit = 1024;

bool keeping = !under_address_sanitizer;

// Meshes an effect table in a static ends after the thread's own list: this says it has gone.
thread_local bool kept_gone = false;
struct kept_t : std::vector<std::unique_ptr<MeshBuffers>> {
    ~kept_t() { kept_gone = true; }
};
thread_local kept_t kept;

} // namespace

std::unique_ptr<MeshBuffers> TakeKeptMeshBuffers(UINT vertex_count, UINT index_count)
{
    if (kept_gone) return nullptr;
    IDirect3DDevice9* device = EffectDevice();
    for (std::size_t i = kept.size(); i-- > 0;) {
        MeshBuffers& set = *kept[i];
        if (!set.vertices.buffer->device()) { // its device has gone: it can never draw again
            kept[i] = std::move(kept.back());
            kept.pop_back();
            continue;
        }
        if (set.vertices.count != vertex_count || set.indices.count != index_count) continue;
        if (set.vertices.buffer->device() != device || set.indices.buffer->device() != device) continue;
        std::unique_ptr<MeshBuffers> taken = std::move(kept[i]);
        kept[i] = std::move(kept.back());
        kept.pop_back();
        return taken;
    }
    return nullptr;
}

void KeepMeshBuffers(std::unique_ptr<MeshBuffers> buffers)
{
    if (!keeping || kept_gone || !buffers || !buffers->vertices.buffer || !buffers->indices.buffer) return;
    if (!buffers->vertices.buffer->device()) return;
    if (kept.capacity() < kept_limit) kept.reserve(kept_limit);
    if (kept.size() >= kept_limit) kept.erase(kept.begin()); // the oldest goes
    buffers->primitiveType = D3DPT_TRIANGLELIST;
    kept.push_back(std::move(buffers));
}

bool MeshBuffersKept()
{
    return keeping;
}

void SetMeshBuffersKept(bool keep)
{
    keeping = keep;
    if (!keep) kept.clear();
}
