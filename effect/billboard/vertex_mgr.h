#pragma once
// The billboard manager of one layer: an effect that holds every billboard of its layer in a
// slot array, ages and animates them, and draws them in batches of up to 256 quads. A frame's
// vertices of the whole layer go into the manager's own vertex buffer in one upload, and each
// batch is drawn from it with the quad index table (batches of the same states that follow one
// another in one draw). Batches keep slot order wherever quads
// touch the same pixels, unless the blending adds whatever the order (the glows). A manager
// lives from the first billboard of its layer until its last one ends; deleting it (the effect
// table does, or the effect reset) deletes the billboards it holds and clears its entry in the
// manager table.
#include "effect/billboard/billboard.h"
#include "effect/core/effect.h"

#include <cstdint>
#include <vector>

struct D3DTexture;

constexpr int batch_quads = 256;
constexpr int batch_vertices = batch_quads * billboard_quad_vertices;
constexpr int batch_vertex_bytes = 32;
// The most quads a manager draws from its vertex buffer at once: its index buffer's quads.
constexpr int run_quads = 4096;

class CVertexMgr : public CEffect {
public:
    explicit CVertexMgr(int layer);
    ~CVertexMgr() override;

    bool Update(double dt) override;
    bool Draw() override;

    // Holds the billboard in the most recently freed slot, else a new one at the end.
    void Hold(CBillboard* billboard);
    // Slots holding a billboard.
    std::uint32_t HeldCount() const { return slotCount - std::uint32_t(freeSlots.size()); }

    std::vector<int> freeSlots;
    std::vector<CBillboard*> slots;
    std::uint32_t slotCount = 0;

    // The screen pixels a quad or a batch may touch.
    struct bounds_t {
        float left, top, right, bottom;
    };

private:
    // Quads of the same states that fit one batch, drawn together. A quad joins an earlier
    // batch of its states only past batches none of whose quads it touches, so every pixel
    // sees its quads in slot order.
    struct batch_t {
        D3DTexture* texture = nullptr;
        DWORD fvf = 0;
        UINT stride = 0;
        std::uint8_t zEnable = 0;
        std::uint32_t offset = 0; // bytes into the frame's vertices, a whole number of strides
        std::uint32_t count = 0;  // vertices
        bounds_t bounds{};
        // Its quads in slot order, linked through `quad_t::next`.
        std::uint32_t quads = 0, firstQuad = 0, lastQuad = 0;
    };
    static constexpr std::uint32_t no_quad = 0xFFFFFFFFu;
    // A quad's vertices as built, in slot order.
    struct quad_t {
        std::uint32_t offset = 0; // bytes into the built vertices
        std::uint32_t count = 0;  // vertices
        std::uint32_t batch = 0;
        std::uint32_t next = no_quad; // the batch's next quad
        bounds_t bounds{};
    };

    // Lets go of the billboard in slot i after it ended: deleted unless its owner keeps it.
    void Release(std::uint32_t i);
    // The batch the billboard's quad joins, a new one at the end when none may take it. Under
    // states where no draw order shows (`order_free`), any earlier batch of its states may.
    std::size_t BatchFor(const CBillboard& billboard, const bounds_t& bounds, bool order_free);
    // Whether the quad may touch one of the batch's quads (checked one by one for a small batch).
    bool TouchesQuadOf(const batch_t& batch, const bounds_t& bounds) const;
    // Lays the built quads out batch by batch in the frame's vertices.
    void GroupByBatch();
    // Uploads the frame's vertices into the vertex buffer; false when there is none to draw from.
    bool Upload(IDirect3DDevice9* device);
    // Draws `count` vertices from the batch's first one: the batch itself through the drawer,
    // or from the vertex buffer the batch and those of its run after it.
    void DrawBatch(IDirect3DDevice9* device, const batch_t& batch, bool from_buffer, std::uint32_t count);
    // The end of the run of batches from `first` that share its states and follow it in the
    // frame's vertices, up to `run_quads` quads; `count` gets the run's vertices.
    std::size_t RunEnd(std::size_t first, std::uint32_t& count) const;

    // The frame's vertices as built and by batch, its quads and batches; all keep their room
    // from frame to frame.
    std::vector<std::uint8_t> builtVertices;
    std::vector<quad_t> quads;
    std::vector<std::uint8_t> frameVertices;
    std::vector<batch_t> batches;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    UINT vertexBufferBytes = 0;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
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

// The call that draws a batch; while one is installed, the managers draw their batches through
// it (from user memory) instead of from their vertex buffers, so that a test can record them.
class batch_drawer_t {
public:
    virtual HRESULT draw(IDirect3DDevice9* device, UINT vertex_count, UINT triangle_count, const std::uint16_t* indices,
                         const void* vertices, UINT stride) = 0;

protected:
    ~batch_drawer_t() = default;
};
// The caller keeps it alive; null puts back the default, the device's indexed draw from user
// memory.
void set_batch_drawer(batch_drawer_t* drawer);
// Draws the quads the batch holds through that call (nothing without a device) and empties it;
// the caller has set the vertex format and the texture.
void DrawBillboardBatch(IDirect3DDevice9* device, UINT stride);
