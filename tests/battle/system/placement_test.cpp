#include "battle/data/game_records.h"
#include "battle/data/party_record.h"
#include "battle/main/main_node.h"
#include "battle/system/floor_load.h"
#include "battle/system/queries.h"
#include "battle/unit/neighbours.h"
#include "system_fixture.h"
#include "testing/recording_interface.h"

#include <climits>
#include <utility>

using namespace halvex::battle;

namespace {
constexpr std::int32_t sample_valet = 0x20000100, spoofer = 536871181;

std::vector<std::string> commands_from(const halvex::Interface::lane_t& c, std::size_t from)
{
    const auto all = commands(c);
    return {all.begin() + std::ptrdiff_t(std::min(from, all.size())), all.end()};
}

// The unit and the icons of every "set_conditions" call pushed since `from`.
std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> condition_icons_from(const halvex::Interface::lane_t& c,
                                                                                     std::size_t from)
{
    std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> shown;
    for (std::size_t i = from; i < calls(c).size(); ++i) {
        if (!calls(c)[i]->is<&halvex::Interface::interface_t::set_conditions>()) continue;
        const auto& [unit_id, icons, auras] = calls(c)[i]->args<&halvex::Interface::interface_t::set_conditions>();
        shown.emplace_back(unit_id, icons);
    }
    return shown;
}

// Conditions of the tests: lasting ones survive the change of floor (flag bit 1 of byte 50).
constexpr std::int32_t icon_condition = 0x24000040, other_condition = 0x24000041, unheld_condition = 0x24000042;
constexpr std::int32_t encounter_condition = 0x24000043, second_encounter_condition = 0x24000044;
constexpr std::int32_t no_reactions_condition = 0x24000005;
constexpr std::int32_t floor_start_skill = 0x1000055;

record_builder condition(std::int32_t id, bool lasting = false)
{
    return record_builder(54).i32(0, id).u8(50, lasting ? 0x02 : 0);
}
record_builder placement_passive(std::int32_t owner, std::int32_t kind)
{
    return record_builder(48).i32(0, owner).i32(4, 1).i32(12, kind);
}
// An effect row: its kind, the condition id and the durations of the party, foes and bosses.
record_builder effect(std::int32_t id, std::int32_t kind, std::int32_t condition_id)
{
    return record_builder(88).i32(0, id).i32(28, kind).i32(32, condition_id).i32(36, 3).i32(40, 5).i32(44, 7);
}

struct given_t {
    std::int32_t unit_id, condition_id, duration;
    bool self_given;
    friend bool operator==(const given_t&, const given_t&) = default;
};
std::vector<given_t>& given()
{
    static std::vector<given_t> list;
    return list;
}
// The battle actions' giving of a condition, as far as the tests need it: noted, then added.
struct condition_giver_t final : unit::condition_giver_t {
    condition_giver_t()
    {
        given().clear();
        unit::set_condition_giver(this);
    }
    ~condition_giver_t() { unit::set_condition_giver(nullptr); }
    bool give(unit::unit_t& giver, unit::unit_t& u, const halvex::info::conditioninf_t& c, std::int32_t,
              std::int32_t duration, std::int32_t) override
    {
        given().push_back({u.id, c.key(), duration, &giver == &u});
        return u.add_condition(c, duration).changed;
    }
};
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
    const xorshift64_t before = b->randoms.place_random;
    xorshift64_t peek = before;
    const auto room = b->floor_holder.floor->room_rect(peek() % std::uint32_t(b->floor_holder.floor->room_count));
    const unit::cell_t centre{room.x0 + (room.x1 - room.x0) / 2, room.z0 + (room.z1 - room.z0) / 2};

    const auto placed = b->set_player(10, {INT_MIN, INT_MIN}, -1);
    ASSERT_TRUE(placed.ok);
    const auto player = b->get_player_unit();
    EXPECT_EQ((unit::cell_t{player->area()[0], player->area()[1]}), centre);
    EXPECT_EQ(player->dir, 4);
    EXPECT_EQ(b->randoms.place_random.words[0], before.words[0]) << "the room draw only peeks";
    EXPECT_EQ(b->randoms.place_random.words[1], before.words[1]);
    EXPECT_EQ(b->player_start_cell, centre.x + centre.z * b->floor_holder.floor->width);
    EXPECT_EQ(var(0), 10);
    EXPECT_EQ(commands(b->interface->primary_container),
              (std::vector<std::string>{"create_actor", "set_pc_hp", "show_player_tp", "call", "show_player_panels",
                                        "set_marker_state", "update_markers", "set_valet_gauge", "relocate_valets"}))
        << "the arrival is shown once, on the first placement";

    const std::size_t shown = calls(b->interface->primary_container).size();
    ASSERT_TRUE(b->set_player(10, {3, INT_MIN}, 2).ok);
    const auto again = b->get_player_unit();
    EXPECT_EQ((unit::cell_t{again->area()[0], again->area()[1]}), (unit::cell_t{3, centre.z}))
        << "the same state picks the same room; the given x stays";
    EXPECT_EQ(players(), 1u);
    EXPECT_EQ(commands_from(b->interface->primary_container, shown),
              (std::vector<std::string>{"create_actor", "remove_actor", "set_pc_hp", "show_player_tp", "call"}));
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
    // The spoofer has a level record; the sample valet, of the lower id, is active without one.
    static_assert(sample_valet < spoofer);
    auto& records = halvex::data::game_records();
    records.dvalet.edit()[spoofer] = {};
    records.avalet.edit() = {sample_valet, spoofer};
    const auto placed = b->set_player(10, {5, 5}, 4);
    ASSERT_TRUE(placed.ok);
    EXPECT_EQ(placed.handled, (std::set<std::int32_t>{sample_valet, spoofer}));
    ASSERT_EQ(placed.valets_placed.size(), 2u);
    std::vector<std::shared_ptr<unit::unit_t>> chain;
    b->party().walk_valets([&](const auto& u) {
        chain.push_back(u);
        return false;
    });
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0]->race->key(), spoofer) << "valets with level records come first";
    EXPECT_EQ(chain[1]->race->key(), sample_valet);
    const auto p = b->get_player_unit()->area(), first = chain[0]->area(), second = chain[1]->area();
    EXPECT_LE(std::max(std::abs(first[0] - p[0]), std::abs(first[1] - p[1])), 1) << "beside the player";
    EXPECT_LE(std::max(std::abs(second[0] - first[0]), std::abs(second[1] - first[1])), 1) << "beside the first";
    EXPECT_NE((unit::cell_t{first[0], first[1]}), (unit::cell_t{second[0], second[1]}));
    EXPECT_FALSE(b->add_valet_unit(sample_valet, 0, false, false, nullptr, nullptr, nullptr, nullptr).unit)
        << "a valet on the floor is not added twice";

    // Orders 1, 1, 2 become 1, 2, 3 in stable order.
    b->party().clear();
    std::vector<std::shared_ptr<unit::unit_t>> list;
    for (const std::int32_t order : {1, 1, 2}) {
        unit::valet_spawn_args_t args(b.get(), b->unit_id_counter, info_table_find(sample_valet), {0, 0}, 0,
                                      unit::valet_flag, b->seed.data());
        args.chain_key = order;
        list.push_back(unit::make_valet(args));
    }
    b->party().add_all_to_chain(list);
    std::vector<std::int32_t> orders;
    for (const auto& [key, unit] : b->party().entries())
        orders.push_back(key.order);
    EXPECT_EQ(orders, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(b->party().entries().begin()->second.lock(), list[0]);

    // Only the outermost walk drops a member that left.
    list[1].reset();
    std::size_t inner = 0;
    bool first_visit = true;
    b->party().walk_valets([&](const auto&) {
        b->party().walk_valets([&](const auto&) {
            ++inner;
            return false;
        });
        // The outer walk has not reached the entry yet on its first visit.
        if (std::exchange(first_visit, false))
            EXPECT_EQ(b->party().entries().size(), 3u) << "a nested walk leaves the entry in place";
        return false;
    });
    EXPECT_EQ(inner, 4u);
    EXPECT_EQ(b->party().entries().size(), 2u);
    // A body that finds stops the walk at once, and the walk depth comes back down.
    std::size_t visited = 0;
    EXPECT_EQ(b->party().walk_valets([&](const auto&) { return ++visited == 1; }), list[0]);
    EXPECT_EQ(visited, 1u);
    EXPECT_FALSE(b->party().walking());
    EXPECT_EQ(b->party().walk_valets([](const auto&) { return false; }), nullptr);
}

TEST_F(PlacementTest, TheActivePlayerSwitchSwapsTheBogey)
{
    enter();
    EXPECT_FALSE(b->add_bogey_unit(20, 0, nullptr, 2).unit) << "no player yet";
    ASSERT_TRUE(b->set_player(10, {5, 5}, 4).ok);
    ASSERT_TRUE(b->add_bogey_unit(20, 0, nullptr, 2).unit);
    EXPECT_FALSE(b->add_bogey_unit(10, 0, nullptr, 2).unit) << "one bogey a battle";
    EXPECT_FALSE(set_active_player(20, 0, false).ok) << "no main loop to switch in";

    const std::size_t before = calls(b->interface->primary_container).size();
    const auto old_bogey = b->bogey;
    const std::int32_t old_player = b->get_player_unit()->id;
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
              (std::vector<std::string>{"wait_token", "create_actor", "fade_in_actor", "remove_actor", "create_actor",
                                        "actor_block", "bogey_fade", "remove_actor", "wait_time", "swap_actors",
                                        "set_pc_hp", "show_player_tp", "release_later", "call"}));
    EXPECT_EQ(
        std::get<0>(
            calls(b->interface->primary_container)[before + 3]->args<&halvex::Interface::interface_t::remove_actor>()),
        old_bogey->id);
    // The view follows: the new player on its cell and the new bogey come, the old pair goes.
    const auto& view = halvex::Interface::shown_view(*b->interface);
    const auto* shown = view.find(b->get_player_unit()->id);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->is_player);
    EXPECT_EQ(shown->x, 5);
    EXPECT_EQ(shown->z, 5);
    EXPECT_TRUE(view.find(b->bogey->id));
    EXPECT_FALSE(view.find(old_player)) << "the old player left the view";
    EXPECT_FALSE(view.find(old_bogey->id)) << "the old bogey left the view";
    EXPECT_EQ(view.units().size(), 2u);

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

    install_main_maker();
    const auto loop = main_t::create(*b, b->get_player_unit(), &b->turns.loop);
    ASSERT_TRUE(loop);
    b->main = loop;
    b->interface->play(); // the node waits for the placement's presentation
    const auto next = next_active_player(0);
    ASSERT_TRUE(next.ok);
    EXPECT_EQ(next.id, 10) << "after the last record comes the first";
    EXPECT_EQ(b->get_player_unit()->race->key(), 10);
    exist.edit() = {10};
    EXPECT_FALSE(next_active_player(0).ok) << "the only record is the active one";
}

// Arriving, units lose the conditions that do not last; a floor that asks for it (signed
// variable 22) gives back, once, those the floor-start skill lists, with the duration of the
// unit's side; the icons shown are those of the conditions held afterwards.
TEST_F(PlacementTest, TheFloorGivesBackTheStartConditionsItAsksForOnce)
{
    append_records("btCondition", {condition(icon_condition), condition(other_condition), condition(unheld_condition)});
    append_records("btPassive", {placement_passive(icon_condition, 32).i32(16, 0x77),
                                 placement_passive(other_condition, 200), placement_passive(unheld_condition, 200)});
    append_records("btSkill", {effect(floor_start_skill, 4, icon_condition),
                               effect(floor_start_skill | 0x800000, 4, unheld_condition),
                               effect(floor_start_skill | 0x800000, 2, other_condition)});
    condition_giver_t giver;
    enter();
    ASSERT_TRUE(b->set_player(10, {5, 5}, 4).ok);
    const auto player = b->get_player_unit();
    const auto& c = b->interface->primary_container;
    const auto* icon = halvex::info::find_conditioninf(icon_condition);
    const auto* other = halvex::info::find_conditioninf(other_condition);
    ASSERT_TRUE(icon && other);
    player->add_condition(*icon, 9);
    player->add_condition(*other, 9);

    halvex::data::set_signed_variable(22, 1);
    std::size_t from = calls(c).size();
    b->finish_player_placement(nullptr, {});
    EXPECT_EQ(var(22), -1) << "asked for once";
    EXPECT_EQ(given(), (std::vector<given_t>{{player->id, icon_condition, 3, true}}))
        << "only a held condition of a condition effect, with the party's duration";
    EXPECT_TRUE(player->holds_condition(icon_condition));
    EXPECT_FALSE(player->holds_condition(other_condition));
    using shown_t = std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>>;
    EXPECT_EQ(condition_icons_from(c, from), (shown_t{{player->id, {0x77}}}));

    // Asked no more: the condition goes like any other that does not last.
    given().clear();
    from = calls(c).size();
    b->finish_player_placement(nullptr, {});
    EXPECT_TRUE(given().empty());
    EXPECT_FALSE(player->holds_condition(icon_condition));
    EXPECT_EQ(condition_icons_from(c, from), (shown_t{{player->id, {}}}));
    from = calls(c).size();
    b->finish_player_placement(nullptr, {});
    EXPECT_TRUE(condition_icons_from(c, from).empty()) << "nothing changed, no icons pushed";

    // Foes and bosses take the durations of their columns.
    const struct {
        const char* name;
        bool boss;
        std::int32_t duration;
    } foes[] = {{"a foe", false, 5}, {"a boss", true, 7}};
    for (const auto& f : foes) {
        SCOPED_TRACE(f.name);
        const auto foe =
            b->add_enemy_unit(
                 {.info = info_table_find(101), .cell = {8, 8}, .dir = 4, .boss = f.boss, .no_actor = true})
                .unit;
        ASSERT_TRUE(foe);
        foe->add_condition(*icon, 9);
        given().clear();
        halvex::data::set_signed_variable(22, 1);
        b->settle_player_conditions(foe, true);
        EXPECT_EQ(given(), (std::vector<given_t>{{foe->id, icon_condition, f.duration, true}}));
    }
}

// The player's encounter passives are looked up again only when its level record changes or
// another player comes.
TEST_F(PlacementTest, ThePlayersEncounterFlagsFollowItsLevelRecord)
{
    append_records("btCondition", {condition(encounter_condition, true), condition(second_encounter_condition, true)});
    append_records("btPassive",
                   {placement_passive(encounter_condition, 152), placement_passive(second_encounter_condition, 153)});
    enter();
    using flags_t = std::array<bool, 2>;
    EXPECT_EQ(b->player_flags_152_153(), (flags_t{false, false})) << "no player";
    ASSERT_TRUE(b->set_player(10, {5, 5}, 4).ok);
    EXPECT_EQ(b->player_flags_152_153(), (flags_t{false, false}));
    b->get_player_unit()->add_condition(*halvex::info::find_conditioninf(encounter_condition), 9);
    EXPECT_EQ(b->player_flags_152_153(), (flags_t{false, false})) << "kept while the level record stays";
    halvex::data::game_records().pc.edit().experience += 1;
    EXPECT_EQ(b->player_flags_152_153(), (flags_t{true, false}));
    b->get_player_unit()->add_condition(*halvex::info::find_conditioninf(second_encounter_condition), 9);
    ASSERT_TRUE(b->set_player(10, {5, 5}, 4).ok);
    EXPECT_EQ(b->player_flags_152_153(), (flags_t{true, true})) << "looked up again for the new player";
}

// A player of a speaking kind has a reaction of its own: not while it is down (but for kinds
// 16 and 17) and not while it holds the condition that silences it (but for kind 22).
TEST_F(PlacementTest, ThePlayerReactsWhenItsKindSpeaks)
{
    edit_records("btUnit", 10, [](std::uint8_t* r) { r[0x46] |= 0x20; });
    append_records("btCondition", {condition(no_reactions_condition)});
    append_records("btPassive", {placement_passive(no_reactions_condition, 200)});
    enter();
    using list_t = unit::reactions_t;
    EXPECT_EQ(b->player_reactions(5), list_t{}) << "no player";
    ASSERT_TRUE(b->set_player(20, {5, 5}, 4).ok);
    EXPECT_EQ(b->player_reactions(5), list_t{}) << "kind 20 does not speak";
    ASSERT_TRUE(b->set_player(10, {5, 5}, 4).ok);
    const auto player = b->get_player_unit();
    EXPECT_EQ(b->player_reactions(5), (list_t{{10, 0, 5}}));

    const double full = player->hp();
    player->set_hp(0.0, false, player->max_hp());
    EXPECT_EQ(b->player_reactions(5), list_t{}) << "down";
    EXPECT_EQ(b->player_reactions(16), (list_t{{10, 0, 16}}));
    EXPECT_EQ(b->player_reactions(17), (list_t{{10, 0, 17}}));
    player->set_hp(full, false, player->max_hp());

    player->add_condition(*halvex::info::find_conditioninf(no_reactions_condition), 9);
    EXPECT_EQ(b->player_reactions(5), list_t{}) << "silenced";
    EXPECT_EQ(b->player_reactions(16), list_t{});
    EXPECT_EQ(b->player_reactions(22), (list_t{{10, 0, 22}}));
}
