// The sample rows of the summons, item, bomb, movement, knowledge, drop and trap actions, read
// from the built sample tables: each row makes its own class, the lines those classes log are
// in the text table, and the new enemies and items do on the sample floor what they are for.
#include "battle/act/act_fixture.h"
#include "battle/act/orders.h"
#include "battle/data/levels.h"
#include "battle/info/bt_param.h"
#include "battle/info/tables.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/effect_factory.h"
#include "battle/logic/executor/entries.h"
#include "battle/logic/movement/repositioning.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using namespace halvex::battle;
namespace logic = halvex::battle::logic;

constexpr std::int32_t splitter = 480, split_part = 481, divider = 482, changer = 484, bomb = 489, boss = 490,
                       captured_as = 491, rat = 191;
constexpr std::int32_t push_item = 0x020000A0, capture_item = 0x020000A1;
constexpr std::int32_t boss_call = 0x220000A6, ring_traps = 0x220000BD, fixed_strike = 0x22000014;
constexpr std::int32_t ring_trap_kind = 2001;

struct sample_row_t {
    std::int32_t id, kind;
};
constexpr sample_row_t sample_rows[] = {
    {0x220000A0, 12}, {0x220000A1, 71}, {0x220000A2, 75}, {0x220000A3, 13}, {0x220000A4, 41},   {0x220000A5, 73},
    {0x220000A6, 77}, {0x220000A7, 14}, {0x220000A8, 15}, {0x220000A9, 18}, {0x220000AA, 78},   {0x220000AB, 45},
    {0x220000AC, 16}, {0x220000AD, 67}, {0x220000AE, 17}, {0x220000AF, 19}, {0x220000B0, 51},   {0x220000B1, 20},
    {0x220000B2, 21}, {0x220000B3, 49}, {0x220000B4, 22}, {0x220000B5, 25}, {0x220000B6, 27},   {0x220000B7, 29},
    {0x220000B8, 30}, {0x220000B9, 32}, {0x220000BA, 68}, {0x220000BB, 70}, {0x220000BC, 55},   {0x220000BD, 59},
    {0x220000BE, 63}, {0x220000BF, 65}, {0x220000C0, 66}, {push_item, 21},  {capture_item, 11},
};

class sample_rows_test : public act_fixture {
protected:
    // The first free row of `length` cells running east, scanning from the north-west.
    std::optional<unit::cell_t> free_row(std::int32_t length) const
    {
        const auto* floor = b->floor_holder.floor;
        for (std::int32_t z = 0; z < floor->height; ++z)
            for (std::int32_t x = 0; x + length <= floor->width; ++x) {
                bool free = true;
                for (std::int32_t k = 0; k < length && free; ++k)
                    free = logic::cell_passable_free(*b, {x + k, z});
                if (free) return unit::cell_t{x, z};
            }
        return std::nullopt;
    }
    // The player at `at` facing east; the battle without a player otherwise keeps its units.
    void stand_player(unit::cell_t at)
    {
        player->set_area({at.x, at.z, at.x + 1, at.z + 1});
        player->dir = 2;
    }
    // The player facing a splitter on the cell east of it, with room behind it for the parts.
    void face_splitter()
    {
        enter(true);
        const std::optional<unit::cell_t> row = free_row(4);
        ASSERT_TRUE(row) << "no free row on the sample floor";
        stand_player(*row);
        foe = place_enemy(splitter, {row->x + 1, row->z}, 6);
    }
    std::int32_t use(unit::unit_t& user, std::int32_t skill)
    {
        logic::use_t u(find_skillinf_by_key(skill));
        logic::reset_action_record(&user);
        return logic::run_unit_action(orders, user, u, nullptr, nullptr, false);
    }
    std::int32_t count_of_kind(std::int32_t kind) const
    {
        std::int32_t n = 0;
        for (const auto& [id, u] : b->units)
            if (u && u->race && u->race->key() == kind && u->hp() >= 1.0) ++n;
        return n;
    }
    std::int32_t traps_of_kind(std::int32_t kind) const
    {
        std::int32_t n = 0;
        for (const auto& entry : b->lowers.entries)
            if (entry.object && entry.object->current_race && entry.object->current_race->key() == kind) ++n;
        return n;
    }
    act::order_list_t orders;
    std::shared_ptr<unit::enemy_unit_t> foe;
};

TEST_F(sample_rows_test, EveryNewRowMakesItsOwnClass)
{
    enter(true);
    logic::fighter_t user(player);
    logic::use_set_t known;
    logic::use_t use{nullptr};
    for (const sample_row_t& r : sample_rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.id);
        const halvex::info::skillinf_t* row = find_skillinf_by_key(r.id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->kind(), r.kind);
        const auto action = logic::make_logic_effect(nullptr, &user, &known, &use, row, nullptr);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(dynamic_cast<const logic::pending_effect_t*>(action.get()), nullptr) << "a stand-in";
        EXPECT_FALSE(bt_text_get(1, r.id).empty()) << "the row's name";
    }
}

TEST_F(sample_rows_test, TheLinesTheActionsLogAreInTheTextTable)
{
    enter(false);
    for (const std::int32_t id :
         {7,   23,  86,  88,  104, 110, 114, 132, 133, 134, 136, 138, 142, 147, 148, 181, 182, 205, 206,
          215, 218, 254, 255, 256, 257, 258, 277, 279, 284, 292, 303, 304, 305, 306, 380, 381, 382})
        EXPECT_FALSE(bt_text_get(2, id).empty()) << "text 2/" << id;
}

TEST_F(sample_rows_test, TheNewKindsLoadWithTheirReadings)
{
    enter(false);
    for (const std::int32_t id : {480, 481, 482, 483, 484, 485, 486, 487, 488, 489, 490, 491, 0x210000A0, 0x210000A1,
                                  push_item, capture_item}) {
        EXPECT_NE(info_table_find(id), nullptr) << std::hex << id;
        EXPECT_FALSE(bt_text_get(1, id).empty()) << std::hex << id;
    }
    EXPECT_EQ(info_table_find(0x210000A0)->generic_id(), 0x21000061) << "fragile";
    EXPECT_EQ(info_table_find(0x210000A1)->generic_id(), 0x21000062) << "burnable";
    EXPECT_EQ(info_table_find(boss)->u8(70) & 0x20, 0x20) << "speaks";
    EXPECT_EQ(info_table_find(bomb)->u8(70) & 0x02, 0x02) << "exempt";

    // The trap and summon rows that read parameter records find them.
    EXPECT_DOUBLE_EQ(halvex::info::bt_param_real(halvex::info::bt_param_record(0x220000C0), "area-ratio", 0.0), 0.05);
    EXPECT_FALSE(halvex::info::bt_param_deliverables(halvex::info::bt_param_record(0x220000C0), 0).candidates.empty());
    EXPECT_FALSE(halvex::info::bt_param_deliverables(halvex::info::bt_param_record(0x220000A4), 1).candidates.empty());
    EXPECT_TRUE(halvex::info::bt_param_record(0x220000BF)["usage-rate"].is_object());
}

TEST_F(sample_rows_test, ThePushItemPilesUpTheRowAhead)
{
    enter(true);
    const std::optional<unit::cell_t> row = free_row(7);
    ASSERT_TRUE(row) << "no free row on the sample floor";
    stand_player(*row);
    const auto first = place_enemy(rat, {row->x + 1, row->z}, 6);
    const auto second = place_enemy(rat, {row->x + 2, row->z}, 6);

    EXPECT_EQ(use(*player, push_item), 1);

    EXPECT_EQ(second->area_[1], row->z);
    EXPECT_GT(second->area_[0], row->x + 2) << "the unit behind is shoved along";
    EXPECT_GT(first->area_[0], row->x + 1);
    EXPECT_LT(first->area_[0], second->area_[0]) << "the pile keeps its order";
    EXPECT_LT(second->hp(), second->max_hp()) << "the collision hurts";
}

TEST_F(sample_rows_test, TheCaptureItemTakesTheSplitterAhead)
{
    ASSERT_NO_FATAL_FAILURE(face_splitter());

    EXPECT_EQ(use(*player, capture_item), 1);

    EXPECT_NE(halvex::data::valet_level_record_of(captured_as), nullptr) << "certain at the first try";
}

TEST_F(sample_rows_test, AKillOfTheSplitterRaisesTheHero)
{
    ASSERT_NO_FATAL_FAILURE(face_splitter());
    foe->set_hp(1.0, false, foe->max_hp()); // the strike kills rather than splits
    ASSERT_EQ(player->level(), 1);

    use(*player, fixed_strike);

    EXPECT_LT(foe->hp(), 1.0);
    EXPECT_EQ(player->level(), 2);
}

TEST_F(sample_rows_test, AHitThatLeavesTheSplitterAliveSplitsIt)
{
    ASSERT_NO_FATAL_FAILURE(face_splitter());
    foe->set_hp(foe->max_hp() + 100.0, false, foe->max_hp() + 100.0); // survives the fixed strike

    use(*player, fixed_strike);

    EXPECT_EQ(count_of_kind(split_part), 2);
    EXPECT_EQ(count_of_kind(splitter), 0) << "the old unit leaves";
}

TEST_F(sample_rows_test, TheBossCallsRatsAndLaysARingOfTraps)
{
    enter(true);
    const std::optional<unit::cell_t> row = free_row(9);
    ASSERT_TRUE(row);
    stand_player(*row);
    const auto lord = place_enemy(190, {row->x + 8, row->z}, 6);
    lord->flags |= unit::boss_flag;

    EXPECT_EQ(use(*lord, boss_call), 1);
    const std::int32_t called = count_of_kind(rat);
    EXPECT_GE(called, 1);
    EXPECT_LE(called, 2) << "the call brings up to two rats";

    EXPECT_EQ(use(*lord, ring_traps), 1);
    const std::int32_t traps = traps_of_kind(ring_trap_kind);
    EXPECT_GE(traps, 2);
    EXPECT_LE(traps, 3);
}

TEST_F(sample_rows_test, TheDividerAndTheChangerHoldTheirPassives)
{
    enter(false);
    for (const auto& [kind, passive] : {std::pair{splitter, 48}, {divider, 49}, {changer, 81}}) {
        bool held = false;
        for (const auto& record : halvex::info::passive_table())
            held = held || (record.key() == kind && record.kind() == passive);
        EXPECT_TRUE(held) << kind;
    }
}

} // namespace
