// The dungeon's item operations on a recorded main node: actions answer 6 and reach the main
// node as the player's turn, a put-down stack lies as one item, a throw from a lying stack
// splits one unit off, an exchange restores the bag (and what it caches) when the pick-up is
// refused, wearing a piece with passive 143 names the whole bag, and without a player every
// test is false and every action -1.
#include "battle/data/inventory_limits.h"
#include "battle/text/bt_text.h"
#include "dungeon_io_fixture.h"

#include <gtest/gtest.h>

using namespace halvex::battle;

class dungeon_items_test : public dungeon_io_fixture {};

TEST_F(dungeon_items_test, WithoutAPlayerTestsAreFalseAndActionsRefused)
{
    bag() = {item(dungeon::herb, 2), item(dungeon::seer_armour)};
    const auto lying = drop(item(dungeon::herb), {7, 5});
    const halvex::data::item_t floor_herb = lying->item;
    const halvex::info::unitinf_t* trap = kind(dungeon::trap_kind);
    lose_player();
    const std::pair<const char*, bool> tests[] = {
        {"can_use_item", io->can_use_item(&floor_herb)},
        {"can_throw_item", io->can_throw_item(&floor_herb)},
        {"can_throw", io->can_throw(0, false)},
        {"can_put_down", io->can_put_down(0)},
        {"can_pick_up", io->can_pick_up(&floor_herb)},
        {"can_equip_from_floor", io->can_equip_from_floor(&floor_herb)},
        {"can_exchange", io->can_exchange(&floor_herb)},
        {"trap_underfoot", io->trap_underfoot(trap)},
        {"item_action_reaches", io->item_action_reaches(0, 0)},
        {"has_player_unit", io->has_player_unit()},
        {"is_usable", io->is_usable(0)},
    };
    for (const auto& [name, result] : tests)
        EXPECT_FALSE(result) << name;
    EXPECT_TRUE(io->can_give_up(0)) << "giving up needs no player";
    bool keep = true;
    const std::pair<const char*, std::int32_t> actions[] = {
        {"use_item", io->use_item(0, nullptr, 0, 0)},
        {"throw_item", io->throw_item(0, nullptr, 0)},
        {"use_item_aimed", io->use_item_aimed(0, 1, nullptr)},
        {"equip", io->equip(1, nullptr)},
        {"unequip", io->unequip(1)},
        {"put_down", io->put_down(0, &keep)},
        {"use_floor_item", io->use_floor_item(&floor_herb, nullptr, 0, 0)},
        {"throw_floor_item", io->throw_floor_item(&floor_herb, 0, nullptr, 0)},
        {"pick_up", io->pick_up(&floor_herb, &keep)},
        {"pick_up_and_equip", io->pick_up_and_equip(&floor_herb, 0, nullptr)},
        {"exchange", io->exchange(&floor_herb, &keep, 0)},
        {"trap_command", io->trap_command(trap)},
        {"use_skill",
         io->use_skill(find_skillinf_by_key(dungeon::herb), static_cast<const halvex::inputter::state_t*>(nullptr))},
    };
    for (const auto& [name, result] : actions)
        EXPECT_EQ(result, -1) << name;
    EXPECT_TRUE(keep) << "a refused action leaves the keep-open flag";
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(bag().size(), 2u);
    EXPECT_EQ(bag()[0].count, 2);
}

TEST_F(dungeon_items_test, UsesAreStartedAsThePlayersTurnAndAnswerSix)
{
    bag() = {item(dungeon::herb, 2), item(dungeon::stone), item(dungeon::seer_armour)};
    EXPECT_EQ(io->usable_state(0), 1);
    EXPECT_EQ(io->usable_state(1), 0) << "no skill record for the stone";
    EXPECT_EQ(io->usable_state(2), 0) << "an equipment piece without a skill record";
    EXPECT_EQ(io->usable_state(3), 0) << "outside the bag";

    EXPECT_EQ(io->use_item(0, nullptr, 0, 0), 6);
    EXPECT_EQ(io->use_item(1, nullptr, 0, 0), -1) << "the stone has no use";
    EXPECT_EQ(io->use_item_aimed(0, 9, nullptr), 6);
    const auto lying = drop(item(dungeon::herb), {7, 5});
    EXPECT_EQ(io->use_floor_item(&lying->item, nullptr, 0, 0), 6);
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[0].skill, dungeon::herb);
    EXPECT_EQ(started[0].bag_index, 0);
    EXPECT_EQ(started[1].value, 9) << "the aimed use carries its value";
    EXPECT_EQ(started[2].floor_item.lock(), lying);
    EXPECT_EQ(bag()[0].count, 2) << "the main node, not the interface, spends the item";
}

TEST_F(dungeon_items_test, AnItemActionOutsideTheFourIsRefused)
{
    bag() = {item(dungeon::herb, 2)};
    for (const std::int32_t action : {-2, 3}) {
        SCOPED_TRACE(action);
        EXPECT_FALSE(io->item_action_reaches(0, action));
        EXPECT_FALSE(io->item_action_reaches_other(0, action));
        EXPECT_EQ(io->throw_item(0, nullptr, action), -1);
    }
    EXPECT_EQ(bag()[0].count, 2);
    EXPECT_TRUE(floor_items().empty());
}

TEST_F(dungeon_items_test, ThrowingFromTheBagSetsOneUnitOnThePlayersCell)
{
    bag() = {item(dungeon::herb, 3), item(dungeon::stone)};
    EXPECT_TRUE(io->can_throw(0, false));
    EXPECT_FALSE(io->can_throw(0, true)) << "the herb needs a target";
    EXPECT_FALSE(io->can_throw(1, false)) << "the stone is not throwable";
    EXPECT_EQ(io->throw_item(0, nullptr, 0), 6);
    ASSERT_EQ(floor_items().size(), 1u);
    const auto thrown = floor_items()[0];
    EXPECT_EQ(thrown->item.count, 1);
    EXPECT_EQ(thrown->area()[0], 7);
    EXPECT_EQ(bag()[0].count, 2);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].skill, dungeon::throw_plain);
    EXPECT_EQ(started[0].override_skill, dungeon::use_herb) << "a plain item is thrown with the type's use skill";
    EXPECT_EQ(started[0].floor_item.lock(), thrown);
}

// The battle logic's item interface is the dungeon's once it is installed: its weapon check is
// the throw test, and a weapon knocked away is laid on the player's cell as the short throw's
// object, thrown by the player. Without a main node there is no interface.
TEST_F(dungeon_items_test, TheBattleLogicsItemInterfaceIsTheDungeons)
{
    namespace logic = halvex::battle::logic;
    bag() = {item(dungeon::herb, 3), item(dungeon::stone)};
    auto logic_io = logic::make_item_io(*battle);
    ASSERT_TRUE(logic_io);
    EXPECT_TRUE(logic_io->check_carried(0, false));
    EXPECT_FALSE(logic_io->check_carried(0, true)) << "the herb needs a target";
    EXPECT_FALSE(logic_io->check_carried(1, false)) << "the stone is not throwable, though it is in the bag";
    EXPECT_FALSE(logic_io->check_carried(2, false)) << "past the bag";

    logic::item_io_t::thrown_t thrown;
    ASSERT_TRUE(logic_io->prepare_thrown(0, thrown));
    EXPECT_EQ(thrown.acting, player);
    ASSERT_TRUE(thrown.skill && thrown.override_skill);
    EXPECT_EQ(thrown.skill->id(), dungeon::throw_short) << "the short throw";
    EXPECT_EQ(thrown.override_skill->id(), dungeon::use_herb);
    ASSERT_EQ(floor_items().size(), 1u);
    EXPECT_EQ(thrown.floor_item, floor_items()[0]);
    EXPECT_EQ(thrown.floor_item->area()[0], 7) << "laid on the player's cell";
    EXPECT_EQ(bag()[0].count, 2);
    EXPECT_TRUE(started.empty()) << "nothing is started as the player's turn: the turn driver runs the throw";

    node->kill();
    node.reset();
    EXPECT_FALSE(logic::make_item_io(*battle)) << "no main node, no interface";
}

TEST_F(dungeon_items_test, AThrowFromALyingStackOfFiveLeavesFour)
{
    const auto lying = drop(item(dungeon::herb, 5), {7, 5});
    EXPECT_EQ(io->throw_floor_item(&lying->item, 0, nullptr, 1), 6);
    ASSERT_EQ(floor_items().size(), 2u);
    EXPECT_EQ(lying->item.count, 4);
    const auto thrown = floor_items()[1];
    EXPECT_EQ(thrown->item.count, 1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].skill, dungeon::throw_far);
    EXPECT_EQ(started[0].floor_item.lock(), thrown) << "the split unit flies, the stack stays";

    for (const auto& i : floor_items())
        i->item.id = dungeon::stone; // only the single herb below is left to throw
    const auto single = drop(item(dungeon::herb), {7, 5});
    EXPECT_EQ(io->throw_floor_item(&single->item, 0, nullptr, 0), 6);
    EXPECT_EQ(started.back().floor_item.lock(), single) << "a single item is thrown as it lies";
}

TEST_F(dungeon_items_test, PutDownLaysAWholeStackAsOneFloorItem)
{
    bag() = {item(dungeon::herb, 3)};
    ASSERT_TRUE(io->can_put_down(0));
    bool keep = true;
    EXPECT_EQ(io->put_down(0, &keep), 2);
    EXPECT_FALSE(keep);
    EXPECT_TRUE(bag().empty());
    ASSERT_EQ(floor_items().size(), 1u);
    EXPECT_EQ(floor_items()[0]->item.count, 3);
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"Put down Herb x3."}));
    const auto commands = halvex::Interface::commands(secondary());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "play_se"), commands.end()) << "sb050 plays";
}

TEST_F(dungeon_items_test, ExchangeWorksWithAFullBagAndLaysTheGivenPieceWhereThePickedOneLay)
{
    halvex::data::bag_items().limit = 1;
    bag() = {item(dungeon::seer_armour)};
    bag()[0].count = units::player_kind; // worn
    halvex::data::invalidate_inventory();
    const auto lying = drop(item(dungeon::herb, 2), {7, 5});
    ASSERT_TRUE(io->can_exchange(&lying->item));
    bool keep = true;
    EXPECT_EQ(io->exchange(&lying->item, &keep, 0), 5);
    EXPECT_FALSE(keep);
    ASSERT_EQ(bag().size(), 1u);
    EXPECT_EQ(bag()[0].id, dungeon::herb);
    ASSERT_EQ(floor_items().size(), 1u);
    EXPECT_EQ(floor_items()[0]->item.id, dungeon::seer_armour);
    EXPECT_EQ(floor_items()[0]->item.owner(), 0) << "the piece was taken off";
    EXPECT_EQ(log_lines().back(), "Left Seer mail, took Herb x2.");
}

TEST_F(dungeon_items_test, ARefusedExchangeRestoresTheBagAndWhatItCaches)
{
    bag() = {item(dungeon::seer_armour), item(dungeon::stone)};
    bag()[0].count = units::player_kind;
    halvex::data::invalidate_inventory();
    player->reset_caches();
    const double worn_max = player->max_hp();
    ASSERT_TRUE(player->has_passive(143)) << "the worn piece's passives count";
    const halvex::data::item_t absent = item(dungeon::plain_ring);
    bool keep = true;
    EXPECT_EQ(io->exchange(&absent, &keep, 0), -1);
    EXPECT_TRUE(keep);
    ASSERT_EQ(bag().size(), 2u);
    EXPECT_EQ(bag()[0].owner(), units::player_kind) << "worn again";
    EXPECT_TRUE(floor_items().empty());
    // The piece was off while the pick-up was tried: the passives and the gauge must follow it
    // back on.
    player->reset_caches();
    EXPECT_TRUE(player->has_passive(143));
    const auto gauge = last_args<&halvex::Interface::interface_t::set_pc_hp>();
    ASSERT_TRUE(gauge);
    const auto& [hp, maximum, immediate] = *gauge;
    EXPECT_EQ(maximum, worn_max) << "the HP gauge shows the worn state again";
}

TEST_F(dungeon_items_test, WearingAPieceWithPassive143NamesTheBagAndSpendsTheTurn)
{
    bag() = {item(dungeon::seer_armour), hidden(dungeon::plain_ring), hidden(dungeon::stone)};
    ASSERT_FALSE(bag()[1].is_name_known());
    node->last_command = 0;
    EXPECT_EQ(io->equip(0, nullptr), 6);
    EXPECT_EQ(bag()[0].owner(), units::player_kind);
    EXPECT_TRUE(bag()[1].is_name_known());
    EXPECT_TRUE(bag()[2].is_name_known());
    EXPECT_EQ(log_lines().front(), "Wearing Seer mail.");
    EXPECT_EQ(node->last_command, 5) << "wearing passes the player's turn";

    EXPECT_EQ(io->unequip(0), 2);
    EXPECT_EQ(bag()[0].owner(), 0);
    EXPECT_EQ(log_lines().back(), "Took off Seer mail.");
}

TEST_F(dungeon_items_test, PickingUpTakesTheFloorItemAndPassive144NamesAnExchangedOne)
{
    const auto lying = drop(item(dungeon::herb, 2), {7, 5});
    drop(item(dungeon::stone), {8, 5}); // not under the player
    ASSERT_TRUE(io->can_pick_up(&lying->item));
    bool keep = true;
    EXPECT_EQ(io->pick_up(&lying->item, &keep), 2);
    EXPECT_FALSE(keep);
    ASSERT_EQ(bag().size(), 1u);
    EXPECT_EQ(bag()[0].count, 2);
    EXPECT_EQ(floor_items().size(), 1u);
    const halvex::data::item_t stone_item = item(dungeon::stone);
    EXPECT_FALSE(io->can_pick_up(&stone_item)) << "the stone lies beside the player";

    bag() = {};
    wear(dungeon::cloak);
    const auto picked = drop(hidden(dungeon::scroll), {7, 5});
    EXPECT_EQ(io->pick_up(&picked->item, &keep), 2);
    ASSERT_EQ(bag().size(), 2u);
    EXPECT_TRUE(bag()[1].is_name_known()) << "passive 144 names what is picked up";

    bag().pop_back();
    bag().push_back(item(dungeon::stone));
    const auto unknown = drop(hidden(dungeon::plain_ring), {7, 5});
    EXPECT_EQ(io->exchange(&unknown->item, &keep, 1), 5);
    ASSERT_EQ(bag().size(), 2u);
    EXPECT_EQ(bag()[1].id, dungeon::plain_ring);
    EXPECT_TRUE(bag()[1].is_name_known()) << "and what an exchange takes";
}

TEST_F(dungeon_items_test, TheUseSkillOfAnItemFollowsItsTypeAndPassive128)
{
    bag() = {item(dungeon::herb), item(dungeon::stone)};
    EXPECT_EQ(dungeon_io_t::item_use_skill(bag()[0], *player)->id(), dungeon::use_herb);
    halvex::data::item_t odd = item(dungeon::stone);
    odd.info = nullptr;
    EXPECT_EQ(dungeon_io_t::item_use_skill(odd, *player)->id(), dungeon::use_plain) << "no info: the plain use";
    EXPECT_EQ(dungeon_io_t::item_action_skill(-1)->id(), dungeon::throw_short);
    EXPECT_EQ(dungeon_io_t::item_action_skill(2)->id(), dungeon::throw_wide);
    EXPECT_EQ(dungeon_io_t::item_action_skill(4), nullptr);
}

TEST_F(dungeon_items_test, AnAppraisalNamesItsTargetAndLogsItWhenTheUsePlays)
{
    struct case_t {
        const char* why;
        double bag_wide_chance; // btConfig 76
        std::vector<std::string> lines;
        bool stone_named;
    };
    const case_t cases[] = {
        {"the target alone", 0.0, {"It was Ring."}, false},
        {"then the whole bag", 1.0, {"It was Ring.", "It was Stone.", "All named."}, true},
    };
    texts.set(0, 313, {"All named."});
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.why);
        write_config({{76, c.bag_wide_chance}});
        bt_config_unload();
        bag() = {item(dungeon::scroll), hidden(dungeon::plain_ring), hidden(dungeon::stone)};
        started.clear();
        secondary().clear();
        // The target is the ring at bag index 1, named second as the appraisal menu names it.
        EXPECT_EQ(io->use_item(0, nullptr, 0, 2), 6);
        EXPECT_TRUE(bag()[1].is_name_known());
        EXPECT_EQ(bag()[2].is_name_known(), c.stone_named);
        ASSERT_EQ(started.size(), 1u);
        ASSERT_TRUE(started[0].on_result);
        const auto order = use_order();
        started[0].on_result(*order);
        EXPECT_EQ(order_lines(*order), c.lines) << "logged in the use's order as it plays";
        EXPECT_TRUE(log_lines().empty()) << "and nowhere else";
    }
}

// A ring of the named kind lying elsewhere shows its name as its footer when the use plays.
TEST_F(dungeon_items_test, AnAppraisalScrollOnTheFloorNamesItsTargetToo)
{
    bag() = {hidden(dungeon::plain_ring)};
    const auto scroll = drop(item(dungeon::scroll), {7, 5});
    const auto lying_ring = drop(hidden(dungeon::plain_ring), {10, 6});
    EXPECT_EQ(io->use_floor_item(&scroll->item, nullptr, 1, 0), 6);
    EXPECT_TRUE(bag()[0].is_name_known());
    ASSERT_EQ(started.size(), 1u);
    ASSERT_TRUE(started[0].on_result);
    const auto order = use_order();
    started[0].on_result(*order);
    EXPECT_EQ(order_lines(*order), std::vector<std::string>{"It was Ring."});
    std::size_t footers = 0;
    for (const auto& so : order->suborders)
        if (const auto* footer = dynamic_cast<const halvex::battle::act::footer_so*>(so.get()))
            footers += footer->unit_id == halvex::battle::act::unit_id_t(lying_ring->id);
    EXPECT_EQ(footers, 1u);
}

TEST_F(dungeon_items_test, AStrengtheningOrTransferCarriesCopiesOfItsTargets)
{
    bag() = {item(dungeon::scroll), item(dungeon::seer_armour), item(dungeon::plain_ring)};
    for (const auto& [kind, attached] : {std::pair{3, 2u}, {6, 1u}, {5, 0u}}) {
        SCOPED_TRACE(kind);
        halvex::info::unitinf_t tool = *bag()[0].info;
        tool.set<std::int32_t>(32, kind);
        bag()[0].info = &tool;
        started.clear();
        EXPECT_EQ(io->use_item(0, nullptr, 2, 3), 6) << "the bag indices 1 and 2, each plus one";
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].attached, attached);
        bag()[0].info = info_table_find(dungeon::scroll);
    }
}

TEST_F(dungeon_items_test, ATrapUnderfootIsHandedToTheMainNode)
{
    units::ltrap_spawn_args_t args(battle.get(), counter, kind(dungeon::trap_kind), {7, 5});
    battle->lowers.add(units::make_ltrap(args));
    EXPECT_TRUE(io->trap_underfoot(kind(dungeon::trap_kind)));
    EXPECT_FALSE(io->trap_underfoot(kind(dungeon::herb)));
    EXPECT_EQ(io->trap_command(kind(dungeon::herb)), -1) << "no such trap";
    EXPECT_EQ(io->trap_command(kind(dungeon::trap_kind)), 6);
}

TEST_F(dungeon_items_test, PickingUpAndWearingSpendsTheTurn)
{
    const auto lying = drop(item(dungeon::seer_armour), {7, 5});
    ASSERT_TRUE(io->can_equip_from_floor(&lying->item));
    node->last_command = 0;
    EXPECT_EQ(io->pick_up_and_equip(&lying->item, 0, nullptr), 6);
    ASSERT_EQ(bag().size(), 1u);
    EXPECT_EQ(bag()[0].owner(), units::player_kind);
    EXPECT_TRUE(floor_items().empty());
    EXPECT_EQ(log_lines().back(), "Wearing Seer mail.");
    EXPECT_EQ(node->last_command, 5);
    const halvex::data::item_t gone = item(dungeon::seer_armour);
    EXPECT_EQ(io->pick_up_and_equip(&gone, 0, nullptr), -1) << "nothing lies there any more";
}

TEST_F(dungeon_items_test, AThrowReachesTheOtherMarkerOnASeenEnemy)
{
    bag() = {item(dungeon::herb, 2)};
    EXPECT_FALSE(io->item_action_reaches(0, 0));
    EXPECT_FALSE(io->item_action_reaches_other(0, 0)) << "nobody in reach";
    foe(units::enemy_kind, {8, 5});
    EXPECT_FALSE(io->item_action_reaches(0, 0)) << "an enemy has no state byte";
    EXPECT_TRUE(io->item_action_reaches_other(0, 0)) << "its hostile byte is set and it is seen";
    wear(dungeon::blindfold);
    EXPECT_FALSE(io->item_action_reaches_other(0, 0)) << "a blind player does not see it";
}

TEST_F(dungeon_items_test, TheCampsAfterCommandUpdateAndTransferTellTheFloorUntilItsMainNodeEnds)
{
    texts.set(0, 278, {"Sent <item> to the storage."});
    bag() = {item(dungeon::herb, 2)};
    secondary().clear();
    halvex::battle::after_item_command_update(*battle);
    const auto gauge = last_args<&halvex::Interface::interface_t::set_pc_hp>();
    ASSERT_TRUE(gauge);
    const auto& [hp, maximum, immediate] = *gauge;
    EXPECT_EQ(hp, player->hp());
    EXPECT_EQ(maximum, player->max_hp()) << "the HP panel follows the bag";
    EXPECT_FALSE(immediate);

    halvex::battle::transfer_in_dungeon(*battle, 0x21000090, 10, item(dungeon::herb, 2));
    ASSERT_EQ(log_lines().size(), 1u);
    EXPECT_NE(log_lines()[0].find("Sent"), std::string::npos);
    EXPECT_NE(log_lines()[0].find("to the storage."), std::string::npos);

    node->kill();
    node.reset();
    secondary().clear();
    halvex::battle::after_item_command_update(*battle);
    halvex::battle::transfer_in_dungeon(*battle, 0x21000090, 10, item(dungeon::herb, 2));
    EXPECT_TRUE(calls(secondary()).empty()) << "a floor no longer played is left alone";
}
