#include "battle/floor/floor.h"

#include "base/log.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "graphics/device/application.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

namespace halvex::stratum {

namespace {
constexpr int default_radar_scale = 8;

bool open_side(std::int32_t side)
{
    return side == ROGUE::side_passage || side == ROGUE::side_room || side == ROGUE::side_forced;
}
} // namespace

floor_t::floor_t(const xorshift128_state_t*, advancer::container_t* advance, draw::container_t* draw,
                 const map_builder_t& builder)
    : map(std::make_unique<ROGUE::CRogueMap>()), advance_registry(advance), draw_registry(draw)
{
    D3D_AddResetCallback(&ROGUE::CRogueMap::OnDeviceReset, map.get());
    try {
        terrain = find_field_record("");
        builder(*map);
    } catch (...) {
        destroy_map();
        throw;
    }
    width = map->tile_width;
    height = map->tile_height;
    cell_count = width * height;
    set_dimensions(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    std::vector<std::uint8_t> cell_kinds;
    collect_rooms(cell_kinds);
    build_routes(cell_kinds);
    map->CreateRadarMap(default_radar_scale, true);
}

floor_t::~floor_t()
{
    destroy_map();
    // The size is the current floor's: gone with it, unless a later floor has set its own.
    if (dimensions.width == std::uint32_t(width) && dimensions.height == std::uint32_t(height)) set_dimensions(0, 0);
}

void floor_t::collect_rooms(std::vector<std::uint8_t>& cell_kinds)
{
    room_count = static_cast<std::int32_t>(map->tile_rooms.size());
    rooms.assign(static_cast<std::size_t>(room_count), grid_rect_t{0, 0, 0, 0});
    room_entrances.assign(static_cast<std::size_t>(room_count), {});
    cell_kinds.resize(std::size_t(std::max(map->tile_width, 0)) * std::size_t(std::max(map->tile_height, 0)));
    // Every room's bounds in one pass over the tiles: a pass per room grows with rooms x tiles.
    // The same pass leaves the tiles as tracing reads them, in a byte each. A row is taken in
    // runs of one room and kind, a bounds update per run.
    const auto kind_of = [](const ROGUE::TileInfo& t) {
        return t.kind == ROGUE::tile_rock ? cell_rock : t.room >= 1 ? cell_room : cell_passage;
    };
    const int w = std::max(map->tile_width, 0);
    for (int z = 0; z < map->tile_height; ++z) {
        const ROGUE::TileInfo* row = map->tiles.data() + std::size_t(z) * std::size_t(w);
        std::uint8_t* kinds = cell_kinds.data() + std::size_t(z) * std::size_t(w);
        for (int x = 0; x < w;) {
            const std::int32_t n = row[x].room;
            const std::uint8_t kind = kind_of(row[x]);
            int end = x + 1;
            while (end < w && row[end].room == n && kind_of(row[end]) == kind)
                ++end;
            std::fill(kinds + x, kinds + end, kind);
            if (n >= 1 && n <= room_count) {
                grid_rect_t& r = rooms[static_cast<std::size_t>(n - 1)];
                if (r.x1 == 0)
                    r = {x, z, end, z + 1};
                else
                    r = {std::min(r.x0, x), std::min(r.z0, z), std::max(r.x1, end), std::max(r.z1, z + 1)};
            }
            x = end;
        }
    }
    for (int n = 1; n <= room_count; ++n) {
        if (static_cast<std::size_t>(n) > map->block_rooms.size()) continue;
        const ROGUE::RoomRect& r = map->block_rooms[static_cast<std::size_t>(n - 1)];
        std::vector<grid_no>& cells = room_entrances[static_cast<std::size_t>(n - 1)];
        const auto take = [&](int bx, int bz, int side) {
            if (bx < 0 || bz < 0 || bx >= map->width || bz >= map->height) return;
            const ROGUE::BlockInfo& b = map->blocks[static_cast<std::size_t>(bx + bz * map->width)];
            if (open_side(b.side[side])) cells.push_back(cell_index({b.tip[side].x, b.tip[side].y}));
        };
        for (int x = r.x; x < r.x + r.w; ++x) {
            take(x, r.y, ROGUE::side_north);
            take(x, r.y + r.h - 1, ROGUE::side_south);
        }
        for (int z = r.y; z < r.y + r.h; ++z) {
            take(r.x, z, ROGUE::side_west);
            take(r.x + r.w - 1, z, ROGUE::side_east);
        }
        std::sort(cells.begin(), cells.end());
        cells.erase(std::remove(cells.begin(), cells.end(), -1), cells.end());
    }
}

std::int32_t floor_t::area_at_index(grid_no cell) const
{
    if (cell < 0 || cell >= cell_count || !map || static_cast<std::size_t>(cell) >= map->tiles.size()) return -1;
    const std::int32_t room = map->tiles[static_cast<std::size_t>(cell)].room - 1;
    return room >= 0 && room < room_count ? room : -1;
}

grid_rect_t floor_t::room_rect(std::uint32_t room) const
{
    return room < rooms.size() ? rooms[room] : grid_rect_t{0, 0, 0, 0};
}

const std::vector<grid_no>& floor_t::room_cells(std::uint32_t room) const
{
    static const std::vector<grid_no> none;
    return room < room_entrances.size() ? room_entrances[room] : none;
}

ROGUE::TileInfo floor_t::tile_at(grid_point_t p) const
{
    if (!map || !map->tile_inside(p.x, p.z)) return {-1, ROGUE::tile_rock, -1, 0, 0, 0, 0};
    return map->tile(p.x, p.z);
}

void floor_t::destroy_map()
{
    if (!map) return;
    D3D_RemoveResetCallback(&ROGUE::CRogueMap::OnDeviceReset, map.get());
    map.reset();
}

void floor_t::dump_grid() const
{
    if (!map) return;
    map->Dump();
    logstream& log = logstream_instance();
    log << "" << log_endl;
    log << "grid        (" << width << "," << height << ")" << log_endl;
    for (int z = 0; z < map->tile_height; ++z) {
        std::string line(8, ' ');
        for (int x = 0; x < map->tile_width; ++x) {
            const ROGUE::TileInfo& t = map->tile(x, z);
            if (t.kind == ROGUE::tile_rock)
                line += '#';
            else if (!t.carved)
                line += 'X';
            else if (t.room >= 1)
                line += std::to_string(t.room - 1);
            else
                line += ' ';
        }
        log << line << log_endl;
    }
}

bool floor_slot_t::create(const xorshift128_state_t* state, advancer::container_t* advance, draw::container_t* draw,
                          const map_builder_t& builder)
{
    if (owned_) return false;
    try {
        owned_ = std::make_unique<floor_t>(state, advance, draw, builder);
    } catch (...) {
        // Generation failures, a broken record, an empty builder, running out of memory.
        owned_.reset();
        return false;
    }
    floor = floor_view = owned_.get();
    map_view = owned_->map.get();
    return true;
}

void floor_slot_t::release()
{
    floor = floor_view = nullptr;
    map_view = nullptr;
    owned_.reset();
}

map_builder_t fixed_map_builder(std::int32_t w, std::int32_t h)
{
    return [w, h](ROGUE::CRogueMap& map) {
        if (w < 1 || h < 1 || w > 4096 || h > 4096) throw std::domain_error("rouge map error.");
        map.tile_width = w + 4;
        map.tile_height = h + 5;
        map.tiles.assign(static_cast<std::size_t>(map.tile_width) * map.tile_height, ROGUE::TileInfo{});
        for (int z = 2; z < 2 + h; ++z)
            for (int x = 2; x < 2 + w; ++x)
                map.tile(x, z) = {1, ROGUE::tile_room, 1, 1, 0, 0, 0};
        map.width = map.height = 1;
        map.blocks.assign(1, ROGUE::BlockInfo{});
        map.blocks[0].kind = ROGUE::block_room;
        map.blocks[0].room = 1;
        map.block_rooms = {{0, 0, 1, 1}};
        map.tile_rooms = {{0, 0, w + 4, h + 5}};
        if (map.tiles.size() != static_cast<std::size_t>(w + 4) * (h + 5)) throw std::domain_error("rouge map error.");
    };
}

bool load_floor(floor_slot_t& slot, const xorshift128_state_t* state, advancer::container_t* advance,
                draw::container_t* draw, int mode, std::uint32_t room_id, floor_size_t* size)
{
    if (mode == 0) {
        if (size) *size = {};
        return slot.create(state, advance, draw, rogue_map_builder(&room_id, state));
    }
    xorshift128_engine_t local{state ? *state : xorshift128_state_t{}};
    const roominf_t* record = find_room_record(room_id, local);
    floor_size_t fixed{21, 15};
    if (record && mode == 1) {
        fixed = {record->fixed_w, record->fixed_h};
    } else if (record && mode == 2) {
        const auto between = [&](int lo_id, int lo_def, int hi_id, int hi_def) {
            const std::int32_t lo = bt_config_get_int(lo_id, lo_def), hi = bt_config_get_int(hi_id, hi_def);
            return random_between_with({std::min(lo, hi), std::max(lo, hi)}, local);
        };
        fixed.height = between(bt_setting::fixed_floor_min_height, 10, bt_setting::fixed_floor_max_height, 20);
        fixed.width = between(bt_setting::fixed_floor_min_width, 10, bt_setting::fixed_floor_max_width, 20);
    }
    if (size) *size = fixed;
    return slot.create(state, advance, draw, fixed_map_builder(fixed.width, fixed.height));
}

} // namespace halvex::stratum
