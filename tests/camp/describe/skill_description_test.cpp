// A skill in the balloon: the effect lines with their colour, rate, amount and accuracy (halves
// to even, the numbers hidden for a secret attack), equal effects folded into "(line)xN" and a
// skill that acts twice counting each twice, an effect standing for another skill's effects;
// the title with its reading and keys, and a valet's skill naming its valet.
#include "../viewer/balloon_probe.h"
#include "battle/camp_io/camp_io.h"
#include "battle/golden_text.h"
#include "battle/info/tables.h"
#include "battle/info_fixture.h"
#include "battle/text/bt_text.h"
#include "camp/describe/skill_description.h"
#include "camp/system/system.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace halvex;
using namespace halvex::camp;

constexpr std::int32_t skill_blast = 0x22000040, skill_aura = 0x22000041;

// An effect row: its kind, flag bytes, sub-kind and rate, amount and accuracy.
record_builder effect_row(std::int32_t id, std::int32_t kind, std::uint8_t a, std::uint8_t b, std::int32_t sub,
                          float rate, float amount, float accuracy)
{
    return record_builder(88)
        .i32(0, id)
        .i32(28, kind)
        .u8(32, a)
        .u8(33, b)
        .i32(36, sub)
        .f32(52, rate)
        .f32(56, amount)
        .f32(60, accuracy);
}

class SkillDescription : public info_fixture {
protected:
    void SetUp() override
    {
        info_fixture::SetUp();
        texts.set(0, 9, {"+"});
        texts.set(0, 10, {"-"});
        texts.set(0, 11, {" "});
        texts.set(0, 13, {"%"});
        texts.set(0, 371, {"Hold"});
        texts.set(0, 375, {"Mark"});
        texts.set(0, 376, {"Guard"});
        texts.set(0, 377, {"Str"});
        texts.set(0, 378, {"Dmg"});
        texts.set(0, 379, {"Def"});
        texts.set(0, 380, {"Heal"});
        texts.set(0, 197, {" (%s)"});
        texts.set(0, 198, {"of %s"});
        texts.set(0, 274, {"nobody"});
        battle::set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        battle::set_bt_text_source(nullptr);
        info::skill_table().unload();
        info::passive_table().unload();
        info_fixture::TearDown();
    }
    std::vector<balloon_probe::posted_t> effects_of(std::int32_t id, bool hide = false)
    {
        const info::skillinf_t* skill = find_skillinf_by_key(id);
        EXPECT_NE(skill, nullptr);
        const auto content = viewer->begin_content();
        if (skill) describe_skill_effects(*viewer, content, *skill, hide);
        token = balloon_viewer_t::token(content);
        return balloon_probe::posted(*viewer);
    }

    battle::bt_text_table_t texts;
    std::shared_ptr<balloon_viewer_t> viewer = make_pre_shared<balloon_viewer_t>(nullptr);
    balloon_viewer_t::token_t token;
};

TEST_F(SkillDescription, AnEffectLineWritesItsRateAmountAndAccuracy)
{
    struct case_t {
        const char* name;
        float amount, rate, accuracy;
        bool show_rate, no_percent, prefixed;
        const char* line;
    };
    const case_t cases[] = {
        {"rate 1 with an amount: no rate", 5, 1, 1, false, false, false, "[3f7f3f]Str[]+5"},
        {"a rate other than 1", -2.5f, 1.5f, 1, false, false, false, "[3f7f3f]Str[] 150%-2.5"},
        {"halves to even", 0, 0.125f, 1, false, false, false, "[3f7f3f]Str[] 12%"},
        {"no amount shows the rate", 0, 1, NAN, false, false, false, "[3f7f3f]Str[] 100%"},
        {"the accuracy in parentheses", 3, 1, 0.845f, false, true, false, "([3f7f3f]Str[]+3) 84"},
        {"no rate: the name left out", 3, 0, 1, false, false, false, "+3"},
        {"a rate not a number counts as 1", 0, NAN, NAN, true, false, true, "[037251]Mark[] [3f7f3f]Str[] 100%"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            format_effect_line("Str", 0x3F7F3F, {c.amount, c.rate, c.accuracy, c.show_rate, c.no_percent, c.prefixed}),
            c.line);
    }
}

TEST_F(SkillDescription, TheCategoryAndFlagsChooseTheNameAndColour)
{
    struct case_t {
        const char* name;
        std::int32_t kind;
        std::uint8_t a, b;
        std::int32_t sub;
        const char* line;
    };
    const case_t cases[] = {
        {"a plain attack", 2, 0, 0, 0, "[ff4020]Dmg[]+4"},
        {"a healing attack", 2, 0, 0x02, 0, "[4020ff]Heal[] 100%+4"},
        {"a stat attack", 2, 0, 0x08, 0, "[3f7f3f]Str[]+4"},
        {"a hold", 2, 0x10, 0, 0, "[3f7f3f]Hold[]+4"},
        {"a guard", 2, 0, 0x04, 0, "[3f7f3f]Guard[]+4"},
        {"a silent attack", 2, 0x08, 0, 0, ""},
        {"another silent one", 2, 0, 0x20, 0, ""},
        {"a stat row", 3, 0, 0, 3, "[3f7f3f]Def[]+4"},
        {"an unknown stat row", 3, 0, 0, 5, ""},
        {"another kind", 4, 0, 0, 1, ""},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        write_table("btSkill", 88, {effect_row(skill_blast, c.kind, c.a, c.b, c.sub, 1, 4, 1)});
        info::skill_table().unload();
        const info::skillinf_t* row = find_skillinf_by_key(skill_blast);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(effect_line_text(*row, *row, false), c.line);
    }
    EXPECT_EQ(effect_line_text(*find_skillinf_by_key(skill_blast), *find_skillinf_by_key(skill_blast), true), "");
}

TEST_F(SkillDescription, EqualEffectsFoldAndAnAliasListsTheOtherSkillsEffects)
{
    write_table("btSkill", 88,
                {
                    effect_row(skill_blast, 2, 0, 0, 0, 1, 4, 1),
                    effect_row(skill_blast | 0x800000, 2, 0, 0, 0, 1, 4, 1), // the same line again
                    effect_row(skill_blast | 0x800000, 3, 0, 0, 1, 1.5f, 0, 1),
                    effect_row(skill_blast | 0x800000, 84, 0, 0, 0, 0, 0, 0).i32(32, skill_aura),
                    effect_row(skill_blast | 0x800000, 84, 0, 0, 0, 0, 0, 0).i32(32, skill_aura + 7), // no such skill
                    effect_row(skill_aura, 3, 0, 0, 3, 1, 2, 0.5f),
                    effect_row(skill_aura, 3, 0, 0, 3, 1, 2, 0.5f),
                });
    EXPECT_EQ(effects_of(skill_blast), (std::vector<balloon_probe::posted_t>{
                                           {"([ff4020]Dmg[]+4)x2", 89.0, 1, 1},
                                           {"[3f7f3f]Str[] 150%", 89.0, 5, 1},
                                           {"(([3f7f3f]Def[]+2) 50%)x2", 89.0, 9, 1},
                                       }));
    texts.set(1, skill_blast, {"Blast", "", "blast-reading"});
    token = describe_skill_in_balloon(*viewer, skill_blast, 0, find_skillinf_by_key(skill_blast));
    expect_golden_text("skill_repeated_effects.txt", balloon_probe::dump(*viewer), "the description", "camp");

    write_table("btSkill", 88, {effect_row(skill_blast, 2, 0, 0, 0, 1, 4, 1).u32(80, 0x80000000u)});
    info::skill_table().unload();
    EXPECT_EQ(effects_of(skill_blast), (std::vector<balloon_probe::posted_t>{{"([ff4020]Dmg[]+4)x2", 89.0, 1, 1}}))
        << "a skill that acts twice counts its one effect twice";
    EXPECT_EQ(effects_of(skill_blast, true),
              (std::vector<balloon_probe::posted_t>{{"([ff4020]Dmg[] 100%)x2", 89.0, 1, 1}}))
        << "numbers hidden: no amount, the rate as 1";
}

TEST_F(SkillDescription, TheTitleNamesTheValetWhoseSkillItIs)
{
    constexpr std::int32_t valet_skill = 0x13000005, valet = 0x20000100;
    texts.set(1, skill_blast, {"Blast", "", "skill_blast-reading"});
    texts.set(1, valet_skill, {"Fetch"});
    texts.set(1, valet, {"Pochi"});
    write_table("btSkill", 88, {effect_row(skill_blast, 2, 0, 0, 0, 1, 4, 1)});
    write_table("btPassive", 48,
                {record_builder(48).i32(0, 0x2C000001).i32(4, valet_skill).i32(12, 145).i32(16, valet)});
    token = describe_skill_in_balloon(*viewer, skill_blast, 0, find_skillinf_by_key(skill_blast));
    auto posted = balloon_probe::posted(*viewer);
    ASSERT_EQ(posted.size(), 2u) << "no body without the game state";
    EXPECT_EQ(posted[0], (balloon_probe::posted_t{"Blast (skill_blast-reading)", 0, 1, -1}));
    EXPECT_EQ(posted[1].text, "[ff4020]Dmg[]+4");

    token = describe_skill_in_balloon(*viewer, valet_skill, 0, nullptr);
    posted = balloon_probe::posted(*viewer);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0], (balloon_probe::posted_t{"Fetch", 0, 1, -1}));
    EXPECT_EQ(posted[1], (balloon_probe::posted_t{"of Pochi", 40.0, 1, -1}));
}

// A game state whose skills have a second text.
struct second_text_io_t : camp_io_t {
    hvdl_string_t second_skill_description(std::int32_t, const camp::skill_t*) override { return "More."; }
};

TEST_F(SkillDescription, TheSecondTextFollowsTheBody)
{
    texts.set(1, skill_blast, {"Blast", "Hits hard./Twice."});
    write_table("btSkill", 88, {effect_row(skill_blast, 2, 0x08, 0, 0, 1, 4, 1)}); // an effect without a line
    const std::shared_ptr<system_t> system = system_t::create({nullptr, std::make_shared<second_text_io_t>()});
    viewer = make_pre_shared<balloon_viewer_t>(system.get());
    token = describe_skill_in_balloon(*viewer, skill_blast, 0, find_skillinf_by_key(skill_blast));
    EXPECT_EQ(balloon_probe::posted(*viewer),
              (std::vector<balloon_probe::posted_t>{
                  {"Blast", 0, 1, -1}, {"Hits hard.", 2.0, 5, -1}, {"Twice.", 2.0, 9, -1}, {"More.", 2.0, 13, -1}}));
    token.reset();
    viewer.reset();
}

} // namespace
