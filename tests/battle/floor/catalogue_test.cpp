#include "battle/floor/catalogue.h"
#include "battle/golden_text.h"
#include "floor_fixture.h"

class SeedCatalogue : public floor_fixture {};

// Every sample room record over 128 floor states; HALVEX_UPDATE_GOLDENS=1 rewrites the file
// after an intended change. The clang build checks the same file (scripts/fuzz.sh).
TEST_F(SeedCatalogue, TheGeneratorStillMakesEveryCataloguedMap)
{
    expect_golden_text("floor_catalogue.txt", halvex::stratum::floor_catalogue(), "the generator");
}
