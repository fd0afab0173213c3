// The sample scenario's party scene: players, valets, youkon and items set up before the
// dungeon, and its pages: the party, then the bag by long names with counts and wearers. Also
// the other demo pages of the sample, as a player reads them.
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/data/reset.h"
#include "battle/script/script_families.h"
#include "battle/text/bt_text.h"
#include "script/scenario_fixture.h"
#include "testing/game_text.h"

#include <filesystem>

namespace {

using namespace halvex::data;

class PartySceneGolden : public scenario_window_fixture {
protected:
    void SetUp() override
    {
        // The data functions join the script host when it is made, during the set-up.
        halvex::data::register_with_script_engine();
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
    // The players' and the valets' pages, then the first page of the bag.
    for (int page = 0; page < 3; ++page) {
        click(); // the rest of the page at once
        frames(2);
        if (page < 2) click(); // on to the next page
        frame();
    }
    const auto& log = GetMessageLog().entries;
    ASSERT_EQ(log.size(), 3u) << "three pages shown so far";
    EXPECT_EQ(log[0].msg, (std::vector<std::string>{testing_env::cp932("リーダーはミナ（レベル1）。"),
                                                    testing_env::cp932("トオルと従者も一緒に行きます。")}));
    EXPECT_EQ(log[1].msg.size(), 3u) << "two valets and the pool";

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

    // The rest of the bag and the storage on the last page.
    click();
    frame();
    click();
    frames(2);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[3].msg.back(), testing_env::cp932("倉庫には指輪（全1点）。"));
    EXPECT_EQ(log_text().find("_text: warning"), std::string::npos) << "every line fits the window";
}

// The demo pages say in sentences what their calls answered: names, not ids or booleans, and
// no markup of the item menus; whoever speaks is named, narration names nobody.
class SamplePages : public PartySceneGolden {};

TEST_F(SamplePages, ReadAsSentences)
{
    using lines = std::vector<const char*>;
    const struct {
        const char* scene;
        int pages; // the first pages, each read to its end
        const char* name;
        std::vector<lines> text;
    } scenes[] = {
        {"valets", 1, "ミナ", {lines{"「クロが仲間になったよ！」", "「もう一度呼んでも、クロは一人だけだね」"}}},
        {"back-voices", 1, "ヴァルネ", {lines{"「皆さん、少しお静かに。わたくしの話を聞いてくださいな」"}}},
    };
    for (const auto& c : scenes) {
        SCOPED_TRACE(c.scene);
        GetMessageLog().Clear();
        ASSERT_EQ(ExecScriptLabel(path_of(c.scene).c_str(), "top"), 1) << "the sample scene from the archive";
        frame();
        for (int page = 0; page < c.pages; ++page) {
            click(); // the rest of the page at once
            frames(2);
            if (page + 1 < c.pages) click(); // on to the next page
            frame();
        }
        const auto& log = GetMessageLog().entries;
        ASSERT_EQ(log.size(), c.text.size());
        for (std::size_t page = 0; page < log.size(); ++page) {
            EXPECT_EQ(log[page].name, testing_env::cp932(c.name));
            std::vector<std::string> expected;
            for (const char* line : c.text[page])
                expected.push_back(testing_env::cp932(line));
            EXPECT_EQ(log[page].msg, expected);
        }
        halvex::script::ResetScenario(true);
    }
}

} // namespace
