#pragma once
// Draws the stand-in view over the dungeon field: each unit as an outline on its cells with a
// ray of outlines ahead of it for its facing, the ids of its condition marks under it, and the
// newest log lines in the top-left corner.
// It sits last in the battle's render container, so that it draws over the field. The actors
// on the map (puppets, the battle log and the heads-up display) replace it.
#include "battle/floor/geometry.h"
#include "battle/floor/overlay.h"
#include "core/render/container.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct D3DFont;

namespace halvex::Interface {
class actor_view_t;
struct actor_view_unit_t;
} // namespace halvex::Interface
namespace halvex::stratum {
class floor_slot_t;
}

namespace halvex::battle {

class actor_view_drawer_t : public render::node_t {
public:
    // Both must outlive the drawer; the slot may be empty or change its floor.
    actor_view_drawer_t(const Interface::actor_view_t& view, const stratum::floor_slot_t& slot);
    ~actor_view_drawer_t() override;

    void render(const render::pass_context_t& pass) override;

    // The log lines shown, the newest at the bottom.
    static constexpr std::size_t shown_log_lines = 5;

    // The outline's colour: the player cyan, its allies green, the others amber, turning red
    // by quarters of lost HP (any loss shows at once; unknown HP counts as whole).
    static std::uint32_t unit_colour(const Interface::actor_view_unit_t& unit);
    // The cells a unit covers, none when its cell is unset.
    static std::vector<stratum::grid_point_t> unit_cells(const Interface::actor_view_unit_t& unit);
    // The cell its facing ray leaves from: the covered cell on the side it faces.
    static stratum::grid_point_t facing_cell(const Interface::actor_view_unit_t& unit);
    // The marks under a unit: its condition ids in hexadecimal, apart by spaces.
    static std::string marks_text(const Interface::actor_view_unit_t& unit);

    // The shapes of the last sync, for tests.
    struct unit_shapes_t {
        std::shared_ptr<stratum::implement_t::raw_grid_pts_t> outline;
        std::shared_ptr<stratum::implement_t::raw_grid_dir_t> facing; // null: no valid direction
    };
    const std::vector<unit_shapes_t>& shapes() const { return shapes_; }

private:
    void sync();
    bool ensure_font();
    void draw_text(const char* text, float x, float y);
    void draw_marks();
    void draw_log();

    const Interface::actor_view_t& view_;
    const stratum::floor_slot_t& slot_;
    const void* synced_floor_ = nullptr;
    std::uint32_t synced_revision_ = 0;
    bool synced_ = false;
    std::vector<unit_shapes_t> shapes_;
    D3DFont* font_ = nullptr;
    int font_size_ = 0;
};

} // namespace halvex::battle
