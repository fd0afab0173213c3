// The floor-object and item filters and visitors: which objects each floor filter accepts, the
// trap reveal and the traps a warp passes, the hazard's damage, a zone's blocked line, the loot
// a thief may take, the burnable pieces, and the footer identification with its id test.
#include "battle/act/actor_suborders.h"
#include "battle/act/log_makers.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/item.h"
#include "battle/info/tables.h"
#include "battle/logic/attack_fixture.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/object_filters.h"
#include "battle/logic/items/item_footers.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/classes.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace attacks;
namespace data = halvex::data;

constexpr std::int32_t pit_trap = 0x01000005, hole = 0x01000006, stone_block = 0x01000004, hazard_kind = 1015;
constexpr std::int32_t plain_herb = 0x21000042, coin_item = 0x21000044, log_piece = 0x21000045, known_herb = 0x21000046;
constexpr std::int32_t money_kind = 0x21000060, burnable_kind = 0x21000062;

class object_filters_test : public attack_fixture {
protected:
    void SetUp() override
    {
        attack_fixture::SetUp();
        halvex::stratum::set_dimensions(20, 20);
        texts.set(2, 158, {"158 <trap>"});
        texts.set(2, 127, {"127 <unit><item><trap><col>"});
        texts.set(1, pit_trap, {"Pit"});
        texts.set(1, stone_block, {"Stone"});
        halvex::battle::set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        halvex::stratum::set_dimensions(0, 0);
        attack_fixture::TearDown();
    }
    void write_tables() override
    {
        attack_fixture::write_tables();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(hazard_kind, 1, 0),
                     kind_row(pit_trap, 5, 0), kind_row(hole, 3, 0), kind_row(stone_block, 2, 0),
                     kind_row(plain_herb, 6, 0), kind_row(coin_item, 6, 0).i32(8, money_kind),
                     kind_row(log_piece, 6, 0).i32(8, burnable_kind), kind_row(known_herb, 6, 0).u8(68, 0x01),
                     kind_row(enemy_kind + 1, 1, 100).u8(72, 0x02)});
        write_table(
            "btSkill", 88,
            {record_builder(88).i32(0, hazard_kind).i32(28, 2), record_builder(88).i32(0, attack_id).i32(28, 2)});
    }
    std::shared_ptr<units::lower_t> lay(std::int32_t kind_id, units::cell_t cell, bool hidden = false)
    {
        std::shared_ptr<units::lower_t> object;
        if (kind_id == pit_trap || kind_id == hole) {
            auto trap = units::make_ltrap(units::ltrap_spawn_args_t(battle.get(), counter, kind(kind_id), cell));
            trap->ext = hidden;
            object = trap;
        } else if (kind(kind_id)->type() >= 6) {
            data::item_t item = item_of(kind_id);
            object = units::make_litem(units::litem_spawn_args_t(battle.get(), counter, item, cell));
        } else {
            object = units::make_lower(units::lower_spawn_args_t(battle.get(), counter, kind(kind_id), cell));
        }
        battle->lowers.add(object);
        return object;
    }
    data::item_t item_of(std::int32_t id, std::uint32_t flags = 0, std::int32_t count = 1)
    {
        data::item_t item;
        item.id = id;
        item.info = kind(id);
        item.flags = flags;
        item.count = count;
        return item;
    }
    act::action_t& action() { return act_for(*hero, *find_skillinf_by_key(attack_id)); }
    // The action's suborders as names, in order.
    std::vector<std::string> suborders()
    {
        std::vector<std::string> out;
        for (const auto& s : action().suborders) {
            if (const auto* ignite = dynamic_cast<const act::ignite_actor_t*>(s.get()))
                out.push_back("ignite " + std::to_string(ignite->unit_id) + " " + std::to_string(ignite->flag) +
                              std::to_string(ignite->first));
            else if (const auto* line = dynamic_cast<const act::show_log_t<0>*>(s.get()))
                out.push_back("line " + std::string(line->text.c_str()));
            else
                out.push_back("other");
        }
        return out;
    }

    halvex::battle::bt_text_table_t texts;
};

TEST_F(object_filters_test, EachFloorFilterAcceptsItsObjects)
{
    const auto hidden_pit = lay(pit_trap, {2, 2}, true), open_hole = lay(hole, {3, 2}), rock = lay(stone_block, {4, 2});
    const auto landing = lay(plain_herb, {5, 2}), other_item = lay(plain_herb, {6, 2});
    struct case_t {
        const char* name;
        const units::lower_t& object;
        bool landing_blocks, kind5, step_blocks, trap;
    } const cases[] = {
        {"a hidden trap of kind 5", *hidden_pit, true, true, false, true},
        {"a revealed trap of kind 3", *open_hole, true, false, true, true},
        {"a plain object", *rock, true, false, true, false},
        {"the landing item itself", *landing, false, false, true, false},
        {"another item", *other_item, true, false, true, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logic::landing_blocker_t{landing->id}(c.object), c.landing_blocks);
        EXPECT_EQ(logic::kind5_trap_filter_t{}(c.object), c.kind5);
        EXPECT_EQ(logic::step_blocker_t{}(c.object), c.step_blocks);
        EXPECT_EQ(logic::trap_filter_t{}(c.object), c.trap);
    }
}

TEST_F(object_filters_test, ARevealedTrapIsLoggedAndAWarpThenCountsItPassed)
{
    const auto hidden = lay(pit_trap, {2, 2}, true), shown = lay(pit_trap, {3, 2});
    logic::pc_t& pc = *hero->pc;
    pc.passed_traps.clear();
    const logic::known_trap_visitor_t passed{pc};
    EXPECT_FALSE(passed(*hidden));
    EXPECT_TRUE(pc.passed_traps.empty()) << "a hidden trap is not known";

    const logic::trap_reveal_visitor_t reveal{action()};
    EXPECT_FALSE(reveal(*hidden));
    EXPECT_FALSE(reveal(*shown)) << "a revealed trap is left alone";
    EXPECT_FALSE(std::static_pointer_cast<units::ltrap_t>(hidden)->ext);
    EXPECT_EQ(suborders(),
              (std::vector<std::string>{"ignite " + std::to_string(hidden->id) + " 11", "line 158 [40ff40]Pit[]"}));

    EXPECT_FALSE(passed(*hidden));
    EXPECT_EQ(pc.passed_traps, std::set<std::int32_t>{hidden->id});
}

TEST_F(object_filters_test, TheHazardStrikesOnlyWhileItsSkillIsAnAttack)
{
    const auto object = lay(hazard_kind, {5, 5}), rock = lay(stone_block, {5, 5});
    std::int32_t calls = 0;
    const logic::attack_computation_t attack = [&](logic::fighter_t& user, logic::fighter_t& target,
                                                   const halvex::info::skillinf_t& skill,
                                                   const halvex::info::unitinf_t* from) {
        ++calls;
        EXPECT_EQ(user.unit, target.unit) << "the unit strikes itself";
        EXPECT_EQ(skill.key(), hazard_kind);
        EXPECT_EQ(from, kind(hazard_kind));
        return logic::attack_outcome_t{true, 4.0};
    };
    double hp = 10.0;
    EXPECT_FALSE((logic::trap_damage_filter_t{*hero, hp, attack})(*rock));
    EXPECT_TRUE((logic::trap_damage_filter_t{*hero, hp, attack})(*object));
    EXPECT_EQ(hp, 6.0);

    const auto missing = [&](logic::fighter_t&, logic::fighter_t&, const halvex::info::skillinf_t&,
                             const halvex::info::unitinf_t*) {
        ++calls;
        return logic::attack_outcome_t{false, 4.0};
    };
    EXPECT_FALSE((logic::trap_damage_filter_t{*hero, hp, missing})(*object)) << "a miss";
    EXPECT_EQ(hp, 6.0);

    const_cast<halvex::info::skillinf_t*>(find_skillinf_by_key(hazard_kind))->set(28, 3);
    calls = 0;
    EXPECT_FALSE((logic::trap_damage_filter_t{*hero, hp, attack})(*object));
    EXPECT_EQ(hp, 6.0) << "skill 1015 is no attack: the running HP stays";
    EXPECT_EQ(calls, 0);
}

TEST_F(object_filters_test, AZoneBlockedByAnObjectLogsItsNameWithoutTheOtherTags)
{
    const auto rock = lay(stone_block, {5, 5});
    EXPECT_TRUE(logic::zone_blocker_line_t{action()}(*rock));
    EXPECT_EQ(suborders(), std::vector<std::string>{"line 127 Stone[]"});
}

TEST_F(object_filters_test, AThiefMarkedForMoneyTakesOnlyMoney)
{
    const halvex::info::unitinf_t* plain_thief = kind(enemy_kind);
    const halvex::info::unitinf_t* money_thief = kind(enemy_kind + 1);
    data::item_t no_record = item_of(plain_herb);
    no_record.info = nullptr;
    struct case_t {
        const char* name;
        data::item_t item;
        bool plain, money;
    } const cases[] = {
        {"money", item_of(coin_item), true, true},
        {"a herb", item_of(plain_herb), true, false},
        {"an entry without its record", no_record, false, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logic::loot_filter_t{plain_thief}(c.item), c.plain);
        EXPECT_EQ(logic::loot_filter_t{money_thief}(c.item), c.money);
    }
}

TEST_F(object_filters_test, OnlyUnequippedBurnablePiecesAreGathered)
{
    const std::vector<data::item_t> carried{item_of(log_piece, 0, 3), item_of(log_piece, data::item_t::equipment, 2),
                                            item_of(log_piece, 0, 0), item_of(plain_herb, 0, 5),
                                            item_of(log_piece, 0, 1)};
    logic::burn_candidates_t candidates;
    const logic::burnable_visitor_t gather{candidates};
    for (const data::item_t& item : carried)
        EXPECT_FALSE(gather(item));
    ASSERT_EQ(candidates.size(), 1u);
    const logic::burn_candidate_t& pieces = candidates.at(log_piece);
    EXPECT_EQ(pieces.pieces, 4) << "the equipped entry counts not, even with a count";
    ASSERT_EQ(pieces.entries.size(), 2u);
    EXPECT_EQ(pieces.entries[0].value, &carried[0]);
    EXPECT_EQ(pieces.entries[0].weight, 3.0);
    EXPECT_EQ(pieces.entries[1].value, &carried[4]);
    EXPECT_TRUE(logic::same_entry_filter_t{carried[4]}(carried[4]));
    EXPECT_FALSE(logic::same_entry_filter_t{carried[4]}(carried[0])) << "an equal entry elsewhere is another";
}

TEST_F(object_filters_test, TheFooterIdentificationAsksByStateAndIdentifiesOnAYes)
{
    constexpr std::uint32_t hidden = data::item_t::name_hidden, known = data::item_t::name_known;
    struct case_t {
        const char* name;
        data::item_t item;
        bool asked;
        std::uint32_t after; // the flags after a yes
    } const cases[] = {
        {"an empty entry is asked and keeps its flags", item_of(0, hidden), true, hidden},
        {"an identified entry is skipped", item_of(plain_herb, known), false, known},
        {"a provisionally named entry", item_of(known_herb, hidden), true, known},
        {"neither, known on sight", item_of(known_herb), false, 0},
        {"neither, not known on sight", item_of(plain_herb), true, known},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> asked;
        const logic::item_id_test_t yes = [&](std::int32_t id) {
            asked.push_back(id);
            return true;
        };
        data::item_t item = c.item;
        EXPECT_FALSE(logic::footer_identify_visitor_t{yes}(item));
        EXPECT_EQ(asked, c.asked ? std::vector<std::int32_t>{c.item.id} : std::vector<std::int32_t>{});
        EXPECT_EQ(item.flags, c.after);
    }

    const std::set<std::int32_t> ids{plain_herb};
    const logic::item_id_in_set_t in_set{ids};
    const logic::item_id_test_t test = in_set;
    data::item_t other = item_of(coin_item);
    EXPECT_FALSE(logic::footer_identify_visitor_t{test}(other));
    EXPECT_EQ(other.flags, 0u) << "a no leaves the entry as it was";
    EXPECT_TRUE(in_set(plain_herb));
}

TEST_F(object_filters_test, FootersNameTheFloorItemsTheIdentificationChanged)
{
    constexpr std::uint32_t hidden = data::item_t::name_hidden, known = data::item_t::name_known;
    const auto lay_item = [&](std::int32_t id, std::uint32_t flags, units::cell_t cell) {
        auto item = units::make_litem(units::litem_spawn_args_t(battle.get(), counter, item_of(id, flags), cell));
        battle->lowers.add(item);
        return item;
    };
    const auto unknown = lay_item(plain_herb, hidden, {2, 2}), seen = lay_item(plain_herb, known, {3, 2});
    const auto other = lay_item(coin_item, hidden, {4, 2});
    auto carrier = enemy(enemy_kind, 1, enemy_flag, battle.get());
    battle->units[carrier->id] = carrier;
    carrier->carry_item(item_of(plain_herb, hidden));
    carrier->carry_item(item_of(coin_item, hidden));

    logic::emit_item_footer(*battle, action(), [](std::int32_t id) { return id == plain_herb; });
    ASSERT_EQ(action().suborders.size(), 1u) << "one footer, for the unknown herb on the floor";
    const auto* footer = dynamic_cast<const act::footer_so*>(action().suborders[0].get());
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->unit_id, act::unit_id_t(unknown->id));
    EXPECT_EQ(footer->text, data::format_item_name(unknown->item, {0, 3, 8, 3, 8, false, false, false}));
    EXPECT_EQ(unknown->item.flags, known);
    EXPECT_EQ(seen->item.flags, known);
    EXPECT_EQ(other->item.flags, hidden) << "the id test refused it";
    for (const data::item_t& carried : carrier->status().carried) {
        SCOPED_TRACE(carried.id);
        EXPECT_EQ(carried.flags, carried.id == plain_herb ? known : hidden)
            << "carried items are identified, not footed";
    }

    std::vector<std::int32_t> found;
    logic::identify_items_cb(
        *battle, [](std::int32_t) { return true; },
        [&](const std::shared_ptr<units::litem_t>& item) { found.push_back(item->id); });
    EXPECT_EQ(found, std::vector<std::int32_t>{other->id}) << "only what was still unknown";
}

} // namespace
