#include "graphics/core_render/round_shadow.h"

#include "base/log.h"
#include "core/core.h"
#include "core/render/container.h"
#include "graphics/state/scopes.h"
#include "graphics/texture/texture.h"
#include "platform/d3d9/d3d9.h"

#include <algorithm>
#include <limits>

namespace halvex::core::ROUND_SHADOW {
namespace {

// The batch as a node of the scene's render container.
class batch_node_t : public render::node_t {
public:
    explicit batch_node_t(std::shared_ptr<shadow_t> batch) : batch_(std::move(batch))
    {
        // Farther than anything: shadows lie on the ground under the puppets.
        set_depth_key(std::numeric_limits<float>::infinity());
    }
    // Each call is a pass of its own: the core's passes all carry the same pass number.
    void render(const render::pass_context_t&) override { batch_->render(++passes_); }

private:
    std::shared_ptr<shadow_t> batch_;
    int passes_ = 0;
};

} // namespace

shadow_t::shadow_t(std::shared_ptr<graphic::texture_t> texture) : texture(std::move(texture)) {}

void shadow_t::render(int pass_id)
{
    if (pass_id != last_pass) {
        last_pass = pass_id;
        draw();
    }
    vertices.clear();
    indices.clear();
    ++generation;
}

void shadow_t::draw()
{
    IDirect3DDevice9* device = scope_device();
    const UINT triangles = UINT(indices.size() / 3);
    if (!device || triangles == 0 || vertices.empty()) return;
    // An index past the vertex list would make the device read beyond the batch.
    if (*std::max_element(indices.begin(), indices.end()) >= vertices.size()) {
        log_printf("ROUND_SHADOW::shadow_t: index out of range (%u vertices)", unsigned(vertices.size()));
        return;
    }
    texture_stage_guard_t stage(0);
    D3DTexture* picture = texture ? texture->prepare() : nullptr;
    stage.bind(picture);
    fvf_restorer_t fvf(vertex_t::fvf);
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(vertices.size()), triangles, indices.data(),
                                   D3DFMT_INDEX16, vertices.data(), sizeof(vertex_t));
}

void keep_round_shadow(core_t& core, const std::shared_ptr<shadow_t>& batch)
{
    if (!batch) return;
    core.keep(batch);
    const auto& hook = core.hook_3d();
    if (!hook) return;
    auto node = std::make_shared<batch_node_t>(batch);
    core.keep(node);
    hook->render_container.add(node);
}

} // namespace halvex::core::ROUND_SHADOW
