#include "battle/floor/catalogue.h"
#include "floor_fixture.h"

#include <cstdlib>

class SeedCatalogue : public floor_fixture {};

// Every sample room record over 128 floor states; HALVEX_UPDATE_GOLDENS=1 rewrites the file
// after an intended change. The clang build checks the same file (scripts/fuzz.sh).
TEST_F(SeedCatalogue, TheGeneratorStillMakesEveryCataloguedMap)
{
    const std::string path = testing_env::source_dir() + "/tests/fixtures/battle/floor_catalogue.txt";
    const std::string made = halvex::stratum::floor_catalogue();
    const char* update = std::getenv("HALVEX_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") testing_env::write_file_bytes(path, made);
    const std::string stored = testing_env::read_file_bytes(path);
    ASSERT_FALSE(stored.empty()) << "no catalogue at " << path << " (run with HALVEX_UPDATE_GOLDENS=1)";
    if (stored == made) return;
    std::istringstream a(stored), b(made);
    std::string la, lb;
    int line = 0;
    while (std::getline(a, la) && std::getline(b, lb) && la == lb)
        ++line;
    FAIL() << "catalogue line " << line + 1 << " expected \"" << la << "\" but the generator made \"" << lb << "\"";
}
