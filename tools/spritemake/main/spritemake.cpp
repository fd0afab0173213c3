// spritemake: compiles a readable sprite description into a sprite or animation file, and
// dumps such a file back into its description.
//   spritemake build <description.txt> <output file>
//   spritemake dump <sprite file>
#include "tools/spritemake/sprite_format.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool read_all(const char* path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Asked for, the usage goes to stdout and is no error.
int usage(bool asked = false)
{
    (asked ? std::cout : std::cerr) << "usage: spritemake build <description.txt> <output>\n"
                                       "       spritemake dump <sprite file>\n";
    return asked ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) return usage(true);
    if (argc < 3) return usage();
    const std::string command = argv[1];
    std::string input;
    if (!read_all(argv[2], input)) {
        std::cerr << "spritemake: error: cannot read \"" << argv[2] << "\"\n";
        return 1;
    }
    std::string error;
    spritemake::description_t description;
    if (command == "build" && argc == 4) {
        std::vector<std::uint8_t> bytes;
        if (!spritemake::parse_description(input, description, error) ||
            !spritemake::write_file(description, bytes, error)) {
            std::cerr << "spritemake: error: " << argv[2] << ": " << error << "\n";
            return 1;
        }
        const std::string temporary = std::string(argv[3]) + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            if (!out.flush()) {
                std::cerr << "spritemake: error: cannot write \"" << argv[3] << "\"\n";
                return 1;
            }
        }
        std::error_code renamed;
        std::filesystem::rename(temporary, argv[3], renamed);
        if (renamed) {
            std::cerr << "spritemake: error: cannot write \"" << argv[3] << "\"\n";
            return 1;
        }
        return 0;
    }
    if (command == "dump" && argc == 3) {
        if (!spritemake::read_file(reinterpret_cast<const std::uint8_t*>(input.data()), input.size(), description,
                                   error)) {
            std::cerr << "spritemake: error: " << argv[2] << ": " << error << "\n";
            return 1;
        }
        std::cout << spritemake::format_description(description);
        return 0;
    }
    return usage();
}
