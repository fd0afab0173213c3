// Bombs placed around the user on the sample floor: how many, where, and what the use records.
#include "battle/act/act_fixture.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/dungeon_run.h"
#include "battle/info/tables.h"
#include "battle/logic/core/use.h"
#include "battle/logic/effects/bombs.h"
#include "battle/logic/executor/effect_factory.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"

#include <gtest/gtest.h>

namespace {

using namespace halvex::battle;
namespace logic = halvex::battle::logic;

constexpr std::int32_t bomb_kind = 101, take_bomb_kind = 45;

class bomb_placement_test : public act_fixture {
protected:
    void SetUp() override
    {
        act_fixture::SetUp();
        texts.set(2, 205, {"L205 <unit> <str>"});
        set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        set_bt_text_source(nullptr);
        act_fixture::TearDown();
    }
    // One use of a kind-45 row by the player; the bombs it made.
    std::vector<std::shared_ptr<unit::unit_t>> place(std::int32_t kind, std::int32_t least, std::int32_t most,
                                                     std::int32_t ring = 0)
    {
        halvex::info::skillinf_t& r = rows.emplace_back();
        logic::make_default_effect_record(r, take_bomb_kind);
        r.set(32, kind);
        r.set(36, least);
        r.set(40, most);
        r.set(48, ring);
        act = act::make_action(act::user_t(*player, false, false), 0, false, nullptr, 0, r, nullptr);
        logic::fighter_t user(player);
        logic::use_t use(&r);
        auto action = logic::make_logic_effect(act.get(), &user, nullptr, &use, &r, nullptr);
        const unit::unit_map_t before = b->units;
        EXPECT_TRUE(dynamic_cast<logic::take_bomb_t&>(*action).before_compute({}));
        std::vector<std::shared_ptr<unit::unit_t>> made;
        for (const auto& [id, u] : b->units)
            if (!before.contains(id)) made.push_back(u);
        return made;
    }
    std::size_t line_count() const
    {
        std::size_t n = 0;
        for (const auto& so : act->suborders)
            n += dynamic_cast<const act::show_log_t<4>*>(so.get()) != nullptr;
        return n;
    }
    bt_text_table_t texts;
    std::deque<halvex::info::skillinf_t> rows;
    std::shared_ptr<act::action_t> act;
};

TEST_F(bomb_placement_test, TheCountComesFromTheRowAndBombsAvoidUnits)
{
    enter(true);
    const auto foe = place_enemy(bomb_kind, {6, 6}, 0);
    std::uint32_t& stored = halvex::data::dungeon_run_record()->edit().seed[int(logic::stream_t::placement)];
    const std::uint32_t state = stored;
    const auto three = place(bomb_kind, 3, 3);
    EXPECT_EQ(stored, xorshift32_t::step(state)) << "the stored placement stream steps once";
    ASSERT_EQ(three.size(), 3u);
    ASSERT_TRUE(act->item_drops);
    ASSERT_EQ(act->item_drops->landings.size(), 3u);
    const auto token = act->item_drops->landings[0].token_ref.lock();
    for (std::size_t i = 0; i < three.size(); ++i) {
        const auto& bomb = three[i];
        EXPECT_EQ(bomb->race->key(), bomb_kind);
        const auto a = bomb->area();
        for (const auto& other : {player, std::shared_ptr<unit::unit_t>(foe)})
            EXPECT_FALSE(a[0] == other->area()[0] && a[1] == other->area()[1]) << "never on a living unit";
        EXPECT_EQ(act->item_drops->landings[i].token_ref.lock(), token) << "one token for the whole use";
    }
    EXPECT_EQ(line_count(), 1u);

    EXPECT_EQ(place(bomb_kind, 5, 2).size(), 2u) << "a least above the most: the most";
    EXPECT_EQ(place(bomb_kind, 0, 0).size(), 1u) << "at least one";
}

TEST_F(bomb_placement_test, NoKindRecordsNoLine)
{
    enter(true);
    EXPECT_TRUE(place(0x7777, 2, 2).empty());
    EXPECT_FALSE(act->item_drops);
    EXPECT_EQ(line_count(), 0u);
}

TEST_F(bomb_placement_test, TheNearestRingFillsFirst)
{
    enter(true);
    for (const auto& bomb : place(bomb_kind, 4, 4, 2)) {
        const auto a = bomb->area(), p = player->area();
        EXPECT_LE(std::max(std::abs(a[0] - p[0]), std::abs(a[1] - p[1])), 3) << "rings 1 and 2 are one group";
    }
}

} // namespace
