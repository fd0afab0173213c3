// Sprite and animation files: the command language and the file reader, including files
// whose counts and offsets lie.
#include "sprite_fixture.h"

#include <cstring>

namespace sprite_test {
namespace {

using words = std::vector<std::uint16_t>;

std::string one_animation(const char* magic, const std::string& text)
{
    return std::string("magic ") + magic + "\ntexture 0 a.png\ncell 0 0 0 0 8 8 0 0\nanim TEST " + text + "\n";
}

struct compile_case {
    const char* name;
    const char* magic;
    const char* text;
    words expected;
    std::uint32_t duration;
    std::uint32_t frames;
};

TEST_F(SpriteTest, CommandTextsCompileToCommandWords)
{
    const compile_case cases[] = {
        {"range from the start", "SPA5", "p-3", {0xFFFD, 1, 2, 3, 0xFF01, 0xFFFF}, 60, 3},
        {"range below the last frame", "SPA5", "p5-3", {0xFFFD, 5, 0xFF01, 0xFFFF}, 20, 1},
        {"duration, list and move",
         "SPA5",
         "s40p1,2m10,0",
         {0xFFFE, 40, 0xFFFD, 1, 2, 0xFF01, 0xFFFC, 10, 0, 0xFFFF},
         80,
         2},
        {"marks", "SPA5", "p1a2b", {0xFFFD, 1, 0xFF03, 0, 2, 0xFF03, 1, 0xFF01, 0xFFFF}, 40, 2},
        {"n ends the list, then empties the animation", "SPA5", "p1n2", {0xFFFF}, 20, 1},
        {"upper case and blanks", "SPA5", "S10 P1 , 2", {0xFFFE, 10, 0xFFFD, 1, 2, 0xFF01, 0xFFFF}, 20, 2},
        {"decimal duration truncated", "SPA5", "s12.75p1", {0xFFFE, 12, 0xFFFD, 1, 0xFF01, 0xFFFF}, 12, 1},
        {"negative move in an animation file",
         "SPA5",
         "p1m-3,-4",
         {0xFFFD, 1, 0xFF01, 0xFFFC, 0xFFFD, 0xFFFC, 0xFFFF},
         20,
         1},
        {"unknown character at command level", "SPA5", "p1,2;p3", {0xFFFF}, 40, 2},
        {"a lone point ends the list", "SPA5", "p1.", {0xFFFF}, 20, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteData* data = parse(build(one_animation(c.magic, c.text)));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(commands_of(*data, 0), c.expected);
        EXPECT_EQ(data->animations[0].total_duration, c.duration);
        EXPECT_EQ(data->animations[0].frame_count, c.frames);
        SpriteData::Release(data);
    }
}

TEST_F(SpriteTest, SpriteFileMovesCarryThreeFloats)
{
    SpriteData* data = parse(build(one_animation("SPX0", "p1,2m1.5,-2,0.25")));
    ASSERT_NE(data, nullptr);
    const words w = commands_of(*data, 0);
    ASSERT_EQ(w.size(), 12u);
    EXPECT_EQ(w[4], 0xFFFC);
    float xyz[3];
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t bits = std::uint32_t(w[5 + 2 * i]) | (std::uint32_t(w[6 + 2 * i]) << 16);
        std::memcpy(&xyz[i], &bits, 4);
    }
    EXPECT_FLOAT_EQ(xyz[0], 1.5f);
    EXPECT_FLOAT_EQ(xyz[1], -2.0f);
    EXPECT_FLOAT_EQ(xyz[2], 0.25f);
    EXPECT_EQ(data->sprite_flag, 1);
    SpriteData::Release(data);
}

TEST_F(SpriteTest, EveryNamedSoundLoadsABufferUpToSixtyFour)
{
    layers().missing.push_back("sound\\gone.ogg");
    std::string text = "p1(hit)(gone)";
    for (int i = 0; i < 70; ++i)
        text += "(s" + std::to_string(i) + ")";
    SpriteData* data = parse(build(one_animation("SPA5", text)));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->sound_count, 64);
    EXPECT_EQ(layers().sounds_loaded.front(), "sound\\hit.ogg");
    const words w = commands_of(*data, 0);
    EXPECT_EQ(w[2], 0xFF04);
    EXPECT_EQ(w[3], 0);
    EXPECT_EQ(w[4], 0xFF04) << "a sound that does not load is left out";
    EXPECT_EQ(w[5], 1);
    SpriteData::Release(data);
    EXPECT_EQ(layers().sounds_released, 64);
}

TEST_F(SpriteTest, VersionsLayOutTheirSections)
{
    SpriteData* v3 = parse(build("magic SPX3\ntexture 2 a.png\nlist\nlist 7\nlist 7 8\ncell 0 0 0 0 4 4 0 0\n"
                                 "anim A p0\n"));
    ASSERT_NE(v3, nullptr);
    ASSERT_EQ(v3->lists.size(), 3u);
    EXPECT_TRUE(v3->lists[0].empty()) << "a first value of 0x7FFF7FFF makes an empty list";
    EXPECT_EQ(v3->lists[1], std::vector<std::int32_t>{7});
    EXPECT_EQ(v3->lists[2], (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(v3->texture_blend[0], 2);
    EXPECT_EQ(layers().textures_loaded.back(), "sprite\\a.png") << "textures sit beside the sprite file";
    SpriteData::Release(v3);

    SpriteData* v4 = parse(build("magic SPA4\ntexture 0 a.png\nlist 1 2 3 4\nlist\ncell 0 3 1 2 4 5 -6 -7\n"
                                 "anim A p3\n"));
    ASSERT_NE(v4, nullptr);
    EXPECT_EQ(v4->lists[0].size(), 4u);
    EXPECT_TRUE(v4->lists[1].empty());
    const SpriteCell& cell = v4->cells[0];
    EXPECT_EQ(cell.id, 3);
    EXPECT_EQ(cell.source.left, 1);
    EXPECT_EQ(cell.source.top, 2);
    EXPECT_EQ(cell.source.right, 5);
    EXPECT_EQ(cell.source.bottom, 7);
    EXPECT_EQ(cell.offset_x, -6);
    EXPECT_EQ(cell.offset_y, -7);
    SpriteData::Release(v4);
}

TEST_F(SpriteTest, CellExtrasFindTheirCellById)
{
    SpriteData* data = parse(build("magic SPX5\ntexture 0 a.png\n"
                                   "cell 0 0 0 0 4 4 0 0\ncell 0 1 0 0 4 4 0 0\ncell 0 1 4 0 4 4 0 0\n"
                                   "cell 0 2 0 0 4 4 0 0\n"
                                   "extra 1 1 0.1 0.2 0.3 2 3 4\n" // the second cell of id 1
                                   "extra 9 0 1 1 1 1 1 1\n"       // no cell with id 9
                                   "extra 1 2 1 1 1 1 1 1\n"       // past the cells of id 1
                                   "extra 0 5 1 1 1 1 1 1\n"       // past every cell
                                   "anim A p0\n"));
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->cells[2].pitch, 0.1f);
    EXPECT_FLOAT_EQ(data->cells[2].roll, 0.3f);
    EXPECT_FLOAT_EQ(data->cells[2].scale_y, 3.0f);
    EXPECT_FLOAT_EQ(data->cells[2].spare, 4.0f);
    for (int i : {0, 1, 3}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(data->cells[std::size_t(i)].rotated());
        EXPECT_FLOAT_EQ(data->cells[std::size_t(i)].scale_x, 1.0f);
    }
    SpriteData::Release(data);
}

TEST_F(SpriteTest, NamesAreFoundUpperCasedAndTheFirstWins)
{
    SpriteData* data = parse(build("magic SPA2\ntexture 0 a.png\ncell 0 0 0 0 4 4 0 0\n"
                                   "anim Walk p1\nanim WALK p2\nanim STAND_1 p0\n"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->animation_count, 3);
    EXPECT_EQ(data->FindAnimation("walk"), 0);
    EXPECT_EQ(data->FindAnimation("stand_1"), 2);
    EXPECT_EQ(data->FindAnimation("RUN"), -1);
    SpriteData::Release(data);
}

TEST_F(SpriteTest, AMissingTextureFailsTheReadAndReleasesTheOthers)
{
    layers().missing.push_back("sprite\\b.png");
    EXPECT_EQ(parse(build("magic SPX0\ntexture 0 a.png\ntexture 0 b.png\nanim A p0\n")), nullptr);
    EXPECT_EQ(layers().textures_loaded.size(), 1u);
    EXPECT_EQ(layers().textures_released, 1);
}

// Patches bytes of a valid file and expects the reader to refuse it.
struct corruption {
    const char* name;
    const char* description;
    std::size_t at;
    std::vector<std::uint8_t> bytes;
};

TEST_F(SpriteTest, LyingFilesFailCleanly)
{
    const char* v5 = "magic SPA5\ntexture 0 a.png\nlist 1 2\ncell 0 0 0 0 4 4 0 0\nextra 0 0 0 0 0 1 1 1\nanim A p0\n";
    const char* v4 = "magic SPA4\ntexture 0 a.png\nlist 1 2\ncell 0 0 0 0 4 4 0 0\nanim A p0\n";
    const char* v0 = "magic SPX0\ntexture 0 a.png\ncell 0 0 0 0 4 4 0 0\nanim A p0\n";
    // v5 layout: header 12, table 24 (offsets at 16..35), text 36, texture 38, list 294,
    // cells 306, extras 322 (count + 28), animation record 354.
    const corruption cases[] = {
        {"unknown family", v0, 0, {'X', 'Y', 'Z', '0'}},
        {"unknown version", v0, 0, {'S', 'P', 'A', '6'}},
        {"SPX2 is no sprite version", v0, 0, {'S', 'P', 'X', '2'}},
        {"negative texture count", v0, 4, {0xFF, 0xFF}},
        {"more than 256 textures", v0, 4, {0x01, 0x01}},
        {"negative cell count", v0, 6, {0x00, 0x80}},
        {"cells past the end", v0, 6, {0x40, 0x00}},
        {"negative animation count", v0, 10, {0xFE, 0xFF}},
        {"animations past the end", v0, 10, {0x02, 0x00}},
        {"cell names a missing texture", v0, 12 + 256, {0x01, 0x00}},
        {"animation text past the end", v0, 12 + 256 + 16 + 32, {0xF0, 0xFF}},
        {"animation text longer than the file", v0, 12 + 256 + 16 + 34, {0x00, 0x10}},
        {"texture section past the end", v5, 16, {0x00, 0x10, 0x00, 0x00}},
        {"negative section offset", v5, 24, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"cell section past the end", v5, 24, {0x88, 0x01, 0x00, 0x00}},
        {"animation section past the end", v5, 32, {0x80, 0x01, 0x00, 0x00}},
        {"list length past the end", v5, 294, {0x00, 0x00, 0x01, 0x00}},
        {"negative list length", v5, 294, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"cell extra count past the end", v5, 322, {0x10, 0x00, 0x00, 0x00}},
        {"negative cell extra count", v5, 322, {0x00, 0x00, 0x00, 0x80}},
        {"cell extra section past the end", v5, 28, {0xFF, 0xFF, 0x00, 0x00}},
        {"list count past the end", v4, 8, {0x05, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = build(c.description);
        ASSERT_LE(c.at + c.bytes.size(), bytes.size());
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + std::ptrdiff_t(c.at));
        EXPECT_EQ(parse(bytes), nullptr);
    }
    EXPECT_EQ(layers().textures_loaded.size(), layers().textures_released + 0u) << "every texture loaded was released";
}

TEST_F(SpriteTest, EveryTruncationOfAFileFailsWithoutReadingPastIt)
{
    const std::vector<std::uint8_t> whole =
        build("magic SPX5\ntexture 0 a.png\nlist 1 2 3\ncell 0 0 0 0 4 4 0 0\nextra 0 0 0 0 0 1 1 1\n"
              "anim A s30p0a1(hit)m1,2,3\n");
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        // An exact-size copy, so the sanitizer sees any read past it.
        std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        auto* data = new SpriteData;
        EXPECT_FALSE(SpriteData::Parse(cut.data(), cut.size(), "sprite\\cut.spr", data, 1));
        data->ReleaseResources();
        SpriteData::Destroy(data);
    }
    SpriteData* data = parse(whole);
    EXPECT_NE(data, nullptr);
    SpriteData::Release(data);
}

TEST_F(SpriteTest, TextsBeyondTheFormatsLimitsAreRejected)
{
    const char* cases[][2] = {
        {"frame number 0xFF00", "p65280"},
        {"range to 0xFF00", "p65270-65280"},
        {"commands past 64 KiB", "p1-30000,1-30000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(parse(build(one_animation("SPA5", c[1]))), nullptr);
    }
    SpriteData* largest = parse(build(one_animation("SPA5", "p65279")));
    ASSERT_NE(largest, nullptr) << "0xFEFF is the largest frame number";
    SpriteData::Release(largest);
}

} // namespace
} // namespace sprite_test

namespace sprite_test {
namespace {

TEST_F(SpriteTest, AFileAtTheFormatsLimitsLoads)
{
    spritemake::description_t d;
    d.magic = "SPX5";
    for (int i = 0; i < 256; ++i)
        d.textures.push_back({i % 5, "t" + std::to_string(i) + ".png"});
    for (int i = 0; i < 2000; ++i)
        d.cells.push_back({i % 256, i / 4, 0, 0, 16, 16, -8, -16});
    for (int i = 0; i < 100; ++i)
        d.animations.push_back({"A" + std::to_string(i), "s30p0-120a(hit)p121-299m1,2,3"});
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(spritemake::write_file(d, bytes, error)) << error;
    SpriteData* data = parse(bytes);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->texture_count, 256);
    EXPECT_EQ(data->cell_count, 2000);
    EXPECT_GT(data->commands.size() * 2, 64000u);
    EXPECT_LE(data->commands.size() * 2, 65536u);
    EXPECT_EQ(data->sound_count, 64) << "every naming of a sound loads a buffer, up to 64";
    SpriteData::Release(data);
}

} // namespace
} // namespace sprite_test

#include "base/log.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

namespace sprite_test {
namespace {

TEST_F(SpriteTest, ABadFileIsNamedInTheLog)
{
    const std::wstring saved = log_file_path();
    const std::string log = testing_env::make_temp_dir("log") + "/sprite.log";
    set_log_file_path(platform::wide_from_utf8(log));
    std::vector<std::uint8_t> bytes = build("magic SPX0\ntexture 0 a.png\ncell 0 0 0 0 4 4 0 0\nanim A p0\n");
    bytes[12 + 256] = 7; // the cell names texture 7 of 1
    EXPECT_EQ(parse(bytes, "sprite\\broken.spr"), nullptr);
    set_log_file_path(saved);
    const std::string text = testing_env::read_file_bytes(log);
    EXPECT_NE(text.find("SpriteData::Read: error: cell names a missing texture \"sprite\\broken.spr\""),
              std::string::npos)
        << text;
}

} // namespace
} // namespace sprite_test
