#pragma once
// The trajectory arrow: a ribbon in the 3-D scene along a vertical parabola from a start point
// to an end point, of constant width on screen, widening from a thin tail to a broad head that
// tapers to a point. Its two faces have two shades; a dark outline is drawn over everything.
// The geometry is fixed when the arrow is made; it is drawn while its owner holds it.
#include "core/render/container.h"
#include "menu/widget/line.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::Interface {

class implement_t;

class arrow_t : public render::node_t {
public:
    struct vertex_t {
        float x, y, z; // world
        D3DCOLOR colour;
        static constexpr DWORD fvf = 0x42; // D3DFVF_XYZ | D3DFVF_DIFFUSE
    };
    // The render pass the arrow draws in.
    static constexpr int pass_kind = 7;
    // Samples along the curve; the ribbon has one pair of vertices per sample and one more at
    // the head's base.
    static constexpr int segments = 30;

    // An arrow shorter than `min_length` world units, or with a value that is not finite, has
    // no geometry and draws nothing.
    static constexpr float min_length = 1e-3f;

    // `height`: world units above the straight line's midpoint. The ribbon's width is fitted to
    // the current camera and viewport.
    arrow_t(D3DCOLOR colour, const D3DXVECTOR3& start, const D3DXVECTOR3& end, float height);

    void render(const render::pass_context_t& pass) override;

    std::vector<vertex_t> fill_vertices;
    std::vector<vertex_t> outline_vertices;  // the same positions in the outline colour
    std::vector<std::uint16_t> indices;      // a triangle list over either vertex list
    std::vector<D3DXVECTOR3> outline_points; // the closed outline, tip to tail and back
    widget::aa_line_drawer_t line;           // its line() is null when it could not be made
    D3DCOLOR outline_colour = 0;
    // The sample at which the head starts (0 without geometry).
    int head = 0;

private:
    void build(D3DCOLOR fill_colour, const D3DXVECTOR3& start, const D3DXVECTOR3& end, float height);
};

// An opaque red arrow in the scene of `owner`'s core, drawn for as long as the caller holds it.
std::shared_ptr<arrow_t> make_arrow(implement_t& owner, const D3DXVECTOR3& start, const D3DXVECTOR3& end, float height);

} // namespace halvex::Interface
