#include "battle/data/game_records.h"
#include "battle/data/party_record.h"
#include "battle/system/floor_load.h"
#include "battle/system/queries.h"
#include "system_fixture.h"

#include <climits>

using namespace halvex::battle;

namespace {
constexpr std::int32_t sample_valet = 0x20000100, spoofer = 536871181;

std::vector<std::string> commands_from(const halvex::Interface::container_t& c, std::size_t from)
{
    const auto all = c.commands();
    return {all.begin() + std::ptrdiff_t(std::min(from, all.size())), all.end()};
}
} // namespace

class PlacementTest : public system_fixture {
protected:
    // A battle on the first floor of the sample dungeon; `fresh` false is a floor entered from
    // another, which shows the player's arrival.
    void enter(bool fresh = true)
    {
        ASSERT_EQ(btl_init_floor(0x25000003, 0, 0, false), 0x25000003);
        btl_initialize(fresh, false);
        b = current_battle();
        ASSERT_TRUE(b->load_stratum(false));
    }
    std::size_t players() const
    {
        std::size_t n = 0;
        for (const auto& [id, u] : b->units)
            n += (u->flags & unit::player_flag) != 0;
        return n;
    }
    std::shared_ptr<system_t> b;
};

TEST_F(PlacementTest, AnUnsetCellStandsThePlayerInTheCentreOfTheDrawnRoom)
{
    enter(false);
    const xorshift64_t before = b->place_random;
    xorshift64_t peek = before;
    const auto room = b->floor_holder.floor->room_rect(peek() % std::uint32_t(b->floor_holder.floor->room_count));
    const unit::cell_t centre{room.x0 + (room.x1 - room.x0) / 2, room.z0 + (room.z1 - room.z0) / 2};

    const auto placed = b->set_player(10, {INT_MIN, INT_MIN}, -1);
    ASSERT_TRUE(placed.ok);
    const auto player = b->get_player_unit();
    EXPECT_EQ((unit::cell_t{player->area()[0], player->area()[1]}), centre);
    EXPECT_EQ(player->dir, 4);
    EXPECT_EQ(b->place_random.words[0], before.words[0]) << "the room draw only peeks";
    EXPECT_EQ(b->place_random.words[1], before.words[1]);
    EXPECT_EQ(b->player_start_cell, centre.x + centre.z * b->floor_holder.floor->width);
    EXPECT_EQ(var(0), 10);
    EXPECT_EQ(b->interface->primary_container.commands(),
              (std::vector<std::string>{"create_actor", "set_pc_hp", "set_tp", "call", "pc_drawer", "marker_word",
                                        "update_markers", "set_valet_gauge", "relocate_valets"}))
        << "the arrival is shown once, on the first placement";

    const std::size_t shown = b->interface->primary_container.nodes().size();
    ASSERT_TRUE(b->set_player(10, {3, INT_MIN}, 2).ok);
    const auto again = b->get_player_unit();
    EXPECT_EQ((unit::cell_t{again->area()[0], again->area()[1]}), (unit::cell_t{3, centre.z}))
        << "the same state picks the same room; the given x stays";
    EXPECT_EQ(players(), 1u);
    EXPECT_EQ(commands_from(b->interface->primary_container, shown),
              (std::vector<std::string>{"create_actor", "remove_actor", "set_pc_hp", "set_tp", "call"}));
    EXPECT_FALSE(b->set_player(12345, {1, 1}, 4).ok) << "no unit record";
}

TEST_F(PlacementTest, AFloorWithoutRoomsStandsThePlayerInItsCentre)
{
    enter();
    b->floor_holder.release();
    const xorshift128_state_t state{};
    ASSERT_TRUE(b->floor_holder.create(&state, nullptr, nullptr, [](ROGUE::CRogueMap& map) {
        map.tile_width = 7;
        map.tile_height = 5;
        map.tiles.assign(35, ROGUE::TileInfo{1, ROGUE::tile_passage, -1, 1, 0, 0, 0});
    }));
    ASSERT_EQ(b->floor_holder.floor->room_count, 0);
    const auto placed = b->set_player(10, {INT_MIN, INT_MIN}, 4);
    ASSERT_TRUE(placed.ok);
    EXPECT_EQ(b->get_player_unit()->area()[0], 3);
    EXPECT_EQ(b->get_player_unit()->area()[1], 2);
}

TEST_F(PlacementTest, ValetsFollowInOrderAndFormTheChain)
{
    enter();
    // The sample valet has a level record; the spoofer is active without one.
    auto& records = halvex::data::game_records();
    records.dvalet.edit()[sample_valet] = {};
    records.avalet.edit() = {sample_valet, spoofer};
    const auto placed = b->set_player(10, {5, 5}, 4);
    ASSERT_TRUE(placed.ok);
    EXPECT_EQ(placed.handled, (std::set<std::int32_t>{sample_valet, spoofer}));
    ASSERT_EQ(placed.valets_placed.size(), 2u);
    std::vector<std::shared_ptr<unit::unit_t>> chain;
    b->for_each_chain_member([&](const auto& u) { chain.push_back(u); });
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0]->race->key(), sample_valet) << "valets with level records come first";
    EXPECT_EQ(chain[1]->race->key(), spoofer);
    const auto p = b->get_player_unit()->area(), first = chain[0]->area(), second = chain[1]->area();
    EXPECT_LE(std::max(std::abs(first[0] - p[0]), std::abs(first[1] - p[1])), 1) << "beside the player";
    EXPECT_LE(std::max(std::abs(second[0] - first[0]), std::abs(second[1] - first[1])), 1) << "beside the first";
    EXPECT_NE((unit::cell_t{first[0], first[1]}), (unit::cell_t{second[0], second[1]}));
    EXPECT_FALSE(b->add_valet_unit(sample_valet, 0, false, false, nullptr, nullptr, nullptr, nullptr).unit)
        << "a valet on the floor is not added twice";

    // Orders 1, 1, 2 become 1, 2, 3 in stable order.
    b->party_chain.clear();
    std::vector<std::shared_ptr<unit::unit_t>> list;
    for (const std::int32_t order : {1, 1, 2}) {
        unit::valet_spawn_args_t args(b.get(), b->unit_id_counter, info_table_find(sample_valet), {0, 0}, 0,
                                      unit::valet_flag, b->seed.data());
        args.chain_key = order;
        list.push_back(unit::make_valet(args));
    }
    b->add_all_to_chain(list);
    std::vector<std::int32_t> orders;
    for (const auto& [key, unit] : b->party_chain)
        orders.push_back(key.order);
    EXPECT_EQ(orders, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(b->party_chain.begin()->second.lock(), list[0]);

    // Only the outermost walk drops a member that left.
    list[1].reset();
    std::size_t inner = 0;
    b->for_each_chain_member([&](const auto&) { b->for_each_chain_member([&](const auto&) { ++inner; }); });
    EXPECT_EQ(inner, 4u);
    EXPECT_EQ(b->party_chain.size(), 2u);
}

TEST_F(PlacementTest, TheActivePlayerSwitchSwapsTheBogey)
{
    enter();
    EXPECT_FALSE(b->add_bogey_unit(20, 0, nullptr, 2).unit) << "no player yet";
    ASSERT_TRUE(b->set_player(10, {5, 5}, 4).ok);
    ASSERT_TRUE(b->add_bogey_unit(20, 0, nullptr, 2).unit);
    EXPECT_FALSE(b->add_bogey_unit(10, 0, nullptr, 2).unit) << "one bogey a battle";
    EXPECT_FALSE(set_active_player(20, 0, false).ok) << "no main loop to switch in";

    const std::size_t before = b->interface->primary_container.nodes().size();
    const auto old_bogey = b->bogey;
    const auto switched = set_active_player(20, 0, true);
    ASSERT_TRUE(switched.ok);
    EXPECT_EQ(b->get_player_unit()->race->key(), 20);
    EXPECT_EQ((b->get_player_unit()->area()), (unit::rect_t{5, 5, 6, 6})) << "the new player takes the old one's cell";
    ASSERT_TRUE(b->bogey);
    EXPECT_EQ(b->bogey->race->key(), 10);
    EXPECT_EQ(b->units.count(b->bogey->id), 0u) << "the bogey stays out of the unit map";
    EXPECT_EQ(players(), 1u);
    EXPECT_EQ(var(0), 20);
    EXPECT_EQ(commands_from(b->interface->primary_container, before),
              (std::vector<std::string>{"wait_token", "create_actor", "fade", "remove_actor", "create_actor",
                                        "actor_block", "fade_in", "remove_actor", "wait_time", "swap_actors",
                                        "set_pc_hp", "set_tp", "release_later", "call"}));
    EXPECT_EQ(b->interface->primary_container.nodes()[before + 3]->values[0], old_bogey->id);

    // A switch without a bogey adds none, and the old player leaves all the same.
    b->bogey.reset();
    ASSERT_TRUE(set_active_player(10, 1, true).ok);
    EXPECT_FALSE(b->bogey);
    EXPECT_EQ(players(), 1u);
}

TEST_F(PlacementTest, SwitchingWithoutAPlayerPlacesOneAndNextGoesRound)
{
    enter();
    auto& exist = halvex::data::game_records().exist;
    EXPECT_FALSE(next_active_player(0).ok) << "no player records";
    exist.edit() = {10, 20};
    ASSERT_TRUE(set_active_player(20, 0, true).ok) << "placed anew without a player";
    EXPECT_EQ(b->get_player_unit()->race->key(), 20);

    const auto loop = main_t::create(b->get_player_unit(), &b->loop_turn);
    ASSERT_TRUE(loop);
    b->main = loop;
    const auto next = next_active_player(0);
    ASSERT_TRUE(next.ok);
    EXPECT_EQ(next.id, 10) << "after the last record comes the first";
    EXPECT_EQ(b->get_player_unit()->race->key(), 10);
    exist.edit() = {10};
    EXPECT_FALSE(next_active_player(0).ok) << "the only record is the active one";
}
