// A valet's skill list: skills out of reach locked whatever their name, those a preview adds
// tagged, the innate passives beside the skill standing for them (each word once, the words of
// kinds 2, 19 and 21 for every such entry, the others once a list), rank entries never skipped.
#include "battle/btConfig/bt_config.h"
#include "battle/data/game_records.h"
#include "battle/data/levels.h"
#include "battle/data/records.h"
#include "battle/info/tables.h"
#include "battle/info_fixture.h"
#include "battle/text/bt_text.h"
#include "camp/describe/valet_skills.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace halvex;
using namespace halvex::camp;

constexpr std::int32_t listed_valet = 0x20000300;
constexpr std::int32_t alpha_skill = 0x22000100, beta_skill = 0x22000101, gamma_skill = 0x22000102,
                       delta_skill = 0x22000103;
constexpr std::int32_t poison_ward = 0x24000001;

record_builder valet_passive(std::int32_t kind, std::int32_t source, std::int32_t target, std::uint8_t flags = 0)
{
    return record_builder(48).i32(0, listed_valet).i32(8, source).i32(12, kind).i32(16, target).u8(44, flags);
}

class ValetSkills : public info_fixture {
protected:
    void SetUp() override
    {
        info_fixture::SetUp();
        write_config({{7, 99}, {190, 9}});
        bt_config_unload();
        data::forget_valet_level_cap();
        struct entry_t {
            std::int32_t skill;
            std::int16_t from, to;
        };
        const entry_t entries[] = {
            {alpha_skill, 1, 100},    {beta_skill, 5, 100},  {gamma_skill, 0x7FFF, 2},
            {delta_skill, 20, 100},   {alpha_skill, 1, 100}, // listed again: skipped once its passives named it
            {alpha_skill, 0x7FFF, 3},                        // a rank entry: never skipped
        };
        record_builder master(128);
        master.i32(0, listed_valet);
        for (std::size_t k = 0; k < std::size(entries); ++k)
            master.i32(8 + 12 * k, entries[k].skill).i16(12 + 12 * k, entries[k].from).i16(14 + 12 * k, entries[k].to);
        write_table("btMaster", 128, {master});
        write_table("btSkill", 88,
                    {record_builder(88).i32(0, alpha_skill).u8(84, 0x80), record_builder(88).i32(0, beta_skill),
                     record_builder(88).i32(0, gamma_skill), record_builder(88).i32(0, delta_skill)});
        write_table(
            "btPassive", 48,
            {
                valet_passive(2, 0, poison_ward), valet_passive(30, alpha_skill, 0), // named once a list
                valet_passive(19, 0, 0), valet_passive(21, alpha_skill, 0), // alpha_skill comes at level 1: shown
                valet_passive(31, beta_skill, 0),        // beta_skill comes later than level 1: hidden
                valet_passive(33, delta_skill, 0, 0x04), // standing alone, but delta_skill is a master's: hidden
                valet_passive(21, alpha_skill, 0),       // the same word: once
            });
        const std::pair<std::int32_t, std::vector<std::string>> names[] = {
            {alpha_skill, {"Alpha", "", "", "Sturdy"}},
            {beta_skill, {"Beta", "", "", "Quick"}},
            {gamma_skill, {"Gamma"}},
            {delta_skill, {"Delta", "", "", "Hidden"}},
            {poison_ward, {"Poison"}},
        };
        for (const auto& [id, texts_of] : names)
            texts.set(1, id, texts_of);
        texts.set(0, 157, {"???"});
        texts.set(0, 412, {"Unhungry"});
        texts.set(0, 413, {"Calm"});
        texts.set(0, 29, {"", ", "});
        battle::set_bt_text_source(&texts);
        record.unit_id = listed_valet;
        record.level.level = 5;
    }
    void TearDown() override
    {
        battle::set_bt_text_source(nullptr);
        info::master_table().unload();
        info::skill_table().unload();
        info::passive_table().unload();
        data::game_records().ryriki.edit() = {};
        bt_config_unload();
        data::forget_valet_level_cap();
        info_fixture::TearDown();
    }

    using shown_t = std::vector<std::pair<bool, std::string>>;
    shown_t list(std::int32_t level, std::int32_t rank)
    {
        shown_t out;
        for (const valet_skill_entry& e : valet_skill_list(record, level, rank, "<new>"))
            out.emplace_back(e.learned, e.text);
        return out;
    }

    battle::bt_text_table_t texts;
    data::valet_record_t record;
};

TEST_F(ValetSkills, APreviewTagsWhatItAddsAndLocksWhatIsOutOfReach)
{
    EXPECT_EQ(list(5, 2), (shown_t{
                              {true, "Alpha(Poison, Calm, Sturdy, Unhungry)"},
                              {true, "Beta"},
                              {true, "<new>Gamma"},
                              {false, "???"},
                              {true, "Alpha(Poison, Calm, Unhungry)"},
                          }))
        << "kinds 2, 19 and 21 for every innate entry, the others once";

    data::game_records().ryriki.edit()[listed_valet] = 3;
    EXPECT_EQ(list(20, 0), (shown_t{
                               {true, "Alpha(Poison, Calm, Sturdy, Unhungry)"},
                               {true, "Beta"},
                               {false, "???"},
                               {true, "<new>Delta"},
                               {true, "Alpha(Poison, Calm, Unhungry)"},
                           }))
        << "the current rank 3 holds gamma_skill, the preview's rank 0 does not";
}

TEST_F(ValetSkills, PassivesAreHiddenByTheMastersAsTheirFlagSays)
{
    const auto masters = info::masterinf_records_for_level(listed_valet, 99, 9);
    struct case_t {
        const char* name;
        std::int32_t source;
        std::uint8_t flags;
        bool hidden;
    };
    const case_t cases[] = {
        {"no source", 0, 0, false},
        {"a skill from level 1", alpha_skill, 0, false},
        {"a skill from a later level", beta_skill, 0, true},
        {"a rank skill", gamma_skill, 0, true},
        {"no master's skill", 0x22000199, 0, true},
        {"standing alone, a master's skill", alpha_skill, 0x04, true},
        {"standing alone, no master's skill", 0x22000199, 0x04, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        info::passiveinf_t p{};
        p.set<std::int32_t>(8, c.source);
        p.set<std::uint8_t>(44, c.flags);
        EXPECT_EQ(passive_hidden_by_masters(masters, p), c.hidden);
    }
    EXPECT_EQ(master_ids_at(record, 5, 0), (std::set<std::int32_t>{alpha_skill, beta_skill}));
    EXPECT_EQ(master_ids_at(record, 1, 2), (std::set<std::int32_t>{alpha_skill, gamma_skill}));
}

} // namespace
