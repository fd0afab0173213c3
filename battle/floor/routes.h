#pragma once
// Passage routes between room entrances and the link graph that path planning searches.
#include "battle/floor/geometry.h"

#include <cstdint>
#include <map>
#include <memory_resource>
#include <utility>
#include <vector>

namespace halvex::stratum {

struct route_t {
    std::int32_t room_a = -1;
    std::int32_t room_b = -1; // -1: the passage ends blind
    grid_no cell_a = -1;
    grid_no cell_b = -1;
    std::vector<grid_no> cells;        // walking order, cell_a first
    std::vector<grid_no> sorted_cells; // for membership tests
};

struct link_t {
    std::int32_t cost = 0;
    const std::vector<grid_no>* path = nullptr; // the passage's sorted cells; null: within a room
};

// One link of the graph: from -> to.
struct link_entry_t {
    grid_no from = -1, to = -1;
    link_t link;
};

using route_map_t = std::multimap<std::pair<std::int32_t, std::int32_t>, route_t>;
using link_graph_t = std::pmr::map<grid_no, std::pmr::map<grid_no, link_t>>;

// The link graph laid out flat for planning, built once with it: per floor cell its node,
// per node a run of edges in cell order, and per floor cell the passages running through it.
struct link_index_t {
    struct edge_t {
        grid_no to = -1;
        std::int32_t cost = 0;
        std::int32_t path = -1; // index into `paths`; -1: within a room
    };
    std::vector<std::int32_t> node_of;
    std::vector<std::uint32_t> edges_from; // node n's edges: [edges_from[n], edges_from[n + 1])
    std::vector<edge_t> edges;
    std::vector<const std::vector<grid_no>*> paths;
    std::vector<std::uint32_t> paths_from; // cell c's passages: [paths_from[c], paths_from[c + 1])
    std::vector<std::int32_t> paths_through;

    // From the graph's links in key order, one per pair.
    void build(const std::vector<link_entry_t>& sorted, std::int32_t cell_count);
};

// Orders links by (from, to), keeping the order of equal pairs.
void sort_links(std::vector<link_entry_t>& entries, std::int32_t cell_count);

// Where a passage step leads: the run of route cells strictly between two cells.
struct passage_span_t {
    std::uint8_t reversed = 0;
    const grid_no* last = nullptr;
    const grid_no* first = nullptr;
    std::uint8_t found = 0;
};

} // namespace halvex::stratum
