#pragma once
// The room-and-passage map of one floor: a coarse block grid decides where rooms,
// passage junctions and rock lie and which blocks are joined; a fine tile grid is carved
// from it. Every draw comes from the process-wide xorshift128 generator, which the caller
// seeds with the floor's state, so a layout follows from its record and state alone.
#include "base/random.h"

#include <cstdint>
#include <vector>

struct D3DTexture;
class ID3DXLine;

namespace ROGUE {

enum block_kind : std::int32_t { block_rock = 1, block_passage = 2, block_room = 3 };
enum tile_kind : std::int32_t { tile_rock = 1, tile_passage = 2, tile_room = 3 };
// Side codes of a block.
enum side_code : std::int32_t {
    side_undecided = 0,
    side_passage = 2,
    side_room = 3,
    side_wall = 9,
    side_forced = 10, // open toward a dead end that was forced open
};
enum side_index { side_west, side_north, side_east, side_south };

struct tip_t {
    std::int32_t x = -1;
    std::int32_t y = -1;
};

struct BlockInfo {
    std::int32_t kind = 0;
    std::int32_t room = 0; // 0 undecided, -1 not a room, n >= 1 room number
    std::int32_t label = 0;
    std::int32_t side[4] = {0, 0, 0, 0}; // west, north, east, south
    tip_t tip[4];                        // west, north, east, south
};
static_assert(sizeof(BlockInfo) == 60);

struct RoomRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
    friend bool operator==(const RoomRect&, const RoomRect&) = default;
};
static_assert(sizeof(RoomRect) == 16);

#pragma pack(push, 1)
struct TileInfo {
    std::int32_t block = -1;
    std::int32_t kind = tile_rock;
    std::int32_t room = 0; // room number; -1 passages, 0 rock
    std::uint8_t carved = 0;
    std::uint32_t explored = 0;  // bit 0 walked, bit 1 seen, bit 2 revealed
    std::int32_t room_entry = 0; // 1-based room entry the battle logic keeps; 0 none
    std::int32_t reserved = 0;
};
#pragma pack(pop)
static_assert(sizeof(TileInfo) == 25);

// Tile-map colours of the radar (A4R4G4B4 keeps the top four bits of each channel).
constexpr std::uint32_t radar_floor = 0xff4040ff;
constexpr std::uint32_t radar_wall_shade = 0xff606060;
constexpr std::uint32_t radar_white = 0xffffffff;
constexpr std::uint32_t radar_known = 0xff010101;

class CRogueMap {
public:
    CRogueMap() = default;
    ~CRogueMap();
    CRogueMap(const CRogueMap&) = delete;
    CRogueMap& operator=(const CRogueMap&) = delete;

    bool SplitRect(int rooms_min, int rooms_max, int width, int height, int room_min_w, int room_min_h, int room_max_w,
                   int room_max_h);
    bool SetPass();
    bool SetTip(int block_min_w, int block_min_h, int block_max_w, int block_max_h, int room_min_w, int room_min_h);
    // Connected areas of non-rock blocks.
    int CountAreas();
    void Dump();

    // Radar (see radar.cpp).
    long CreateRadarMap(int scale, bool with_open_map);
    void UpdateRadarMap();
    void PaintCell(int x0, int z0, int x1, int z1);
    bool GetAreaBounds(int room, int& min_x, int& min_z, int& max_x, int& max_z) const;
    void DrawRadar(float zoom, std::uint8_t mode);
    static void OnDeviceReset(int reset, void* map);
    void ReleaseRadar();

    TileInfo& tile(int x, int z) { return tiles[static_cast<std::size_t>(x + z * tile_width)]; }
    const TileInfo& tile(int x, int z) const { return tiles[static_cast<std::size_t>(x + z * tile_width)]; }
    bool tile_inside(int x, int z) const { return x >= 0 && z >= 0 && x < tile_width && z < tile_height; }

    D3DTexture* radar_texture = nullptr;
    D3DTexture* open_texture = nullptr;
    std::int32_t radar_scale = 0;
    std::uint8_t open_map = 0;
    std::uint8_t align_mode = 0;
    float draw_scale = 0.0f;
    float drawn_width = 0.0f;
    float drawn_height = 0.0f;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<BlockInfo> blocks;
    std::vector<RoomRect> block_rooms;
    std::int32_t tile_width = 0;
    std::int32_t tile_height = 0;
    std::vector<TileInfo> tiles;
    std::vector<RoomRect> tile_rooms;
    ID3DXLine* line = nullptr;

private:
    bool inside(int x, int z) const { return x >= 0 && z >= 0 && x < width && z < height; }
    BlockInfo& block(int x, int z) { return blocks[static_cast<std::size_t>(x + z * width)]; }
    bool split_once(int rooms_max, int room_min_w, int room_min_h, int room_max_w, int room_max_h);
    void join_areas();
    void SetWalls();
    bool block_dead_end(const BlockInfo& b) const;
    bool room_dead_end(int room) const;
    bool unit_dead_end(int x, int z) const;
    bool IsDeadEndAt(int x, int z) const;
    void RemoveDeadEnds();
    void dig_search(int x, int z, int depth, bool loose, std::vector<int>& path, std::vector<std::vector<int>>& found);
    // Whether `to` is at most `limit` steps from `from`; `distance` holds INT_MAX per block on
    // entry and on return.
    bool walks_within(int from, int to, int limit, std::vector<int>& distance, std::vector<int>& queue) const;
    void open_between(int index, int side);
    void carve_run(int x0, int z0, int x1, int z1, const TileInfo& t);
};

} // namespace ROGUE

// Advances a 16-byte xorshift128 state by low + high * 2^32 steps.
void xorshift128_discard(xorshift128_state_t& state, std::uint32_t low, std::uint32_t high);

namespace halvex::stratum {
// A local xorshift128 engine over a copy of a floor's state (the process-wide one is
// global_xorshift_engine_t).
struct xorshift128_engine_t {
    using result_type = std::uint32_t;
    xorshift128_state_t state;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xFFFFFFFFu; }
    result_type operator()();
};
} // namespace halvex::stratum
