// Room placement and passage decisions on the block grid.
#include "battle/floor/rogue_map.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <set>
#include <utility>

namespace ROGUE {

namespace {
constexpr int step_x[4] = {-1, 0, 1, 0}; // west, north, east, south
constexpr int step_z[4] = {0, -1, 0, 1};
constexpr int opposite(int side)
{
    return (side + 2) & 3;
}
// Attempts of SplitRect before it gives up: a record that can fit its rooms places them
// within a few tries, so this only stops records that never will.
constexpr int split_attempts = 10000;
// A larger block grid is no floor this game can show.
constexpr long long max_blocks = 4096;

std::int32_t draw_r()
{
    return random_between({0, INT_MAX});
}
std::int32_t draw_between(int a, int b)
{
    return random_between({std::min(a, b), std::max(a, b)});
}

// Union-find over small ids, with path halving.
struct disjoint_sets_t {
    std::vector<int> parent;
    explicit disjoint_sets_t(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int add()
    {
        parent.push_back(static_cast<int>(parent.size()));
        return parent.back();
    }
    int find(int a)
    {
        while (parent[static_cast<std::size_t>(a)] != a)
            a = parent[static_cast<std::size_t>(a)] =
                parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(a)])];
        return a;
    }
    // False when both were joined already.
    bool unite(int a, int b)
    {
        a = find(a), b = find(b);
        if (a == b) return false;
        parent[static_cast<std::size_t>(b)] = a;
        return true;
    }
};
} // namespace

bool CRogueMap::SplitRect(int rooms_min, int rooms_max, int width_, int height_, int room_min_w, int room_min_h,
                          int room_max_w, int room_max_h)
{
    width = width_;
    height = height_;
    // A zero or negative minimum would divide by zero; a room is at least one block.
    room_min_w = std::max(1, room_min_w);
    room_min_h = std::max(1, room_min_h);
    if (static_cast<long long>(height / room_min_h) * (width / room_min_w) < rooms_min) return false;
    if (width < 1 || height < 1 || static_cast<long long>(width) * height > max_blocks) return false;
    for (int attempt = 0; attempt < split_attempts; ++attempt) {
        if (!split_once(rooms_max, room_min_w, room_min_h, room_max_w, room_max_h)) continue;
        if (static_cast<int>(block_rooms.size()) < rooms_min) continue;
        join_areas();
        return true;
    }
    return false;
}

bool CRogueMap::split_once(int rooms_max, int room_min_w, int room_min_h, int room_max_w, int room_max_h)
{
    blocks.assign(static_cast<std::size_t>(width * height), BlockInfo{});
    block_rooms.clear();
    for (int z = 0; z < height; ++z) {
        for (int x = 0; x < width; ++x) {
            BlockInfo& b = block(x, z);
            if (b.room != 0) continue;
            if (static_cast<int>(block_rooms.size()) >= rooms_max) {
                b.kind = draw_r() % 2 == 0 ? block_passage : block_rock;
                b.room = -1;
                continue;
            }
            const int r = draw_r() % 3;
            b.kind = r == 0 ? block_rock : r == 1 ? block_passage : block_room;
            if (r != 2) {
                b.room = -1;
                continue;
            }
            int run_x = 0, run_z = 0;
            while (x + run_x < width && block(x + run_x, z).room == 0)
                ++run_x;
            while (z + run_z < height && block(x, z + run_z).room == 0)
                ++run_z;
            b.room = -1;
            if (run_x < room_min_w || run_z < room_min_h) continue;
            const int fit_w = std::min(run_x, room_max_w);
            const int fit_h = std::min(run_z, room_max_h);
            const int w = room_min_w == fit_w ? room_min_w : draw_between(room_min_w, fit_w);
            const int h = room_min_h == fit_h ? room_min_h : draw_between(room_min_h, fit_h);
            // A maximum below the minimum would ask for a room the runs cannot hold.
            if (w < 1 || h < 1 || w > run_x || h > run_z) continue;
            block_rooms.push_back({x, z, w, h});
            const int number = static_cast<int>(block_rooms.size());
            for (int rz = z; rz < z + h; ++rz)
                for (int rx = x; rx < x + w; ++rx) {
                    block(rx, rz).kind = block_room;
                    block(rx, rz).room = number;
                }
        }
    }
    return true;
}

void CRogueMap::join_areas()
{
    // Rock turns into passage, the first rock block in grid order that wins a coin each round,
    // until one area is left. The areas are kept as sets that a new passage joins with its
    // neighbours' (no side is a wall yet), not counted again over the grid each round.
    int areas = CountAreas();
    if (areas < 2) return;
    disjoint_sets_t sets(static_cast<std::size_t>(areas) + 1); // the labels 1..areas
    const int count = static_cast<int>(blocks.size());
    std::vector<int> next_rock(blocks.size(), -1);
    int first_rock = -1;
    for (int i = count - 1; i >= 0; --i)
        if (blocks[static_cast<std::size_t>(i)].kind == block_rock) {
            next_rock[static_cast<std::size_t>(i)] = first_rock;
            first_rock = i;
        }
    while (areas >= 2) {
        for (int before = -1, i = first_rock; i != -1; before = i, i = next_rock[static_cast<std::size_t>(i)]) {
            if (draw_r() % 2 != 0) continue;
            (before < 0 ? first_rock : next_rock[static_cast<std::size_t>(before)]) =
                next_rock[static_cast<std::size_t>(i)];
            BlockInfo& b = blocks[static_cast<std::size_t>(i)];
            b.kind = block_passage;
            b.label = sets.add();
            ++areas;
            const int x = i % width, z = i / width;
            for (int s = 0; s < 4; ++s) {
                const int nx = x + step_x[s], nz = z + step_z[s];
                if (inside(nx, nz) && block(nx, nz).kind != block_rock && sets.unite(b.label, block(nx, nz).label))
                    --areas;
            }
            break;
        }
    }
    // The labels as a count leaves them.
    CountAreas();
}

int CRogueMap::CountAreas()
{
    for (BlockInfo& b : blocks)
        b.label = 0;
    int labels = 0;
    std::vector<int> stack;
    for (int start = 0; start < static_cast<int>(blocks.size()); ++start) {
        if (blocks[start].kind == block_rock || blocks[start].label != 0) continue;
        blocks[start].label = ++labels;
        stack.push_back(start);
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int x = i % width, z = i / width;
            for (int s : {side_west, side_east, side_north, side_south}) {
                if (blocks[i].side[s] == side_wall) continue;
                const int nx = x + step_x[s], nz = z + step_z[s];
                if (!inside(nx, nz)) continue;
                BlockInfo& n = block(nx, nz);
                if (n.kind == block_rock || n.label != 0) continue;
                n.label = labels;
                stack.push_back(nx + nz * width);
            }
        }
    }
    return labels;
}

void CRogueMap::SetWalls()
{
    for (int z = 0; z < height; ++z) {
        for (int x = 0; x < width; ++x) {
            BlockInfo& b = block(x, z);
            for (int s = 0; s < 4; ++s) {
                if (b.kind == block_rock) {
                    b.side[s] = side_wall;
                    continue;
                }
                const int nx = x + step_x[s], nz = z + step_z[s];
                b.side[s] = side_undecided;
                if (!inside(nx, nz) || block(nx, nz).kind == block_rock)
                    b.side[s] = side_wall;
                else if (b.room >= 1 && block(nx, nz).room == b.room)
                    b.side[s] = side_room;
            }
        }
    }
}

bool CRogueMap::block_dead_end(const BlockInfo& b) const
{
    int closed = 0;
    for (int s : b.side)
        closed += s == side_wall || s == side_forced;
    return closed == 3;
}

bool CRogueMap::room_dead_end(int room) const
{
    if (room < 1 || room > static_cast<int>(block_rooms.size())) return false;
    const RoomRect& r = block_rooms[static_cast<std::size_t>(room - 1)];
    int closed = 0;
    for (int z = r.y; z < r.y + r.h; ++z)
        for (int x = r.x; x < r.x + r.w; ++x)
            for (int s : blocks[static_cast<std::size_t>(x + z * width)].side)
                closed += s == side_wall || s == side_forced;
    return closed == 2 * (r.w + r.h) - 1;
}

bool CRogueMap::unit_dead_end(int x, int z) const
{
    const BlockInfo& b = blocks[static_cast<std::size_t>(x + z * width)];
    return b.room >= 1 ? room_dead_end(b.room) : block_dead_end(b);
}

bool CRogueMap::IsDeadEndAt(int x, int z) const
{
    return inside(x, z) && blocks[static_cast<std::size_t>(x + z * width)].kind != block_rock && unit_dead_end(x, z);
}

void CRogueMap::dig_search(int x, int z, int depth, bool loose, std::vector<int>& path,
                           std::vector<std::vector<int>>& found)
{
    block(x, z).label = 1;
    --depth;
    for (int s : {side_west, side_east, side_north, side_south}) {
        const int nx = x + step_x[s], nz = z + step_z[s];
        if (!inside(nx, nz)) continue;
        BlockInfo& n = block(nx, nz);
        if (n.kind != block_rock || n.label == 1) continue;
        path.push_back(nx + nz * width);
        if (depth > 0) {
            dig_search(nx, nz, depth, loose, path, found);
        } else {
            // Straight on, then to either side of the neighbour.
            const int sides[3] = {s, (s + 1) & 3, (s + 3) & 3};
            bool accept = loose;
            for (int k = 0; k < 3 && !accept; ++k) {
                const int bx = s == sides[k] ? nx + step_x[s] : nx + step_x[sides[k]];
                const int bz = s == sides[k] ? nz + step_z[s] : nz + step_z[sides[k]];
                accept = IsDeadEndAt(bx, bz);
            }
            if (accept) found.push_back(path);
        }
        path.pop_back();
    }
}

void CRogueMap::RemoveDeadEnds()
{
    struct try_t {
        int depth;
        bool loose;
    };
    static constexpr try_t tries[3] = {{1, false}, {2, false}, {1, true}};
    bool dug = true;
    while (dug) {
        dug = false;
        SetWalls();
        for (int z = 0; z < height && !dug; ++z) {
            for (int x = 0; x < width && !dug; ++x) {
                if (block(x, z).kind == block_rock || !unit_dead_end(x, z)) continue;
                std::vector<std::vector<int>> found;
                for (const try_t& t : tries) {
                    for (BlockInfo& b : blocks)
                        b.label = 0;
                    std::vector<int> path;
                    dig_search(x, z, t.depth, t.loose, path, found);
                    if (!found.empty()) break;
                }
                if (found.empty()) continue;
                const auto& chosen = found[static_cast<std::size_t>(draw_r()) % found.size()];
                for (int i : chosen)
                    if (blocks[i].kind == block_rock) blocks[i].kind = block_passage;
                dug = true;
            }
        }
    }
}

void CRogueMap::open_between(int index, int s)
{
    const int x = index % width, z = index / width;
    BlockInfo& b = blocks[static_cast<std::size_t>(index)];
    BlockInfo& q = block(x + step_x[s], z + step_z[s]);
    b.side[s] = q.kind;
    q.side[opposite(s)] = b.kind;
}

bool CRogueMap::walks_within(int from, int to, int limit, std::vector<int>& distance, std::vector<int>& queue) const
{
    // Every step costs 1: a breadth-first search, stopped at `to` or past `limit` steps.
    queue.assign(1, from);
    distance[static_cast<std::size_t>(from)] = 0;
    bool found = from == to;
    for (std::size_t head = 0; head < queue.size() && !found; ++head) {
        const int i = queue[head];
        const int d = distance[static_cast<std::size_t>(i)];
        if (d >= limit) break;
        const int x = i % width, z = i / width;
        for (int s = 0; s < 4 && !found; ++s) {
            if (blocks[static_cast<std::size_t>(i)].side[s] == side_wall) continue;
            const int nx = x + step_x[s], nz = z + step_z[s];
            if (!inside(nx, nz)) continue;
            const int n = nx + nz * width;
            if (distance[static_cast<std::size_t>(n)] != INT_MAX) continue;
            distance[static_cast<std::size_t>(n)] = d + 1;
            queue.push_back(n);
            found = n == to;
        }
    }
    for (int i : queue)
        distance[static_cast<std::size_t>(i)] = INT_MAX;
    return found;
}

bool CRogueMap::SetPass()
{
    if (blocks.empty()) return false;
    RemoveDeadEnds();
    const int block_count = static_cast<int>(blocks.size());
    const int room_total = static_cast<int>(block_rooms.size());
    // A unit is a room or a single block, known by its first block in grid order; the open units
    // (with an undecided side) and the open dead ends among them are kept in that order, and only
    // the two units a decision touches are looked at again.
    std::vector<int> room_first(static_cast<std::size_t>(room_total) + 1, -1);
    for (int i = block_count - 1; i >= 0; --i) {
        const int room = blocks[static_cast<std::size_t>(i)].room;
        if (room >= 1 && room <= room_total) room_first[static_cast<std::size_t>(room)] = i;
    }
    const auto unit_of = [&](int i) {
        const int room = blocks[static_cast<std::size_t>(i)].room;
        return room >= 1 && room <= room_total ? room_first[static_cast<std::size_t>(room)] : i;
    };
    // The unit's first block with an undecided side; -1 when it has none.
    const auto first_undecided = [&](int unit) {
        const BlockInfo& b = blocks[static_cast<std::size_t>(unit)];
        if (b.room < 1 || b.room > room_total)
            return std::find(std::begin(b.side), std::end(b.side), side_undecided) != std::end(b.side) ? unit : -1;
        const RoomRect& r = block_rooms[static_cast<std::size_t>(b.room - 1)];
        for (int z = r.y; z < r.y + r.h; ++z)
            for (int x = r.x; x < r.x + r.w; ++x)
                for (int s : block(x, z).side)
                    if (s == side_undecided) return x + z * width;
        return -1;
    };
    std::set<int> open_units, open_dead_ends;
    const auto look_at = [&](int unit) {
        open_units.erase(unit);
        open_dead_ends.erase(unit);
        if (first_undecided(unit) < 0) return;
        open_units.insert(unit);
        if (unit_dead_end(unit % width, unit / width)) open_dead_ends.insert(unit);
    };
    for (int i = 0; i < block_count; ++i)
        if (unit_of(i) == i) look_at(i);

    // Whether walling a side splits the area: with one area on a grid, a side splits it exactly
    // when the same face of the grid lies on both sides of it. The faces are the squares between
    // four blocks and the outside; every missing joint merges the two faces beside it.
    const bool one_area = CountAreas() == 1;
    const int faces_w = std::max(0, width - 1), faces_h = std::max(0, height - 1);
    const int outside = faces_w * faces_h;
    const auto face = [&](int fx, int fz) {
        return fx >= 0 && fz >= 0 && fx < faces_w && fz < faces_h ? fx + fz * faces_w : outside;
    };
    const auto faces_beside = [&](int x, int z, int s) -> std::pair<int, int> {
        switch (s) {
        case side_east: return {face(x, z - 1), face(x, z)};
        case side_west: return {face(x - 1, z - 1), face(x - 1, z)};
        case side_south: return {face(x - 1, z), face(x, z)};
        default: return {face(x - 1, z - 1), face(x, z - 1)};
        }
    };
    disjoint_sets_t faces(static_cast<std::size_t>(outside) + 1);
    bool planar = one_area;
    for (int z = 0; z < height && planar; ++z)
        for (int x = 0; x < width; ++x)
            for (int s : {side_east, side_south}) {
                const int nx = x + step_x[s], nz = z + step_z[s];
                if (!inside(nx, nz)) continue;
                const BlockInfo &b = block(x, z), &n = block(nx, nz);
                const bool solid = b.kind == block_rock || n.kind == block_rock;
                const bool open_here = b.side[s] != side_wall, open_there = n.side[opposite(s)] != side_wall;
                // A joint open one way only is no grid edge: count the areas as they are.
                if (!solid && open_here != open_there) planar = false;
                if (solid || !open_here) {
                    const auto [f, g] = faces_beside(x, z, s);
                    faces.unite(f, g);
                }
            }

    for (;;) {
        // The first open dead end, else the first open unit.
        const bool candidate_dead = !open_dead_ends.empty();
        if (!candidate_dead && open_units.empty()) break;
        const int unit = candidate_dead ? *open_dead_ends.begin() : *open_units.begin();
        const int candidate = first_undecided(unit);
        BlockInfo& b = blocks[static_cast<std::size_t>(candidate)];
        const int s =
            static_cast<int>(std::find(std::begin(b.side), std::end(b.side), side_undecided) - std::begin(b.side));
        const int x = candidate % width, z = candidate / width;
        const int qx = x + step_x[s], qz = z + step_z[s];
        BlockInfo& q = block(qx, qz);
        const auto decided = [&] {
            look_at(unit_of(candidate));
            look_at(unit_of(qx + qz * width));
        };
        if (candidate_dead) {
            b.side[s] = q.kind;
            q.side[opposite(s)] = side_forced;
            decided();
            continue;
        }
        b.side[s] = side_wall;
        q.side[opposite(s)] = side_wall;
        const auto [face_a, face_b] = faces_beside(x, z, s);
        const bool splits = planar ? faces.find(face_a) == faces.find(face_b) : CountAreas() >= 2;
        bool reopen;
        if (splits) {
            reopen = true;
        } else {
            bool settle_by_coin = true;
            reopen = false;
            if (unit_dead_end(x, z) || unit_dead_end(qx, qz)) {
                if (draw_r() % (2 * block_count) != 0) {
                    reopen = true;
                    settle_by_coin = false;
                }
            }
            if (settle_by_coin) reopen = draw_r() % 2 != 0;
        }
        if (reopen)
            open_between(candidate, s);
        else if (planar)
            faces.unite(face_a, face_b);
        decided();
    }
    // Shortcuts between neighbours that are far apart by the passages.
    const int limit = std::max(width, height);
    std::vector<int> distance(blocks.size(), INT_MAX), queue;
    for (int i = 0; i < block_count; ++i) {
        if (blocks[static_cast<std::size_t>(i)].kind == block_rock) continue;
        const int x = i % width, z = i / width;
        for (int s : {side_east, side_south}) {
            const int nx = x + step_x[s], nz = z + step_z[s];
            if (!inside(nx, nz) || block(nx, nz).kind == block_rock) continue;
            if (!walks_within(i, nx + nz * width, limit, distance, queue)) open_between(i, s);
        }
    }
    if (CountAreas() != 1) return false;
    for (const BlockInfo& b : blocks)
        for (int s : b.side)
            if (s == side_undecided) return false;
    return true;
}

} // namespace ROGUE
