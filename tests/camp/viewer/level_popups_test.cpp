// The pop-ups' rows: the youkon levels reached of all three kinds under their headers with a
// wider gap before the later ones, pending changes in blue and red, one kind up to the cap with
// its change marked, a cap of 0 leaving the header alone; the youriki ranks with a raise's new
// skills in its blue and the ranks above it grey.
#include "battle/btConfig/bt_config.h"
#include "battle/data/game_records.h"
#include "battle/data/levels.h"
#include "battle/data/records.h"
#include "battle/golden_text.h"
#include "battle/info/tables.h"
#include "battle/info_fixture.h"
#include "battle/text/bt_text.h"
#include "camp/viewer/level_popups.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace halvex;
using namespace halvex::camp;

constexpr std::int32_t popup_valet = 0x20000310;

struct row_t {
    std::string text; // the last cell's
    std::uint32_t colour;
    bool operator==(const row_t&) const = default;
};

class YoukonPopup : public info_fixture {
protected:
    void SetUp() override
    {
        info_fixture::SetUp();
        write_config({{180, 3}});
        bt_config_unload();
        texts.set(0, 221, {"Lv"});
        texts.set(0, 227, {"%s levels"});
        for (int k = 1; k <= 3; ++k) {
            texts.set(0, 377 + k, {std::string(1, char('A' + k - 1))});
            for (int n = 1; n <= 3; ++n)
                texts.set(1, 0x2C010000 + k * 0x100 + n, {"", std::string(1, char('a' + k - 1)) + std::to_string(n)});
        }
        battle::set_bt_text_source(&texts);
        data::valet_record_t record;
        record.unit_id = popup_valet;
        record.youkon[1] = 2;
        record.youkon[3] = 1;
        data::game_records().dvalet.edit()[popup_valet] = record;
    }
    void TearDown() override
    {
        battle::set_bt_text_source(nullptr);
        data::game_records().dvalet.edit().clear();
        data::game_records().ryriki.edit() = {};
        info::master_table().unload();
        info::skill_table().unload();
        bt_config_unload();
        data::forget_valet_level_cap();
        info_fixture::TearDown();
    }
    // Every row: its colour, then its cells with their alignment and gap. The advances follow the
    // letterbox scale; the cases above check them.
    static std::string dump_of(const popup_table_t& table)
    {
        std::string out;
        for (const popup_row_t& row : table.rows) {
            char colour[16];
            std::snprintf(colour, sizeof colour, "%08x", unsigned(row.colour));
            out += std::string("row ") + colour + (row.counts_for_widths ? "" : " (no width)");
            for (const popup_cell_t& cell : row.cells)
                out += " | " + cell.text + " " + std::to_string(cell.align) + (cell.gap ? " gap" : "");
            out += "\n";
        }
        return out;
    }
    static std::vector<row_t> rows_of(const popup_table_t& table)
    {
        std::vector<row_t> out;
        for (const popup_row_t& row : table.rows)
            out.push_back({row.cells.back().text.empty() ? row.cells[1].text : row.cells.back().text, row.colour});
        return out;
    }

    battle::bt_text_table_t texts;
};

using namespace popup_colour;

TEST_F(YoukonPopup, AllKindsListTheLevelsReachedUnderTheirHeaders)
{
    popup_table_t table;
    fill_youkon_rows(table, popup_valet, 4, nullptr, 0);
    EXPECT_EQ(rows_of(table),
              (std::vector<row_t>{
                  {"A levels", header}, {"a1", reached}, {"a2", reached}, {"C levels", header}, {"c1", reached}}));
    ASSERT_EQ(table.rows.size(), 5u);
    EXPECT_EQ(table.rows[0].advance, table.line_height * 5 / 4);
    EXPECT_EQ(table.rows[2].advance, table.line_height + 2 * table.line_height / 5) << "a gap before the next kind";
    EXPECT_FALSE(table.rows[0].counts_for_widths);
    EXPECT_EQ(table.rows[1].cells[0].text, "Lv");
    EXPECT_EQ(table.rows[1].cells[1].text, "1");

    const std::int32_t pending[4] = {0, -1, 1, 0};
    popup_table_t changed;
    fill_youkon_rows(changed, popup_valet, 4, pending, 0);
    EXPECT_EQ(rows_of(changed), (std::vector<row_t>{{"A levels", header},
                                                    {"a1", reached},
                                                    {"a2", removed},
                                                    {"B levels", header},
                                                    {"b1", added},
                                                    {"C levels", header},
                                                    {"c1", reached}}))
        << "a lost level stays listed in red, a gained one shows in blue";
    expect_golden_text("youkon_popup_pending.txt", dump_of(changed), "the pop-up", "camp");
}

TEST_F(YoukonPopup, OneKindListsItsLevelsUpToTheCapWithTheChangeMarked)
{
    const std::int32_t pending[4] = {0, 0, 0, 0};
    struct case_t {
        const char* name;
        std::int32_t change;
        std::vector<row_t> rows;
    };
    const case_t cases[] = {
        {"no change", 0, {{"A levels", header}, {"a1", reached}, {"a2", reached}, {"a3", out_of_reach}}},
        {"a point more", 1, {{"A levels", header}, {"a1", reached}, {"a2", added}, {"a3", out_of_reach}}},
        {"a point less", -1, {{"A levels", header}, {"a1", reached}, {"a2", reached}, {"a3", removed}}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        popup_table_t table;
        fill_youkon_rows(table, popup_valet, 1, pending, c.change);
        EXPECT_EQ(rows_of(table), c.rows);
    }

    write_config({{180, 0}});
    bt_config_unload();
    popup_table_t capped;
    fill_youkon_rows(capped, popup_valet, 1, nullptr, 0);
    capped.finish();
    EXPECT_EQ(rows_of(capped), (std::vector<row_t>{{"A levels", header}}));
    EXPECT_EQ(capped.content_height, capped.line_height * 5 / 4);
    EXPECT_TRUE(std::all_of(capped.widths.begin(), capped.widths.end(), [](int w) { return w == 0; }))
        << "the header counts for no width";
}

TEST_F(YoukonPopup, NothingToListShowsNoBalloon)
{
    data::game_records().dvalet.edit()[popup_valet].youkon[1] = 0;
    data::game_records().dvalet.edit()[popup_valet].youkon[3] = 0;
    EXPECT_EQ(youkon_popup(popup_valet, 4, nullptr, 0), nullptr) << "no level reached";
    EXPECT_EQ(youriki_popup(popup_valet + 1, 0), nullptr) << "no level record";
}

TEST_F(YoukonPopup, ARaisedYourikiRankShowsTheNewRanksSkillsInBlueAndTheRanksAboveInGrey)
{
    constexpr std::int32_t r1 = 0x22000201, r2 = 0x22000202, r3 = 0x22000203, plain = 0x22000204;
    write_config({{7, 99}, {190, 9}, {191, 10}, {193, 20}});
    bt_config_unload();
    data::forget_valet_level_cap();
    record_builder master(128);
    master.i32(0, popup_valet);
    const std::int32_t skills[] = {plain, r1, r2, r3};
    const std::int16_t bounds[] = {100, 1, 2, 3};
    for (std::size_t k = 0; k < 4; ++k)
        master.i32(8 + 12 * k, skills[k]).i16(12 + 12 * k, k == 0 ? 1 : 0x7FFF).i16(14 + 12 * k, bounds[k]);
    write_table("btMaster", 128, {master});
    std::vector<record_builder> skill_rows;
    for (const std::int32_t id : skills)
        skill_rows.push_back(record_builder(88).i32(0, id));
    write_table("btSkill", 88, skill_rows);
    texts.set(0, 81, {"Youriki"});
    texts.set(1, r1, {"R1"});
    texts.set(1, r2, {"R2"});
    texts.set(1, r3, {"R3"});
    data::game_records().ryriki.edit()[popup_valet] = 1;

    popup_table_t table;
    fill_youriki_rows(table, popup_valet, 1);
    EXPECT_EQ(rows_of(table),
              (std::vector<row_t>{
                  {"Youriki", header}, {"R1", reached}, {"[3f7fff]R2", reached}, {"[a0a0a0][a0a0a0]R3", reached}}))
        << "the preview's text for the new rank, grey above it";
    expect_golden_text("youriki_popup_pending.txt", dump_of(table), "the pop-up", "camp");
    ASSERT_EQ(table.rows.size(), 4u);
    EXPECT_EQ(table.rows[1].cells[1].text, "10");
    EXPECT_EQ(table.rows[2].cells[1].text, "20");
    EXPECT_EQ(table.rows[3].cells[1].text, "") << "no youriki needed: an empty cell";

    popup_table_t unchanged;
    fill_youriki_rows(unchanged, popup_valet, 0);
    EXPECT_EQ(
        rows_of(unchanged),
        (std::vector<row_t>{{"Youriki", header}, {"R1", reached}, {"[a0a0a0]R2", reached}, {"[a0a0a0]R3", reached}}));
}

} // namespace
