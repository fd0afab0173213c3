// The saved form of a floor's map, stored with the battle's data.
#include "base/log.h"
#include "battle/floor/floor.h"

#include <cstring>

namespace halvex::stratum {

namespace {
constexpr std::size_t saved_tile_bytes = 25;
constexpr std::size_t kept_tile_bytes = 17; // block, kind, room, carved, exploration flags

void put_i32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

void put_words(std::vector<std::uint8_t>& out, const std::int32_t* words, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        put_i32(out, words[i]);
}

class reader_t {
public:
    reader_t(const std::uint8_t* data, std::size_t size) : at_(data), left_(data ? size : 0) {}
    bool i32(std::int32_t& v)
    {
        if (left_ < 4) return false;
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<std::uint32_t>(at_[i]) << (8 * i);
        v = static_cast<std::int32_t>(u);
        skip(4);
        return true;
    }
    bool words(std::int32_t* out, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            if (!i32(out[i])) return false;
        return true;
    }
    // A count that the bytes left can hold, at `each` bytes an element.
    bool count(std::size_t each, std::int32_t& n)
    {
        return i32(n) && n >= 0 && static_cast<std::size_t>(n) <= left_ / each;
    }
    const std::uint8_t* take(std::size_t n)
    {
        const std::uint8_t* p = at_;
        skip(n);
        return p;
    }

private:
    void skip(std::size_t n)
    {
        at_ += n;
        left_ -= n;
    }
    const std::uint8_t* at_;
    std::size_t left_;
};

template <class Rect> void put_rooms(std::vector<std::uint8_t>& out, const std::vector<Rect>& rooms)
{
    put_i32(out, static_cast<std::int32_t>(rooms.size()));
    for (const Rect& r : rooms)
        put_words(out, &r.x, 4);
}

bool read_rooms(reader_t& in, std::vector<ROGUE::RoomRect>& rooms)
{
    std::int32_t n;
    if (!in.count(16, n)) return false;
    rooms.resize(static_cast<std::size_t>(n));
    for (ROGUE::RoomRect& r : rooms)
        in.words(&r.x, 4);
    return true;
}
} // namespace

void floor_t::save_map(std::vector<std::uint8_t>& out) const
{
    if (map) save_map_bytes(*map, out);
}

void save_map_bytes(const ROGUE::CRogueMap& m, std::vector<std::uint8_t>& out)
{
    const ROGUE::CRogueMap* map = &m;
    out.reserve(out.size() + 40 + 60 * map->blocks.size() + 16 * (map->block_rooms.size() + map->tile_rooms.size()) +
                saved_tile_bytes * map->tiles.size());
    put_i32(out, 1);
    put_i32(out, map->width);
    put_i32(out, map->height);
    put_i32(out, static_cast<std::int32_t>(map->blocks.size()));
    for (const ROGUE::BlockInfo& b : map->blocks)
        put_words(out, &b.kind, 15);
    put_rooms(out, map->block_rooms);
    put_i32(out, map->tile_width);
    put_i32(out, map->tile_height);
    put_i32(out, static_cast<std::int32_t>(map->tiles.size()));
    for (const ROGUE::TileInfo& t : map->tiles) {
        std::uint8_t bytes[saved_tile_bytes] = {};
        std::memcpy(bytes, &t, kept_tile_bytes);
        out.insert(out.end(), bytes, bytes + saved_tile_bytes);
    }
    put_rooms(out, map->tile_rooms);
}

bool floor_t::restore_map(const std::uint8_t* data, std::size_t size)
{
    if (!map) return false;
    reader_t in(data, size);
    std::int32_t version, bw, bh, block_count, tw, th, tile_count;
    std::vector<ROGUE::BlockInfo> blocks;
    std::vector<ROGUE::RoomRect> block_rooms, tile_rooms;
    std::vector<ROGUE::TileInfo> tiles;
    const char* fault = nullptr;
    if (!in.i32(version) || !in.i32(bw) || !in.i32(bh) || !in.count(60, block_count)) {
        fault = "the block grid is cut short";
    } else if (bw < 0 || bh < 0 || static_cast<long long>(bw) * bh != block_count) {
        fault = "the block count does not match the block grid";
    } else {
        blocks.resize(static_cast<std::size_t>(block_count));
        for (ROGUE::BlockInfo& b : blocks)
            in.words(&b.kind, 15);
        if (!read_rooms(in, block_rooms) || !in.i32(tw) || !in.i32(th) || !in.count(saved_tile_bytes, tile_count)) {
            fault = "the tile grid is cut short";
        } else if (tw < 0 || th < 0 || static_cast<long long>(tw) * th != tile_count) {
            fault = "the tile count does not match the tile grid";
        } else {
            tiles.resize(static_cast<std::size_t>(tile_count));
            for (ROGUE::TileInfo& t : tiles) {
                t = ROGUE::TileInfo{};
                std::memcpy(static_cast<void*>(&t), in.take(saved_tile_bytes), kept_tile_bytes);
            }
            if (!read_rooms(in, tile_rooms)) fault = "the tile rooms are cut short";
        }
    }
    if (fault) {
        log_printf("floor_t::restore_map: error: %s (%u bytes); the map is kept", fault, static_cast<unsigned>(size));
        return false;
    }
    map->width = bw;
    map->height = bh;
    map->blocks = std::move(blocks);
    map->block_rooms = std::move(block_rooms);
    map->tile_width = tw;
    map->tile_height = th;
    map->tiles = std::move(tiles);
    map->tile_rooms = std::move(tile_rooms);
    width = tw;
    height = th;
    cell_count = tw * th;
    set_dimensions(static_cast<std::uint32_t>(tw), static_cast<std::uint32_t>(th));
    map->UpdateRadarMap();
    return true;
}

} // namespace halvex::stratum
