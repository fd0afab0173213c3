#pragma once
// The round-shadow batch of a frame core: every puppet shadow of the scene adds its quad here,
// and the batch draws them all with one indexed call per pass.
#include "platform/d3d9/d3d9types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::graphic {
class texture_t;
}
namespace halvex::core {
class core_t;
}

namespace halvex::core::ROUND_SHADOW {

// Position, ARGB colour and one texture coordinate (D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1).
struct vertex_t {
    static constexpr DWORD fvf = 0x142;
    float x = 0, y = 0, z = 0;
    D3DCOLOR colour = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(vertex_t) == 24);

class shadow_t {
public:
    explicit shadow_t(std::shared_ptr<graphic::texture_t> texture);

    // Draws the collected triangles when `pass_id` differs from the last pass drawn, then
    // empties both lists and starts a new generation (also when nothing was drawn).
    void render(int pass_id);

    // Rises with every render call, so that each shadow submits once per generation.
    int generation = 0;
    std::vector<vertex_t> vertices;
    std::vector<std::uint16_t> indices;
    std::shared_ptr<graphic::texture_t> texture;
    int last_pass = -1;

private:
    void draw();
};

// Keeps the batch for as long as the core lives and, when the core has a 3-D hook, draws it at
// the start of every 3-D pass, under the scene's nodes.
void keep_round_shadow(core_t& core, const std::shared_ptr<shadow_t>& batch);

} // namespace halvex::core::ROUND_SHADOW
