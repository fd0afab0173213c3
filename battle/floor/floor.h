#pragma once
// The built floor: the generated map, the process-wide floor size, the rooms with their
// rectangles and entrances, the routes, the exploration state behind the radar, and the
// slot the battle system keeps it in.
#include "battle/floor/field_record.h"
#include "battle/floor/geometry.h"
#include "battle/floor/overlay.h"
#include "battle/floor/rogue_map.h"
#include "battle/floor/room_record.h"
#include "battle/floor/routes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <tuple>
#include <vector>

namespace halvex::draw {
class container_t;
}
namespace halvex::advancer {
class container_t;
}

namespace halvex::stratum {

class floor_t {
public:
    // Runs the builder on a new map and derives the rooms, routes and radar; the builder's
    // exceptions pass through.
    floor_t(const xorshift128_state_t* state, advancer::container_t* advance, draw::container_t* draw,
            const map_builder_t& builder);
    ~floor_t();
    floor_t(const floor_t&) = delete;
    floor_t& operator=(const floor_t&) = delete;

    // Room index of a cell, -1 for rock, passages and cells outside.
    std::int32_t area_at_index(grid_no cell) const;
    grid_rect_t room_rect(std::uint32_t room) const;
    const std::vector<grid_no>& room_cells(std::uint32_t room) const;
    // The tile at a point; the out-of-floor tile outside.
    ROGUE::TileInfo tile_at(grid_point_t p) const;
    void destroy_map();
    void dump_grid() const;

    // Saved form of the map (little-endian): appended to `out`.
    void save_map(std::vector<std::uint8_t>& out) const;
    // Reads a saved form back into the map; a form whose counts do not match its size or the
    // grid sizes is refused (logged) and the map stays as it was.
    bool restore_map(const std::uint8_t* data, std::size_t size);

    // Exploration marks (radar.cpp).
    void mark_cell(grid_point_t p, int radius);
    void mark_cells(const std::vector<grid_no>& cells);
    void enter_area(std::int32_t area);
    void forget_map();
    void mark_all_cells();
    // Takes back what mark_all_cells revealed; cells walked or seen stay known.
    void clear_revealed_cells();

    // Path planning (routes.cpp).
    std::vector<grid_no> find_path(grid_no a, grid_no b, const std::vector<grid_no>& avoid) const;
    passage_span_t passage_span(grid_no a, grid_no b, const std::vector<grid_no>& avoid_sorted) const;

    std::unique_ptr<ROGUE::CRogueMap> map;
    fieldinf_t terrain{};
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t cell_count = 0;
    std::int32_t room_count = 0;
    std::vector<grid_rect_t> rooms;
    std::vector<std::vector<grid_no>> room_entrances;
    route_map_t routes;

private:
    // The link graph's nodes, thousands of small maps built once: freed with the floor at once.
    std::pmr::monotonic_buffer_resource link_memory_;

public:
    link_graph_t links{&link_memory_};
    // Grid overlays, shared while anybody holds them (overlay_shapes.cpp).
    std::shared_ptr<implement_t::grid_line_t> grid_line();
    std::shared_ptr<implement_t::raw_grid_pts_t> find_drawer(std::uint32_t colour,
                                                             const std::vector<grid_point_t>& cells);
    std::shared_ptr<implement_t::raw_grid_box_t> make_grid_box(const std::vector<grid_point_t>& cells);
    std::shared_ptr<implement_t::raw_grid_dir_t> make_ray(std::uint32_t colour, int dir, grid_point_t from);
    std::shared_ptr<implement_t::grid_dir_t> make_grid_dir(const grid_rect_t& rect, int kind);
    std::shared_ptr<implement_t::grid_oblique_t> make_grid_oblique(const grid_rect_t& rect);
    std::shared_ptr<implement_t::grid_enclosed_t> make_grid_enclosed(const grid_rect_t& rect);

    std::int32_t current_area = -1;
    std::uint8_t dirty = 1;
    std::vector<std::uint8_t> saved_form;
    // Environment flags read by the battle logic (bit 0); never set by the floor itself.
    std::uint32_t environment_flags = 0;
    advancer::container_t* advance_registry = nullptr;
    draw::container_t* draw_registry = nullptr;

private:
    struct drawer_caches_t {
        std::weak_ptr<implement_t::grid_line_t> grid;
        std::shared_ptr<const points_t> segments;
        std::vector<
            std::pair<std::pair<std::uint32_t, std::vector<grid_point_t>>, std::weak_ptr<implement_t::raw_grid_pts_t>>>
            outlines;
        std::vector<
            std::pair<std::pair<std::uint32_t, std::vector<grid_point_t>>, std::weak_ptr<implement_t::raw_grid_box_t>>>
            boxes;
        std::vector<std::pair<std::tuple<std::uint32_t, int, grid_point_t>, std::weak_ptr<implement_t::raw_grid_dir_t>>>
            rays;
        std::vector<std::pair<std::pair<int, grid_rect_t>, std::weak_ptr<implement_t::grid_dir_t>>> marks;
        std::vector<std::pair<grid_rect_t, std::weak_ptr<implement_t::grid_oblique_t>>> obliques;
        std::map<grid_rect_t, std::weak_ptr<implement_t::grid_enclosed_t>> frames;
    };
    drawer_caches_t& caches();
    // The links as planning reads them; routes and links do not change after the build.
    link_index_t link_index_;
    std::unique_ptr<drawer_caches_t> drawer_caches_;
    // What tracing reads and reuses (routes.cpp).
    struct trace_scratch_t;
    // What tracing needs of a cell, a byte each: the floor's cells stay in the cache.
    enum cell_kind_t : std::uint8_t { cell_rock = 0, cell_passage = 1, cell_room = 2 };
    // Fills `cell_kinds` with each cell's kind.
    void collect_rooms(std::vector<std::uint8_t>& cell_kinds);
    void build_routes(std::vector<std::uint8_t>& cell_kinds);
    void trace_from(std::int32_t room, grid_no start, trace_scratch_t& scratch) const;
};

// The battle system's floor slot: empty, or one built floor.
class floor_slot_t {
public:
    // Builds a floor once: false when the slot is full or the build threw (the half-built
    // floor is freed and the slot stays empty).
    bool create(const xorshift128_state_t* state, advancer::container_t* advance, draw::container_t* draw,
                const map_builder_t& builder);
    void release();

    floor_t* floor = nullptr;
    ROGUE::CRogueMap* map_view = nullptr;
    floor_t* floor_view = nullptr;

private:
    std::unique_ptr<floor_t> owned_;
};

struct floor_size_t {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Mode 0 generates from the room record; 1 takes the record's fixed size; 2 draws a size
// from the battle configuration; fixed floors are one room.
bool load_floor(floor_slot_t& slot, const xorshift128_state_t* state, advancer::container_t* advance,
                draw::container_t* draw, int mode, std::uint32_t room_id, floor_size_t* size = nullptr);
// The saved form of a map, as floor_t::save_map writes it.
void save_map_bytes(const ROGUE::CRogueMap& map, std::vector<std::uint8_t>& out);
// The fixed-layout callback: one room of w x h tiles inside a rock border.
map_builder_t fixed_map_builder(std::int32_t w, std::int32_t h);

} // namespace halvex::stratum
