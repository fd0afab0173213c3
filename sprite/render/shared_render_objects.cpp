#include "sprite/render/shared_render_objects.h"

#include "core/core.h"
#include "graphics/core_render/round_shadow.h"
#include "sprite/render/container.h"

#include <limits>

namespace halvex::render {
namespace {

class round_shadow_node_t : public node_t {
public:
    explicit round_shadow_node_t(std::shared_ptr<core::ROUND_SHADOW::shadow_t> batch) : batch_(std::move(batch))
    {
        // Farther than anything: shadows lie on the ground under the puppets.
        set_depth_key(std::numeric_limits<float>::infinity());
    }
    // Each call is a pass of its own: the core's passes all carry the same pass number.
    void render(const pass_context_t&) override { batch_->render(++passes_); }

private:
    std::shared_ptr<core::ROUND_SHADOW::shadow_t> batch_;
    int passes_ = 0;
};

} // namespace

void keep_round_shadow(core::core_t& core, const std::shared_ptr<core::ROUND_SHADOW::shadow_t>& batch)
{
    if (!batch) return;
    core.keep(batch);
    const auto& hook = core.hook_3d();
    auto* container = hook ? dynamic_cast<node_container_t*>(hook->render_container.get()) : nullptr;
    if (!container) return;
    auto node = std::make_shared<round_shadow_node_t>(batch);
    core.keep(node);
    container->add(node);
}

} // namespace halvex::render
