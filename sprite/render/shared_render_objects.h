#pragma once
// Render objects a frame core shares among its scene drawers, such as the round-shadow batch
// that every puppet shadow feeds.
#include <memory>

namespace halvex::core {
class core_t;
namespace ROUND_SHADOW {
class shadow_t;
}
} // namespace halvex::core

namespace halvex::render {

// Keeps the batch for as long as the core lives and, when the core has a 3-D hook with a node
// container, draws it at the start of every 3-D pass, under the scene's nodes.
void keep_round_shadow(core::core_t& core, const std::shared_ptr<core::ROUND_SHADOW::shadow_t>& batch);

} // namespace halvex::render
