#include "effect/mesh/buffer.h"

#include "effect/core/address_sanitizer.h"

#include <algorithm>
#include <cstdint>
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

// Buffer bytes kept at most. Hundreds of live effects hold rings and spheres of a few grids,
// and waves of them end together, several thousand sets at once on a crowded floor; past the
// limit a set of the grid asked for longest ago goes, so that the grids the frames keep making
// keep theirs.
constexpr std::size_t kept_byte_limit = std::size_t(32) << 20;
// Grids known at most; one asked for but never kept takes a place until the list is full.
constexpr std::size_t grid_limit = 256;

bool keeping = !under_address_sanitizer;

std::size_t set_bytes(const MeshBuffers& set)
{
    return std::size_t(set.vertices.count) * set.vertices.ElementSize() +
           std::size_t(set.indices.count) * set.indices.ElementSize();
}

// The kept sets of one grid, the last kept first out, and when the grid was last asked for.
struct grid_sets_t {
    UINT vertex_count = 0, index_count = 0;
    std::uint64_t asked = 0;
    std::vector<std::unique_ptr<MeshBuffers>> sets;
};

// Meshes an effect table in a static ends after the thread's own list: this says it has gone.
thread_local bool kept_gone = false;
struct kept_t {
    std::vector<grid_sets_t> grids;
    std::size_t bytes = 0;  // of the sets kept over every grid
    std::uint64_t asks = 0; // takes so far, the clock of `asked`
    ~kept_t() { kept_gone = true; }

    // The grid's entry, made when there is room for it; null when the list is full.
    grid_sets_t* grid(UINT vertex_count, UINT index_count)
    {
        for (grid_sets_t& g : grids)
            if (g.vertex_count == vertex_count && g.index_count == index_count) return &g;
        if (grids.size() >= grid_limit) std::erase_if(grids, [](const grid_sets_t& g) { return g.sets.empty(); });
        if (grids.size() >= grid_limit) return nullptr;
        grids.push_back({vertex_count, index_count, 0, {}});
        return &grids.back();
    }

    // Frees one set of the grid asked for longest ago (some set is kept while `bytes` is not 0).
    void drop_one()
    {
        grid_sets_t* oldest = nullptr;
        for (grid_sets_t& g : grids)
            if (!g.sets.empty() && (!oldest || g.asked < oldest->asked)) oldest = &g;
        if (!oldest) {
            bytes = 0;
            return;
        }
        bytes -= set_bytes(*oldest->sets.back());
        oldest->sets.pop_back();
    }

    std::unique_ptr<MeshBuffers> take(grid_sets_t& grid, std::size_t i)
    {
        std::unique_ptr<MeshBuffers> taken = std::move(grid.sets[i]);
        grid.sets[i] = std::move(grid.sets.back());
        grid.sets.pop_back();
        bytes -= set_bytes(*taken);
        return taken;
    }

    void clear()
    {
        grids.clear();
        bytes = 0;
    }
};
thread_local kept_t kept;

} // namespace

std::unique_ptr<MeshBuffers> TakeKeptMeshBuffers(UINT vertex_count, UINT index_count)
{
    if (kept_gone) return nullptr;
    grid_sets_t* grid = kept.grid(vertex_count, index_count);
    if (!grid) return nullptr;
    grid->asked = ++kept.asks;
    IDirect3DDevice9* device = EffectDevice();
    auto& sets = grid->sets;
    for (std::size_t i = sets.size(); i-- > 0;) {
        MeshBuffers& set = *sets[i];
        if (!set.vertices.buffer->device()) { // its device has gone: it can never draw again
            kept.take(*grid, i);
            continue;
        }
        if (set.vertices.buffer->device() != device || set.indices.buffer->device() != device) continue;
        return kept.take(*grid, i);
    }
    return nullptr;
}

void KeepMeshBuffers(std::unique_ptr<MeshBuffers> buffers)
{
    if (!keeping || kept_gone || !buffers || !buffers->vertices.buffer || !buffers->indices.buffer) return;
    if (!buffers->vertices.buffer->device()) return;
    const std::size_t bytes = set_bytes(*buffers);
    if (bytes > kept_byte_limit) return;
    grid_sets_t* grid = kept.grid(buffers->vertices.count, buffers->indices.count);
    if (!grid) return;
    while (kept.bytes + bytes > kept_byte_limit)
        kept.drop_one();
    buffers->primitiveType = D3DPT_TRIANGLELIST;
    grid->sets.push_back(std::move(buffers));
    kept.bytes += bytes;
}

std::size_t KeptMeshBufferBytes()
{
    return kept.bytes;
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
