// The dungeon's game-state interface beside its item operations: the player values, the menu
// frame, the item note, and the reach previews with their cell lists, the units a blind player
// does not see, the kind-55 cells and the item action's arrow.
#include "battle/info/tables.h"
#include "battle/logic/movement/repositioning.h"
#include "dungeon_io_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace halvex::battle;
using halvex::stratum::grid_point_t;

class dungeon_io_test : public dungeon_io_fixture {
protected:
    // The preview's four drawers (and the arrow's node when there is one).
    static std::vector<std::shared_ptr<void>>& handles(const halvex::camp::preview_t& p)
    {
        return *std::static_pointer_cast<std::vector<std::shared_ptr<void>>>(p.handle);
    }
    const halvex::info::skillinf_t& skill(std::int32_t id) { return *find_skillinf_by_key(id); }
    // The burst's cells around the player at (7, 5), in grid order.
    static cells_t around_player()
    {
        cells_t out;
        for (std::int32_t z = 4; z <= 6; ++z)
            for (std::int32_t x = 6; x <= 8; ++x)
                out.push_back({x, z});
        return out;
    }
};

TEST_F(dungeon_io_test, TheArrowsSpeedIsAPowerThatNeverGoesBelowAHundredth)
{
    EXPECT_FLOAT_EQ(arrow_speed(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(arrow_speed(0.0f), 0.01f);
    EXPECT_FLOAT_EQ(arrow_speed(64.0f), std::pow(64.0f, 0.8333333f));
    // A negative speed's power is no number; it must not pass through to the arrow.
    EXPECT_FLOAT_EQ(arrow_speed(-2.0f), 0.01f);
    EXPECT_FLOAT_EQ(arrow_speed(std::numeric_limits<float>::quiet_NaN()), 0.01f);
}

TEST_F(dungeon_io_test, TheArrowsLengthFollowsTheFacingAndTheSpeed)
{
    struct case_t {
        const char* why;
        std::int32_t direction;
        float speed;
        float to_x, to_z; // from the cell (7, 5), whose centre is (7.5, 5.5)
    };
    // Range 3: a fast action's length is 2.85, a slow one's 2.1.
    const case_t cases[] = {
        {"north, fast: four fifths", 0, 2.0f, 7.5f, 5.5f - 2.28f},
        {"north, slow", 0, 0.5f, 7.5f, 5.5f - 2.1f},
        {"east, fast: the whole length", 2, 2.0f, 7.5f + 2.85f, 5.5f},
        {"south, fast: a fifth more", 4, 2.0f, 7.5f, 5.5f + 3.42f},
        {"a negative speed counts by its size", 2, -2.0f, 7.5f + 2.85f, 5.5f},
        {"no direction stays on the cell", 9, 2.0f, 7.5f, 5.5f},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.why);
        halvex::info::skillinf_t action = skill(dungeon::throw_plain);
        action.set<float>(52, c.speed);
        const arrow_shape_t a = item_action_arrow({7, 5}, c.direction, action);
        EXPECT_NEAR(a.to.x, c.to_x, 1e-5);
        EXPECT_NEAR(a.to.z, c.to_z, 1e-5);
        EXPECT_FLOAT_EQ(a.width, std::fabs(c.speed) >= 1.0f ? 7.5f : 3.75f);
        EXPECT_FLOAT_EQ(a.height, 3.75f);
        EXPECT_GE(a.speed, 0.01f);
    }
}

TEST_F(dungeon_io_test, TheItemNoteIsFilledByTheCheckingFormatter)
{
    write_table(
        "btDeviltry", 28,
        {record_builder(28).i32(0, dungeon::herb).put<std::int16_t>(8, 3), record_builder(28).i32(0, dungeon::stone)});
    halvex::info::deviltry_table().unload();
    const halvex::data::item_t h = item(dungeon::herb), s = item(dungeon::stone), r = item(dungeon::plain_ring);
    texts.set(0, 194, {"%d souls"});
    EXPECT_EQ(std::string(io->item_note(&h).c_str()), "3 souls");
    EXPECT_TRUE(io->item_note(&s).empty()) << "a count of 0 has no note";
    EXPECT_TRUE(io->item_note(&r).empty()) << "no record";
    EXPECT_TRUE(io->item_note(nullptr).empty());
    // A text that asks for a string is data, not a format: it stays as written.
    texts.set(0, 194, {"%s souls"});
    EXPECT_EQ(std::string(io->item_note(&h).c_str()), "%s souls");
    halvex::info::deviltry_table().unload();
}

TEST_F(dungeon_io_test, ThePlayersHpShowsBelowOneAsNoneAndTheMenuFrameKeepsItsTitles)
{
    player->set_hp(0.5, false, player->max_hp());
    halvex::camp::hp_pair_t hp;
    io->hp(hp);
    EXPECT_EQ(hp.current, 0.0);
    EXPECT_EQ(hp.maximum, player->max_hp());

    auto menu = std::make_shared<halvex::driver::node_t>();
    EXPECT_FALSE(io->open_node("Bag", nullptr, true)) << "no node";
    EXPECT_TRUE(io->open_node("Bag", menu, true));
    EXPECT_TRUE(io->open_node("", menu, false));
    ASSERT_EQ(io->titles.size(), 1u) << "an empty title stores nothing";
    const auto& nodes = calls(primary());
    ASSERT_GE(nodes.size(), 2u);
    EXPECT_EQ(nodes.back()->command, "show_hole");
    EXPECT_EQ(nodes.back()->text.substr(0, 4), "Bag\n") << "the last stored title is shown again";
}

TEST_F(dungeon_io_test, ASkillPreviewShowsItsReachInYellowAndFillsTheUnitsItReaches)
{
    auto enemy = foe(units::enemy_kind, {8, 5});
    const auto p = io->skill_preview(&skill(dungeon::herb));
    ASSERT_TRUE(p.handle);
    EXPECT_FALSE(p.flag);
    const reach_lists_t lists = reach_lists(*battle, *player, skill(dungeon::herb), nullptr, false);
    EXPECT_EQ(lists.yellow, around_player());
    EXPECT_TRUE(lists.orange.empty()) << "a skill shows no orange cells";
    EXPECT_EQ(lists.fill, (cells_t{{8, 5}}));
    EXPECT_EQ(handles(p).size(), 4u) << "grid, orange, yellow and fill";
    EXPECT_EQ(handles(p)[2], battle->floor_holder.floor->find_drawer(yellow_colour, lists.yellow))
        << "the live drawer of those cells is shared";
    lose_player();
    EXPECT_FALSE(io->skill_preview(&skill(dungeon::herb)).handle);
}

TEST_F(dungeon_io_test, AnItemActionPreviewAimsInYellowNeverAlsoInOrangeAndAddsItsArrow)
{
    foe(units::enemy_kind, {8, 5});
    const halvex::data::item_t h = item(dungeon::herb);
    const auto p = io->item_action_preview(&skill(dungeon::throw_plain), &h);
    const reach_lists_t lists = reach_lists(*battle, *player, skill(dungeon::throw_plain), &h, true);
    EXPECT_EQ(lists.yellow, (cells_t{{8, 5}})) << "the aim cell";
    cells_t orange = around_player();
    std::erase(orange, grid_point_t{8, 5});
    EXPECT_EQ(lists.orange, orange);
    ASSERT_EQ(handles(p).size(), 5u) << "the arrow's node comes last";
    const auto arrow = std::static_pointer_cast<halvex::Interface::call_node_t>(handles(p)[4]);
    EXPECT_EQ(arrow->command, "arrow");
    EXPECT_FALSE(p.flag) << "facing east, nothing lies below the player";
    player->dir = 4;
    EXPECT_TRUE(io->item_action_preview(&skill(dungeon::throw_plain), &h).flag) << "facing south the arrow runs down";
}

TEST_F(dungeon_io_test, ABlindPlayerNeitherFillsNorAimsAtWhatItCannotSee)
{
    wear(dungeon::blindfold);
    ASSERT_TRUE(player->sight().blind);
    auto enemy = foe(units::enemy_kind, {8, 5});
    const halvex::data::item_t h = item(dungeon::herb);
    const reach_lists_t aimed = reach_lists(*battle, *player, skill(dungeon::throw_plain), &h, true);
    EXPECT_TRUE(aimed.yellow.empty()) << "no aim cell on an unseen unit";
    EXPECT_EQ(aimed.orange, around_player());
    EXPECT_TRUE(aimed.fill.empty());

    // A quiet skill (byte 82 bit 5) takes unseen units off the floor while the query runs; a
    // kind-55 skill's cells (those it offers the valets: here a spear of three cells ahead) join
    // the fill and, where not yellow, the orange list.
    halvex::info::skillinf_t quiet = skill(dungeon::herb);
    quiet.set<std::uint8_t>(82, 0x20);
    quiet.set<std::int32_t>(28, 55);
    quiet.set<std::int32_t>(32, 0x22100010);
    const reach_lists_t lists = reach_lists(*battle, *player, quiet, nullptr, false);
    EXPECT_EQ(enemy->area_, (units::rect_t{8, 5, 9, 6})) << "back on its cell afterwards";
    EXPECT_EQ(lists.fill, (cells_t{{8, 5}, {9, 5}, {10, 5}}));
    EXPECT_EQ(lists.orange, (cells_t{{9, 5}, {10, 5}})) << "(8, 5) is yellow";

    // A restore of the saved formation offers no cells.
    quiet.set<std::int32_t>(32, halvex::battle::logic::repos_restore_mode);
    EXPECT_TRUE(reach_lists(*battle, *player, quiet, nullptr, false).fill.empty());
}

TEST_F(dungeon_io_test, PlayerValuesComeFromTheUnitAndTheStoredRecordsWithoutIt)
{
    halvex::data::set_signed_variable(halvex::data::max_mp, 8);
    data_party().mp = 12;
    data_party().hp = 17.0;
    halvex::camp::mp_pair_t mp;
    io->mp(mp);
    EXPECT_EQ(mp.current, 8) << "limited to the maximum";
    EXPECT_EQ(mp.maximum, 8);
    halvex::camp::stat_block_t base;
    io->player_base_stats(base);
    EXPECT_EQ(base.stats[0], player->base_stats()[0]);

    bag() = {item(dungeon::herb), item(dungeon::stone)};
    EXPECT_EQ(io->use_skill_on_item(&skill(dungeon::herb), 1, nullptr), 6);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].target_id, dungeon::stone);
    EXPECT_EQ(started[0].target_index, 1);
    EXPECT_EQ(started[0].bag_index, halvex::battle::logic::use_t::not_carried) << "the target is not used up";
    EXPECT_EQ(io->use_skill_on_item(&skill(dungeon::herb), 2, nullptr), -1) << "outside the bag";

    lose_player();
    halvex::camp::hp_pair_t hp;
    io->hp(hp);
    EXPECT_EQ(hp.current, 0.0);
    EXPECT_EQ(hp.maximum, 17.0) << "the stored HP";
    io->mp(mp);
    EXPECT_EQ(mp.current, 0);
    EXPECT_EQ(mp.maximum, 8);
    EXPECT_FALSE(io->player_has_passive37());
    EXPECT_FALSE(io->valet_available(units::valet_kind)) << "no player";
    halvex::camp::skill_list_t skills{{}};
    io->skill_list(skills);
    EXPECT_TRUE(skills.empty());
    EXPECT_FALSE(io->cell_drawer());
}

TEST_F(dungeon_io_test, TheValetsOnTheFloorAreTheValetUnitsTakingPart)
{
    auto v = valet(battle.get(), {6, 5});
    place(v, {6, 5});
    battle->party().add_all_to_chain({v});
    std::vector<std::int32_t> ids;
    io->valet_units(ids);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{units::valet_kind}));
    EXPECT_EQ(io->valet_unit_count(), 1);
    EXPECT_TRUE(io->valet_on_floor(units::valet_kind));
    EXPECT_FALSE(io->valet_on_floor(0));
    EXPECT_FALSE(io->valet_available(units::valet_kind)) << "already on the floor";
    v->set_hp(0.5, false, v->max_hp());
    EXPECT_FALSE(io->valet_on_floor(units::valet_kind)) << "below 1 HP it does not count";
}

TEST_F(dungeon_io_test, TheInterfaceIsMadeOnlyOnABattleWhoseMainNodeLives)
{
    EXPECT_FALSE(make_battle_io()) << "no dungeon runs";
    EXPECT_TRUE(make_battle_io(*battle));
    node->kill();
    node.reset();
    EXPECT_FALSE(make_battle_io(*battle)) << "the main node has ended";

    // An interface that outlived its main node starts nothing and changes nothing.
    bag() = {item(dungeon::herb, 2), item(dungeon::seer_armour)};
    const auto lying = drop(item(dungeon::herb, 3), {7, 5});
    EXPECT_EQ(io->use_item(0, nullptr, 0, 0), -1);
    EXPECT_EQ(io->throw_item(0, nullptr, 0), -1);
    EXPECT_EQ(io->throw_floor_item(&lying->item, 0, nullptr, 0), -1);
    EXPECT_EQ(io->equip(1, nullptr), -1);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(bag()[0].count, 2);
    EXPECT_EQ(bag()[1].owner(), 0);
    EXPECT_EQ(lying->item.count, 3);
}

TEST_F(dungeon_io_test, TheSkillTextFallsBackToItsPlainDescription)
{
    texts.set(1, dungeon::herb, {"", "Heals.", "", "Heals a friend."});
    EXPECT_EQ(std::string(io->skill_description(dungeon::herb, &skill(dungeon::herb)).c_str()), "Heals.")
        << "no valet is linked to the skill, so the third text is left";
    texts.set(1, dungeon::herb, {"", "Heals."});
    EXPECT_EQ(std::string(io->skill_description(dungeon::herb, nullptr).c_str()), "Heals.");
    EXPECT_FALSE(io->skill_enabled(nullptr));
    EXPECT_FALSE(io->skill_enabled(&skill(dungeon::herb))) << "the herb's skill is no unlocked skill";
}

TEST_F(dungeon_io_test, TheConfigurationsGuideOpensOverTheFloorAndClosesEveryCampMenu)
{
    halvex::inputter::state_t state;
    state.accepts_input = 1;
    EXPECT_EQ(io->config_command(nullptr, &state), 6) << "every camp menu closes";
    ASSERT_EQ(node->blocking_nodes.size(), 1u) << "the operation guide holds the floor's input back";
    EXPECT_FALSE(node->blocking_nodes.front().expired());
    EXPECT_EQ(state.accepts_input, 1) << "the menu's own input is the menu's to take";

    node->kill();
    node.reset();
    EXPECT_EQ(io->config_command(nullptr, &state), -1) << "refused once the main node has ended";
}
