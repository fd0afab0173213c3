#include "graphics/core_render/round_shadow.h"

#include "base/log.h"
#include "graphics/state/scopes.h"
#include "graphics/texture/texture.h"
#include "platform/d3d9/d3d9.h"

#include <algorithm>

namespace halvex::core::ROUND_SHADOW {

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

} // namespace halvex::core::ROUND_SHADOW
