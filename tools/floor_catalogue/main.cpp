// floor_catalogue: checks the seed catalogue of the floor generator, or rewrites it.
//   floor_catalogue <room table btRoom.dat> <catalogue.txt> [--write]
// Exits 1 when a line differs (the first differing lines are printed), 2 on bad arguments.
#include "base/path.h"
#include "battle/floor/catalogue.h"
#include "platform/win32/file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: floor_catalogue <btRoom.dat> <catalogue.txt> [--write]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "floor_catalogue_program";
    fs::create_directories(folder / "data");
    fs::copy_file(argv[1], folder / "data" / "btRoom.dat", fs::copy_options::overwrite_existing);
    halvex::paths::set_program_folder(platform::wide_from_utf8(folder.string()));
    const std::string made = halvex::stratum::floor_catalogue();
    if (argc > 3 && std::string(argv[3]) == "--write") {
        std::ofstream(argv[2], std::ios::binary) << made;
        return 0;
    }
    std::stringstream stored;
    stored << std::ifstream(argv[2], std::ios::binary).rdbuf();
    if (stored.str() == made) {
        std::printf("floor_catalogue: %s matches\n", argv[2]);
        return 0;
    }
    std::istringstream a(stored.str()), b(made);
    std::string la, lb;
    for (int shown = 0; shown < 5;) {
        const bool more_a = static_cast<bool>(std::getline(a, la)), more_b = static_cast<bool>(std::getline(b, lb));
        if (!more_a && !more_b) break;
        if (!more_a) la = "(end)";
        if (!more_b) lb = "(end)";
        if (la != lb) {
            std::printf("expected: %s\n     got: %s\n", la.c_str(), lb.c_str());
            ++shown;
        }
    }
    std::printf("floor_catalogue: the generator no longer makes %s\n", argv[2]);
    return 1;
}
