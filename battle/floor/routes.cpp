// Tracing passages between room entrances, and planning paths over the link graph.
#include "battle/floor/floor.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace halvex::stratum {

namespace {
constexpr std::int32_t unreached = 16777215;

std::uint64_t pair_key(std::int32_t low, std::int32_t high)
{
    return std::uint64_t(static_cast<std::uint32_t>(high)) << 32 | static_cast<std::uint32_t>(low);
}

bool holds(const std::vector<grid_no>& sorted, grid_no cell)
{
    return std::binary_search(sorted.begin(), sorted.end(), cell);
}

std::int32_t manhattan(grid_no u, grid_no v)
{
    const grid_point_t a = cell_point(static_cast<std::uint32_t>(u)), b = cell_point(static_cast<std::uint32_t>(v));
    if (a.x == INT_MIN || b.x == INT_MIN) return 0;
    return std::abs(a.x - b.x) + std::abs(a.z - b.z);
}

} // namespace

struct floor_t::trace_scratch_t {
    struct frame_t {
        grid_point_t at;
        grid_point_t from;
        int next_side = 0;
        bool continued = false;
    };
    // Per cell its kind, with `entered` set on the tiles of the working path: all clear between
    // traces.
    static constexpr std::uint8_t entered = 0x80;
    std::vector<std::uint8_t>& cells;
    std::vector<frame_t> path;
    // The routes found, normalised, their cells kept in two runs each: in walking order in
    // `walked`, sorted in `sorted`. Only the routes kept become vectors of their own.
    struct traced_t {
        std::int32_t room_a, room_b;
        grid_no cell_a, cell_b;
        std::uint32_t begin, count;
    };
    std::vector<traced_t> found;
    std::vector<grid_no> walked;
    std::vector<grid_no> sorted;
};

void floor_t::trace_from(std::int32_t room, grid_no start, trace_scratch_t& scratch) const
{
    using frame_t = trace_scratch_t::frame_t;
    static constexpr grid_offset_t order[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const grid_point_t s = cell_point(static_cast<std::uint32_t>(start));
    if (s.x == INT_MIN) return;
    std::vector<frame_t>& path = scratch.path;
    path.assign(1, frame_t{s, {}, 0, false});
    // A walk never crosses itself; the flags are all clear again on return.
    std::vector<std::uint8_t>& cells = scratch.cells;
    constexpr std::uint8_t entered = trace_scratch_t::entered;
    const auto enter = [&](grid_no cell) {
        if (cell < 0 || cell >= cell_count) return true;
        std::uint8_t& flags = cells[static_cast<std::size_t>(cell)];
        if (flags & entered) return false;
        flags |= entered;
        return true;
    };
    const auto leave = [&](grid_no cell) {
        if (cell >= 0 && cell < cell_count) cells[static_cast<std::size_t>(cell)] &= std::uint8_t(~entered);
    };
    // The room number (from 1), 0 for a passage and -1 for rock; outside the floor is rock.
    const auto room_at = [&](grid_point_t p) -> std::int32_t {
        if (p.x < 0 || p.z < 0 || p.x >= width || p.z >= height) return -1;
        const std::size_t cell = static_cast<std::size_t>(p.x) + static_cast<std::size_t>(p.z) * std::size_t(width);
        switch (cells[cell] & ~entered) {
        case cell_rock: return -1;
        case cell_passage: return 0;
        default: return map->tiles[cell].room;
        }
    };
    enter(start);
    std::vector<grid_no>& walked = scratch.walked;
    std::vector<grid_no>& sorted = scratch.sorted;
    const auto record = [&](std::int32_t end_room) {
        const std::size_t begin = walked.size();
        for (const frame_t& f : path)
            walked.push_back(cell_index(f.at));
        trace_scratch_t::traced_t t{
            room, end_room, -1, -1, static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(path.size())};
        const grid_point_t first = path.front().at, last = path.back().at;
        const bool first_smaller = first.z < last.z || (first.z == last.z && first.x < last.x);
        const auto ur = static_cast<std::uint32_t>(room), ue = static_cast<std::uint32_t>(end_room);
        if (ur > ue || (ur == ue && !first_smaller)) {
            std::reverse(walked.begin() + std::ptrdiff_t(begin), walked.end());
            std::swap(t.room_a, t.room_b);
        }
        t.cell_a = walked[begin];
        t.cell_b = walked.back();
        sorted.insert(sorted.end(), walked.begin() + std::ptrdiff_t(begin), walked.end());
        std::sort(sorted.begin() + std::ptrdiff_t(begin), sorted.end());
        scratch.found.push_back(t);
    };
    while (!path.empty()) {
        frame_t& f = path.back();
        if (f.next_side == 4) {
            if (!f.continued) record(-1);
            leave(cell_index(f.at));
            path.pop_back();
            continue;
        }
        const grid_offset_t d = order[f.next_side++];
        const grid_point_t n{f.at.x + d.dx, f.at.z + d.dz};
        if (n == f.from && path.size() > 1) continue;
        const std::int32_t at = room_at(n);
        if (at < 0) continue;
        f.continued = true;
        if (at >= 1) {
            if (path.size() > 1) record(at - 1);
            continue;
        }
        if (!enter(cell_index(n))) continue;
        path.push_back({n, f.at, 0, false});
    }
    leave(start);
}

void floor_t::build_routes(std::vector<std::uint8_t>& cell_kinds)
{
    routes.clear();
    links.clear();
    trace_scratch_t scratch{cell_kinds, {}, {}, {}, {}};
    std::size_t entrances = 0;
    for (const std::vector<grid_no>& cells : room_entrances)
        entrances += cells.size();
    scratch.found.reserve(entrances);
    for (std::int32_t r = 0; r < room_count; ++r)
        for (grid_no entrance : room_entrances[static_cast<std::size_t>(r)])
            trace_from(r, entrance, scratch);
    const std::vector<trace_scratch_t::traced_t>& found = scratch.found;
    // Equal rooms and end cells given, the route order is that of the sorted cells (unsigned).
    const auto less = [&](std::uint32_t l, std::uint32_t r) {
        const auto cells = [&](std::uint32_t i) {
            const grid_no* first = scratch.sorted.data() + found[i].begin;
            return std::make_pair(first, first + found[i].count);
        };
        const auto [l0, l1] = cells(l);
        const auto [r0, r1] = cells(r);
        return std::lexicographical_compare(l0, l1, r0, r1, [](grid_no a, grid_no b) {
            return static_cast<std::uint32_t>(a) < static_cast<std::uint32_t>(b);
        });
    };
    // A passage is traced from both ends: one of each, the first traced, in the route order
    // (rooms (b, a), then end cells (b, a), each pair one unsigned number, then the sorted
    // cells). The order is sorted on the rooms and end cells first, the traced order breaking ties, so the
    // first of equal routes stays in front as a set of them would keep it.
    struct order_t {
        std::uint64_t rooms, ends;
        std::uint32_t traced;
    };
    std::vector<order_t> order(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        const trace_scratch_t::traced_t& r = found[i];
        order[i] = {pair_key(r.room_b, r.room_a), pair_key(r.cell_b, r.cell_a), static_cast<std::uint32_t>(i)};
    }
    const auto same_route = [&](const order_t& l, const order_t& r) {
        return l.rooms == r.rooms && l.ends == r.ends && !less(l.traced, r.traced) && !less(r.traced, l.traced);
    };
    // Sorted on the numbers alone, then only the runs of equal rooms and ends (mostly a passage's
    // two traces) compared cell by cell, keeping their traced order among equal routes.
    std::sort(order.begin(), order.end(), [](const order_t& l, const order_t& r) {
        return std::tie(l.rooms, l.ends, l.traced) < std::tie(r.rooms, r.ends, r.traced);
    });
    for (auto run = order.begin(); run != order.end();) {
        const auto end = std::find_if(run + 1, order.end(),
                                      [&](const order_t& o) { return o.rooms != run->rooms || o.ends != run->ends; });
        // An insertion sort: the runs are short, and it moves a route only past a greater one.
        for (auto i = run + 1; i < end; ++i)
            for (auto j = i; j != run && less(j->traced, (j - 1)->traced); --j)
                std::iter_swap(j, j - 1);
        run = end;
    }
    order.erase(std::unique(order.begin(), order.end(), same_route), order.end());
    // The route order runs by the unsigned rooms, the map's by the signed ones: within one first
    // room the blind routes (second room -1) come last here and first there. Turned round per
    // first room, the routes go into the map in its order, each at the end.
    for (auto group = order.begin(); group != order.end();) {
        const std::int32_t first_room = found[group->traced].room_a;
        const auto next =
            std::find_if(group, order.end(), [&](const order_t& o) { return found[o.traced].room_a != first_room; });
        const auto blind = std::find_if(group, next, [&](const order_t& o) { return found[o.traced].room_b == -1; });
        std::rotate(group, blind, next);
        group = next;
    }
    for (const order_t& o : order) {
        const trace_scratch_t::traced_t& t = found[o.traced];
        route_t route{t.room_a, t.room_b, t.cell_a, t.cell_b, {}, {}};
        const auto span = [&](const std::vector<grid_no>& cells) {
            return std::vector<grid_no>(cells.begin() + t.begin, cells.begin() + t.begin + t.count);
        };
        route.cells = span(scratch.walked);
        route.sorted_cells = span(scratch.sorted);
        routes.emplace_hint(routes.end(), std::make_pair(t.room_a, t.room_b), std::move(route));
    }
    // The links are gathered in the order they are made and laid into the graph in key order, a
    // hinted insert each: a search of the graph per link grows faster than the floor. A repeated
    // pair keeps one link: the cheaper, and a pathless one over one with a path whatever its
    // cost, taken in the order made.
    std::vector<link_entry_t> made;
    const auto both = [&made](grid_no u, grid_no v, std::int32_t cost, const std::vector<grid_no>* path) {
        made.push_back({u, v, {cost, path}});
        made.push_back({v, u, {cost, path}});
    };
    for (const auto& [rooms_key, route] : routes)
        if (route.room_a != -1 && route.room_b != -1)
            both(route.cell_a, route.cell_b, static_cast<std::int32_t>(route.cells.size()), &route.sorted_cells);
    for (const std::vector<grid_no>& cells : room_entrances)
        for (grid_no u : cells)
            for (grid_no v : cells)
                if (u != v) both(u, v, manhattan(u, v), nullptr);
    sort_links(made, cell_count);
    // One entry per pair.
    std::size_t kept_count = 0;
    for (std::size_t i = 0; i < made.size();) {
        link_entry_t kept = made[i];
        std::size_t j = i + 1;
        for (; j < made.size() && made[j].from == kept.from && made[j].to == kept.to; ++j)
            if (made[j].link.cost < kept.link.cost || (kept.link.path && !made[j].link.path)) kept.link = made[j].link;
        made[kept_count++] = kept;
        i = j;
    }
    made.resize(kept_count);
    auto out = links.end();
    for (const link_entry_t& e : made) {
        // A new cell left goes at the end; the same cell again keeps its node, not a search.
        if (out == links.end() || out->first != e.from)
            out = links.emplace_hint(links.end(), std::piecewise_construct, std::forward_as_tuple(e.from),
                                     std::forward_as_tuple());
        out->second.emplace_hint(out->second.end(), e.to, e.link);
    }
    link_index_.build(made, cell_count);
}

void sort_links(std::vector<link_entry_t>& entries, std::int32_t cell_count)
{
    if (entries.size() < 2) return;
    const auto inside = [cell_count](grid_no c) { return c >= 0 && c < cell_count; };
    if (!std::all_of(entries.begin(), entries.end(),
                     [&](const link_entry_t& e) { return inside(e.from) && inside(e.to); })) {
        std::stable_sort(entries.begin(), entries.end(), [](const link_entry_t& l, const link_entry_t& r) {
            return l.from != r.from ? l.from < r.from : l.to < r.to;
        });
        return;
    }
    // A radix sort on (from, to) by eleven bits a pass, least significant first: each pass keeps
    // the order of equal digits, so equal pairs stay in the order made. Its counts stay in the
    // cache however large the floor; a sort over the floor's cells would not.
    constexpr unsigned digit_bits = 11;
    constexpr std::size_t buckets = std::size_t(1) << digit_bits;
    const auto cells = static_cast<std::uint64_t>(cell_count);
    const auto key = [cells](const link_entry_t& e) {
        return static_cast<std::uint64_t>(e.from) * cells + static_cast<std::uint64_t>(e.to);
    };
    unsigned key_bits = 0;
    while (key_bits < 64 && (cells * cells - 1) >> key_bits)
        ++key_bits;
    std::vector<link_entry_t> other(entries.size());
    std::array<std::uint32_t, buckets> start{};
    for (unsigned shift = 0; shift < key_bits; shift += digit_bits) {
        start.fill(0);
        for (const link_entry_t& e : entries)
            ++start[(key(e) >> shift) & (buckets - 1)];
        std::uint32_t sum = 0;
        for (std::uint32_t& n : start)
            sum += std::exchange(n, sum);
        for (const link_entry_t& e : entries)
            other[start[(key(e) >> shift) & (buckets - 1)]++] = e;
        entries.swap(other);
    }
}

void link_index_t::build(const std::vector<link_entry_t>& sorted, std::int32_t cell_count)
{
    const auto cells = static_cast<std::size_t>(std::max(cell_count, 0));
    node_of.assign(cells, -1);
    edges_from.clear();
    edges.clear();
    paths.clear();
    std::unordered_map<const std::vector<grid_no>*, std::int32_t> path_ids;
    path_ids.reserve(sorted.size() / 2);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const link_entry_t& e = sorted[i];
        // Cells outside the floor are never searched from: planning stops first.
        if (e.from < 0 || e.from >= cell_count) continue;
        if (i == 0 || sorted[i - 1].from != e.from) {
            node_of[static_cast<std::size_t>(e.from)] = static_cast<std::int32_t>(edges_from.size());
            edges_from.push_back(static_cast<std::uint32_t>(edges.size()));
        }
        std::int32_t path = -1;
        if (e.link.path) {
            const auto [it, added] = path_ids.try_emplace(e.link.path, static_cast<std::int32_t>(paths.size()));
            if (added) paths.push_back(e.link.path);
            path = it->second;
        }
        edges.push_back({e.to, e.link.cost, path});
    }
    edges_from.push_back(static_cast<std::uint32_t>(edges.size()));
    // Counted two places on and summed, then filled through the place one on: afterwards cell
    // c's passages run from `paths_from[c]` to `paths_from[c + 1]`, without a second array.
    paths_from.assign(cells + 2, 0);
    for (const std::vector<grid_no>* p : paths)
        for (grid_no c : *p)
            if (c >= 0 && c < cell_count) ++paths_from[static_cast<std::size_t>(c) + 2];
    for (std::size_t c = 2; c < cells + 2; ++c)
        paths_from[c] += paths_from[c - 1];
    paths_through.assign(paths_from[cells + 1], 0);
    for (std::size_t i = 0; i < paths.size(); ++i)
        for (grid_no c : *paths[i])
            if (c >= 0 && c < cell_count)
                paths_through[paths_from[static_cast<std::size_t>(c) + 1]++] = static_cast<std::int32_t>(i);
    paths_from.pop_back();
}

std::vector<grid_no> floor_t::find_path(grid_no a, grid_no b, const std::vector<grid_no>& avoid) const
{
    const std::int32_t area_a = area_at_index(a);
    if (area_a != -1 && area_a == area_at_index(b)) return {a, b};
    // Cells outside the floor have no links: only a way to themselves.
    const auto outside = [&](grid_no c) { return c < 0 || c >= cell_count; };
    if (outside(a) || outside(b)) return a == b ? std::vector<grid_no>{a} : std::vector<grid_no>{};
    const link_index_t& index = link_index_;
    struct record_t {
        grid_no predecessor = -1;
        std::int32_t distance = unreached;
        bool seen = false; // reached by the walk of the shortest links
    };
    // The graph is never copied: avoided passages are flags, and the links attaching a and b
    // are kept beside it, sorted like the graph's own. Scratch is kept between calls and reset
    // where touched: planning runs many times a turn.
    struct extra_t {
        grid_no from, to;
        std::int32_t cost;
    };
    thread_local std::vector<std::uint8_t> blocked;
    thread_local std::vector<std::int32_t> blocked_list;
    thread_local std::vector<extra_t> extras;
    thread_local std::vector<record_t> records;
    thread_local std::vector<grid_no> touched;
    if (blocked.size() < index.paths.size()) blocked.resize(index.paths.size());
    if (records.size() < static_cast<std::size_t>(cell_count)) records.resize(static_cast<std::size_t>(cell_count));
    struct reset_t {
        ~reset_t()
        {
            for (grid_no c : touched)
                records[static_cast<std::size_t>(c)] = {};
            touched.clear();
            for (std::int32_t p : blocked_list)
                blocked[static_cast<std::size_t>(p)] = 0;
            blocked_list.clear();
            extras.clear();
        }
    } reset;
    const auto block = [&](std::int32_t p) {
        if (blocked[static_cast<std::size_t>(p)]) return;
        blocked[static_cast<std::size_t>(p)] = 1;
        blocked_list.push_back(p);
    };
    for (grid_no cell : avoid) {
        if (!outside(cell)) {
            const auto c = static_cast<std::size_t>(cell);
            for (std::uint32_t i = index.paths_from[c]; i < index.paths_from[c + 1]; ++i)
                block(index.paths_through[i]);
        } else {
            for (std::size_t p = 0; p < index.paths.size(); ++p)
                if (holds(*index.paths[p], cell)) block(static_cast<std::int32_t>(p));
        }
    }
    const auto open = [&](const link_index_t::edge_t& e) {
        return e.path < 0 || !blocked[static_cast<std::size_t>(e.path)];
    };
    const auto has_links = [&](grid_no c) {
        if (const std::int32_t n = index.node_of[static_cast<std::size_t>(c)]; n != -1)
            for (std::uint32_t i = index.edges_from[std::size_t(n)]; i < index.edges_from[std::size_t(n) + 1]; ++i)
                if (open(index.edges[i])) return true;
        return std::any_of(extras.begin(), extras.end(), [&](const extra_t& x) { return x.from == c; });
    };
    for (grid_no c : {a, b}) {
        if (has_links(c)) continue;
        const std::int32_t e = area_at_index(c);
        const auto attach = [&](grid_no end) {
            const std::int32_t cost = std::max(1, manhattan(c, end));
            extras.push_back({c, end, cost});
            extras.push_back({end, c, cost});
        };
        for (const auto& [key, route] : routes) {
            if (e == -1 && holds(route.sorted_cells, c)) {
                attach(route.cell_a);
                attach(route.cell_b);
            } else if (e != -1 && route.room_a != route.room_b) {
                if (e == route.room_a) attach(route.cell_a);
                if (e == route.room_b) attach(route.cell_b);
            }
        }
    }
    // Repeats of one pair carry one cost: keep one.
    std::stable_sort(extras.begin(), extras.end(), [](const extra_t& l, const extra_t& r) {
        return l.from != r.from ? l.from < r.from : l.to < r.to;
    });
    extras.erase(std::unique(extras.begin(), extras.end(),
                             [](const extra_t& l, const extra_t& r) { return l.from == r.from && l.to == r.to; }),
                 extras.end());
    // A cell's links are its open graph edges merged with its attaching links, in cell order.
    struct links_t {
        grid_no cell;
        std::uint32_t next, end;
        std::size_t extra, extra_end;
    };
    const auto links_of = [&](grid_no cell) {
        links_t f{cell, 0, 0, 0, 0};
        if (const std::int32_t n = index.node_of[static_cast<std::size_t>(cell)]; n != -1) {
            f.next = index.edges_from[std::size_t(n)];
            f.end = index.edges_from[std::size_t(n) + 1];
        }
        if (!extras.empty()) {
            const auto lo = std::lower_bound(extras.begin(), extras.end(), cell,
                                             [](const extra_t& x, grid_no c) { return x.from < c; });
            auto hi = lo;
            while (hi != extras.end() && hi->from == cell)
                ++hi;
            f.extra = static_cast<std::size_t>(lo - extras.begin());
            f.extra_end = static_cast<std::size_t>(hi - extras.begin());
        }
        return f;
    };
    // The next link inside the floor, false after the last.
    const auto next_link = [&](links_t& f, grid_no& to, std::int32_t& cost) {
        for (;;) {
            while (f.next != f.end && !open(index.edges[f.next]))
                ++f.next;
            const bool base = f.next != f.end, extra = f.extra != f.extra_end;
            if (!base && !extra) return false;
            if (base && (!extra || index.edges[f.next].to <= extras[f.extra].to)) {
                const link_index_t::edge_t& edge = index.edges[f.next++];
                to = edge.to;
                cost = edge.cost;
                // The same pair attached again: a pathless link replaces a passage or a dearer one.
                if (extra && extras[f.extra].to == to) {
                    const extra_t& x = extras[f.extra++];
                    if (x.cost < cost || edge.path >= 0) cost = x.cost;
                }
            } else {
                const extra_t& x = extras[f.extra++];
                to = x.to;
                cost = x.cost;
            }
            if (!outside(to)) return true;
        }
    };
    const auto reach = [&](grid_no cell) -> record_t& {
        record_t& r = records[static_cast<std::size_t>(cell)];
        if (r.distance == unreached && !r.seen) touched.push_back(cell);
        return r;
    };
    // The way chosen is the one a depth-first relaxation from b settles on, where the first
    // cheaper way found wins: among a cell's shortest ways, the one through the cell a
    // depth-first walk of the shortest links (each cell's links in cell order) reaches it from
    // first. Found as such in two passes, the distances by a heap and then that walk, it costs
    // the links once each rather than once per cheaper way found.
    using queued_t = std::pair<std::int32_t, grid_no>;
    thread_local std::vector<queued_t> heap;
    heap.clear();
    reach(b).distance = 0;
    heap.push_back({0, b});
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        const auto [distance, cell] = heap.back();
        heap.pop_back();
        if (distance != records[static_cast<std::size_t>(cell)].distance) continue;
        links_t f = links_of(cell);
        grid_no to;
        std::int32_t cost;
        while (next_link(f, to, cost)) {
            const std::int32_t through = distance + cost;
            record_t& target = reach(to);
            if (through < target.distance) {
                target.distance = through;
                heap.push_back({through, to});
                std::push_heap(heap.begin(), heap.end(), std::greater<>());
            }
        }
    }
    thread_local std::vector<links_t> stack;
    stack.clear();
    records[static_cast<std::size_t>(b)].seen = true;
    stack.push_back(links_of(b));
    while (!stack.empty() && !records[static_cast<std::size_t>(a)].seen) {
        links_t& f = stack.back();
        grid_no to;
        std::int32_t cost;
        if (!next_link(f, to, cost)) {
            stack.pop_back();
            continue;
        }
        const std::int32_t from_distance = records[static_cast<std::size_t>(f.cell)].distance;
        record_t& target = records[static_cast<std::size_t>(to)];
        if (target.seen || from_distance + cost != target.distance) continue;
        target.seen = true;
        target.predecessor = f.cell;
        stack.push_back(links_of(to));
    }
    std::vector<grid_no> result;
    for (grid_no at = a; at != -1 && result.size() <= touched.size();
         at = records[static_cast<std::size_t>(at)].predecessor)
        result.push_back(at);
    if (result.empty() || result.back() != b) return {};
    return result;
}

passage_span_t floor_t::passage_span(grid_no a, grid_no b, const std::vector<grid_no>& avoid_sorted) const
{
    static const grid_no none[1] = {-1};
    const passage_span_t empty{0, none, none, 0};
    const std::int32_t room_of_a = tile_at(cell_point(static_cast<std::uint32_t>(a))).room - 1;
    if (a == b || (room_of_a >= 0 && room_of_a < room_count) || area_at_index(b) != -1) return empty;
    for (const auto& [key, route] : routes) {
        if (!holds(route.sorted_cells, a) || !holds(route.sorted_cells, b)) continue;
        const auto pa = std::find(route.cells.begin(), route.cells.end(), a) - route.cells.begin();
        const auto pb = std::find(route.cells.begin(), route.cells.end(), b) - route.cells.begin();
        const auto lo = std::min(pa, pb), hi = std::max(pa, pb);
        // Every cell of the span is tested, so the step taken from either end is safe.
        bool blocked = false;
        for (auto i = lo + 1; i < hi && !blocked && !avoid_sorted.empty(); ++i)
            blocked = holds(avoid_sorted, route.cells[static_cast<std::size_t>(i)]);
        if (blocked) continue;
        const grid_no* cells = route.cells.data();
        return {static_cast<std::uint8_t>(pb < pa), cells + hi - 1, cells + lo + 1, 1};
    }
    return empty;
}

} // namespace halvex::stratum
