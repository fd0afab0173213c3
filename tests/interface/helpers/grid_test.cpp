#include "battle/floor/floor.h"
#include "interface/helpers/grid.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace halvex;

namespace {
// A map from the stored room number of every tile: n > 0 a room tile of area n - 1, -1 a
// passage, 0 rock.
stratum::map_builder_t tiles_of(std::vector<std::vector<std::int32_t>> rows)
{
    return [rows](ROGUE::CRogueMap& m) {
        m.tile_width = static_cast<int>(rows[0].size());
        m.tile_height = static_cast<int>(rows.size());
        m.tiles.clear();
        std::int32_t rooms = 0;
        for (const auto& row : rows)
            for (const std::int32_t room : row) {
                ROGUE::TileInfo t;
                t.room = room;
                t.kind = room > 0 ? ROGUE::tile_room : room < 0 ? ROGUE::tile_passage : ROGUE::tile_rock;
                m.tiles.push_back(t);
                rooms = std::max(rooms, room);
            }
        m.tile_rooms.assign(std::size_t(rooms), ROGUE::RoomRect{});
    };
}
} // namespace

TEST(GridCellIndex, AreasInsideAndNothingOutside)
{
    stratum::floor_slot_t slot;
    const xorshift128_state_t state{};
    // The cell after the end of the first row, (0, 1), lies in an area: reading (W, 0) as
    // index W would answer it.
    ASSERT_TRUE(slot.create(&state, nullptr, nullptr,
                            tiles_of({
                                {1, 1, 1, 2},
                                {1, -1, 0, 2},
                                {3, 3, 3, 2},
                            })));
    const stratum::floor_t& floor = *slot.floor;
    struct row {
        const char* name;
        std::uint32_t x, y;
        std::int32_t expected;
    };
    const row rows[] = {
        {"first cell", 0, 0, 0},
        {"a second area", 3, 0, 1},
        {"a third area in the last row", 0, 2, 2},
        {"last cell", 3, 2, 1},
        {"a passage is in no area", 1, 1, -1},
        {"rock stores 0", 2, 1, -1},
        {"(W, 0) is outside", 4, 0, -1},
        {"(0, H) is outside", 0, 3, -1},
        {"a negative x", std::uint32_t(-1), 0, -1},
        {"a negative y", 0, std::uint32_t(-1), -1},
        {"x + W * y wrapping to the first cell", 0, 0x40000000u, -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Interface::grid_cell_index(floor, r.x, r.y), r.expected);
    }
}
