// Floor-wide actions: detection switched on and off, the retreat, and the removal of floor
// objects and of hit targets.
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/party_record.h"
#include "battle/floor/geometry.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/core/running_turn.h"
#include "battle/logic/effects/bombs.h"
#include "battle/logic/item_effects_fixture.h"
#include "battle/unit/classes.h"

#include <gtest/gtest.h>

namespace {

using namespace item_effects;

constexpr std::int32_t pit = 0x01000005, snare = 0x01000006, stone = 0x01000004, statue = 0x01000003;
constexpr std::int32_t detector_kind = 16, retreat_kind = 17, remove_kind = 19, jamming_kind = 67;
constexpr std::int32_t for_good = 2147483647, keep_level = INT32_MIN;

class bombs_test : public item_effects_fixture {
protected:
    void SetUp() override
    {
        item_effects_fixture::SetUp();
        halvex::stratum::set_dimensions(20, 20);
    }
    void TearDown() override
    {
        halvex::stratum::set_dimensions(0, 0);
        item_effects_fixture::TearDown();
    }
    void write_tables() override
    {
        item_effects_fixture::write_tables();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(valet_kind, 0, 40),
                     kind_row(herb, 6, 0), kind_row(pit, 5, 0), kind_row(snare, 2, 0), kind_row(stone, 4, 0),
                     kind_row(statue, 3, 0)});
        for (int id : {7, 86, 88, 250})
            texts.set(2, id, {"L" + std::to_string(id)});
    }
    std::shared_ptr<units::lower_t> lay(std::int32_t kind_id, units::cell_t cell, bool hidden_trap = false)
    {
        std::shared_ptr<units::lower_t> object;
        if (kind_id == pit || kind_id == snare) {
            auto trap = units::make_ltrap(units::ltrap_spawn_args_t(battle.get(), counter, kind(kind_id), cell));
            trap->ext = hidden_trap;
            object = trap;
        } else {
            object = units::make_lower(units::lower_spawn_args_t(battle.get(), counter, kind(kind_id), cell));
        }
        battle->lowers.add(object);
        return object;
    }
    halvex::info::skillinf_t& row3(std::int32_t kind_id, std::int32_t p0, std::int32_t p1, std::int32_t p2 = 0)
    {
        halvex::info::skillinf_t& r = row(kind_id, p0, no_rate);
        r.set(36, p1);
        r.set(40, p2);
        return r;
    }
    template <class Action> bool before(Action& a) { return a.before_compute({}); }
    halvex::battle::field_effects_t& fx() { return battle->field_effects; }
    std::vector<std::int32_t> lying() const
    {
        std::vector<std::int32_t> out;
        for (const auto& e : battle->lowers.entries)
            out.push_back(e.object->race->key());
        return out;
    }
    template <class Suborder> std::vector<const Suborder*> all_of() const
    {
        std::vector<const Suborder*> out;
        for (const auto& so : use_act->suborders)
            if (const auto* s = dynamic_cast<const Suborder*>(so.get())) out.push_back(s);
        return out;
    }
};

TEST_F(bombs_test, DetectionForGoodOrForSomeTurnsKeepsTheCombinedMask)
{
    const auto trap = std::dynamic_pointer_cast<units::ltrap_t>(lay(pit, {2, 2}, true));
    const auto second = std::dynamic_pointer_cast<units::ltrap_t>(lay(snare, {3, 2}, true));
    lay(pit, {4, 2}, false);
    auto& lasting = action<logic::detector_t>(row3(detector_kind, 0x01, for_good, keep_level), hero);
    EXPECT_EQ(logic::detector_check(*enemy_unit, *hero, row3(detector_kind, 0x01, for_good), 0), 0);
    EXPECT_TRUE(before(lasting));
    EXPECT_EQ(logic::detector_check(*enemy_unit, *hero, row3(detector_kind, 0x01, for_good), 0), 2)
        << "the same bits again are worth nothing";

    auto& timed = action<logic::detector_t>(row3(detector_kind, 0x0A, 5, keep_level), hero);
    EXPECT_TRUE(before(timed));
    ASSERT_EQ(fx().bit_entries.size(), 1u);
    EXPECT_EQ(fx().bit_entries[0].id, 5);
    EXPECT_EQ(fx().bits[0] & 0x0B, 0x0B);
    EXPECT_EQ(logic::detector_check(*enemy_unit, *hero, row3(detector_kind, 0x02, for_good), 0), 0)
        << "timed bits are not the permanent word";
    EXPECT_FALSE(trap->ext);
    EXPECT_FALSE(second->ext);
    const auto ignited = all_of<act::ignite_actor_t>();
    ASSERT_EQ(ignited.size(), 2u) << "only the hidden traps";
    EXPECT_EQ(ignited[0]->unit_id, act::unit_id_t(trap->id));
    EXPECT_TRUE(ignited[0]->first);
    EXPECT_FALSE(ignited[1]->first);
    EXPECT_EQ(lines(), (std::vector<std::string>{"L7", "L88"}));
    EXPECT_EQ(all_of<act::update_marker_t>().size(), 2u);
}

TEST_F(bombs_test, ADetectorLevelChangeQueuesTheUserAndResetsThePartyMap)
{
    auto& map_value = halvex::data::party_record()->edit().sight_cache[0];
    map_value = 5;
    logic::changed_units.clear();
    auto& level = action<logic::detector_t>(row3(detector_kind, 0x02, 3, 4), hero);
    EXPECT_TRUE(before(level));
    EXPECT_EQ(map_value, 0);
    map_value = 5;
    EXPECT_TRUE(before(level)) << "the same level again changes nothing";
    EXPECT_EQ(map_value, 5);
    ASSERT_EQ(logic::changed_units.size(), 1u);
    EXPECT_EQ(logic::changed_units[0].lock(), hero);
    EXPECT_EQ(lines(), (std::vector<std::string>{"L86", "L86"}));
    logic::changed_units.clear();
}

TEST_F(bombs_test, JammingClearsBitsAndDropsEmptiedEntries)
{
    fx().bits[2] = 0x03;
    fx().bit_entries = {{4, 0x01}, {6, 0x05}, {2, 0x01}, {3, 0x10}};
    fx().refresh();
    auto& jam = action<logic::jamming_t>(row3(jamming_kind, 0x01, 0), hero);
    EXPECT_TRUE(before(jam));
    ASSERT_EQ(fx().bit_entries.size(), 2u) << "two entries held only the cleared bit";
    EXPECT_EQ(fx().bit_entries[0].id, 6);
    EXPECT_EQ(fx().bit_entries[0].flags, 0x04u);
    EXPECT_EQ(fx().bit_entries[1].flags, 0x10u);
    EXPECT_EQ(fx().bits[2], 0x02);
    EXPECT_EQ(fx().bits[0] & 0x01, 0);
    EXPECT_EQ(fx().bits[0] & 0x16, 0x16);
}

TEST_F(bombs_test, ARetreatEndsTheBattleOnceAndKeepsItsToken)
{
    auto& result = data::game_records().result;
    result.edit().result = -1;
    result.ensure_encoded();
    const logic::running_turn_t turn(*battle);
    const auto& kept = logic::logic_state(*battle).take_along;
    auto& retreat = action<logic::retreat_t>(row3(retreat_kind, 0, 0), hero);
    EXPECT_TRUE(before(retreat));
    EXPECT_EQ(result.ensure_decoded().result, 1);
    EXPECT_FALSE(result.stored_valid()) << "written again at the next save";

    result.edit().result = 3;
    EXPECT_TRUE(before(retreat));
    EXPECT_EQ(result.ensure_decoded().result, 3) << "a result already set stays";
    const auto discards = all_of<act::discard_object_t<7>>();
    ASSERT_EQ(discards.size(), 2u);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(discards[0]->object, kept[0]);
}

TEST_F(bombs_test, RemovalTakesObjectsByTypeAndSparesThoseOnAPit)
{
    struct case_t {
        const char* name;
        std::int32_t switches;
        std::vector<std::int32_t> left;
    };
    const std::vector<case_t> cases{
        {"none switched on", 0x00, {statue, stone, herb, pit, herb}},
        {"type 4", 0x08, {statue, herb, pit, herb}},
        {"items", 0x20, {statue, stone, pit, herb}},
        {"every type; the pit lies on a pit itself", 0x38, {statue, pit, herb}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        use_act.reset();
        battle->lowers.clear();
        lay(statue, {1, 1});
        lay(stone, {2, 1});
        lay(herb, {3, 1});
        lay(pit, {4, 1});
        lay(herb, {4, 1});  // shares the pit's cell
        lay(snare, {9, 9}); // of no listed type
        battle->lowers.generation = -1;
        auto& remove = action<logic::remove_t>(row3(remove_kind, c.switches, 250), hero);
        EXPECT_TRUE(before(remove));
        EXPECT_EQ(lying(), c.left) << "the snare, of no listed type, always goes";
        EXPECT_EQ(battle->lowers.generation, 1) << "-1 skips 0";
        EXPECT_EQ(all_of<act::erase_actors_t>().size(), 1u);
        EXPECT_EQ(lines(), std::vector<std::string>{"L250"});
    }
}

TEST_F(bombs_test, ARemoverOnAPitTakesOnlyWhatLiesOnItsOwnCell)
{
    lay(pit, {5, 5});
    lay(herb, {5, 5});
    lay(herb, {6, 5});
    auto& remove = action<logic::remove_t>(row3(remove_kind, 0x30, 0), hero);
    EXPECT_TRUE(before(remove));
    EXPECT_EQ(lying(), std::vector<std::int32_t>{herb});
    EXPECT_EQ(battle->lowers.entries[0].object->area()[0], 6);
    EXPECT_TRUE(lines().empty()) << "no text id: no line";
}

TEST_F(bombs_test, HitTargetsLeaveTheFloorUnlessTheyAreOnThePlayersSide)
{
    auto& takes = action<logic::remove_t>(row3(remove_kind, 0x02, 0), hero);
    EXPECT_TRUE(apply(takes, enemy_unit));
    EXPECT_EQ(last_subject->defeat_mark, INT32_MIN);
    ASSERT_EQ(all_of<act::hide_actor_t>().size(), 1u);
    EXPECT_EQ(all_of<act::hide_actor_t>()[0]->unit_id, act::unit_id_t(enemy_unit->id));

    const auto kept = foe(units::enemy_kind, {8, 8});
    kept->flags |= 0x200;
    EXPECT_FALSE(apply(takes, kept)) << "side flag bit 9";
    EXPECT_FALSE(apply(takes, hero));
    EXPECT_FALSE(apply(takes, companion));
    EXPECT_FALSE(apply(takes, foe(units::enemy_kind, {9, 8}), 1)) << "missed";
    auto& objects_only = action<logic::remove_t>(row3(remove_kind, 0x00, 0), hero);
    EXPECT_FALSE(apply(objects_only, foe(units::enemy_kind, {9, 9})));
    EXPECT_EQ(all_of<act::hide_actor_t>().size(), 1u);
}

} // namespace
