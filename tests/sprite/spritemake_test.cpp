// The spritemake description format: a file written from a description dumps back to it.
#include "sprite_fixture.h"

#include <fstream>
#include <sstream>

namespace sprite_test {
namespace {

std::string source(const char* name)
{
    std::ifstream in(std::string(HALVEX_SOURCE_DIR) + "/data/sprite/src/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SpritemakeTest, SampleDescriptionsSurviveARoundTrip)
{
    for (const char* name : {"hero.txt", "spark.txt", "marker.txt"}) {
        SCOPED_TRACE(name);
        spritemake::description_t described, dumped;
        std::string error;
        ASSERT_TRUE(spritemake::parse_description(source(name), described, error)) << error;
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(spritemake::write_file(described, bytes, error)) << error;
        ASSERT_TRUE(spritemake::read_file(bytes.data(), bytes.size(), dumped, error)) << error;
        EXPECT_EQ(spritemake::format_description(dumped), spritemake::format_description(described));
    }
}

TEST(SpritemakeTest, DescriptionsThatBreakTheFormatAreRefused)
{
    const char* cases[][2] = {
        {"unknown magic", "magic SPX9\n"},
        {"unknown keyword", "magic SPX0\nframe 1\n"},
        {"short cell", "magic SPX0\ncell 0 0 1 2\n"},
        {"lists before version 3", "magic SPX0\nlist 1\n"},
        {"three values in a version-3 list", "magic SPA3\nlist 1 2 3\n"},
        {"extras before version 5", "magic SPX4\nextra 0 0 0 0 0 1 1 1\n"},
        {"long animation name", "magic SPX0\nanim ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456 p0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        spritemake::description_t d;
        std::vector<std::uint8_t> bytes;
        std::string error;
        const bool ok = spritemake::parse_description(c[1], d, error) && spritemake::write_file(d, bytes, error);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace sprite_test
