#pragma once
// The scope: the screen darkened around an elliptic hole at the followed unit, open while any
// holder lives, fading in and out over a third of a second.
#include "base/object.h"
#include "core/advancer/node.h"
#include "core/draw/node.h"
#include "core/suicider/node.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::core {
class core_t;
}
namespace halvex::graphic {
class texture_t;
}

namespace halvex::Interface {

class implement_t;

class scope_t : public suicider::node_t,
                public noncopyable,
                public draw::node_t,
                public advancer::node_t,
                public pre_shared::enable_pre_shared_from_this<scope_t> {
public:
    static constexpr std::int32_t draw_key = 0x7FFF8004;
    // Black at 0x60 alpha before the opacity.
    static constexpr std::uint32_t shade = 0x60000000;

    // Pre-transformed pixels (FVF 0x144); 4 × 4 of them make the 3 × 3 cells, the middle one
    // the hole picture, the outer ones its edge texels stretched to the canvas edge.
    struct vertex_t {
        float x, y, z, rhw;
        std::uint32_t diffuse;
        float u, v;
    };
    using grid_t = std::array<vertex_t, 16>;
    static constexpr std::uint32_t fvf = 0x144;
    static const std::array<std::uint16_t, 54> indices;

    // Levels below 0 are 0, above 4 are 4: the hole widens with the level.
    scope_t(core::core_t& core, implement_t* implement, int level, bool start_visible);
    ~scope_t() override;

    void draw(draw::state_t& state) override;
    void advance(const advancer::input_gate_t& gate) override;

    // The grid's columns and rows for the canvas of the moment, the hole moved by the offset.
    void layout(grid_t& grid, float ox, float oy) const;
    // The shade after the opacity and the context's alpha.
    std::uint32_t colour(double context_alpha) const;
    // The grid to draw this frame: the base grid while the camera follows and the focus sits
    // at the look-at point, else a shifted copy laid out at the focus.
    grid_t& choose_grid();

    const grid_t& base_grid() const { return base_; }
    const grid_t* shifted_grid() const { return shifted_.get(); }
    float half_width() const { return half_width_; }
    float half_height() const { return half_height_; }
    float vertical_fraction() const { return vertical_fraction_; }

    double opacity;
    // Only expiry counts.
    std::vector<std::weak_ptr<void>> holders;
    const int level;

private:
    implement_t* implement_;
    std::shared_ptr<graphic::texture_t> picture_;
    grid_t base_;
    std::unique_ptr<grid_t> shifted_;
    float half_width_ = 0.0f;
    float half_height_ = 0.0f;
    float horizontal_fraction_ = 0.5f;
    float vertical_fraction_ = 0.5f;
};

} // namespace halvex::Interface
