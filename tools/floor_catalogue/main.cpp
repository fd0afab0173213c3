// floor_catalogue: checks the seed catalogue of the floor generator, or rewrites it.
//   floor_catalogue <room table btRoom.dat> <catalogue.txt> [--write]
//   floor_catalogue --population <built data folder> <data source folder> <catalogue.txt> [--write]
// The second form checks the digests of the sample dungeon's population instead (tables and
// configuration from the build, the field from the sources).
// Exits 1 when a line differs (the first differing lines are printed), 2 on bad arguments.
#include "base/path.h"
#include "battle/floor/catalogue.h"
#include "battle/system/population_catalogue.h"
#include "platform/win32/file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A program folder of its own, with the files the catalogue reads.
fs::path program_folder(const char* name)
{
    const fs::path folder = fs::temp_directory_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
    halvex::paths::set_program_folder(platform::wide_from_utf8(folder.string()));
    return folder;
}

std::string population_catalogue(const fs::path& built, const fs::path& sources)
{
    const fs::path folder = program_folder("population_catalogue_program");
    for (const char* area : {"info", "floor", "text", "config"})
        for (const auto& entry : fs::directory_iterator(built / area))
            if (entry.path().extension() == ".dat")
                fs::copy_file(entry.path(), folder / "data" / entry.path().filename());
    fs::copy(sources / "field", folder / "field", fs::copy_options::recursive);
    return halvex::battle::population_digests(halvex::battle::sample_dungeon);
}

} // namespace

int main(int argc, char** argv)
{
    const bool population = argc > 1 && std::string(argv[1]) == "--population";
    const int first = population ? 4 : 2; // the catalogue's argument
    if (argc <= first) {
        std::fprintf(stderr, "usage: floor_catalogue <btRoom.dat> <catalogue.txt> [--write]\n"
                             "       floor_catalogue --population <built data> <data sources> <catalogue.txt> "
                             "[--write]\n");
        return 2;
    }
    std::string made;
    if (population) {
        made = population_catalogue(argv[2], argv[3]);
    } else {
        const fs::path folder = program_folder("floor_catalogue_program");
        fs::copy_file(argv[1], folder / "data" / "btRoom.dat", fs::copy_options::overwrite_existing);
        made = halvex::stratum::floor_catalogue();
    }
    const char* catalogue = argv[first];
    if (argc > first + 1 && std::string(argv[first + 1]) == "--write") {
        std::ofstream(catalogue, std::ios::binary) << made;
        return 0;
    }
    std::stringstream stored;
    stored << std::ifstream(catalogue, std::ios::binary).rdbuf();
    if (stored.str() == made) {
        std::printf("floor_catalogue: %s matches\n", catalogue);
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
    std::printf("floor_catalogue: the generator no longer makes %s\n", catalogue);
    return 1;
}
