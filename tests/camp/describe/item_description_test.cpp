// An item's description in the balloon: an unidentified item shows its name alone; an identified
// piece its name, reading and shortcut keys, its description and one joined text of its
// passives' effects (a line two passives give written twice, the gain texts' own wording, the
// conditions recoloured), with a data text that does not fit its arguments shown as it stands.
#include "../viewer/balloon_probe.h"
#include "base/object.h"
#include "battle/data/game_records.h"
#include "battle/data/item.h"
#include "battle/golden_text.h"
#include "battle/info/tables.h"
#include "battle/info_fixture.h"
#include "battle/text/bt_text.h"
#include "camp/describe/item_description.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace halvex;
using namespace halvex::camp;

constexpr std::int32_t charm = 0x21000090;
constexpr std::int32_t no_target = std::int32_t(0x80000000u);

record_builder passive(std::int32_t kind, std::int32_t target, float first, float second, std::int32_t option = 0)
{
    return record_builder(48)
        .i32(0, charm)
        .i32(12, kind)
        .i32(16, target)
        .i32(24, option)
        .f32(32, first)
        .f32(36, second);
}

class ItemDescription : public info_fixture {
protected:
    void SetUp() override
    {
        info_fixture::SetUp();
        texts.set(1, charm, {"Charm", "Keeps the wearer safe.", "charm-reading"});
        texts.set(0, 196, {" [%s]"});
        texts.set(0, 197, {" (%s)"});
        texts.set(0, 299, {"money"});
        texts.set(0, 300, {"Effects: "});
        texts.set(0, 301, {", "});
        texts.set(0, 303, {"Wards off hunger"});
        texts.set(0, 317, {"Gains %s"});
        texts.set(0, 318, {"Loses %d"}); // a data text whose conversion does not fit a name
        texts.set(0, 348, {"[ffffff]Poison[] ward", "", "", "", "", "", "", "Resists [00ff00]poison[]"});
        battle::set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        battle::set_bt_text_source(nullptr);
        info::passive_table().unload();
        info::unit_table().unload();
        data::game_records().shortcut.edit() = {};
        info_fixture::TearDown();
    }

    static data::item_t piece(std::uint32_t flags)
    {
        data::item_t item;
        item.id = charm;
        item.flags = flags;
        return item;
    }
    std::vector<std::string> describe(const data::item_t& item)
    {
        token = describe_item_in_balloon(*viewer, item, 0);
        return balloon_probe::texts(*viewer);
    }

    battle::bt_text_table_t texts;
    std::shared_ptr<balloon_viewer_t> viewer = make_pre_shared<balloon_viewer_t>(nullptr);
    balloon_viewer_t::token_t token;
};

TEST_F(ItemDescription, AnUnidentifiedItemShowsItsNameAlone)
{
    write_table("btPassive", 48, {passive(19, no_target, 0, 0)});
    // Its kind record names it by a generic id while it is unknown.
    write_table("btUnit", 76, {record_builder(76).i32(0, charm).i32(8, charm + 1).i32(12, 8)});
    texts.set(1, charm + 1, {"trinket"});
    texts.set(0, 157, {"???", "", "", "", "Odd %s"});
    data::item_t item = piece(data::item_t::equipment | data::item_t::name_hidden);
    item.info = info_table_find(charm);
    ASSERT_NE(item.info, nullptr);
    describe(item);
    const auto posted = balloon_probe::posted(*viewer);
    ASSERT_EQ(posted.size(), 1u) << "no body, no passives";
    EXPECT_EQ(posted[0].line, 1);
    EXPECT_EQ(posted[0].text, "Odd trinket") << "no reading, no keys";
    expect_golden_text("item_unidentified.txt", balloon_probe::dump(*viewer), "the description", "camp");
}

TEST_F(ItemDescription, AnIdentifiedPieceShowsItsReadingKeysDescriptionAndJoinedPassives)
{
    write_table("btPassive", 48,
                {
                    passive(19, no_target, 0, 0),
                    passive(8, 1, 5.0f, 0.1f),    // 10% and 5 more: "10%5"
                    passive(97, 0, -1.0f, 0.0f),  // a loss through a text that does not fit
                    passive(19, no_target, 0, 0), // the same line again: written twice
                    passive(62, 0x24000001, 0, 0),
                    passive(2, 0x24000001, 0, 0),
                });
    auto& keys = data::game_records().shortcut.edit();
    keys[0][0] = charm;
    keys[0][9] = charm;
    keys[1][2] = charm;                                                       // the other player's page
    keys[0][4] = std::int64_t(std::uint64_t(3) << 32 | std::uint32_t(charm)); // another plus value
    data::item_t item = piece(data::item_t::equipment | data::item_t::name_known);
    ASSERT_TRUE(item.is_name_known());

    const std::vector<std::string> shown = describe(item);
    expect_golden_text("item_identified.txt", balloon_probe::dump(*viewer), "the description", "camp");
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_NE(shown[0].find("Charm"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[0].find(" ["), std::string::npos) << "no shortcut page without an active player";
    EXPECT_EQ(shown[1], "Keeps the wearer safe.") << "the help of its name for want of its own";
    EXPECT_EQ(shown[2], " ") << "a piece of no kind: its bonuses (none) and a space";
    EXPECT_EQ(shown[3], "Effects: Resists [00ff00]poison[], Resists [ff0000]poison[], Wards off hunger, "
                        "Wards off hunger, Gains 10%5, Loses %d");
    const auto posted = balloon_probe::posted(*viewer);
    EXPECT_EQ(posted[1].line, 5);
    EXPECT_EQ(posted[1].indent, 2.0);
    EXPECT_EQ(posted[2].line, 13);
    EXPECT_EQ(posted[3].line, 17) << "the passives below the value line";

    EXPECT_EQ(shortcut_keys_text(10, charm, 0), " [1, 0]") << "slots 1 and 10; slot 5 holds another plus value";
    EXPECT_EQ(shortcut_keys_text(20, charm, 0), " [3]");
    EXPECT_EQ(shortcut_keys_text(30, charm, 0), "") << "no page for a third player";
    EXPECT_EQ(shortcut_keys_text(10, charm + 1, 0), "");
}

TEST_F(ItemDescription, ThePercentageTextsFollowTheSignsOfRateAndAmount)
{
    struct case_t {
        const char* name;
        float first, second;
        const char* line;
    };
    texts.set(0, 318, {"Loses %s"});
    const case_t cases[] = {
        {"rate alone", 0.0f, 0.25f, "Gains 25%"},
        {"rate and amount", 3.0f, 0.1f, "Gains 10%3"},
        {"rate lost", -3.0f, -0.1f, "Loses 10%3"},
        {"amount alone", 4.4f, 0.0f, "Gains 4%"},
        {"amount lost, rounded away from 0", -4.5f, 0.0f, "Loses 5%"},
        {"neither", 0.2f, 0.004f, ""},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        write_table("btPassive", 48, {passive(8, 1, c.first, c.second), passive(8, 2, 1.0f, 1.0f)});
        info::passive_table().unload();
        const std::string text = item_passive_text(piece(data::item_t::equipment | data::item_t::name_known));
        EXPECT_EQ(text, *c.line ? std::string("Effects: ") + c.line : std::string()) << "target 2 gives nothing";
    }
}

TEST_F(ItemDescription, AThrowsHelpBlanksOutTheDataPatternWhichIsCompiledOnlyWhenSound)
{
    write_table("btUnit", 76, {record_builder(76).i32(0, charm).i32(12, 9)});
    texts.set(0, 112, {"Throw", "Throws it far."});
    texts.set(0, 151, {"Breaks for 10 damage"});
    texts.set(0, 246, {"[0-9]+"});
    data::item_t item = piece(data::item_t::name_known);
    item.info = info_table_find(charm);
    ASSERT_NE(item.info, nullptr);
    token = balloon_describe_item(*viewer, 112, &item);
    EXPECT_EQ(balloon_probe::posted(*viewer),
              (std::vector<balloon_probe::posted_t>{
                  {"Throw", 0, 1, -1}, {"Throws it far.", 0, 5, -1}, {"Breaks for   damage", 2.0, 13, -1}}));

    texts.set(0, 246, {"([0-9"}); // does not compile: nothing is blanked
    EXPECT_EQ(blank_out_pattern("up 10"), "up 10");
    EXPECT_EQ(blank_out_pattern("up 20"), "up 20");
    texts.set(0, 246, {"[a-z]+"});
    EXPECT_EQ(blank_out_pattern("up 10"), "  10") << "a new pattern is compiled again";

    texts.set(0, 109, {"Use", "Uses it."});
    token = balloon_describe_item(*viewer, 109, &item);
    EXPECT_EQ(balloon_probe::posted(*viewer).size(), 2u) << "only the throws add lines";
}

} // namespace
