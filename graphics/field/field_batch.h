#pragma once
// The pieces of a field drawn together. Pieces that never move have their meshes placed in
// the world once and gathered by look (texture, material and states) into device vertex and
// index buffers, one draw per look and pass; pieces that animate are posed and drawn on
// their own every frame. The buffers live in the device's memory: they go before a device
// reset and are made again on the next draw, as they are after the device was released.
#include "graphics/field/field_geometry.h"
#include "platform/d3dx/xfile.h"

#include <cstdint>
#include <memory>
#include <vector>

class CFieldMap;
class IDirect3DIndexBuffer9;
class IDirect3DVertexBuffer9;

class field_batch_t : public field_geometry_t {
public:
    field_batch_t();
    ~field_batch_t() override;
    field_batch_t(const field_batch_t&) = delete;
    field_batch_t& operator=(const field_batch_t&) = delete;

    // Gathers the pieces (held by the caller for as long as the batch draws them). What a
    // still piece looks like is taken now: a later change of its meshes needs another build.
    void build(const std::vector<std::shared_ptr<CFieldMap>>& pieces);
    // Whether the batch was built from exactly this list.
    bool built_from(const std::vector<std::shared_ptr<CFieldMap>>& pieces) const;

    void advance(double seconds) override;
    HRESULT draw(IDirect3DDevice9* device, const model_pass_t& pass) override;
    float ground() const override { return ground_; }
    void bounds(D3DXVECTOR3& lo, D3DXVECTOR3& hi) const override
    {
        lo = lo_;
        hi = hi_;
    }

    // Draws the meshes (held by the caller), placed as they are, as one batch in the scene and
    // translucent passes with the device's current states: a draw for the driver to build its
    // code for these looks before a field meets them.
    static void warm_up(IDirect3DDevice9* device, const std::vector<platform::d3dx::mesh_container*>& meshes);

    // Draws per pass for the still pieces (one per look) and pieces posed every frame.
    std::size_t look_count() const { return looks_.size(); }
    std::size_t animated_count() const { return animated_.size(); }

private:
    struct look_t {
        platform::d3dx::mesh_container* mesh = nullptr; // the first mesh of this look
        unsigned fvf = 0;
        unsigned stride = 0;
        std::vector<std::uint8_t> vertices;
        std::vector<std::uint32_t> indices;
        IDirect3DVertexBuffer9* vertex_buffer = nullptr;
        IDirect3DIndexBuffer9* index_buffer = nullptr;
    };
    static void on_reset(int flag, void* user);
    // Adds the mesh, placed by its frame, to the look it shares (`last`: the look tried first).
    void add_mesh(platform::d3dx::frame& frame, platform::d3dx::mesh_container& mesh, std::size_t& last);
    void release_buffers();
    bool make_buffers(IDirect3DDevice9* device);
    HRESULT draw_looks(IDirect3DDevice9* device, const model_pass_t& pass);

    std::vector<look_t> looks_;
    std::vector<CFieldMap*> animated_;
    const void* built_data_ = nullptr;
    std::size_t built_size_ = 0;
    IDirect3DDevice9* buffer_device_ = nullptr;
    bool buffers_failed_ = false;
    float ground_ = 0;
    D3DXVECTOR3 lo_{0, 0, 0}, hi_{0, 0, 0};
};
