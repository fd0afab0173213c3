#pragma once
// The billboard manager of one layer: an effect that holds every billboard of its layer in a
// slot array, ages and animates them, and draws them in batches of up to 256 quads from one
// shared vertex buffer and one shared index table. A manager lives from the first billboard
// of its layer until its last one ends; deleting it (the effect table does, or the effect
// reset) deletes the billboards it holds and clears its entry in the manager table.
#include "effect/billboard/billboard.h"
#include "effect/core/effect.h"

#include <cstdint>
#include <vector>

struct D3DTexture;

constexpr int batch_quads = 256;
constexpr int batch_vertices = batch_quads * billboard_quad_vertices;
constexpr int batch_vertex_bytes = 32;

class CVertexMgr : public CEffect {
public:
    explicit CVertexMgr(int layer);
    ~CVertexMgr() override;

    bool Update(double dt) override;
    bool Draw() override;

    // Holds the billboard in the most recently freed slot, else a new one at the end.
    void Hold(CBillboard* billboard);
    // Draws what the batch holds and empties it.
    void FlushBatch();
    // Slots holding a billboard.
    std::uint32_t HeldCount() const { return slotCount - std::uint32_t(freeSlots.size()); }

    std::vector<int> freeSlots;
    std::vector<CBillboard*> slots;
    std::uint32_t slotCount = 0;
    // The batch state: what every billboard of the batch in progress shares.
    DWORD fvf = 0;
    UINT stride = 0;
    std::uint8_t zEnable = 0;
    D3DTexture* texture = nullptr;

private:
    // Lets go of the billboard in slot i after it ended: deleted unless its owner keeps it.
    void Release(std::uint32_t i);
    void TakeBatchState(const CBillboard& billboard);
};

// The manager of a layer 0..15, or null when it has none.
CVertexMgr* GetVertexManager(int layer);

// The shared index table: 256 quads of two triangles (4i, 4i+1, 4i+2, 4i+2, 4i+1, 4i+3),
// filled on first use.
const std::uint16_t* QuadIndexTable();

// The one batch: vertices of up to 32 bytes each and how many it holds.
struct BillboardBatch {
    alignas(16) std::uint8_t vertices[batch_vertices * batch_vertex_bytes];
    std::uint32_t count = 0;
};
BillboardBatch& GetBillboardBatch();

// The call that draws a batch (the device's indexed draw from user memory by default); a test
// puts a recorder in front of the device here. Null restores the default.
using BatchDrawFunc = HRESULT (*)(IDirect3DDevice9* device, UINT vertex_count, UINT triangle_count,
                                  const std::uint16_t* indices, const void* vertices, UINT stride);
void SetBatchDrawFunc(BatchDrawFunc draw);
// Draws the quads the batch holds through that call (nothing without a device) and empties it;
// the caller has set the vertex format and the texture.
void DrawBillboardBatch(IDirect3DDevice9* device, UINT stride);
