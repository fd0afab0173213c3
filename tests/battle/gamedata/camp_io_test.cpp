// The game-state interface: its operations' fixed order, the bodies both implementations share
// and the camp implementation.
#include "battle/camp_io/camp_io.h"
#include "battle/camp_io/pre_system.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/party_record.h"
#include "battle/item_fixture.h"

#include <cfloat>
#include <cstring>

using namespace halvex::camp;
using namespace sample;
using halvex::data::game_records;
using halvex::data::set_signed_variable;

namespace {

// The position of a virtual operation in the table of its class, from the pointer to member
// as the Itanium C++ ABI lays it out (1 + the byte offset of the entry). The destructor takes
// two entries, so position p (p >= 1) is entry p + 1.
template <class F> std::ptrdiff_t position_of(F f)
{
    struct {
        std::uintptr_t ptr;
        std::ptrdiff_t adjust;
    } rep;
    static_assert(sizeof f == sizeof rep);
    std::memcpy(&rep, &f, sizeof rep);
    if (!(rep.ptr & 1)) return -1;
    return std::ptrdiff_t((rep.ptr - 1) / sizeof(void*)) - 1;
}

TEST(CampIoOrder, TheOperationsStandInTheirFixedPositions)
{
    using S = status_view_t;
    using C = halvex::camp::io_t;
    using D = halvex::data::io_t;
    const std::ptrdiff_t positions[] = {
        position_of(&C::in_dungeon),
        position_of(&C::objects_underfoot),
        position_of(&C::no_floor_countdown),
        position_of(&C::player_has_passive37),
        position_of(&C::game_mode_flag),
        position_of(&C::save_allowed),
        position_of(&C::active_player_id),
        position_of(&C::hp),
        position_of(&C::mp),
        position_of(&C::player_level_info),
        position_of(&C::player_base_stats),
        position_of(&C::unit_status_view),
        position_of(&C::player_status_view),
        position_of(static_cast<void (C::*)(S&, const item_t*, bool, std::uint32_t)>(&C::status_view)),
        position_of(static_cast<void (C::*)(S&)>(&C::status_view)),
        position_of(&C::valet_units),
        position_of(&C::valet_unit_count),
        position_of(&C::valet_roster),
        position_of(&C::valet_on_floor),
        position_of(&C::open_node),
        position_of(&C::auto_identify_bag),
        position_of(&C::skill_list),
        position_of(&C::skill_states),
        position_of(&C::party_skill_list),
        position_of(&C::party_skill_map),
        position_of(&C::cell_drawer),
        position_of(&C::skill_preview),
        position_of(&C::item_action_preview),
        position_of(&C::skill_description),
        position_of(&C::skill_enabled),
        position_of(static_cast<std::int32_t (C::*)(const skill_t*, const input_t*)>(&C::use_skill)),
        position_of(&C::item_note),
        position_of(&C::can_use_skill),
        position_of(&C::use_skill_aimed),
        position_of(&C::use_skill_on_item),
        position_of(static_cast<std::int32_t (C::*)(const skill_t*, const menu_item_t*)>(&C::use_skill)),
        position_of(&C::mark_identified),
        position_of(&C::can_add_to_bag),
        position_of(&C::add_to_bag),
        position_of(&C::can_erase),
        position_of(&C::erase_items),
        position_of(&C::can_change_level),
        position_of(&C::change_level),
        position_of(&C::can_move),
        position_of(&C::move_items),
        position_of(&C::has_player_unit),
        position_of(&C::valet_available),
        position_of(&C::item_action_reaches),
        position_of(&C::item_action_reaches_other),
        position_of(&C::is_usable),
        position_of(&C::usable_state),
        position_of(&C::can_throw),
        position_of(&C::can_equip),
        position_of(&C::can_equip_pair),
        position_of(&C::can_unequip),
        position_of(&C::can_put_down),
        position_of(&C::use_item),
        position_of(&C::throw_item),
        position_of(&C::use_item_aimed),
        position_of(&C::equip),
        position_of(&C::unequip),
        position_of(&C::put_down),
        position_of(&C::can_use_item),
        position_of(&C::can_throw_item),
        position_of(&C::can_equip_from_floor),
        position_of(&C::can_pick_up),
        position_of(&C::can_give_up),
        position_of(&C::can_exchange),
        position_of(&C::trap_underfoot),
        position_of(&C::use_floor_item),
        position_of(&C::throw_floor_item),
        position_of(&C::use_floor_item_aimed),
        position_of(&C::pick_up_and_equip),
        position_of(&C::pick_up),
        position_of(&C::exchange),
        position_of(&C::trap_command),
        position_of(&C::notice),
        position_of(&C::log_line),
        position_of(&C::config_command),
        position_of(&D::unit_view),
        position_of(&D::equipment_bonus),
        position_of(&D::player_equipment_bonus),
        position_of(&D::player_has_passive107),
        position_of(&D::shows_status_values),
        position_of(&D::second_skill_description),
        position_of(&D::show_caption),
    };
    ASSERT_EQ(std::size(positions), 86u);
    for (std::size_t i = 0; i < std::size(positions); ++i)
        EXPECT_EQ(positions[i], std::ptrdiff_t(i + 1)) << "the operation listed at position " << i + 1;
}

constexpr std::int32_t growing_valet = 0x20000100;
constexpr std::int32_t tonic = 0x21000030; // used in the camp through its skill (use kind 3)
constexpr std::int32_t snack = 0x21000031; // use kind 2: usable, but not in the camp
constexpr std::int32_t growth = 3;

record_builder passive(std::int32_t id, std::int32_t kind, std::int32_t target = 0, float add = 0.0f, float rate = 0.0f)
{
    return record_builder(48).i32(0, id).i32(12, kind).i32(16, target).f32(32, add).f32(36, rate);
}

struct fake_camp_t : pre_system_t {
    void open_node(const hvdl_string_t& t, const std::shared_ptr<halvex::driver::node_t>&, bool r) override
    {
        title = t.str();
        reset = r;
        ++calls;
    }
    std::string title;
    bool reset = false;
    int calls = 0;
};

class CampIoTest : public item_fixture {
protected:
    void SetUp() override
    {
        item_fixture::SetUp();
        const auto kind = [](std::int32_t id, std::int32_t type, std::uint8_t f68) {
            return record_builder(76).i32(0, id).i32(12, type).i32(20, 3).i32(24, 9).u8(68, f68);
        };
        write_table("btUnit", 76,
                    {record_builder(76).i32(0, player).i32(20, 1).f32(44, 20.0f).f32(48, 5.0f),
                     record_builder(76).i32(0, valet).i32(20, 2),
                     record_builder(76).i32(0, growing_valet).i32(40, growth).f32(44, 10.0f), kind(potion, 6, 1),
                     kind(charm, 10, 1 | 0x40).i32(32, 3), kind(sword, 7, 1).i32(24, 1).f32(44, 4.0f),
                     kind(armour, 8, 1 | 0x08), kind(ring, 9, 1), kind(cursed_sword, 7, 1 | 0x04).i32(24, 1),
                     kind(tonic, 6, 1).i32(32, 3), kind(snack, 6, 1).i32(32, 2)});
        write_table("btSkill", 88,
                    {record_builder(88).i32(0, charm).i32(28, 15), record_builder(88).i32(0, tonic).i32(28, 15)});
        write_table("btPassive", 48, {passive(charm, 1, 0, 3.0f), passive(sword, 1, 1, 2.0f, 0.5f)});
        write_table("btGrow", 72, {record_builder(72).i32(0, growth).put(40, 1.0)});
        write_config({{6, 5}, {10, 5}, {0, 15}});
        write_levels_to_five();
        io = camp_io_create();
    }
    void TearDown() override
    {
        register_live_camp_system({});
        item_fixture::TearDown();
    }
    static halvex::data::inventory_t& bag() { return game_records().items.ensure_decoded(); }
    static item_t stack(std::int32_t id, std::int32_t count)
    {
        item_t item = make(id);
        item.count = count;
        return item;
    }

    std::shared_ptr<camp_io_t> io;
};

TEST_F(CampIoTest, WithoutAnActivePlayerNoEquipmentIsNamed)
{
    bag().items = {[] {
        item_t s = make(sword);
        s.count = player;
        return s;
    }()};
    EXPECT_EQ(io->active_player_id(), 0);
    status_view_t view;
    io->player_status_view(view, nullptr, false, 0);
    EXPECT_TRUE(view.names[0].empty());
    set_signed_variable(0, player);
    io->status_view(view);
    EXPECT_EQ(view.names[0].str(), "{00}Sword");
}

TEST_F(CampIoTest, LevelInfoStopsCountingAtTheCap)
{
    const struct {
        std::int32_t level, experience, shown_experience, needed;
    } cases[] = {{5, 170, 0, 0}, {4, 200, 200, 1}, {2, 15, 15, 25}, {6, 0, 0, 0}};
    set_signed_variable(0, player);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        game_records().pc.edit() = {c.level, c.level, c.experience};
        level_info_t info;
        io->player_level_info(info);
        EXPECT_EQ(info.player_id, player);
        EXPECT_EQ(info.level, c.level);
        EXPECT_EQ(info.experience, c.shown_experience);
        EXPECT_EQ(info.exp_needed, c.needed);
        EXPECT_EQ(info.shown, 1);
    }
}

TEST_F(CampIoTest, PlusLevelsMoveOnlyUpAndStopAtTheLimit)
{
    item_t s = make(sword);
    s.value = 3;
    bag().items = {s, stack(potion, 1)};
    EXPECT_EQ(io->change_level(&bag(), 0, 0), (counted_result_t{-1, 0}));
    EXPECT_EQ(io->change_level(&bag(), 0, -2), (counted_result_t{2, 0}));
    EXPECT_EQ(bag().items[0].level(), 3);
    EXPECT_EQ(io->change_level(&bag(), 0, 4), (counted_result_t{2, 2})) << "the limit is 5";
    EXPECT_EQ(bag().items[0].level(), 5);
    EXPECT_FALSE(io->can_change_level(&bag(), 0, 1));
    EXPECT_TRUE(io->can_change_level(&bag(), 0, -1));
    EXPECT_FALSE(io->can_change_level(&bag(), 1, 1)) << "a potion has no plus level";
    EXPECT_EQ(io->change_level(&bag(), 7, 1), (counted_result_t{2, 0}));
}

TEST_F(CampIoTest, ErasingTakesUnitsAndTheLastOneTakesTheEntry)
{
    bag().items = {stack(potion, 3)};
    EXPECT_EQ(io->erase_items(&bag(), 0, 0), (counted_result_t{2, 0}));
    EXPECT_EQ(io->erase_items(&bag(), 0, 2), (counted_result_t{2, 2}));
    EXPECT_EQ(bag().items[0].count, 1);
    EXPECT_EQ(io->erase_items(&bag(), 0, 1), (counted_result_t{2, 1}));
    EXPECT_TRUE(bag().items.empty());
    EXPECT_FALSE(game_records().items.stored_valid());

    item_t fixed = make(cursed_sword);
    fixed.flags |= item_t::fixed;
    fixed.count = player;
    bag().items = {fixed};
    EXPECT_FALSE(io->can_erase(&bag(), 0));
    EXPECT_FALSE(io->can_erase(&bag(), 1));
    EXPECT_FALSE(io->can_erase(nullptr, 0));
}

TEST_F(CampIoTest, EquipChecksRefusePositionsPastTheBag)
{
    set_signed_variable(0, player);
    item_t fixed = make(cursed_sword);
    fixed.flags |= item_t::fixed;
    fixed.count = player;
    bag().items = {make(sword), fixed};
    EXPECT_FALSE(io->can_equip(2, true));
    EXPECT_FALSE(io->can_equip(-1, true));
    EXPECT_FALSE(io->can_equip(0, false)) << "the fixed sword is in the way";
    EXPECT_TRUE(io->can_equip(0, true));
    EXPECT_FALSE(io->can_unequip(1, false));
    EXPECT_TRUE(io->can_unequip(1, true));
    EXPECT_FALSE(io->can_unequip(5, true));
    const bool_pair_t pair = io->can_equip_pair(0, false);
    EXPECT_FALSE(pair.first);
    EXPECT_FALSE(pair.second) << "unit 20 wields no swords";
}

TEST_F(CampIoTest, ComparedItemsGiveDifferencesAndOnlyPiecesAreHighlighted)
{
    set_signed_variable(0, player);
    game_records().pc.edit() = {1, 1, 0};
    item_t worn = make(sword);
    worn.count = player;
    bag().items = {worn};
    status_view_t view;
    io->player_status_view(view, nullptr, true, 0xFF102030u);
    EXPECT_EQ(view.stats[0], 20);
    EXPECT_EQ(view.names[0].str(), "{00}Sword");

    const item_t candidate = stack(potion, 1);
    io->player_status_view(view, &candidate, true, 0xFF102030u);
    EXPECT_EQ(view.names[0].str(), "{00}Sword") << "a potion is no piece to highlight";

    item_t better = make(sword);
    better.value = 2;
    io->player_status_view(view, &better, false, 0xFF102030u);
    EXPECT_EQ(view.names[0].str(), "{00}Sword") << "without the compare flag nothing is highlighted";
    io->player_status_view(view, &better, true, 0xFF102030u);
    EXPECT_EQ(view.names[0].str(), "{00}Sword [102030]+2[]");
}

TEST_F(CampIoTest, AddingToAFullBagIsRefused)
{
    bag().limit = 1;
    bag().items = {make(sword)};
    const item_t another = make(ring);
    EXPECT_FALSE(io->can_add_to_bag(&another));
    EXPECT_EQ(io->add_to_bag(&another), -1);
    EXPECT_EQ(bag().items.size(), 1u);
    bag().limit = 2;
    EXPECT_TRUE(io->can_add_to_bag(&another));
    EXPECT_EQ(io->add_to_bag(&another), 2);
    item_t worn = make(ring);
    worn.count = player;
    EXPECT_FALSE(io->can_add_to_bag(&worn));
}

TEST_F(CampIoTest, StoredHitPointsAndMagicPoints)
{
    hp_pair_t hp;
    io->hp(hp);
    EXPECT_EQ(hp.current, DBL_MAX) << "never set";
    EXPECT_EQ(hp.maximum, DBL_MAX);
    halvex::data::party_record()->edit().hp = -4.0;
    io->hp(hp);
    EXPECT_EQ(hp.current, 0.0);

    halvex::data::party_record()->edit().mp = 30;
    mp_pair_t mp;
    game_records().ivalue.edit().clear();
    io->mp(mp);
    EXPECT_EQ(mp.current, 0) << "fewer than 15 signed variables";
    set_signed_variable(14, 12);
    io->mp(mp);
    EXPECT_EQ(mp.current, 12);
    EXPECT_EQ(mp.maximum, 12);
}

TEST_F(CampIoTest, UsingAnItemTakesOneUnitAndNeedsTwoTargets)
{
    bag().items = {stack(tonic, 2), stack(snack, 1), make(sword)};
    EXPECT_EQ(io->use_item(0, nullptr, 0, player), -1) << "without two targets";
    EXPECT_EQ(io->use_item(0, nullptr, player, player), 1);
    EXPECT_EQ(bag().items[0].count, 1);
    EXPECT_EQ(io->use_item(0, nullptr, player, player), 4);
    EXPECT_EQ(bag().items.size(), 2u);
    EXPECT_TRUE(io->is_usable(0)) << "use kind 2 is usable";
    EXPECT_EQ(io->use_item(0, nullptr, player, player), -1) << "but not used in the camp";
    EXPECT_FALSE(io->is_usable(1)) << "a piece";
    EXPECT_EQ(io->usable_state(0), 1);
    EXPECT_EQ(io->usable_state(9), 0);
}

TEST_F(CampIoTest, UsingACarriedPassiveItemRefreshesThePartysPassives)
{
    set_signed_variable(0, player);
    bag().items = {stack(charm, 2)};
    const stat_block_t base;
    stat_block_t bonus;
    io->player_equipment_bonus(bonus, base);
    EXPECT_EQ(bonus.stats[0], 6.0) << "two charms carried";
    ASSERT_EQ(io->use_item(0, nullptr, player, player), 1);
    io->player_equipment_bonus(bonus, base);
    EXPECT_EQ(bonus.stats[0], 3.0) << "one charm left";
    ASSERT_EQ(io->use_item(0, nullptr, player, player), 4);
    io->player_equipment_bonus(bonus, base);
    EXPECT_EQ(bonus.stats[0], 0.0) << "the charm is used up";
}

TEST_F(CampIoTest, EquipmentBonusesScaleWithTheBase)
{
    set_signed_variable(0, player);
    item_t worn = make(sword);
    worn.count = valet;
    bag().items = {worn};
    stat_block_t base;
    base.stats[1] = 10.0;
    stat_block_t bonus;
    io->equipment_bonus(bonus, valet, base);
    EXPECT_EQ(bonus.stats[1], 7.0) << "0.5 of the base plus 2";
    io->player_equipment_bonus(bonus, base);
    EXPECT_EQ(bonus.stats[1], 0.0) << "the player wears nothing";
}

TEST_F(CampIoTest, EveryUnitIsMeasuredAtThePlayersLevel)
{
    game_records().pc.edit() = {3, 3, 0};
    stat_block_t stats;
    io->unit_view(stats, growing_valet);
    EXPECT_EQ(stats.stats[0], 15.0) << "10 grown by 2 + 3";
    io->unit_view(stats, 0x20000999);
    EXPECT_EQ(stats.stats[0], 0.0);
    set_signed_variable(0, player);
    io->player_base_stats(stats);
    EXPECT_EQ(stats.stats[1], 5.0);
}

TEST_F(CampIoTest, EquippingAndTakingOffInTheCamp)
{
    set_signed_variable(0, player);
    bag().items = {make(sword), make(cursed_sword)};
    EXPECT_EQ(io->equip(0, nullptr), 2);
    EXPECT_EQ(bag().items[0].owner(), player);
    EXPECT_EQ(io->equip(1, nullptr), 2);
    EXPECT_EQ(bag().items[0].owner(), 0) << "the other sword is taken off";
    EXPECT_FALSE(bag().items[1].flags & item_t::fixed) << "the camp never fixes";
    EXPECT_EQ(io->unequip(1), 2);
    EXPECT_EQ(bag().items[1].owner(), 0);
    EXPECT_EQ(io->unequip(7), 2);
    EXPECT_EQ(io->equip(7, nullptr), -1);
}

TEST_F(CampIoTest, ASinglePartyMemberHasNoPartySkills)
{
    write_table("btPassive", 48,
                {passive(0x2C000001, 145, 501).i16(20, 1).i16(22, 10).i32(28, 7),
                 passive(0x2C000001, 146, 502).i16(20, 1).i16(22, 10)});
    game_records().exist.edit() = {player};
    skill_list_t list;
    io->party_skill_list(list);
    EXPECT_TRUE(list.empty());
    game_records().exist.edit() = {player, valet};
    io->party_skill_list(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].value, 7);
    party_skill_map_t map;
    io->party_skill_map(map);
    EXPECT_EQ(map.at(501).count(7), 1u);
    io->skill_list(list);
    ASSERT_EQ(list.size(), 1u) << "no master record; the kind-146 skill";
    EXPECT_EQ(list[0].flag, 1);
}

TEST_F(CampIoTest, TheCampAnswersNoToTheDungeonsOperations)
{
    underfoot_t under;
    under.items.resize(1);
    io->objects_underfoot(under);
    EXPECT_TRUE(under.items.empty());
    EXPECT_FALSE(io->in_dungeon());
    EXPECT_TRUE(io->no_floor_countdown());
    EXPECT_TRUE(io->save_allowed());
    EXPECT_TRUE(io->player_has_passive107());
    EXPECT_FALSE(io->has_player_unit());
    EXPECT_EQ(io->valet_unit_count(), 0);
    EXPECT_FALSE(io->cell_drawer());
    EXPECT_FALSE(io->skill_preview(nullptr).handle);
    EXPECT_EQ(io->use_skill(nullptr, static_cast<const input_t*>(nullptr)), -1);
    EXPECT_EQ(io->throw_item(0, nullptr, 0), -1);
    EXPECT_EQ(io->pick_up(nullptr, nullptr), -1);
    EXPECT_EQ(io->config_command(nullptr, nullptr), -1);
    EXPECT_FALSE(io->can_put_down(0));
    texts_.set(1, 77, {"Fire", "Burns one foe."});
    EXPECT_EQ(io->skill_description(77, nullptr).str(), "Burns one foe.");
    EXPECT_TRUE(io->skill_description(78, nullptr).empty());
}

TEST_F(CampIoTest, NodesOpenOnlyInARunningCamp)
{
    EXPECT_FALSE(io->open_node(hvdl_string_t("Items"), nullptr, false)) << "no camp registered";
    auto camp = std::make_shared<fake_camp_t>();
    register_live_camp_system(camp);
    EXPECT_FALSE(io->open_node(hvdl_string_t("Items"), nullptr, false)) << "registered but not running";
    camp->running = 1;
    EXPECT_TRUE(io->open_node(hvdl_string_t("Items"), nullptr, true));
    EXPECT_EQ(camp->title, "Items");
    EXPECT_TRUE(camp->reset);
    EXPECT_EQ(camp->calls, 1);
    camp.reset();
    EXPECT_FALSE(io->open_node(hvdl_string_t("Items"), nullptr, false)) << "the camp is gone";
}

} // namespace
