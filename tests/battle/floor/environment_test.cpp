#include "battle/floor/environment.h"
#include "floor_fixture.h"

#include <cmath>
#include <map>

using namespace halvex::stratum;

namespace {
// A tile map from text: '#' rock, '.' passage, 'r' room; no blocks.
std::unique_ptr<ROGUE::CRogueMap> tiles_of(const std::vector<std::string>& rows)
{
    auto owned = std::make_unique<ROGUE::CRogueMap>();
    ROGUE::CRogueMap& m = *owned;
    m.tile_height = int(rows.size());
    m.tile_width = int(rows[0].size());
    m.tiles.assign(std::size_t(m.tile_width) * m.tile_height, ROGUE::TileInfo{});
    for (int z = 0; z < m.tile_height; ++z)
        for (int x = 0; x < m.tile_width; ++x) {
            const char c = rows[std::size_t(z)][std::size_t(x)];
            if (c == '.') m.tile(x, z) = {0, ROGUE::tile_passage, -1, 1, 0, 0, 0};
            if (c == 'r') m.tile(x, z) = {0, ROGUE::tile_room, 1, 1, 0, 0, 0};
        }
    return owned;
}

struct placed_t {
    std::string file;
    float x, y, z;
};
} // namespace

TEST(FloorPieces, WallsFollowTheirCarvedNeighbours)
{
    struct {
        const char* name;
        std::vector<std::string> rows;
        bool background;
        int piece;
    } cases[] = {
        {"floor south only", {"###", "###", "#r#"}, false, 2},
        {"floor south and east", {"###", "##r", "#rr"}, false, 10},
        {"floor north and south", {"#r#", "###", "#r#"}, false, 14},
        {"floor at the north-west corner only", {"r##", "###", "###"}, false, 9},
        {"floor at the south-east corner", {"###", "###", "##r"}, false, 1},
        {"floor at the south-west corner", {"r##", "###", "r##"}, false, 3},
        {"floor at the north-east corner", {"r#r", "###", "###"}, false, 7},
        {"no floor", {"###", "###", "###"}, false, 14},
        {"floor east only", {"###", "##r", "###"}, false, 4},
        {"floor west only", {"###", "r##", "###"}, false, 6},
        {"floor north only", {"#r#", "###", "###"}, false, 8},
        {"floor south and west", {"###", "r##", "rr#"}, false, 11},
        {"floor north and east", {"#rr", "##r", "###"}, false, 12},
        {"floor north and west", {"rr#", "r##", "###"}, false, 13},
        {"three sides", {"#r#", "r#r", "###"}, false, 14},
        {"background: no passage near keeps the table", {"###", "###", "#r#"}, true, 2},
        {"background: passage turning south past the west", {"###", "r##", ".r#"}, true, 14},
        {"background: west carved, south passage, south-west room", {"###", "r##", "r.#"}, true, 6},
        {"background: north carved, east passage, north-east room", {"#rr", "##.", "###"}, true, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = tiles_of(c.rows);
        EXPECT_EQ(wall_piece(*m, 1, 1, c.background), c.piece);
    }
}

TEST(FloorPieces, PassageBackgroundsFollowTheirOpenSides)
{
    struct {
        const char* name;
        std::vector<std::string> rows;
        background_piece_t piece;
    } cases[] = {
        {"north-south, both passages", {"#.#", "#.#", "#.#"}, {2, 'a'}},
        {"north-south, room to the north", {"#r#", "#.#", "#.#"}, {2, 'b'}},
        {"north-south, room to the south", {"#.#", "#.#", "#r#"}, {2, 'c'}},
        {"west-east, room to the west", {"###", "r..", "###"}, {1, 'b'}},
        {"east and south", {"###", "#..", "#.#"}, {3, 'a'}},
        {"south and west", {"###", "..#", "#.#"}, {3, 'b'}},
        {"north and east", {"#.#", "#..", "###"}, {3, 'c'}},
        {"north and west", {"#.#", "..#", "###"}, {3, 'd'}},
        {"north, south and west", {"#.#", "..#", "#.#"}, {4, 'a'}},
        {"north, east and south", {"#.#", "#..", "#.#"}, {4, 'b'}},
        {"east, south and west", {"###", "...", "#.#"}, {4, 'c'}},
        {"north, east and west", {"#.#", "...", "###"}, {4, 'd'}},
        {"all four", {"#.#", "...", "#.#"}, {5, 'a'}},
        {"a dead end", {"###", "#.#", "#.#"}, {5, 'a'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = tiles_of(c.rows);
        EXPECT_EQ(background_piece(*m, 1, 1, true), c.piece);
        EXPECT_EQ(background_piece(*m, 1, 1, false), (background_piece_t{5, 'a'}));
    }
}

TEST(FloorPieces, EnvironmentPathsSplitIntoFolderAndName)
{
    const env_path_t p = split_env_path("field\\cave\\");
    EXPECT_EQ(p.folder, "field\\cave");
    EXPECT_EQ(p.name, "cave");
    EXPECT_EQ(p.joined, "field\\cave\\cave");
    EXPECT_EQ(split_env_path("cave").folder, "cave");
    EXPECT_EQ(split_env_path("cave").name, "cave");
}

class FloorEnvironment : public floor_fixture {
protected:
    void SetUp() override
    {
        floor_fixture::SetUp();
        std::filesystem::copy(testing_env::source_dir() + "/data/field", dir_ + "/field",
                              std::filesystem::copy_options::recursive);
        field.make_piece = [this](const std::string& path, CXFileExtend*, SFieldParam&, const D3DXMATRIX& world) {
            placed.push_back({path.substr(path.find("field")), world._41, world._42, world._43});
            // A stand-in that the loader only keeps: never drawn.
            return std::shared_ptr<CFieldMap>(reinterpret_cast<CFieldMap*>(&placed), [](CFieldMap*) {});
        };
    }
    std::map<std::string, int> count_by_file() const
    {
        std::map<std::string, int> counts;
        for (const placed_t& p : placed)
            ++counts[p.file];
        return counts;
    }
    field_container_t field;
    std::vector<placed_t> placed;
};

TEST_F(FloorEnvironment, AGeneratedFloorIsDressedOnePiecePerTileWithBorderAndWater)
{
    const xorshift128_state_t state = state_of(5);
    ASSERT_TRUE(generate(1, state));
    EXPECT_TRUE(floor_env_load(floor(), field, &state, 0, "field\\cave"));
    EXPECT_EQ(field.settings.camera.pitch, 55.0f) << "the environment's own camera";
    const int w = floor().width, h = floor().height;
    const int interior = (w - 2) * (h - 2);
    // Border bands: the side bands overlap the top band by 4 rows and the bottom band by 1.
    const int x_span = w - 2 + 12;
    const int border = x_span * 5 + x_span * 2 + 2 * 6 * (h + 2 - 2 - 2 + 5);
    const int water = int(std::ceil((h + 7) / 6.0)) * int(std::ceil((w + 12) / 6.0));
    EXPECT_EQ(int(placed.size()), interior + border + water);
    EXPECT_EQ(int(field.maps.size()), int(placed.size()));
    const auto counts = count_by_file();
    EXPECT_EQ(counts.at("field\\cave\\cave_water01a"), water);
    EXPECT_GT(counts.at("field\\cave\\cave_05b"), 0) << "variants are drawn";
    int passages = 0, room_tiles = 0, backgrounds = 0, floors = 0;
    for (int z = 1; z < h - 1; ++z)
        for (int x = 1; x < w - 1; ++x) {
            passages += floor().tile_at({x, z}).kind == ROGUE::tile_passage;
            room_tiles += floor().tile_at({x, z}).kind == ROGUE::tile_room;
        }
    for (const auto& [file, n] : counts) {
        backgrounds += file.find("_bg") != std::string::npos ? n : 0;
        floors += file.find("cave_05") != std::string::npos ? n : 0;
    }
    EXPECT_EQ(backgrounds, passages) << "passages lie on background pieces";
    EXPECT_EQ(floors, room_tiles) << "rooms on floor pieces";
    // The first interior tile sits at (1, 1), lowered by 0.05.
    EXPECT_EQ(placed[0].x, (1.0f - float(w) / 2.0f) * 5.0f);
    EXPECT_EQ(placed[0].y, -0.05f);
    EXPECT_EQ(placed[0].z, (float(h) / 2.0f - 1.0f - 1.0f) * 5.0f);
}

TEST_F(FloorEnvironment, AFortyByThirtyFloorHasANineBySevenWaterLattice)
{
    ASSERT_TRUE(build(fixed_map_builder(36, 25)));
    ASSERT_EQ(floor().width, 40);
    ASSERT_EQ(floor().height, 30);
    const xorshift128_state_t state = state_of(1);
    EXPECT_TRUE(floor_env_load(floor(), field, &state, 0, "field\\cave"));
    EXPECT_EQ(count_by_file().at("field\\cave\\cave_water01a"), 63);
}

TEST_F(FloorEnvironment, VariantModesShapeTheDraws)
{
    ASSERT_TRUE(build(fixed_map_builder(36, 25)));
    const xorshift128_state_t state = state_of(2);
    ASSERT_TRUE(floor_env_load(floor(), field, &state, 1, "field\\cave"));
    int repeats = 0, floors = 0;
    std::string last;
    for (const placed_t& p : placed) {
        if (p.file.find("cave_05") == std::string::npos) continue;
        ++floors;
        repeats += p.file == last;
        last = p.file;
    }
    // A repeat needs the first draw and three redraws to hit the last variant: (1/3)^4.
    EXPECT_LT(repeats, floors / 20) << repeats << " repeats in " << floors;

    placed.clear();
    field.maps.clear();
    ASSERT_TRUE(floor_env_load(floor(), field, &state, 2, "field\\cave"));
    int first_variant = 0;
    floors = 0;
    for (const placed_t& p : placed) {
        if (p.file.find("cave_05") == std::string::npos) continue;
        ++floors;
        first_variant += p.file.back() == 'a';
    }
    EXPECT_NEAR(double(first_variant) / floors, 0.5, 0.05) << "about half keep variant 'a'";
}

TEST_F(FloorEnvironment, WithoutSettingsTheCameraDefaultsApplyAndMissingPiecesFallBack)
{
    ASSERT_TRUE(build(fixed_map_builder(6, 6)));
    const xorshift128_state_t state = state_of(2);
    EXPECT_FALSE(floor_env_load(floor(), field, &state, 0, "field\\ruins")) << "no ruins_env.txt";
    EXPECT_EQ(field.settings.camera.pitch, 50.0f);
    EXPECT_EQ(field.settings.camera.distance, 70.0f);
    EXPECT_EQ(field.settings.angle, 25.0f);
    const auto counts = count_by_file();
    EXPECT_EQ(counts.count("field\\ruins\\ruins_water01a"), 0u);
    EXPECT_EQ(counts.at("field\\ruins\\ruins_05a"), 36) << "the room";
    EXPECT_EQ(floor().terrain.flags & fieldinf_t::flag_tall_border, fieldinf_t::flag_tall_border)
        << "the ruins terrain record";
    // Walls without their own pieces stand in as piece 14; the tall border has 7 rows on top.
    const int interior_walls = 8 * 9 - 36;
    const int x_span = 10 - 2 + 12;
    const int border = x_span * 7 + x_span * 1 + 2 * 6 * (11 + 1 - 2 - 2 + 7);
    EXPECT_EQ(counts.at("field\\ruins\\ruins_14a"), interior_walls + border);

    placed.clear();
    EXPECT_FALSE(floor_env_load(floor(), field, &state, 0, "field\\nowhere"));
    EXPECT_TRUE(placed.empty()) << "no piece files at all";
}
