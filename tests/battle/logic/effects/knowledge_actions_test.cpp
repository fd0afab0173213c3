// Combining enemies: a partner drawn beside its target or both merged into a new kind, and the
// AI's wish to do either. Forgetting the floor map: what the detection words keep, which traps
// hide again, and when a trap's use or a floor that keeps its map leaves everything as it was.
#include "battle/data/party_record.h"
#include "battle/logic/core/running_turn.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/effects/knowledge_actions.h"
#include "battle/logic/item_effects_fixture.h"
#include "battle/logic/judging/evaluation.h"
#include "battle/logic/open_floor.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace item_effects;
namespace logic = halvex::battle::logic;

// The guard plays the partner; the exempt kind is what two merge into.
constexpr std::int32_t guard_partner_kind = guard_kind, merged_kind = item_exempt_kind;

class combine_test : public item_effects_fixture {
protected:
    void SetUp() override
    {
        item_effects_fixture::SetUp();
        ASSERT_TRUE(draw_open_floor(*battle));
        texts.set(2, 181, {"L181 <unit> <str>"});
        texts.set(2, 182, {"L182 <unit>"});
        texts.set(2, 218, {"L218"});
        texts.set(1, guard_partner_kind, {"Guard"});
        texts.set(1, merged_kind, {"Rock"});
        battle->units[enemy_unit->id] = enemy_unit;
        partner = foe(guard_partner_kind, {9, 6});
        battle->units[partner->id] = partner;
        enemy_unit->set_hp(30.7, false, 100.0);
        partner->set_hp(20.2, false, 100.0);
    }
    void write_tables() override
    {
        item_effects_fixture::write_tables();
        write_table("btPassive", 48, {passive(guard_kind, 107), passive(cond_x, 7)});
    }
    halvex::info::skillinf_t& combine_row(std::int32_t mode, std::int32_t with, std::int32_t into = merged_kind)
    {
        auto& r = row(22, mode, 0.0f);
        r.set(36, with);
        r.set(40, into);
        return r;
    }
    bool combine(const halvex::info::skillinf_t& r)
    {
        auto& a = action<logic::combine_t>(r, enemy_unit);
        return apply(a, enemy_unit);
    }
    std::shared_ptr<units::unit_t> unit_of_kind(std::int32_t kind_id) const
    {
        for (const auto& [id, u] : battle->units)
            if (u && u->race && u->race->key() == kind_id) return u;
        return nullptr;
    }
    template <class So> std::vector<const So*> suborders() const
    {
        std::vector<const So*> out;
        for (const auto& so : use_act->suborders)
            if (const auto* s = dynamic_cast<const So*>(so.get())) out.push_back(s);
        return out;
    }

    std::shared_ptr<units::unit_t> partner;
};

TEST_F(combine_test, AMergeReplacesBothMembersByTheNewKind)
{
    partner->add_condition(condition(cond_x), 3);
    EXPECT_TRUE(combine(combine_row(1, guard_partner_kind)));
    const auto made = unit_of_kind(merged_kind);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->hp(), 50.0) << "the members' whole HP, 30 and 20";
    EXPECT_TRUE(made->holds_condition(cond_x)) << "the members' conditions carry over";
    EXPECT_FALSE(battle->units.contains(enemy_unit->id));
    EXPECT_FALSE(battle->units.contains(partner->id));
    EXPECT_EQ(logic::ai_of(*enemy_unit)->combine_count, -1) << "an npc user stops counting";

    const auto combines = suborders<act::combine_t>();
    ASSERT_EQ(combines.size(), 1u);
    EXPECT_EQ(combines[0]->partner_id, act::unit_id_t(partner->id));
    EXPECT_EQ(combines[0]->target_id, act::unit_id_t(enemy_unit->id));
    EXPECT_EQ(combines[0]->toward_dir, 6) << "from the partner westwards to the target";
    EXPECT_EQ(combines[0]->handle, made);
    EXPECT_FALSE(combines[0]->record);
    const auto markers = suborders<act::update_marker_t>();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_FALSE(markers[0]->has_value);
    const auto shown = lines();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find("Guard"), std::string::npos) << shown[0];
    EXPECT_NE(shown[1].find("Rock"), std::string::npos) << shown[1];
}

TEST_F(combine_test, APartnerSearchFindingTheTargetCountsItTwice)
{
    EXPECT_TRUE(combine(combine_row(1, units::enemy_kind)));
    const auto made = unit_of_kind(merged_kind);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->hp(), 60.0) << "the target's 30 HP twice";
    EXPECT_TRUE(battle->units.contains(partner->id)) << "the guard was no member";
}

TEST_F(combine_test, NothingHappensWithoutAPartnerOrAKindToMergeInto)
{
    struct case_t {
        const char* name;
        std::int32_t with, into;
    };
    const std::size_t units_before = battle->units.size();
    for (const case_t& c : {case_t{"no unit of the partner's kind", ring, merged_kind},
                            case_t{"the player is no partner", player_kind, merged_kind},
                            case_t{"no kind to merge into", guard_partner_kind, 0x21000999}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(combine(combine_row(1, c.with, c.into)));
        EXPECT_EQ(battle->units.size(), units_before);
        EXPECT_TRUE(lines().empty());
        use_act.reset();
    }
    partner->set_hp(0.0, false, 100.0);
    EXPECT_FALSE(combine(combine_row(0, guard_partner_kind))) << "a fallen partner";
}

TEST_F(combine_test, AGatherDrawsThePartnerTwoStepsFromTheTarget)
{
    EXPECT_TRUE(combine(combine_row(0, guard_partner_kind)));
    EXPECT_EQ(partner->area(), (units::rect_t{7, 6, 8, 7}));
    EXPECT_EQ(partner->dir, 2) << "facing away from the target, east";
    EXPECT_TRUE(battle->units.contains(partner->id));
    const auto combines = suborders<act::combine_t>();
    ASSERT_EQ(combines.size(), 1u);
    const logic::combine_cell_t* cell = combines[0]->record.get();
    ASSERT_TRUE(cell);
    EXPECT_EQ(std::tuple(cell->x, cell->y, cell->dir, cell->target_x, cell->target_y), std::tuple(7, 6, 2, 5, 6));
    const auto shown = lines();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "L218");
}

TEST_F(combine_test, AGatherWithNoFreeCellKeepsThePartnerAndRecordsWhereItStands)
{
    ASSERT_TRUE(draw_open_floor(*battle, {}, true));
    const std::int32_t dir = partner->dir;
    EXPECT_TRUE(combine(combine_row(0, guard_partner_kind)));
    EXPECT_EQ(partner->area(), (units::rect_t{9, 6, 10, 7}));
    const auto combines = suborders<act::combine_t>();
    ASSERT_EQ(combines.size(), 1u);
    const logic::combine_cell_t* cell = combines[0]->record.get();
    ASSERT_TRUE(cell);
    EXPECT_EQ(std::tuple(cell->x, cell->y, cell->dir), std::tuple(9, 6, dir))
        << "the presentation sets the partner back down where it stands, not off the map";
}

TEST_F(combine_test, TheAiWantsAGatherMoreTheLongerItWaited)
{
    auto& r = combine_row(0, guard_partner_kind);
    r.set(52, 1.0f); // the chance rises from 0 at one turn waited to 1 at two
    r.set(56, 2.0f);
    r.set(60, 0.0f);
    r.set(64, 1.0f);
    auto* ai = logic::ai_of(*enemy_unit);
    ai->combine_turn = std::uint32_t(battle->turns.pc);
    EXPECT_EQ(logic::combine_evaluate(*enemy_unit, *enemy_unit, r, 0), 2) << "no turn waited yet";
    EXPECT_EQ(ai->combine_count, 0);
    ++battle->turns.pc;
    EXPECT_EQ(logic::combine_evaluate(*enemy_unit, *enemy_unit, r, 0), 2);
    ++battle->turns.pc;
    EXPECT_EQ(logic::combine_evaluate(*enemy_unit, *enemy_unit, r, 0), 0);
    EXPECT_EQ(ai->combine_count, 2);
    EXPECT_EQ(logic::combine_evaluate(*enemy_unit, *enemy_unit, r, 1), 0) << "a given mode 1 decides";
    ai->combine_count = -1;
    EXPECT_EQ(logic::combine_evaluate(*enemy_unit, *enemy_unit, r, 0), 2) << "after a combine never again";
    EXPECT_EQ(logic::evaluator_for_kind(22)(*enemy_unit, *enemy_unit, r, 1), 0) << "the evaluator table's entry";
}

// A kind known on sight is placed hidden as a trap; a herb is a trap always shown.
constexpr std::int32_t hidden_trap = scroll, shown_trap = herb;

class forget_map_test : public item_effects_fixture {
protected:
    void SetUp() override
    {
        item_effects_fixture::SetUp();
        for (int id : {147, 148})
            texts.set(2, id, {"L" + std::to_string(id)});
        ASSERT_TRUE(draw_open_floor(*battle));
        halvex::data::dungeon_run_record()->edit().map_state = 0x31;
        turn.emplace(*battle);
        known_map();
    }
    void TearDown() override
    {
        turn.reset();
        item_effects_fixture::TearDown();
    }
    void keep_map(bool keeps) { battle->floor_holder.floor->environment_flags = keeps ? 1u : 0u; }
    static std::uint8_t map_state() { return halvex::data::dungeon_run_record()->ensure_decoded().map_state; }
    void known_map()
    {
        auto& fx = battle->field_effects;
        fx.bits[logic::map_detect_word] = 0x7F; // the whole map known
        fx.bits[3] = 0x100;
        fx.bit_entries = {{1, 0x200}};
        fx.sight = 2;
        fx.refresh();
        halvex::data::party_record()->ensure_decoded().sight_cache[0] = 5;
    }
    std::shared_ptr<units::ltrap_t> trap(std::int32_t kind_id, units::cell_t cell, bool hidden)
    {
        units::ltrap_spawn_args_t args(battle.get(), counter, kind(kind_id), cell);
        args.ext = hidden;
        auto t = units::make_ltrap(args);
        battle->lowers.add(t);
        return t;
    }
    bool forget()
    {
        auto& a = action<logic::forget_map_t>(row(27, 0, no_rate), hero);
        return a.before_compute({});
    }
    template <class So> std::vector<const So*> suborders() const
    {
        std::vector<const So*> out;
        for (const auto& so : use_act->suborders)
            if (const auto* s = dynamic_cast<const So*>(so.get())) out.push_back(s);
        return out;
    }

    std::optional<logic::running_turn_t> turn;
};

TEST_F(forget_map_test, ForgettingClearsTheMapBitsAndHidesTrapsAgain)
{
    const auto seen = trap(hidden_trap, {2, 2}, false);
    const auto plain = trap(shown_trap, {3, 3}, false);
    const auto fixed = foe(item_exempt_kind);
    battle->units[fixed->id] = fixed;
    EXPECT_TRUE(forget());

    const auto& fx = battle->field_effects;
    EXPECT_EQ(fx.bits[logic::map_detect_word], 0x40) << "only the low six bits of the map word are cleared";
    EXPECT_TRUE(fx.bit_entries.empty()) << "timed detection ends";
    EXPECT_EQ(fx.bits[0], 0x140) << "the combined word keeps the other sources";
    EXPECT_EQ(fx.sight, 0);
    EXPECT_EQ(halvex::data::party_record()->ensure_decoded().sight_cache[0], 0);
    EXPECT_EQ(map_state(), 0x30) << "the low four bits of the map-state byte are cleared";

    EXPECT_TRUE(seen->ext) << "a trap hidden by its kind hides again";
    EXPECT_FALSE(plain->ext);
    const auto resets = suborders<act::reset_marker_t>();
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0]->value, 0x140);
    EXPECT_EQ(resets[0]->ids, (std::set<std::int32_t>{seen->id, plain->id, fixed->id}))
        << "every floor object and every immovable unit";
    const auto ignites = suborders<act::ignite_actor_t>();
    ASSERT_EQ(ignites.size(), 1u);
    EXPECT_EQ(ignites[0]->unit_id, act::unit_id_t(seen->id));
    EXPECT_FALSE(ignites[0]->flag);
    EXPECT_EQ(lines(), (std::vector<std::string>{"L147", "L148"})) << "the whole map was known before";
}

TEST_F(forget_map_test, WithNothingToMarkOnlyTheDetectionIsUpdated)
{
    battle->field_effects.bits[logic::map_detect_word] = 0x02;
    battle->field_effects.refresh();
    EXPECT_TRUE(forget());
    EXPECT_TRUE(suborders<act::reset_marker_t>().empty());
    const auto detects = suborders<act::update_detect_so>();
    ASSERT_EQ(detects.size(), 1u);
    EXPECT_EQ(detects[0]->value, 0x100);
    EXPECT_EQ(lines(), std::vector<std::string>{"L147"}) << "the whole map was not known before";
}

TEST_F(forget_map_test, TrapUses)
{
    struct case_t {
        const char* name;
        bool keeps_map, stays, by_id;
        bool result;
        std::vector<std::int32_t> codes;
    };
    for (const case_t& c : {case_t{"a trap that does not stay does nothing", false, false, false, false, {}},
                            case_t{"a floor that keeps its map logs nothing", true, true, false, false, {14}},
                            case_t{"the trap under the player stays shown", false, true, false, true, {13}},
                            case_t{"the trap named by id stays shown", false, true, true, true, {13}}}) {
        SCOPED_TRACE(c.name);
        keep_map(c.keeps_map);
        const auto causing = trap(hidden_trap, {5, 5}, false);
        const auto other = trap(hidden_trap, {7, 7}, false);
        use.flag_a = kind(hidden_trap);
        use.flag_b = c.stays;
        use.value_a = c.by_id ? causing->id : 0;
        const std::int32_t before = battle->field_effects.bits[0];

        EXPECT_EQ(forget(), c.result);
        EXPECT_EQ(use_act->user.ids, c.codes);
        EXPECT_FALSE(causing->ext);
        if (c.result) {
            EXPECT_TRUE(other->ext);
            EXPECT_NE(battle->field_effects.bits[0], before);
        } else {
            EXPECT_FALSE(other->ext);
            EXPECT_EQ(battle->field_effects.bits[0], before);
            EXPECT_TRUE(lines().empty());
        }
        battle->lowers.remove(causing->id);
        battle->lowers.remove(other->id);
        known_map();
        use_act.reset();
    }
}

} // namespace
