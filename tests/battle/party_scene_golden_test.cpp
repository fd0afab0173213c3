// The sample scenario's party scene: players, valets, youkon and items set up before the
// dungeon, and its page listing the bag by long names with counts.
#include "../script/scenario_fixture.h"
#include "battle/data/bt_text.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/data/reset.h"

#include <filesystem>

namespace {

using namespace halvex::data;

class PartySceneGolden : public scenario_window_fixture {
protected:
    void SetUp() override
    {
        // The data functions join the script host when it is made, during the set-up.
        register_with_script_engine();
        scenario_window_fixture::SetUp();
        std::filesystem::create_directories(dir_ + "/data");
        for (const auto& entry : std::filesystem::directory_iterator(testing_env::binary_dir() + "/data/info"))
            if (entry.path().extension() == ".dat")
                std::filesystem::copy_file(entry.path(), dir_ + "/data/" + entry.path().filename().string());
        reset_game_globals();
    }
    void TearDown() override
    {
        reset_game_globals();
        scenario_window_fixture::TearDown();
    }
};

TEST_F(PartySceneGolden, TheBagsNamesCountsAndTheActiveValets)
{
    ASSERT_EQ(ExecScriptLabel(path_of("party-scene").c_str(), "top"), 1) << "the sample scene from the archive";
    frame();
    click(); // the rest of the party page
    frames(2);
    click(); // on to the items page
    frame();
    click();
    frames(2);

    EXPECT_EQ(game_records().exist.ensure_decoded(), (id_set_t{10, 20, 30}));
    EXPECT_EQ(game_records().avalet.ensure_decoded(), (id_set_t{0x20000100, 536871181}));
    EXPECT_EQ(signed_variable_at(youkon_pool), 60);
    EXPECT_EQ(valet_level_record_of(0x20000100)->youkon[1], 12);
    const auto& bag = game_records().items.ensure_decoded().items;
    ASSERT_EQ(bag.size(), 5u);
    EXPECT_EQ(bag[0].count, 3) << "three potions";
    EXPECT_EQ(bag[2].owner(), 10) << "the sword is worn";
    EXPECT_EQ(bag[3].owner(), 10) << "the armour is worn";
    EXPECT_EQ(game_records().strage.ensure_decoded().items.size(), 1u) << "the ring is stored";

    const auto all = picture();
    std::vector<std::uint32_t> strip(all.begin() + std::ptrdiff_t(520) * 1280, all.end());
    EXPECT_TRUE(golden::matches("battle_party_scene_page", strip, 1280, 200, 8));
}

} // namespace
