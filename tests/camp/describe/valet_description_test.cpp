// The valet description: every block at its place with its colours, the after column of each
// preview (a youkon change coloured by its single point, the given values in place of the
// valet's own), the resistance grades and the conditions that take a step, the youriki needed
// at the rank cap, the build-up view outside the dungeon; and no preview leaving a change behind,
// also when composing fails half-way.
#include "battle/btConfig/bt_config.h"
#include "battle/camp_io/camp_io.h"
#include "battle/data/game_records.h"
#include "battle/data/levels.h"
#include "battle/data/records.h"
#include "battle/golden_text.h"
#include "battle/info/tables.h"
#include "battle/info_fixture.h"
#include "battle/text/bt_text.h"
#include "camp/describe/valet_description.h"
#include "camp/system/system.h"
#include "camp/viewer/balloon_probe.h"
#include "core/advancer/node.h"
#include "graphics/input/di_application.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace halvex;
using namespace halvex::camp;
using balloon_probe::posted_t;

constexpr std::int32_t described = 0x20000330;
constexpr std::int32_t early_skill = 0x22000200, late_skill = 0x22000201, rank_skill = 0x22000202;
constexpr std::int32_t shown_condition = 0x24000010, hidden_condition = 0x24000011, second_condition = 0x24000012;

record_builder passive(std::int32_t owner, std::int32_t kind, std::int32_t target, float add, float rate = 0,
                       std::int32_t gate = 0)
{
    return record_builder(48).i32(0, owner).i32(8, gate).i32(12, kind).i32(16, target).f32(32, add).f32(36, rate);
}

// Throws on one interface text, as a failing lookup would part-way through composing.
class throwing_texts_t : public battle::bt_text_source_t {
public:
    throwing_texts_t(const battle::bt_text_table_t& inner, int id) : inner(inner), id(id) {}
    battle::bt_text_t get_sub(int group, int n, int index) const override
    {
        if (group == 0 && n == id) throw std::runtime_error("text lookup failed");
        return inner.get_sub(group, n, index);
    }
    int count(int group, int n) const override { return inner.count(group, n); }
    const battle::bt_text_table_t& inner;
    int id;
};

class ValetDescription : public info_fixture {
protected:
    void SetUp() override
    {
        info_fixture::SetUp();
        write_config({{7, 99}, {180, 50}, {190, 2}, {191, 5}, {193, 12}});
        bt_config_unload();
        data::forget_valet_level_cap();
        write_levels_to_five();
        write_table("btUnit", 76,
                    {record_builder(76).i32(0, described).f32(44, 0.5f).f32(48, 10).f32(52, 20).f32(56, 30)});
        record_builder master(128);
        master.i32(0, described)
            .i32(8, early_skill)
            .i16(12, 1)
            .i16(14, 100)
            .i32(20, late_skill)
            .i16(24, 3)
            .i16(26, 100)
            .i32(32, rank_skill)
            .i16(36, 0x7FFF)
            .i16(38, 1);
        write_table("btMaster", 128, {master});
        write_table("btSkill", 88,
                    {record_builder(88).i32(0, early_skill), record_builder(88).i32(0, late_skill),
                     record_builder(88).i32(0, rank_skill)});
        write_table("btPassive", 48,
                    {
                        passive(described, 1, 1, 5, 0, late_skill), // +5 on the second value from level 3
                        passive(described, 3, shown_condition, 0, 1.0f),
                        passive(described, 3, shown_condition, 0, -0.5f),
                        passive(described, 3, second_condition, 0, 0.8f),
                        passive(described, 5, 0, 0, -0.9f),
                        passive(described, 5, 2, 0, -0.004f), // rounds to nothing
                        passive(described, 138, 500, 0),
                        passive(0x2C010101, 1, 2, 3), // youkon kind 1, level 1: +3 on the third value
                        passive(0x2C010201, 1, 3, 7), // youkon kind 2, level 1: +7 on the fourth
                        passive(0x2C010202, 1, 3, 7),
                    });
        write_table("btCondition", 54,
                    {record_builder(54).i32(0, shown_condition).u8(52, 1), record_builder(54).i32(0, hidden_condition),
                     record_builder(54).i32(0, second_condition).u8(52, 1)});
        const std::pair<int, const char*> ui[] = {
            {20, ">"},     {31, "??"},   {220, "Total"}, {221, "YK"},  {235, "YR"},  {276, "Lv"},  {277, "ExpLv"},
            {279, "Next"}, {280, "HP"},  {281, "ATK"},   {282, "DEF"}, {283, "SPD"}, {286, "Res"}, {340, "S"},
            {341, "A"},    {157, "???"}, {342, "B"},     {343, "C"},   {344, "D"},   {345, "-"},   {500, "Special"}};
        for (const auto& [id, text] : ui)
            texts.set(0, id, {text});
        texts.set(1, described, {"Kuro"});
        texts.set(1, shown_condition, {"", "", "Poison"});
        texts.set(1, second_condition, {"", "", "Sleep"});
        texts.set(1, early_skill, {"Early"});
        texts.set(1, late_skill, {"Late"});
        texts.set(1, rank_skill, {"Ranked"});
        texts.set(3, 0, {"Cut"});
        texts.set(3, 1, {""});
        texts.set(3, 2, {"Fire"});
        battle::set_bt_text_source(&texts);

        data::valet_record_t record;
        record.unit_id = described;
        record.level = {2, 2, 10};
        record.youkon[2] = 1;
        data::game_records().dvalet.edit()[described] = record;
        viewer = make_pre_shared<balloon_viewer_t>(nullptr);
    }
    void TearDown() override
    {
        viewer.reset();
        battle::set_bt_text_source(nullptr);
        data::game_records().dvalet.edit().clear();
        data::game_records().bexp.edit().clear();
        data::game_records().ryriki.edit() = {};
        data::game_records().vyriki.edit() = {};
        buildup_view_flags().clear();
        info::master_table().unload();
        info::skill_table().unload();
        info::passive_table().unload();
        info::condition_table().unload();
        bt_config_unload();
        data::forget_valet_level_cap();
        info_fixture::TearDown();
    }

    // The text posted at (indent, line), or none.
    std::optional<std::string> at(double indent, int line) const
    {
        for (const posted_t& p : balloon_probe::posted(*viewer))
            if (std::abs(p.indent - indent) < 1e-6 && p.line == line) return p.text;
        return std::nullopt;
    }
    const data::valet_record_t& record() const { return *data::valet_level_record_of(described); }

    battle::bt_text_table_t texts;
    std::shared_ptr<balloon_viewer_t> viewer;
};

const std::string green = "[3f7f3f]", blue = "[3f7fff]", red = "[ff3f3f]";

TEST_F(ValetDescription, TheRecordViewPlacesEveryBlock)
{
    EXPECT_EQ(valet_record_view(*viewer, 0), nullptr) << "valet 0";
    const auto token = valet_record_view(*viewer, described);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(at(0, 1), "Kuro");
    // Resistances: the first shown condition at 23.5, the hidden one takes no step; an empty
    // damage name skips its pair but not its step.
    EXPECT_EQ(at(18.0, 17), green + "Res");
    EXPECT_EQ(at(23.5, 17), green + "Poison");
    EXPECT_EQ(at(25.55, 17), "S") << "the largest gain rules";
    EXPECT_EQ(at(28.75, 17), green + "Sleep");
    EXPECT_EQ(at(30.8, 17), "A");
    EXPECT_EQ(at(35.05, 17), green + "Cut");
    EXPECT_EQ(at(37.1, 17), "D");
    EXPECT_EQ(at(40.3, 17), std::nullopt);
    EXPECT_EQ(at(45.55, 17), green + "Fire");
    EXPECT_EQ(at(47.6, 17), "-");
    EXPECT_EQ(at(89.0, 17), " Special");
    // Youkon and youriki: the needed youriki of the next rank.
    EXPECT_EQ(at(89.0, 1), "1[] / 50");
    EXPECT_EQ(at(66.9000015258789, 1), "0[] /");
    EXPECT_EQ(at(71.0, 1), "5");
    // Levels; status values with the first below 1 shown as 1, youkon 2 level 1 adding 7.
    EXPECT_EQ(at(15.0, 5), "2");
    EXPECT_EQ(at(15.0, 9), "2");
    EXPECT_EQ(at(2.0, 13), green + "Next");
    EXPECT_EQ(at(27.0, 1), "1");
    EXPECT_EQ(at(27.0, 5), "10");
    EXPECT_EQ(at(27.0, 13), "37");
    EXPECT_EQ(at(34.0, 1), std::nullopt) << "no change, no after column";
    // The skills: the first at (35.5, 5), a further one at (35.5, 9), a rank entry by its rank.
    EXPECT_EQ(at(35.5, 5), "Early");
    EXPECT_EQ(at(35.5, 9), "???");
    EXPECT_EQ(at(69.5, 5), "???");
}

TEST_F(ValetDescription, PreviewsFillTheAfterColumn)
{
    {
        SCOPED_TRACE("a level increase");
        const auto token = valet_level_up_view(*viewer, described, 1, 1);
        EXPECT_EQ(at(3.0, 13), blue + ">");
        EXPECT_EQ(at(15.0, 13), blue + "3");
        EXPECT_EQ(at(34.0, 5), blue + "15") << "the skill of level 3 adds 5";
        EXPECT_EQ(at(34.0, 9), "20");
        EXPECT_EQ(at(35.5, 9), blue + "Late");
    }
    {
        SCOPED_TRACE("an increase of 0");
        const auto token = valet_level_up_view(*viewer, described, 0, 1);
        EXPECT_EQ(at(3.0, 13), std::nullopt);
        EXPECT_EQ(at(2.0, 13), std::nullopt);
        EXPECT_EQ(at(15.0, 17), std::nullopt);
    }
    {
        SCOPED_TRACE("a youkon change: the colour of its single point");
        const std::int32_t pending[4] = {0, 1, 1, 0};
        const auto token = youkon_change_view(*viewer, described, pending, 2, 1);
        EXPECT_EQ(at(89.0, 1), blue + "3[] / 50");
        EXPECT_EQ(at(34.0, 9), "23") << "kind 1's +3 is not this point's";
        EXPECT_EQ(at(34.0, 13), blue + "44");
    }
    {
        SCOPED_TRACE("the given values in place of the valet's own");
        const std::int32_t values[4] = {0, 0, 1, 0};
        const auto token = youkon_block_view(*viewer, described, values, 2);
        EXPECT_EQ(at(89.0, 1), "1[] / 50") << "no tag";
        EXPECT_EQ(at(27.0, 13), "30") << "without youkon";
        EXPECT_EQ(at(34.0, 13), blue + "37");
    }
    {
        SCOPED_TRACE("a youriki rank at the cap");
        data::game_records().ryriki.edit()[described] = 2;
        const auto token = valet_youriki_view(*viewer, described, -1, 3);
        EXPECT_EQ(at(71.0, 1), "12") << "the cap rank's own";
        EXPECT_EQ(at(34.0, 1), "1") << "the rank change alone adds an after column";
    }
    EXPECT_EQ(record().youkon[1], 0);
    EXPECT_EQ(record().youkon[2], 1);
    EXPECT_EQ(record().level, (data::level_record_t{2, 2, 10}));
}

// Every entry point's composition, one dump each, the build-up view outside the dungeon last.
TEST_F(ValetDescription, EveryEntryPointsCompositionMatchesItsDump)
{
    const std::pair<std::uint32_t, std::uint32_t> key{std::uint32_t(described), 0};
    data::game_records().shortcut.edit()[0][2] = described;
    const std::int32_t pending[4] = {0, 1, 1, 0}, values[4] = {0, 0, 1, 0};
    data::game_records().ryriki.edit()[described] = 1;
    const std::pair<const char*, std::function<balloon_viewer_t::token_t()>> views[] = {
        {"figure", [&] { return valet_figure_view(*viewer, described, 1); }},
        {"record", [&] { return valet_record_view(*viewer, described); }},
        {"shortcut", [&] { return valet_shortcut_view(*viewer, described, key); }},
        {"level_up", [&] { return valet_level_up_view(*viewer, described, 2, 1); }},
        {"youriki", [&] { return valet_youriki_view(*viewer, described, 1, 3); }},
        {"youkon_change", [&] { return youkon_change_view(*viewer, described, pending, 2, 1); }},
        {"youkon_block", [&] { return youkon_block_view(*viewer, described, values, 2); }},
    };
    std::string dumps;
    for (const auto& [name, view] : views) {
        const auto token = view();
        dumps += std::string("== ") + name + "\n" + balloon_probe::dump(*viewer);
    }
    data::game_records().bexp.edit()[described] = 400;
    auto open = std::make_shared<bool>(true);
    buildup_view_flags().push_back(open);
    {
        const auto token = valet_record_view(*viewer, described);
        dumps += "== buildup\n" + balloon_probe::dump(*viewer);
    }
    expect_golden_text("valet_entry_points.txt", dumps, "the descriptions", "camp");
    data::game_records().shortcut.edit() = {};
}

TEST_F(ValetDescription, GradesFromGainsAndLosses)
{
    struct case_t {
        float positive, negative;
        std::int32_t text;
    };
    const case_t cases[] = {{1.0f, 0, 340},    {0.995f, -1.0f, 340}, {0.8f, 0, 341},    {0.79f, 0, 342},
                            {0.005f, 0, 342},  {0.004f, -0.8f, 344}, {0, -0.795f, 344}, {0, -0.01f, 343},
                            {0, -0.004f, 345}, {0, 0, 345}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(resistance_grade_text(cases[i].positive, cases[i].negative), cases[i].text);
    }
}

TEST_F(ValetDescription, OutsideTheDungeonTheBuildUpMenuShowsTheBuildUpView)
{
    data::game_records().bexp.edit()[described] = 400; // the table's last level, 5
    auto open = std::make_shared<bool>(true);
    buildup_view_flags().push_back(open);
    {
        const auto token = valet_record_view(*viewer, described);
        EXPECT_EQ(at(15.0, 5), "2") << "the level before the view";
        EXPECT_EQ(at(15.0, 9), "5");
        EXPECT_EQ(at(27.0, 5), "15") << "the status values at the build-up level, with its skill";
        EXPECT_EQ(at(35.5, 9), "Late");
    }
    EXPECT_EQ(record().level, (data::level_record_t{2, 2, 10}));

    auto closed = std::make_shared<bool>(false);
    buildup_view_flags().push_back(closed);
    {
        const auto token = valet_record_view(*viewer, described);
        EXPECT_EQ(at(27.0, 5), "10") << "the newest live flag rules";
        EXPECT_EQ(at(35.5, 9), "Late") << "the skill list follows the build-up record anyway";
    }
    closed.reset();
    EXPECT_TRUE(buildup_view_wanted()) << "an expired newest entry is dropped";
    EXPECT_EQ(buildup_view_flags().size(), 1u);
}

TEST_F(ValetDescription, AFailureHalfWayLeavesTheValetAsItWas)
{
    data::game_records().bexp.edit()[described] = 400;
    auto open = std::make_shared<bool>(true);
    buildup_view_flags().push_back(open);
    const std::int32_t values[4] = {0, 2, 0, 0};
    for (const int failing : {280, 20}) { // in the current column; in the after column
        SCOPED_TRACE(failing);
        const throwing_texts_t failing_texts(texts, failing);
        battle::set_bt_text_source(&failing_texts);
        EXPECT_THROW(youkon_block_view(*viewer, described, values, 2), std::runtime_error);
        battle::set_bt_text_source(&texts);
        EXPECT_EQ(record().level, (data::level_record_t{2, 2, 10}));
        EXPECT_EQ(std::vector<std::int32_t>(record().youkon, record().youkon + 4),
                  (std::vector<std::int32_t>{0, 0, 1, 0}));
    }
}

} // namespace

namespace {

// The game state of a mode that keeps the status values to itself.
struct hidden_values_io_t : camp_io_t {
    bool shows_status_values() override { return false; }
};

TEST_F(ValetDescription, HiddenStatusValuesShowTheirMarkAndNoAfterColumn)
{
    const std::shared_ptr<system_t> system = system_t::create({nullptr, std::make_shared<hidden_values_io_t>()});
    viewer = make_pre_shared<balloon_viewer_t>(system.get());
    const auto token = valet_level_up_view(*viewer, described, 2, 1);
    ASSERT_NE(token, nullptr);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at(27.0, 1 + 4 * i), "??");
        EXPECT_EQ(at(34.0, 1 + 4 * i), std::nullopt) << "a level-up preview shows no values either";
    }
    EXPECT_EQ(at(15.0, 13), blue + "4") << "the level block is not hidden";
    viewer.reset();
}

// The figure beside the balloon waits for the cursor to rest: the key-repeat interval plus a
// tenth of a second, counted again while the same valet is asked for.
TEST(ValetFigure, AppearsOnceTheCursorHasRestedAndIsSharedWhileHeld)
{
    const auto saved = di_application().repeat;
    di_application().repeat.interval = 0.2;
    const std::shared_ptr<system_t> system = system_t::create({nullptr, std::make_shared<camp_io_t>()});
    EXPECT_EQ(show_figure(system.get(), 0), nullptr) << "race 0";
    EXPECT_EQ(show_figure(nullptr, described), nullptr) << "no system";

    const std::size_t before = system->advancers.live_count();
    const auto step = [&](double dt) {
        advancer::input_gate_t gate;
        gate.dt = dt;
        system->advancers.advance_all(gate);
    };
    std::shared_ptr<void> held = show_figure(system.get(), described);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(system->advancers.live_count(), before + 1);
    step(0.25);
    EXPECT_EQ(show_figure(system.get(), described), held) << "the same valet: one holder, its wait begun again";
    step(0.25);
    EXPECT_EQ(system->advancers.live_count(), before + 1) << "0.25 s since it was asked for again: still waiting";
    step(0.06);
    EXPECT_EQ(system->advancers.live_count(), before) << "0.31 s: shown, and the holder stops counting";
    EXPECT_EQ(show_figure(system.get(), described), held) << "shown: asking again keeps it";
    EXPECT_EQ(system->advancers.live_count(), before);

    const std::shared_ptr<void> other = show_figure(system.get(), described + 1);
    EXPECT_NE(other, held);
    held.reset();
    step(0.5);
    di_application().repeat = saved;
}

// The sample data: its conditions with the display flag are the valet description's, each named
// by its reading.
TEST_F(ValetDescription, TheSampleValetsShowTheirConditionsSkillsAndSpecialLine)
{
    use_sample_info_tables();
    std::filesystem::copy_file(testing_env::binary_dir() + "/data/text/btText.dat", dir_ + "/data/btText.dat",
                               std::filesystem::copy_options::overwrite_existing);
    battle::set_bt_text_source(nullptr);
    constexpr std::int32_t sample_valet = 0x20000100;
    data::valet_record_t record;
    record.unit_id = sample_valet;
    data::game_records().dvalet.edit()[sample_valet] = record;
    const auto token = valet_record_view(*viewer, sample_valet);
    std::vector<std::string> named;
    for (const std::int32_t condition : {0x24000001, 0x24000002, 0x24000004}) {
        const std::string name = battle::bt_text_get_sub(1, condition, 2).str();
        EXPECT_FALSE(name.empty()) << condition;
        named.push_back(green + name);
    }
    std::vector<std::string> shown;
    for (const posted_t& p : balloon_probe::posted(*viewer))
        if (p.line == 17 && p.indent > 18.0 && p.indent < 35.0 && p.text.rfind(green, 0) == 0) shown.push_back(p.text);
    EXPECT_EQ(shown, named);

    // The sample's third valet: its first level skill, its rank skills by their ranks' lines
    // (the sample's rank cap lists ranks 1 and 2), and its special passive's line.
    constexpr std::int32_t third_valet = 0x20000190;
    record.unit_id = third_valet;
    data::game_records().dvalet.edit()[third_valet] = record;
    data::game_records().ryriki.edit()[third_valet] = 2;
    const auto third = valet_record_view(*viewer, third_valet);
    EXPECT_EQ(at(35.5, 5), battle::bt_text_get(1, 0x22000010).str());
    EXPECT_TRUE(at(35.5, 9).has_value()) << "the level-3 skill, not yet learned";
    EXPECT_EQ(at(69.5, 5), battle::bt_text_get(1, 0x22000012).str());
    EXPECT_EQ(at(69.5, 9), battle::bt_text_get(1, 0x22000013).str());
    EXPECT_EQ(at(89.0, 17), " " + battle::bt_text_get(0, 413).str());
    battle::set_bt_text_source(&texts);
}

} // namespace
