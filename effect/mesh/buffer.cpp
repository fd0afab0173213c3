#include "effect/mesh/buffer.h"

#include <algorithm>
#include <cstring>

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
