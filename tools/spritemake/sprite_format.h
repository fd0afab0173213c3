#pragma once
// The readable description of a sprite or animation file and its binary form. One line per
// record, '#' starts a comment:
//   magic SPX5                       SPX0/3/4/5 or SPA2/3/4/5
//   texture <blend> <file name>      names relative to the sprite file's folder
//   list <value>...                  versions 3 to 5 (version 3: at most two values)
//   cell <texture> <id> <x> <y> <w> <h> <offset x> <offset y>
//   extra <id> <k> <pitch> <yaw> <roll> <scale x> <scale y> <sixth>   version 5 only
//   anim <name> <command text to the end of the line>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spritemake {

struct texture_t {
    int blend = 0;
    std::string name;
};
struct cell_t {
    int texture = 0, id = 0, x = 0, y = 0, w = 0, h = 0, offset_x = 0, offset_y = 0;
};
struct extra_t {
    int id = 0, k = 0;
    float values[6] = {0, 0, 0, 1, 1, 1};
};
struct animation_t {
    std::string name;
    std::string text;
};
struct description_t {
    std::string magic = "SPX0";
    std::vector<texture_t> textures;
    std::vector<std::vector<std::int32_t>> lists;
    std::vector<cell_t> cells;
    std::vector<extra_t> extras;
    std::vector<animation_t> animations;

    int version() const { return magic.size() == 4 ? magic[3] - '0' : -1; }
};

// Parses the description; false with a message naming the line on an error.
bool parse_description(std::string_view text, description_t& out, std::string& error);
std::string format_description(const description_t& description);
// The file image. Fails when a count or offset does not fit the format.
bool write_file(const description_t& description, std::vector<std::uint8_t>& out, std::string& error);
// Reads a file image back into a description (every offset checked).
bool read_file(const std::uint8_t* bytes, std::size_t size, description_t& out, std::string& error);

} // namespace spritemake
