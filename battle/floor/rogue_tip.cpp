// Carving the tile grid from the block grid, the debug print and the floor state's engine.
#include "base/log.h"
#include "battle/floor/rogue_map.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

namespace ROGUE {

namespace {
// Tiles across or down a floor may not exceed this: a record asking for more is broken.
constexpr long long max_tiles_side = 4096;

std::int32_t draw_in(int lo, int hi)
{
    return random_between({std::min(lo, hi), std::max(lo, hi)});
}

struct layout_t {
    std::vector<int> offset;
    std::vector<int> size;
    int total = 0;
};

bool lay_out(int count, int min_size, int max_size, layout_t& out)
{
    long long total = 0;
    for (int i = 0; i < count; ++i) {
        const int size = min_size == max_size ? min_size : draw_in(min_size, max_size);
        out.offset.push_back(static_cast<int>(total));
        out.size.push_back(size);
        total += static_cast<long long>(size) + 1;
        if (total > max_tiles_side) return false;
    }
    out.total = static_cast<int>(total);
    return true;
}
} // namespace

void CRogueMap::carve_run(int x0, int z0, int x1, int z1, const TileInfo& t)
{
    const int ax = std::max(0, std::min(x0, x1)), bx = std::min(tile_width - 1, std::max(x0, x1));
    const int az = std::max(0, std::min(z0, z1)), bz = std::min(tile_height - 1, std::max(z0, z1));
    for (int z = az; z <= bz; ++z)
        for (int x = ax; x <= bx; ++x)
            tile(x, z) = t;
}

bool CRogueMap::SetTip(int block_min_w, int block_min_h, int block_max_w, int block_max_h, int room_min_w,
                       int room_min_h)
{
    if (width < 1 || height < 1 || blocks.size() != static_cast<std::size_t>(width) * height) return false;
    const int bw_min = std::max(7, block_min_w), bh_min = std::max(7, block_min_h);
    const int bw_max = std::max(block_max_w, bw_min), bh_max = std::max(block_max_h, bh_min);
    const int rw_min = std::min(std::max(3, room_min_w), bw_max - 4);
    const int rh_min = std::min(std::max(3, room_min_h), bh_max - 4);

    layout_t cols, rows;
    if (!lay_out(width, bw_min, bw_max, cols) || !lay_out(height, bh_min, bh_max, rows)) return false;
    tile_width = cols.total;
    tile_height = rows.total;
    tiles.assign(static_cast<std::size_t>(tile_width) * tile_height, TileInfo{});
    tile_rooms = block_rooms;

    // The interior of a column, drawn and clamped into [lo, hi] then into the column.
    const auto tip_along = [](int offset, int size, int lo, int hi) {
        int v = offset + draw_in(0, size);
        v = std::clamp(v, lo, std::max(lo, hi));
        return std::clamp(v, offset + 1, offset + size - 1);
    };
    for (int z = 0; z < height; ++z) {
        for (int x = 0; x < width; ++x) {
            BlockInfo& b = block(x, z);
            if (b.kind == block_rock) continue;
            if (b.room < 1) {
                // A junction; so is a block that was to start a room that did not fit.
                const int cw = cols.size[x], rh = rows.size[z];
                const tip_t p{cols.offset[x] + (cw == 4 ? 2 : draw_in(2, cw - 2)),
                              rows.offset[z] + (rh == 4 ? 2 : draw_in(2, rh - 2))};
                for (tip_t& t : b.tip)
                    t = p;
                continue;
            }
            const RoomRect& r = block_rooms[static_cast<std::size_t>(b.room - 1)];
            if (r.x != x || r.y != z) continue;
            const int c0 = r.x, c1 = r.x + r.w - 1, r0 = r.y, r1 = r.y + r.h - 1;
            // A room cannot be wider than its columns allow: asking for more would never end.
            const int span_w = (cols.offset[c1] + cols.size[c1] - 2) - (cols.offset[c0] + 2) + 1;
            const int span_h = (rows.offset[r1] + rows.size[r1] - 2) - (rows.offset[r0] + 2) + 1;
            const int need_w = std::min(rw_min, span_w), need_h = std::min(rh_min, span_h);
            int left, right, top, bottom;
            do {
                left = cols.offset[c0] + draw_in(2, cols.size[c0] - 2);
                right = cols.offset[c1] + draw_in(2, cols.size[c1] - 2);
            } while (right - left + 1 < need_w);
            do {
                top = rows.offset[r0] + draw_in(2, rows.size[r0] - 2);
                bottom = rows.offset[r1] + draw_in(2, rows.size[r1] - 2);
            } while (bottom - top + 1 < need_h);
            tile_rooms[static_cast<std::size_t>(b.room - 1)] = {left, top, right - left + 1, bottom - top + 1};
            for (int c = c0; c <= c1; ++c) {
                block(c, r0).tip[side_north] = {tip_along(cols.offset[c], cols.size[c], left + 1, right - 1), top - 1};
                block(c, r1).tip[side_south] = {tip_along(cols.offset[c], cols.size[c], left + 1, right - 1),
                                                bottom + 1};
            }
            for (int rr = r0; rr <= r1; ++rr) {
                block(c0, rr).tip[side_west] = {left - 1,
                                                tip_along(rows.offset[rr], rows.size[rr], top + 1, bottom - 1)};
                block(c1, rr).tip[side_east] = {right + 1,
                                                tip_along(rows.offset[rr], rows.size[rr], top + 1, bottom - 1)};
            }
        }
    }

    for (int z = 0; z < height; ++z) {
        for (int x = 0; x < width; ++x) {
            const int index = x + z * width;
            const BlockInfo& b = block(x, z);
            const TileInfo passage{index, tile_passage, -1, 1, 0, 0, 0};
            if (b.room >= 1) {
                const RoomRect& r = block_rooms[static_cast<std::size_t>(b.room - 1)];
                if (r.x == x && r.y == z) {
                    const RoomRect& t = tile_rooms[static_cast<std::size_t>(b.room - 1)];
                    carve_run(t.x, t.y, t.x + t.w - 1, t.y + t.h - 1, {index, tile_room, b.room, 1, 0, 0, 0});
                }
            }
            const auto linked = [&](const BlockInfo& n) { return !(b.room >= 1 && n.room == b.room); };
            if (x + 1 < width && b.side[side_east] != side_wall && linked(block(x + 1, z))) {
                const BlockInfo& n = block(x + 1, z);
                const int bx = cols.offset[x] + cols.size[x];
                const tip_t a = b.tip[side_east], c = n.tip[side_west];
                carve_run(a.x, a.y, bx, a.y, passage);
                carve_run(c.x, c.y, bx, c.y, {index + 1, tile_passage, -1, 1, 0, 0, 0});
                carve_run(bx, a.y, bx, c.y, passage);
            }
            if (z + 1 < height && b.side[side_south] != side_wall && linked(block(x, z + 1))) {
                const BlockInfo& n = block(x, z + 1);
                const int by = rows.offset[z] + rows.size[z];
                const tip_t a = b.tip[side_south], c = n.tip[side_north];
                carve_run(a.x, a.y, a.x, by, passage);
                carve_run(c.x, c.y, c.x, by, {index + width, tile_passage, -1, 1, 0, 0, 0});
                carve_run(a.x, by, c.x, by, passage);
            }
        }
    }
    return true;
}

void CRogueMap::Dump()
{
    const std::string dashes(33, '-');
    log_printf("%s", dashes.c_str());
    log_printf("room: %d", static_cast<int>(block_rooms.size()));
    log_printf("rink: %d", CountAreas());
    log_printf("%s", "");
    const auto open = [](int side) { return side != side_wall && side != side_undecided; };
    for (int z = 0; z < height; ++z) {
        std::string first, second;
        for (int x = 0; x < width; ++x) {
            const BlockInfo& b = block(x, z);
            char number[16];
            std::snprintf(number, sizeof number, "%3d", b.room % 1000);
            first += b.kind == block_rock ? "   " : b.kind == block_passage ? "-+-" : b.room >= 1 ? number : "\\\\\\";
            if (x + 1 == width) {
                first += "   ";
            } else {
                const BlockInfo& e = block(x + 1, z);
                if (b.room >= 1 && e.room == b.room) {
                    first += number;
                } else {
                    first += open(b.side[side_east]) ? '-' : ' ';
                    first += open(b.side[side_east]) && open(e.side[side_west]) ? '-' : ' ';
                    first += open(e.side[side_west]) ? '-' : ' ';
                }
            }
            if (z + 1 == height) {
                second += "      ";
                continue;
            }
            const BlockInfo& s = block(x, z + 1);
            if (b.room >= 1 && s.room == b.room) {
                second += number;
            } else {
                const bool mine = open(b.side[side_south]), theirs = open(s.side[side_north]);
                second += ' ';
                second += mine && theirs ? '|' : mine ? '\'' : theirs ? ',' : ' ';
                second += ' ';
            }
            second += x + 1 < width && b.room >= 1 && block(x + 1, z + 1).room == b.room ? std::string(number) : "   ";
        }
        log_printf("%s", first.c_str());
        log_printf("%s", second.c_str());
    }
    log_printf("%s", "");
    log_printf("%s", dashes.c_str());
}

} // namespace ROGUE

void xorshift128_discard(xorshift128_state_t& state, std::uint32_t low, std::uint32_t high)
{
    halvex::stratum::xorshift128_engine_t engine{state};
    for (std::uint64_t n = low + (std::uint64_t(high) << 32); n; --n)
        engine();
    state = engine.state;
}

namespace halvex::stratum {
std::uint32_t xorshift128_engine_t::operator()()
{
    return xorshift128_next(state);
}
} // namespace halvex::stratum
