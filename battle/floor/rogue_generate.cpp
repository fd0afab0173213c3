// Room placement and passage decisions on the block grid.
#include "battle/floor/rogue_map.h"

#include <algorithm>
#include <climits>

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
        while (CountAreas() >= 2) {
            for (BlockInfo& b : blocks) {
                if (b.kind != block_rock) continue;
                if (draw_r() % 2 == 0) {
                    b.kind = block_passage;
                    break;
                }
            }
        }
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

int CRogueMap::walking_distance(int from, int to)
{
    // Every step costs 1, so a breadth-first search gives the relaxation's distances.
    std::vector<int> distance(blocks.size(), INT_MAX);
    std::vector<int> queue{from};
    distance[static_cast<std::size_t>(from)] = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int i = queue[head];
        const int x = i % width, z = i / width;
        for (int s = 0; s < 4; ++s) {
            if (blocks[static_cast<std::size_t>(i)].side[s] == side_wall) continue;
            const int nx = x + step_x[s], nz = z + step_z[s];
            if (!inside(nx, nz)) continue;
            const int n = nx + nz * width;
            if (distance[static_cast<std::size_t>(n)] <= distance[static_cast<std::size_t>(i)] + 1) continue;
            distance[static_cast<std::size_t>(n)] = distance[static_cast<std::size_t>(i)] + 1;
            queue.push_back(n);
        }
    }
    return distance[static_cast<std::size_t>(to)];
}

bool CRogueMap::SetPass()
{
    if (blocks.empty()) return false;
    RemoveDeadEnds();
    const int block_count = static_cast<int>(blocks.size());
    for (;;) {
        // The first dead end with an undecided side, else the first unit with one.
        int candidate = -1;
        bool candidate_dead = false;
        std::vector<char> room_seen(block_rooms.size() + 1, 0);
        for (int i = 0; i < block_count && !candidate_dead; ++i) {
            const BlockInfo& b = blocks[static_cast<std::size_t>(i)];
            int unit_first = i;
            bool open = false;
            if (b.room >= 1 && b.room <= static_cast<int>(block_rooms.size())) {
                if (room_seen[static_cast<std::size_t>(b.room)]) continue;
                room_seen[static_cast<std::size_t>(b.room)] = 1;
                const RoomRect& r = block_rooms[static_cast<std::size_t>(b.room - 1)];
                unit_first = -1;
                for (int z = r.y; z < r.y + r.h && unit_first < 0; ++z)
                    for (int x = r.x; x < r.x + r.w && unit_first < 0; ++x)
                        for (int s : block(x, z).side)
                            if (s == side_undecided && unit_first < 0) unit_first = x + z * width;
                open = unit_first >= 0;
            } else {
                open = std::find(std::begin(b.side), std::end(b.side), side_undecided) != std::end(b.side);
            }
            if (!open) continue;
            const bool dead = unit_dead_end(i % width, i / width);
            if (candidate < 0 || dead) {
                candidate = unit_first;
                candidate_dead = dead;
            }
        }
        if (candidate < 0) break;
        BlockInfo& b = blocks[static_cast<std::size_t>(candidate)];
        const int s =
            static_cast<int>(std::find(std::begin(b.side), std::end(b.side), side_undecided) - std::begin(b.side));
        const int x = candidate % width, z = candidate / width;
        const int qx = x + step_x[s], qz = z + step_z[s];
        BlockInfo& q = block(qx, qz);
        if (candidate_dead) {
            b.side[s] = q.kind;
            q.side[opposite(s)] = side_forced;
            continue;
        }
        b.side[s] = side_wall;
        q.side[opposite(s)] = side_wall;
        bool reopen;
        if (CountAreas() >= 2) {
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
        if (reopen) open_between(candidate, s);
    }
    // Shortcuts between neighbours that are far apart by the passages.
    const int limit = std::max(width, height);
    for (int i = 0; i < block_count; ++i) {
        if (blocks[static_cast<std::size_t>(i)].kind == block_rock) continue;
        const int x = i % width, z = i / width;
        for (int s : {side_east, side_south}) {
            const int nx = x + step_x[s], nz = z + step_z[s];
            if (!inside(nx, nz) || block(nx, nz).kind == block_rock) continue;
            if (walking_distance(i, nx + nz * width) > limit) open_between(i, s);
        }
    }
    if (CountAreas() != 1) return false;
    for (const BlockInfo& b : blocks)
        for (int s : b.side)
            if (s == side_undecided) return false;
    return true;
}

} // namespace ROGUE
