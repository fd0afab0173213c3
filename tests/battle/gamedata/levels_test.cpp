#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/data/party_record.h"
#include "battle/data/status_ops.h"
#include "battle/data/youkon.h"
#include "battle/info_fixture.h"

#include <limits>
#include <stdexcept>

using namespace halvex::data;
using halvex::info::level_exp;

// Levels 1 to 5 begin at 0, 10, 40, 90 and 160 experience.
class LevelsTest : public info_fixture {
protected:
    void SetUp() override
    {
        info_fixture::SetUp();
        write_levels_to_five();
        write_config({{6, 100}, {7, 4}, {8, 99}, {10, 5}, {11, 1000}, {12, 0.5}, {13, 100}, {180, 50}});
        forget_valet_level_cap();
    }
    void TearDown() override
    {
        forget_valet_level_cap();
        info_fixture::TearDown();
    }
    static record_builder unit(std::int32_t id, std::int8_t initial_level = 1)
    {
        return record_builder(76).i32(0, id).u8(33, std::uint8_t(initial_level)).f32(44, 30.0f);
    }
};

TEST_F(LevelsTest, LevelRulesFollowTheTable)
{
    EXPECT_EQ(level_exp(0), 0);
    EXPECT_EQ(level_exp(3), 40);
    EXPECT_EQ(level_exp(6), std::numeric_limits<std::int32_t>::max()) << "past the last row";

    level_record_t r;
    EXPECT_EQ(r.set_level(0, 3, 0), level_change_t{}) << "level 0 stays level 1";
    EXPECT_EQ(r.set_level(5, 3, 0), (level_change_t{2, 1, 3}));
    EXPECT_EQ(r.level, 3) << "capped";
    EXPECT_EQ(r.experience, 40) << "clamped into level 3's range";

    level_record_t s{3, 4, 40};
    EXPECT_EQ(s.set_level(5, 99, 0), (level_change_t{2, 4, 5}));
    EXPECT_EQ(s.set_level(3, 99, 0), (level_change_t{-1, 5, 5}));
    EXPECT_EQ(s.experience, 89) << "the top of level 3";

    level_record_t t;
    t.set_exp(-10, 99);
    EXPECT_EQ(t, (level_record_t{1, 1, 0}));
    t.set_exp(std::numeric_limits<std::int32_t>::max(), 99);
    EXPECT_EQ(t.level, 5);
    EXPECT_EQ(t.experience, std::numeric_limits<std::int32_t>::max() - 1) << "the highest level ends below INT_MAX";
    t.set_exp(95, 2);
    EXPECT_EQ(t.level, 2);
    EXPECT_EQ(t.experience, 39) << "the cap's range holds the experience";
}

TEST_F(LevelsTest, CapsReadTheirSettings)
{
    EXPECT_EQ(max_level(0), 100);
    EXPECT_EQ(max_level(1), 99);
    EXPECT_EQ(max_level(2), 32767);
    EXPECT_EQ(valet_level_cap(), 4);
    write_config({{7, 9}});
    halvex::data::reset_game_globals();
    EXPECT_EQ(valet_level_cap(), 4) << "read once for the run";
}

TEST_F(LevelsTest, AddingValets)
{
    write_table("btUnit", 76, {unit(10, 3), unit(20)});
    EXPECT_EQ(add_valet(0, 1).record, nullptr);
    EXPECT_EQ(add_valet(99, 1).record, nullptr) << "no unit info";
    auto added = add_valet(10, 1);
    ASSERT_NE(added.record, nullptr);
    EXPECT_TRUE(added.inserted);
    EXPECT_EQ(added.record->level.level, 1) << "below its initial level";
    EXPECT_EQ(game_records().bexp.ensure_decoded().at(10), 40) << "the initial level's experience is kept";
    EXPECT_EQ(valet_level(10), 3) << "the effective level follows the build-up experience";

    added.record->level.experience = 7;
    auto again = add_valet(10, 5);
    EXPECT_FALSE(again.inserted);
    EXPECT_EQ(again.record->level.experience, 7) << "not reset";

    EXPECT_EQ(remain_exp(20), 0) << "absent";
    add_valet(20, 1);
    EXPECT_EQ(remain_exp(20), 10);
    valet_record_set_level(*find_valet_record(20), 9, 0);
    EXPECT_EQ(valet_raw_level(20), 4) << "the valet cap";
    EXPECT_EQ(remain_exp(20), 0) << "at the cap";
}

// A kind whose valets carry the info flag (bit 2 of byte 73): the record made for it holds 1,
// and so does the record read back from a save.
TEST_F(LevelsTest, TheInfoFlagIsTheSameWhenMadeAndWhenLoaded)
{
    write_table("btUnit", 76, {unit(10), unit(20).u8(73, 0x04 | 0x01)});
    add_valet(10, 1);
    add_valet(20, 1);
    EXPECT_EQ(find_valet_record(10)->info_flag, 0);
    EXPECT_EQ(find_valet_record(20)->info_flag, 1);
    std::vector<std::uint8_t> save;
    save_game_records(save);
    ASSERT_TRUE(load_game_records(save));
    EXPECT_EQ(valet_level_record_of(10)->info_flag, 0);
    EXPECT_EQ(valet_level_record_of(20)->info_flag, 1);
}

// Id 0 is never a valet: making it a member or not changes nothing, not even the stored bytes.
TEST_F(LevelsTest, MembershipOfIdZeroChangesNothing)
{
    auto& active = game_records().avalet;
    active.edit() = {0, 20};
    active.ensure_encoded();
    valet_set_member(0, false);
    EXPECT_TRUE(active.stored_valid());
    EXPECT_EQ(active.ensure_decoded(), (id_set_t{0, 20}));
    active.edit() = {20};
    active.ensure_encoded();
    valet_set_member(0, true);
    EXPECT_TRUE(active.stored_valid());
    EXPECT_EQ(active.ensure_decoded(), (id_set_t{20}));
    valet_set_member(30, true);
    EXPECT_EQ(active.ensure_decoded(), (id_set_t{20, 30}));
}

TEST_F(LevelsTest, BuildUpPricesAndPurchase)
{
    write_table("btUnit", 76, {unit(20)});
    add_valet(20, 1);
    // Prices from the top: 1000, 600, 400, 300, 250, reversed behind a 0.
    EXPECT_EQ(build_up_cost_list(0, 9, false), (std::vector<std::int32_t>{0, 250, 550, 950, 1550, 2550}));
    EXPECT_EQ(build_up_cost(20, false), (std::vector<std::int32_t>{0, 300, 700, 1300})) << "from level 1 to the cap 4";
    set_signed_variable(signed_index::money, 1000);
    EXPECT_EQ(build_up_cost(20, true), (std::vector<std::int32_t>{0, 300, 700}));

    EXPECT_FALSE(build_up_valet(20, 4).ok) << "no price for 4 levels";
    EXPECT_FALSE(build_up_valet(20, 3).ok) << "too dear";
    EXPECT_EQ(signed_variable_at(signed_index::money), 1000) << "nothing charged";
    EXPECT_EQ(valet_raw_level(20), 1);

    EXPECT_EQ(build_up_valet(20, 2), (build_up_result_t{2, 1, 3, true}));
    EXPECT_EQ(signed_variable_at(signed_index::money), 300);
    EXPECT_EQ(game_records().bexp.ensure_decoded().at(20), 40) << "the raised experience is kept";
    EXPECT_EQ(valet_raw_level(20), 1) << "the record derives its level from its own experience again";
    EXPECT_EQ(valet_level(20), 3);
}

TEST_F(LevelsTest, TheBuildUpViewShowsTheBuildUpRecordAndPutsTheRecordBack)
{
    write_table("btUnit", 76, {unit(10, 3), unit(20)});
    add_valet(10, 1); // its build-up record reaches level 3 (40)
    find_valet_record(10)->level = {1, 3, 7};
    {
        const buildup_level_view view(10);
        EXPECT_TRUE(view.holds());
        EXPECT_EQ(valet_raw_level(10), 3);
        EXPECT_EQ(valet_level_record_of(10)->level.experience, 40);
        EXPECT_EQ(valet_level_record_of(10)->level.best_level, 3) << "only level and experience change";
    }
    EXPECT_EQ(valet_level_record_of(10)->level, (level_record_t{1, 3, 7})) << "put back";

    // Also when an exception unwinds past the view.
    EXPECT_THROW(
        {
            const buildup_level_view view(10);
            throw std::runtime_error("composing failed");
        },
        std::runtime_error);
    EXPECT_EQ(valet_level_record_of(10)->level, (level_record_t{1, 3, 7}));

    // Without a build-up record the view shows level 1 and no experience.
    add_valet(20, 1);
    game_records().bexp.edit().erase(20);
    find_valet_record(20)->level = {2, 2, 15};
    {
        const buildup_level_view view(20);
        EXPECT_EQ(valet_level_record_of(20)->level, (level_record_t{1, 2, 0}));
    }
    EXPECT_EQ(valet_level_record_of(20)->level, (level_record_t{2, 2, 15}));

    const buildup_level_view none(30);
    EXPECT_FALSE(none.holds()) << "no record, nothing held";
    EXPECT_EQ(valet_level_record_of(30), nullptr);
}

TEST_F(LevelsTest, RestoredYoukonIsClampedByTheRecordInHand)
{
    write_table("btUnit", 76, {unit(0x20000100)});
    write_table("btRaceNo", 12,
                {record_builder(12).u32(0, halvex::info::own_product_key_word).i32(4, 0x20000100).i32(8, 4)});
    play_record_t departed;
    departed.youkon[1] = 30;
    departed.youkon[2] = 30;
    departed.youriki = 5;
    game_records().build.edit()[4] = departed;
    const valet_record_t* record = add_valet(0x20000100, 1).record;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->youkon[1], 30);
    EXPECT_EQ(record->youkon[2], 20) << "the cap of 50 counts the value restored before";
    EXPECT_EQ(valet_youriki_value(0x20000100), 5);
    EXPECT_TRUE(game_records().build.ensure_decoded().empty()) << "the entry is used up";
}

TEST_F(LevelsTest, StoredHitPoints)
{
    EXPECT_FALSE(set_unit_stored_hp(0, 5.0));
    EXPECT_EQ(unit_stored_hp(0), 0.0);
    EXPECT_EQ(unit_stored_hp(20), std::numeric_limits<double>::max()) << "never stored: not wounded";
    EXPECT_TRUE(set_unit_stored_hp(20, 12.5));
    EXPECT_EQ(unit_stored_hp(20), 12.5);
    EXPECT_FALSE(party_record()->stored_valid());
}

TEST_F(LevelsTest, StatusOperationsSetHitPointsFromRates)
{
    write_table("btUnit", 76, {record_builder(76).i32(0, 10).f32(44, 40.0f), unit(20), unit(30), unit(40)});
    for (std::int32_t id : {20, 30, 40})
        add_valet(id, 1);
    constexpr double full = std::numeric_limits<double>::max();

    test_status2(3, 0.5, {7, 8, 0.25f}, 0.5, 1.0, 0.0);
    EXPECT_EQ(game_records().pc.ensure_decoded().level, 3);
    EXPECT_EQ(party_record()->ensure_decoded().hp, 20.0) << "the hit points, not the rate";
    EXPECT_EQ(party_record()->ensure_decoded().mp, 7);
    EXPECT_EQ(party_record()->ensure_decoded().gauge, 0.25f);
    EXPECT_EQ(unit_stored_hp(20), 15.0);
    EXPECT_EQ(unit_stored_hp(30), full);
    EXPECT_EQ(unit_stored_hp(40), 1.0) << "at least 1";
    EXPECT_EQ(valet_raw_level(20), 1) << "valet levels stay";

    test_status2(1, 0.01, {}, 1.0, 1.0, 1.0);
    EXPECT_EQ(party_record()->ensure_decoded().hp, 1.0) << "0.4 hit points round below 1";
    test_status2(1, 1.0, {}, 1.0, 1.0, 1.0);
    EXPECT_EQ(party_record()->ensure_decoded().hp, full);

    test_status(2, 0.01, 3, 0.5, {});
    EXPECT_EQ(party_record()->ensure_decoded().hp, 1.0);
    EXPECT_EQ(valet_raw_level(30), 3);
    EXPECT_EQ(unit_stored_hp(30), 15.0);

    valet_set_member(20, true);
    reset_active_valets();
    EXPECT_TRUE(game_records().avalet.ensure_decoded().empty());
}
