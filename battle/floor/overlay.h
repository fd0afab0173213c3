#pragma once
// Overlays on the floor grid while the player chooses: grid lines, cell outlines, pulsing
// filled cells, rays of outlines across the carved floor and a textured frame. Owners project
// their world points only when the camera moved and keep the groups that reach the screen;
// two child drawers draw them, one depth-tested and one faintly through walls.
#include "battle/floor/geometry.h"
#include "core/advancer/node.h"
#include "core/draw/node.h"

#include <cstdint>
#include <memory>
#include <vector>

class ID3DXLine;

namespace ROGUE {
class CRogueMap;
}
namespace halvex::graphic {
class texture_t;
}

namespace halvex::stratum {

using points_t = std::vector<D3DXVECTOR3>;

struct implement_t {
    // An owner of groups of N world points drawn as connected lines.
    class base_line_t : public draw::node_t, public std::enable_shared_from_this<base_line_t> {
    public:
        base_line_t(std::shared_ptr<const points_t> points, int per_group, std::uint32_t colour, std::int32_t order,
                    float width_factor, bool antialias);
        ~base_line_t() override;
        base_line_t(const base_line_t&) = delete;
        base_line_t& operator=(const base_line_t&) = delete;
        // Registers the owner and its two drawers with the draw registry (null: none).
        void attach(draw::container_t* registry);
        // Projects and culls when the camera's change counter moved.
        void prepare(draw::state_t&) override;
        void draw(draw::state_t&) override {}

        class drawer_t : public draw::node_t {
        public:
            drawer_t(base_line_t& owner, std::uint32_t colour, bool depth_test, std::int32_t order)
                : draw::node_t(order), owner_(owner), colour_(colour), depth_test_(depth_test)
            {
            }
            void draw(draw::state_t&) override;
            std::uint32_t colour() const { return colour_; }

        private:
            base_line_t& owner_;
            std::uint32_t colour_;
            bool depth_test_;
        };

        const points_t& points() const { return *points_; }
        int per_group() const { return per_group_; }
        // Indexes of the groups that reach the screen.
        const std::vector<int>& visible() const { return visible_; }
        std::uint32_t projections() const { return projections_; }
        std::uint32_t colour() const { return colour_; }
        const std::shared_ptr<drawer_t>& near_drawer() const { return drawers_[0]; }
        const std::shared_ptr<drawer_t>& far_drawer() const { return drawers_[1]; }

    private:
        static void on_reset(int reset, void* self);
        std::shared_ptr<const points_t> points_;
        int per_group_;
        std::uint32_t colour_;
        ID3DXLine* line_ = nullptr;
        std::uint32_t seen_counter_ = 0;
        std::uint32_t projections_ = 0;
        std::vector<int> visible_;
        std::shared_ptr<drawer_t> drawers_[2];
    };

    class grid_line_t : public base_line_t {
    public:
        explicit grid_line_t(std::shared_ptr<const points_t> segments);
    };
    class raw_grid_pts_t : public base_line_t {
    public:
        raw_grid_pts_t(std::uint32_t colour, const std::vector<grid_point_t>& cells);
    };
    class raw_grid_dir_t : public base_line_t {
    public:
        raw_grid_dir_t(const ROGUE::CRogueMap& map, std::uint32_t colour, int dir, grid_point_t from);
    };

    // Filled cells whose alpha pulses while they advance.
    class base_box_n : public draw::node_t, public std::enable_shared_from_this<base_box_n> {
    public:
        base_box_n(const std::vector<grid_point_t>& cells, std::uint32_t colour);
        void attach(draw::container_t* draw, advancer::container_t* advance);
        void prepare(draw::state_t&) override;
        void draw(draw::state_t&) override {}

        class drawer_t : public draw::node_t, public advancer::node_t {
        public:
            drawer_t(base_box_n& owner, int colour_index, bool depth_test, std::int32_t order)
                : draw::node_t(order), owner_(owner), colour_index_(colour_index), depth_test_(depth_test)
            {
            }
            void advance(const advancer::input_gate_t& gate) override;
            void draw(draw::state_t&) override;
            // The alpha drawn now: the base alpha times the pulse, halves to even.
            std::uint32_t alpha() const;
            double phase = 0.0;
            double factor = 1.0;

        private:
            base_box_n& owner_;
            int colour_index_;
            bool depth_test_;
        };

        struct vertex_t {
            float x, y, z, rhw;
            std::uint32_t colour;
        };
        const points_t& points() const { return points_; }
        std::uint32_t base_colour(int index) const { return colours_[index]; }
        const std::shared_ptr<drawer_t>& near_drawer() const { return drawers_[0]; }
        const std::shared_ptr<drawer_t>& far_drawer() const { return drawers_[1]; }

    private:
        friend class drawer_t;
        points_t points_;
        std::uint32_t colours_[2];
        std::uint32_t seen_counter_ = 0;
        std::vector<vertex_t> vertices_;
        std::vector<std::uint16_t> indexes_;
        std::shared_ptr<drawer_t> drawers_[2];
    };
    using raw_grid_box_t = base_box_n;

    // Rays leaving a rectangle by one side or corner (kind 0-7), in orange.
    struct grid_dir_t {
        std::vector<std::shared_ptr<raw_grid_dir_t>> rays;
    };
    // The four corner rays, in yellow.
    struct grid_oblique_t {
        std::vector<std::shared_ptr<raw_grid_dir_t>> rays;
    };
    // The textured frame around a rectangle, in two passes split at alpha 96.
    class grid_enclosed_t : public std::enable_shared_from_this<grid_enclosed_t> {
    public:
        explicit grid_enclosed_t(const grid_rect_t& rect);
        void attach(draw::container_t* registry);
        class drawer_t : public draw::node_t {
        public:
            drawer_t(grid_enclosed_t& owner, bool upper, std::int32_t order)
                : draw::node_t(order), owner_(owner), upper_(upper)
            {
            }
            void draw(draw::state_t&) override;

        private:
            grid_enclosed_t& owner_;
            bool upper_;
        };
        using lo_t = drawer_t;
        using hi_t = drawer_t;
        // Three quads of four world corners: inset 0.575 at 0.2, twice inset 0.7 at 2.0.
        const points_t& corners() const { return corners_; }

    private:
        points_t corners_;
        std::shared_ptr<graphic::texture_t> texture_;
        std::shared_ptr<drawer_t> drawers_[2];
    };
};

// The segments of the full-floor grid: two points each.
points_t grid_segments(const ROGUE::CRogueMap& map);

} // namespace halvex::stratum
