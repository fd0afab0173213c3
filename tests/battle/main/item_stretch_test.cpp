// A stretch on the sample floor in which the party's items come and go through the executor:
// the pickpocket 470 (its unit script in the sample data) walks up to the waiting player and
// steals a herb from the bag, then carries it; the appraisal scroll names the hidden ring the
// player carries; the warp trap's skill sends the player to another cell of the floor. The
// log lines and the digest of each step are pinned by tests/fixtures/battle/turns/item_stretch.txt.
#include "battle/act/act_fixture.h"
#include "battle/act/orders.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory_limits.h"
#include "battle/floor/rogue_map.h"
#include "battle/golden_text.h"
#include "battle/info/tables.h"
#include "battle/logic/executor/entries.h"
#include "battle/logic/items/appraisal.h"
#include "battle/main/turn_digest.h"
#include "battle/main/turn_driver.h"
#include "battle/system/field_picture.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"
#include "settable_services.h"
#include "stretch_steps.h"
#include "testing/scripted_decisions.h"
#include "testing/unit_script_table.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace halvex::battle;
using halvex::data::item_t;
namespace stratum = halvex::stratum;
using stretch::digest_line;

constexpr std::int32_t pickpocket = 470, stolen_herb = 0x02000001, ring = 0x21000005;
constexpr std::int32_t appraisal_scroll = 0x02000047, warp_trap = 2048;
constexpr int steal_turns = 6;

std::string cell_text(const unit::unit_t& u)
{
    return "(" + std::to_string(u.area()[0]) + ", " + std::to_string(u.area()[1]) + ")";
}

class item_stretch_test : public field_picture_t<act_fixture> {
protected:
    void TearDown() override
    {
        unit_scripts().clear();
        field_picture_t<act_fixture>::TearDown();
    }
    static halvex::data::inventory_t& bag() { return halvex::data::game_records().items.edit(); }
    // The player at (5, 5) with two herbs and the ring, its name hidden, in the bag; the
    // pickpocket four cells east, in the passage out of the room, with the sample data's unit scripts.
    void place()
    {
        enter(true);
        item_t herbs = item_t::make(info_table_find(stolen_herb), 0);
        herbs.count = 2;
        bag().items = {herbs, item_t::make(info_table_find(ring), 0)};
        halvex::data::invalidate_inventory();
        ASSERT_TRUE(logic::item_needs_appraisal(bag().items[1])) << "the ring comes unappraised";
        thief = place_enemy(pickpocket, {9, 5}, 6);
        const unit_script_table_t table = read_unit_script_fixture();
        ASSERT_TRUE(table.ok()) << table.error;
        install_unit_scripts(*b, table.scripts);
        services.on_decide = decide_by_script;
        for (const auto& u : {std::shared_ptr<unit::unit_t>(thief), player})
            orders.push_back(std::make_shared<act::add_unit_actor_t>(u));
    }
    // One turn in which the player waits, after its upkeep.
    void wait_a_turn()
    {
        const act::order_list_t list = stretch::waiting_turn(*b, *player, services);
        orders.insert(orders.end(), list.begin(), list.end());
    }
    // The log lines the latest orders add to the view.
    std::string new_lines() { return stretch::new_log_lines(orders, lines_seen); }
    std::int32_t herbs_in_bag() const
    {
        std::int32_t n = 0;
        for (const item_t& i : halvex::data::game_records().items.ensure_decoded().items)
            if (i.id == stolen_herb) n += i.count;
        return n;
    }

    std::shared_ptr<unit::enemy_unit_t> thief;
    act::order_list_t orders;
    std::vector<std::string> lines_seen;
    settable_services_t services;
};

TEST_F(item_stretch_test, APickpocketStealsAHerbTheScrollNamesTheRingAndTheTrapWarps)
{
    place();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::uint64_t> digests;
    const turn_digest_recorder_t recorder(digests);
    std::string transcript;
    int stolen = 0;
    for (int turn = 1; turn <= steal_turns && !stolen; ++turn) {
        wait_a_turn();
        transcript += "turn " + std::to_string(turn) + ": the pickpocket at " + cell_text(*thief) + ", herbs " +
                      std::to_string(herbs_in_bag()) + "\n" + new_lines() +
                      digest_line(digests.empty() ? 0 : digests.back());
        if (!thief->status().carried.empty()) stolen = turn;
    }
    ASSERT_NE(stolen, 0) << "the pickpocket stole within " << steal_turns << " turns";
    EXPECT_EQ(herbs_in_bag(), 1) << "one herb left the bag";
    ASSERT_EQ(thief->status().carried.size(), 1u);
    EXPECT_EQ(thief->status().carried.front().id, stolen_herb) << "the pickpocket carries the herb";
    EXPECT_EQ(thief->status().carried.front().count, 1);

    // The appraisal scroll, through the executor's skill use.
    logic::reset_action_record(player.get());
    EXPECT_EQ(logic::run_skill_use(orders, *player, 0, nullptr, *find_skillinf_by_key(appraisal_scroll), false), 1)
        << "the scroll's use reached the player";
    transcript += "the appraisal scroll:\n" + new_lines() + digest_line(turn_digest(*b));
    const auto& items = halvex::data::game_records().items.ensure_decoded().items;
    const auto carried_ring = std::find_if(items.begin(), items.end(), [](const item_t& i) { return i.id == ring; });
    ASSERT_NE(carried_ring, items.end());
    EXPECT_EQ(carried_ring->flags >> 3 & 3u, 2u) << "the ring is identified";
    EXPECT_FALSE(logic::item_needs_appraisal(*carried_ring));

    // The warp trap under the player runs its skill as a trap that went off does.
    const stratum::grid_point_t from{player->area()[0], player->area()[1]};
    unit::ltrap_spawn_args_t args(b.get(), b->unit_id_counter, info_table_find(warp_trap), {from.x, from.z});
    const auto trap = unit::make_ltrap(args);
    b->lowers.add(trap);
    EXPECT_EQ(logic::run_skill_use(orders, *player, trap->id, trap->race, *find_skillinf_by_key(warp_trap), true), -1)
        << "the use ended with the player on another cell";
    transcript +=
        "the warp trap: the player lands on " + cell_text(*player) + "\n" + new_lines() + digest_line(turn_digest(*b));
    EXPECT_TRUE(player->area()[0] != from.x || player->area()[1] != from.z) << "the player moved";
    EXPECT_NE(b->floor_holder.floor->tile_at({player->area()[0], player->area()[1]}).kind, ROGUE::tile_rock)
        << "onto open ground";
    expect_golden_text("turns/item_stretch.txt", transcript, "the item stretch");
}

} // namespace
