// An item's value line and bonuses: a piece's strength with its plus level, or against a
// compared piece in the gain or loss colour; the magnitude of a use item; the coded stats as
// signed rates and amounts and the resistances, the three equal ones named together; the stack
// count of plain items; and what the throwing commands say of a known item.
#include "../viewer/balloon_probe.h"
#include "battle/data/item.h"
#include "battle/info/tables.h"
#include "battle/info_fixture.h"
#include "battle/text/bt_text.h"
#include "camp/describe/item_description.h"
#include "camp/describe/item_values.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace halvex;
using namespace halvex::camp;

constexpr std::int32_t valued_sword = 0x21000050, valued_tonic = 0x21000051, thrown_charm = 0x21000063,
                       valued_coin = 0x21000062;

record_builder valued_kind(std::int32_t id, std::int32_t kind)
{
    return record_builder(76).i32(0, id).i32(12, kind);
}

record_builder resistance_row(std::int32_t id, std::int32_t target, float rate)
{
    return record_builder(48).i32(0, id).i32(12, 5).i32(16, target).i32(20, 1).f32(36, rate);
}

class ItemValues : public info_fixture {
protected:
    void SetUp() override
    {
        info_fixture::SetUp();
        texts.set(0, 289, {"%d (%d%s%d)"});
        texts.set(0, 290, {"%s%d[] (%d+%d) %s%d[]"});
        texts.set(0, 291, {"Atk "});
        texts.set(0, 292, {"Def "});
        texts.set(0, 293, {"Mag "});
        texts.set(0, 294, {" res"});
        texts.set(0, 287, {"Stacks of %d"});
        texts.set(0, 288, {"Up to %d coins"});
        for (int i = 0; i < 4; ++i)
            texts.set(0, 377 + i, {std::string(1, char('A' + i))});
        for (int i = 0; i < 3; ++i)
            texts.set(3, i, {std::string(1, char('x' + i))});
        battle::set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        battle::set_bt_text_source(nullptr);
        info::unit_table().unload();
        info::passive_table().unload();
        info::skill_table().unload();
        info_fixture::TearDown();
    }
    data::item_t item_of(std::int32_t id, std::uint32_t flags, std::uint32_t value = 0)
    {
        data::item_t item;
        item.id = id;
        item.flags = flags | data::item_t::name_known;
        item.value = value;
        item.info = info_table_find(id);
        return item;
    }
    std::vector<balloon_probe::posted_t> value_line(const data::item_t& item, std::int32_t difference, int* next)
    {
        const auto content = viewer->begin_content();
        *next = item_value_lines(*viewer, content, item, difference);
        token = balloon_viewer_t::token(content);
        return balloon_probe::posted(*viewer);
    }

    battle::bt_text_table_t texts;
    std::shared_ptr<balloon_viewer_t> viewer = make_pre_shared<balloon_viewer_t>(nullptr);
    balloon_viewer_t::token_t token;
};

TEST_F(ItemValues, APiecesStrengthShowsItsPlusLevelOrTheComparedChange)
{
    write_table("btUnit", 76,
                {valued_kind(valued_sword, 7).f32(44, 12.5f), valued_kind(valued_tonic, 6).f32(44, 7.9f),
                 valued_kind(valued_sword + 2, 7).u8(24, 0x10).f32(44, 4.0f),
                 valued_kind(valued_sword + 3, 8).f32(44, 6.0f)});
    struct case_t {
        const char* name;
        std::int32_t id;
        std::uint32_t plus;
        std::int32_t difference;
        const char* line;
    };
    const case_t cases[] = {
        {"plus level", valued_sword, 3, 0, "Atk 15 (12+3)"},
        {"a loss against the compared piece", valued_sword, 3, -2, "Atk [ff3f3f]13[] (12+3) [ff3f3f]-2[]"},
        {"a gain", valued_sword, 0, 4, "Atk [3f7fff]16[] (12+0) [3f7fff]4[]"},
        {"the second label of a weapon kind", valued_sword + 2, 1, 0, "Mag 5 (4+1)"},
        {"armour", valued_sword + 3, 0, 0, "Def 6 (6+0)"},
        {"a use item's magnitude, truncated", valued_tonic, 0, 0, "Atk 7"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const data::item_t item = item_of(c.id, c.id == valued_tonic ? 0 : data::item_t::equipment, c.plus);
        int next = 0;
        const auto posted = value_line(item, c.difference, &next);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0], (balloon_probe::posted_t{c.line, 2.0, 13, -1}));
        EXPECT_EQ(next, 17);
    }
    int next = 0;
    EXPECT_TRUE(value_line(item_of(valued_tonic + 5, 0), 0, &next).empty()) << "no kind record, not a piece";
    EXPECT_EQ(next, 13);
}

TEST_F(ItemValues, TheBonusTextSignsRatesAndAmountsAndNamesEqualResistancesTogether)
{
    // Slot codes: stat 0 flat, stat 1 as a rate, stat 0 as a rate; slot 4 unused.
    write_table("btUnit", 76,
                {valued_kind(valued_sword, 9).u32(40, 0xCD8u).f32(48, 2.7f).f32(52, 0.25f).f32(56, -0.1f),
                 valued_kind(valued_sword + 1, 9)});
    write_table("btPassive", 48,
                {resistance_row(valued_sword, 0, 0.1f), resistance_row(valued_sword, 1, 0.1f),
                 resistance_row(valued_sword, 2, 0.1f), resistance_row(valued_sword + 1, 0, 0.2f),
                 resistance_row(valued_sword + 1, 2, -0.05f)});
    EXPECT_EQ(item_bonus_text(item_of(valued_sword, data::item_t::equipment)), "A-10%+2 B+25% xyz res+10% ");
    EXPECT_EQ(item_bonus_text(item_of(valued_sword + 1, data::item_t::equipment)), "x res+20% z res-5% ")
        << "no stats written: each resistance on its own";
    int next = 0;
    const auto posted = value_line(item_of(valued_sword + 1, data::item_t::equipment), 0, &next);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].text, "x res+20% z res-5%  ") << "another kind of piece: the bonuses and a space";
}

TEST_F(ItemValues, PlainItemsShowTheirStackSizeAndTheCoinsTheirOwnText)
{
    write_table("btUnit", 76,
                {valued_kind(valued_tonic, 11).i32(24, 5), valued_kind(valued_coin, 11).i32(24, 99),
                 valued_kind(valued_tonic + 1, 11).i32(24, 1)});
    texts.set(1, valued_tonic, {"Tonic", "Heals a little."});
    texts.set(1, valued_tonic + 1, {"Pill", "Heals once."});
    const auto texts_of = [&](const data::item_t& item) {
        token = describe_item_in_balloon(*viewer, item, 0);
        return balloon_probe::posted(*viewer);
    };
    auto posted = texts_of(item_of(valued_tonic, 0));
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[2], (balloon_probe::posted_t{"Stacks of 5", 2.0, 13, -1}));
    posted = texts_of(item_of(valued_coin, 0));
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().text, "Up to 99 coins");
    EXPECT_EQ(texts_of(item_of(valued_tonic + 1, 0)).size(), 2u) << "one to a stack: no count";
}

TEST_F(ItemValues, ThrowingTheCharmNamesTheConditionItsSkillGives)
{
    write_table("btUnit", 76, {valued_kind(thrown_charm, 10)});
    texts.set(0, 112, {"Throw", "Throws it."});
    texts.set(0, 153, {"Gives %s 3 times"});
    texts.set(0, 154, {"Gives any ill 3 times"});
    texts.set(0, 246, {"[0-9]+ "});
    texts.set(1, 0x24000001, {"poison"});
    const auto thrown = [&](std::int32_t condition) {
        write_table("btSkill", 88, {record_builder(88).i32(0, thrown_charm).i32(28, 4).i32(32, condition)});
        info::skill_table().unload();
        const data::item_t item = item_of(thrown_charm, 0);
        token = balloon_describe_item(*viewer, 112, &item);
        const auto posted = balloon_probe::posted(*viewer);
        return posted.size() == 3 ? posted[2].text : std::string("(none)");
    };
    EXPECT_EQ(thrown(0x24000001), "Gives poison  times");
    EXPECT_EQ(thrown(0x24000014), "Gives any ill  times");
    EXPECT_EQ(thrown(0x24000002), "(none)") << "a condition without a name";
}

} // namespace
