// Effect records: the effect list of a use, the kind table, the synthetic records and the
// record tests the executor applies to targets.
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/greed.h"
#include "battle/logic/conditions/refresh.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/use.h"
#include "battle/logic/damage/attack.h"
#include "battle/logic/executor/effect_factory.h"
#include "battle/logic/items/appraisal.h"
#include "battle/logic/items/curses.h"
#include "battle/unit/unit_fixture.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace logic = halvex::battle::logic;
using halvex::info::skillinf_t;
using logic::second_base_t;

constexpr std::int32_t sub = 0x800000;
constexpr std::uint32_t pre = 1u << 13;

record_builder skill_row(std::int32_t id, std::int32_t kind, std::uint32_t flags = 0, std::int32_t tag = 0)
{
    // `tag` (param4) tells the rows apart in the test.
    return record_builder(88).i32(0, id).i32(28, kind).i32(48, tag).u32(84, flags);
}

class effect_records_test : public unit_fixture {
protected:
    std::vector<std::int32_t> tags_of(std::int32_t id)
    {
        std::vector<std::int32_t> tags;
        for (const skillinf_t* r : logic::collect_effect_records(*find_skillinf_by_key(id)))
            tags.push_back(r->param(4));
        return tags;
    }
};

TEST_F(effect_records_test, EffectListKeepsFileOrderWithPreRowsFirst)
{
    // Rows of four skills interleaved; the table sorts them by id, which says nothing of the
    // order of rows sharing an id.
    write_table("btSkill", 88,
                {skill_row(0x22000002 | sub, 4, 0, 21), skill_row(0x22000001 | sub, 3, 0, 11),
                 skill_row(0x22000004, 1, 0, 40), skill_row(0x22000001, 2, 0, 10), skill_row(0x22000002, 9, 0, 20),
                 skill_row(0x22000001 | sub, 4, pre, 12), skill_row(0x22000002 | sub, 5, 0, 22),
                 skill_row(0x22000004 | sub, 2, 0, 41), skill_row(0x22000001 | sub, 5, 0, 13),
                 skill_row(0x22000003 | sub, 2, pre, 31), skill_row(0x22000002 | sub, 6, 0, 23),
                 skill_row(0x22000001 | sub, 6, pre, 14), skill_row(0x22000003, 4, 0, 30),
                 skill_row(0x22000003 | sub, 3, pre, 32), skill_row(0x22000005, 2, 0, 50)});
    struct case_t {
        const char* name;
        std::int32_t id;
        std::vector<std::int32_t> tags;
    };
    const std::vector<case_t> cases = {
        {"pre rows, own row, then the others, each in file order", 0x22000001, {12, 14, 10, 11, 13}},
        {"no pre row: the own row first", 0x22000002, {20, 21, 22, 23}},
        {"only pre rows: the own row last", 0x22000003, {31, 32, 30}},
        {"an object skill still brings its sub-rows", 0x22000004, {40, 41}},
        {"no sub-rows: the skill alone", 0x22000005, {50}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tags_of(c.id), c.tags);
    }
    // The skill's own row is the table's record itself, not a copy.
    const skillinf_t* own = find_skillinf_by_key(0x22000002);
    EXPECT_EQ(logic::collect_effect_records(*own)[0], own);
}

TEST_F(effect_records_test, KindTableNamesEveryClassAndItsSecondBases)
{
    const std::vector<std::int32_t> null_kinds = {0, 1, 10, 33, 39, 40, 43, 44, 46, 48, 50, 53, 54, 57, 60, 64, 74};
    std::int32_t named = 0;
    for (const auto& k : logic::effect_kinds()) {
        SCOPED_TRACE(k.kind);
        EXPECT_EQ(&k, logic::effect_class(k.kind)) << "each kind sits at its own index";
        const bool excluded = std::find(null_kinds.begin(), null_kinds.end(), k.kind) != null_kinds.end();
        EXPECT_EQ(k.name == nullptr, excluded);
        named += k.name != nullptr;
    }
    EXPECT_EQ(named, 69);
    EXPECT_EQ(logic::effect_class(-1), nullptr);
    EXPECT_EQ(logic::effect_class(86), nullptr);

    struct case_t {
        std::int32_t kind;
        std::string name;
        second_base_t first, second;
        bool param_block;
    };
    const std::vector<case_t> cases = {
        {2, "attack_t", second_base_t::is_hit, second_base_t::before_compute, true},
        {3, "repair_t", second_base_t::none, second_base_t::none, true},
        {5, "refresh_t", second_base_t::after_compute, second_base_t::none, false},
        {28, "inflict_t", second_base_t::before_compute, second_base_t::none, false},
        {45, "take_bomb_t", second_base_t::before_compute, second_base_t::none, true},
        {55, "repos_valet_t", second_base_t::before_compute, second_base_t::after_compute, false},
        {85, "poison_rain_t", second_base_t::before_compute, second_base_t::none, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* k = logic::effect_class(c.kind);
        ASSERT_TRUE(k && k->name);
        EXPECT_EQ(k->name, c.name);
        EXPECT_EQ(k->first, c.first);
        EXPECT_EQ(k->second, c.second);
        EXPECT_EQ(k->param_block, c.param_block);
    }
}

TEST_F(effect_records_test, SyntheticRecordsAreBuiltOnceWithUnsetParameters)
{
    for (std::int32_t kind : {28, 60, 64, 74}) {
        SCOPED_TRACE(kind);
        const skillinf_t* r = logic::synthetic_effect_record(kind);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r, logic::synthetic_effect_record(kind));
        EXPECT_EQ(r->kind(), kind);
        EXPECT_EQ(r->id(), 0);
        EXPECT_EQ(r->row(), 0);
        EXPECT_EQ(r->param(0), 0);
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(r->param(k), INT32_MIN);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(r->u32(52 + 4 * std::size_t(k)), 0x7FC00000u);
        EXPECT_EQ(r->flags(), 0x20u) << "side mode 2";
        EXPECT_EQ(r->target_filter(), 0u);
    }
    EXPECT_EQ(logic::synthetic_effect_record(2), nullptr);
}

TEST_F(effect_records_test, TargetFilterChoosesOrSparesUnitKinds)
{
    constexpr std::uint32_t player = 0x0001, valet = 0x0002, summoned = 0x0100, boss = 0x0200, enemy = 0x0100,
                            side10 = 0x0400, noted = 0x000C;
    struct case_t {
        const char* name;
        std::uint32_t filter, side;
        bool applies;
    };
    const std::vector<case_t> cases = {
        {"no kind bit: every unit", 0x00, player, true},
        {"mode bit alone chooses nothing: every unit", 0x01, valet, true},
        {"bit 6 alone is a kind bit that matches nobody: spare none", 0x40, valet, true},
        {"bit 6 alone with the mode bit: nobody", 0x41, valet, false},
        {"only the player: the player", 0x03, player, true},
        {"only the player: a valet", 0x03, valet, false},
        {"all but valets: a valet", 0x04, valet, false},
        {"all but valets: an enemy", 0x04, enemy, true},
        {"only side bit 8", 0x09, summoned, true},
        {"only bosses: a boss", 0x11, enemy | boss, true},
        {"only bosses: an enemy", 0x11, enemy, false},
        {"bit 5 by side bit 10", 0x21, side10, true},
        {"bit 5 by side bits 2 and 3", 0x21, noted, true},
        {"bit 5: side bit 2 alone is not enough", 0x21, 0x0004, false},
        {"all but the player and valets: the player", 0x06, player, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        skillinf_t r{};
        r.set(72, c.filter);
        EXPECT_EQ(logic::applies_to_unit(r, c.side), c.applies);
    }
}

TEST_F(effect_records_test, RecordsThatTurnTheirTarget)
{
    write_table("btCondition", 54,
                {record_builder(54).i32(0, 0x24000001).u8(51, 0x01), record_builder(54).i32(0, 0x24000002)});
    struct case_t {
        const char* name;
        std::int32_t kind, p0, p1, p2;
        bool turns;
    };
    const std::vector<case_t> cases = {
        {"attack", 2, 0, 0, 0, true},
        {"curse", 9, 0, 0, 0, true},
        {"capture", 11, 0, 0, 0, true},
        {"cremation", 18, 0, 0, 0, true},
        {"sacrifice", 34, 0, 0, 0, true},
        {"repair", 3, 0, 0, 0, false},
        {"level with all parameters set", 8, 0, 1, 2, false},
        {"level with one negative parameter", 8, 0, -1, 2, true},
        {"condition that turns", 4, 0x24000001, 0, 0, true},
        {"condition that does not", 4, 0x24000002, 0, 0, false},
        {"unknown condition", 4, 0x24000003, 0, 0, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        skillinf_t r{};
        r.set(28, c.kind);
        r.set(32, c.p0);
        r.set(36, c.p1);
        r.set(40, c.p2);
        EXPECT_EQ(logic::turns_target(r), c.turns);
    }
}

class effect_factory_test : public unit_fixture {
protected:
    std::unique_ptr<logic::action_t> make(const skillinf_t& row)
    {
        return logic::make_logic_effect(nullptr, &user, &known, &use, &row, nullptr);
    }
    static skillinf_t row_of_kind(std::int32_t kind)
    {
        skillinf_t r{};
        r.set(28, kind);
        return r;
    }
    logic::fighter_t user{player()};
    logic::use_set_t known;
    logic::use_t use{nullptr};
};

TEST_F(effect_factory_test, EachKindMakesItsClassWithItsSecondBases)
{
    const std::set<std::int32_t> floor_state_kinds{31, 52, 56, 72, 76, 81, 82, 85};
    const std::set<std::int32_t> level_and_run_value_kinds{8, 23, 80, 83, 84};
    const std::set<std::int32_t> item_and_floor_kinds{14, 15, 16, 17, 18, 19, 45, 67, 78};
    const std::set<std::int32_t> movement_kinds{20, 21, 49, 51, 55};
    const std::set<std::int32_t> summon_kinds{12, 13, 41, 71, 73, 75, 77};
    const std::set<std::int32_t> knowledge_and_drop_kinds{22, 25, 27, 29, 30, 32, 68, 70};
    for (std::int32_t kind = -1; kind <= 87; ++kind) {
        SCOPED_TRACE(kind);
        const skillinf_t row = row_of_kind(kind);
        const auto action = make(row);
        const logic::effect_class_t* of = logic::effect_class(kind);
        if (!of || !of->name) {
            EXPECT_EQ(action, nullptr);
            continue;
        }
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->effect, &row);
        const auto* pending = dynamic_cast<const logic::pending_effect_t*>(action.get());
        if (kind == 2) {
            EXPECT_NE(dynamic_cast<const logic::attack_t*>(action.get()), nullptr);
        } else if (kind == 9) {
            EXPECT_NE(dynamic_cast<const logic::curse_t*>(action.get()), nullptr);
        } else if (kind == 36) {
            EXPECT_NE(dynamic_cast<const logic::appraise_t*>(action.get()), nullptr);
        } else if (kind == 79) {
            EXPECT_NE(dynamic_cast<const logic::decurse_t*>(action.get()), nullptr);
        } else if (kind == 5) {
            EXPECT_NE(dynamic_cast<const logic::refresh_t*>(action.get()), nullptr);
        } else if (kind == 47) {
            EXPECT_NE(dynamic_cast<const logic::greed_t*>(action.get()), nullptr);
        } else if (kind == 3 || kind == 4 || kind == 6 || kind == 7 || kind == 11 || kind == 26 || kind == 28 ||
                   kind == 34 || kind == 35 || kind == 37 || kind == 38 || kind == 42 || kind == 58 || kind == 61 ||
                   kind == 59 || kind == 62 || kind == 63 || kind == 65 || kind == 66 || kind == 69 ||
                   floor_state_kinds.contains(kind) || level_and_run_value_kinds.contains(kind) ||
                   item_and_floor_kinds.contains(kind) || movement_kinds.contains(kind) ||
                   summon_kinds.contains(kind) || knowledge_and_drop_kinds.contains(kind)) {
            EXPECT_EQ(pending, nullptr) << "a built class";
        } else {
            ASSERT_NE(pending, nullptr);
            EXPECT_EQ(&pending->of, of);
        }
        const auto has = [&](second_base_t base) { return of->first == base || of->second == base; };
        EXPECT_EQ(dynamic_cast<logic::has_is_hit_t*>(action.get()) != nullptr, has(second_base_t::is_hit));
        EXPECT_EQ(dynamic_cast<logic::has_global_before_compute_t*>(action.get()) != nullptr,
                  has(second_base_t::before_compute));
        EXPECT_EQ(dynamic_cast<logic::has_global_after_compute_t*>(action.get()) != nullptr,
                  has(second_base_t::after_compute));
    }
    // Two second bases lie in the order the table gives.
    for (std::int32_t kind : {2, 55}) {
        SCOPED_TRACE(kind);
        const skillinf_t row = row_of_kind(kind);
        const auto action = make(row);
        const auto* before =
            reinterpret_cast<const char*>(dynamic_cast<logic::has_global_before_compute_t*>(action.get()));
        const auto* other =
            kind == 2 ? reinterpret_cast<const char*>(dynamic_cast<logic::has_is_hit_t*>(action.get()))
                      : reinterpret_cast<const char*>(dynamic_cast<logic::has_global_after_compute_t*>(action.get()));
        ASSERT_TRUE(before && other);
        EXPECT_EQ(other < before, kind == 2);
    }
}

TEST_F(effect_factory_test, ExecutorMadeEffectsUseTheirSyntheticRows)
{
    const skillinf_t table_inflict = row_of_kind(28);
    const auto inflict = make(table_inflict);
    ASSERT_NE(inflict, nullptr);
    EXPECT_EQ(inflict->effect, &table_inflict) << "a table row of kind 28 is read as it stands";

    const skillinf_t unrelated = row_of_kind(3);
    const auto bad = logic::make_bad_condition(nullptr, &user, &known, &use, &unrelated, nullptr);
    const auto hug = logic::make_hug_condition(nullptr, &user, &known, &use, &unrelated, nullptr);
    const auto capture = logic::make_auto_capture(nullptr, &user, &known, &use, &unrelated, nullptr, true);
    EXPECT_EQ(bad->effect, logic::synthetic_effect_record(60));
    EXPECT_EQ(hug->effect, logic::synthetic_effect_record(64));
    EXPECT_EQ(capture->effect, logic::synthetic_effect_record(74));
    const auto synthetic_inflict =
        logic::make_inflict(nullptr, &user, &known, &use, logic::synthetic_effect_record(28), nullptr);
    EXPECT_EQ(synthetic_inflict->effect->kind(), 28);
    // Serials rise in the order the objects are made.
    EXPECT_LT(inflict->serial, bad->serial);
    EXPECT_LT(bad->serial, hug->serial);
    EXPECT_LT(hug->serial, capture->serial);
}

} // namespace
