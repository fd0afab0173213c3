// The import of another save as `vellory scene=import` plays it, headless, over a data home
// that holds a save of the earlier product's first game: the scene loads it into the import,
// sets up a new party, merges it and lists the items that stay behind.
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "run_program.h"
#include "testing/imported_save.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

halvex::data::item_t item(std::int32_t id, std::uint32_t flags, std::int32_t count)
{
    halvex::data::item_t i;
    i.id = id;
    i.flags = flags;
    i.count = count;
    return i;
}

// The source: both characters' weapons (one worn), potions, cave moss (it never leaves the
// dungeon, so it cannot be imported), a ring in the storage and fruit at the delivery counter;
// the valet クロ's youkon, カゲ's youriki and one storage expansion.
void write_source(const std::string& root)
{
    auto& r = halvex::data::game_records();
    r.items.edit().items = {item(0x210000B0, 0x01, 10), item(0x21000001, 0, 3), item(0x21000009, 0, 2)};
    r.strage.edit().items = {item(0x210000B1, 0x01, 0), item(0x21000005, 0x01, 0)};
    r.delivery.edit().items = {item(0x21000081, 0, 3)};
    auto& valet = r.dvalet.edit()[0x20000100];
    valet.unit_id = 0x20000100;
    valet.youkon[1] = 12;
    valet.youkon[2] = 6;
    r.vyriki.edit()[536871181] = 4;
    halvex::data::set_signed_variable(16, 0x1000);
    ASSERT_TRUE(import_testing::write_current_game("dorwent_1", 0, platform::wide_from_utf8(root + "/data")));
}

TEST(ImportScene, ANewPartyGetsTheSourcesItemsInItsDeliveryBox)
{
    const std::string root = testing_env::make_temp_dir("import");
    write_source(root);
    // The import menu opens over the scene; two presses of Return take the source's slot 0.
    const std::string keys = testing_env::source_dir() + "/tests/fixtures/system/import_menu.log";
    ASSERT_EQ(run_program(root, {"scene=import", "--frames", "150", "--input-log", keys}), 0);
    std::vector<std::string> scene;
    for (const std::string& line : lines_of(testing_env::read_file_bytes(program_log_path(root)))) {
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
        if (line.rfind("import-scene: ", 0) == 0) scene.push_back(line);
    }
    // The weapons fit no class of the sample's players; the moss stays behind.
    EXPECT_EQ(scene, (std::vector<std::string>{
                         "import-scene: top", "import-scene: Result\t0", "import-scene: loaded\ttrue",
                         "import-scene: delivered\ttrue", "import-scene: delivery box\t3",
                         "import-scene: storage limit\t150", "import-scene: youkon\t0x20000100\t12\t6\t0",
                         "import-scene: youkon\t0x2000010D\t0\t0\t0", "import-scene: cannot import\t0x21000009"}));
}

} // namespace
