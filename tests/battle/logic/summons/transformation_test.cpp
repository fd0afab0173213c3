// A hit unit that turns into another kind, splits into parts or divides in two: where the new
// units stand, the HP they keep, and what the use's presentation shows of it.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/pending_records.h"
#include "battle/logic/summons/transformation.h"
#include "battle/logic/walk_fixture.h"
#include "testing/recording_interface.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;
namespace info = halvex::info;
using namespace units;

constexpr std::int32_t small_kind = 520, weak_kind = 521, pair_kind = 522, big_kind = 523, old_big_kind = 524;

class fading_interface_t : public halvex::Interface::recording_interface_t {
public:
    bool is_fading(std::int32_t) const override { return true; }
};

class transformation_test : public walk_fixture {
protected:
    void SetUp() override
    {
        walk_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(small_kind, 1, 100),
                     kind_row(weak_kind, 1, 20), kind_row(pair_kind, 1, 100).i32(60, 2),
                     kind_row(big_kind, 1, 100).i32(60, 3), kind_row(old_big_kind, 1, 100).i32(60, 3)});
        info::unit_table().unload();
        std::vector<std::string> rows(12, std::string(12, '1'));
        draw_floor(rows);
        user = player_at({11, 4});
    }
    void TearDown() override
    {
        use_act.reset();
        walk_fixture::TearDown();
    }
    // An enemy of `kind_id` and side `size` at `cell` with `hp`, hit by the player's use.
    std::shared_ptr<units::unit_t> hit_unit(std::int32_t kind_id, units::cell_t cell, double hp, std::int32_t size = 1)
    {
        auto u = walker(kind_id, cell, 2);
        u->set_area({cell.x, cell.z, cell.x + size, cell.z + size});
        u->set_hp(hp, false, 100.0);
        u->add_condition(condition(walks::confused), 3);
        row = info::skillinf_t{};
        use_act = act::make_action(act::user_t(*user, false, false), 0, false, nullptr, 0, row, nullptr);
        subject = &use_act->subjects.emplace_back(*u);
        subject->hit_state = 2;
        target = std::make_unique<logic::fighter_t>(u);
        return u;
    }
    // The units the hook made, in making order.
    std::vector<std::shared_ptr<units::unit_t>> made(const units::unit_t& old) const
    {
        std::vector<std::shared_ptr<units::unit_t>> out;
        for (const auto& [id, u] : battle->units)
            if (u && u.get() != &old && u != user) out.push_back(u);
        return out;
    }
    template <class T> std::vector<T*> suborders() const
    {
        std::vector<T*> out;
        for (const auto& s : use_act->suborders)
            if (auto* t = dynamic_cast<T*>(s.get())) out.push_back(t);
        return out;
    }

    std::shared_ptr<units::unit_t> user;
    info::skillinf_t row{};
    std::shared_ptr<act::action_t> use_act;
    act::subject_t* subject = nullptr;
    std::unique_ptr<logic::fighter_t> target;
};

TEST_F(transformation_test, ATransformationKeepsTheHpWithinTheNewMaximum)
{
    for (const auto& [kind_id, hp] : {std::pair{small_kind, 37.0}, std::pair{weak_kind, 20.0}}) {
        SCOPED_TRACE(kind_id);
        auto old = hit_unit(enemy_kind, {4, 4}, 37.0);
        target->transform_into = info_table_find(kind_id);
        logic::run_hit_unit_changes(*use_act, *subject, *target);
        const auto parts = made(*old);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_DOUBLE_EQ(parts[0]->hp(), hp);
        EXPECT_TRUE(parts[0]->holds_condition(walks::confused)) << "the conditions go along";
        EXPECT_EQ(subject->defeat_mark, std::int32_t(0x80000000u)) << "the old unit leaves without results";
        EXPECT_EQ(use_act->subjects.back().hit_state, 2);
        EXPECT_EQ(old->area(), (units::rect_t{4, 4, 5, 5})) << "the old unit's area comes back";
        ASSERT_EQ(suborders<act::erase_actors_t>().size(), 1u);
        EXPECT_EQ(suborders<act::erase_actors_t>()[0]->puffs, 1);
        for (const auto& p : parts)
            battle->units.erase(p->id);
        battle->units.erase(old->id);
    }
}

TEST_F(transformation_test, SplitPartsShareTheHpAndLargePartsShakeTheFloor)
{
    struct case_t {
        std::int32_t kind;
        double shake; // 0: none
    };
    for (const case_t c : {case_t{small_kind, 0.0}, case_t{pair_kind, 0.5}, case_t{big_kind, 1.0}}) {
        SCOPED_TRACE(c.kind);
        auto old = hit_unit(enemy_kind, {5, 5}, 15.0);
        target->split_record = std::make_unique<logic::split_units_t>();
        target->split_record->kinds = {info_table_find(c.kind), info_table_find(c.kind)};
        logic::run_hit_unit_changes(*use_act, *subject, *target);
        const auto parts = made(*old);
        ASSERT_EQ(parts.size(), 2u);
        for (const auto& p : parts)
            EXPECT_DOUBLE_EQ(p->hp(), 8.0) << "half of 15, rounded up";
        const auto shakes = suborders<act::shake_so>();
        const auto sounds = suborders<act::sound_so>();
        ASSERT_EQ(shakes.size(), c.shake > 0.0 ? 1u : 0u);
        ASSERT_EQ(sounds.size(), shakes.size());
        if (!shakes.empty()) {
            EXPECT_DOUBLE_EQ(shakes[0]->strength, c.shake);
            EXPECT_EQ(std::string(sounds[0]->name.c_str()), "sc165");
        }
        for (const auto& p : parts)
            battle->units.erase(p->id);
        battle->units.erase(old->id);
    }
}

TEST_F(transformation_test, NoFreeCellLeavesTheOldUnitUntouched)
{
    draw_floor({"#1#"});
    auto old = hit_unit(enemy_kind, {1, 0}, 15.0);
    target->split_record = std::make_unique<logic::split_units_t>();
    target->split_record->kinds = {info_table_find(pair_kind)};
    target->division_record = std::make_unique<logic::split_units_t>(); // empty: changes nothing
    logic::run_hit_unit_changes(*use_act, *subject, *target);
    EXPECT_TRUE(made(*old).empty());
    EXPECT_EQ(subject->defeat_mark, 0);
    EXPECT_TRUE(use_act->suborders.empty());
    EXPECT_EQ(old->area(), (units::rect_t{1, 0, 2, 1}));
}

TEST_F(transformation_test, ADivisionAnchorsNearTheOldCornersThenTheUserAndNamesItsSound)
{
    struct case_t {
        std::int32_t size;
        bool fading;
        double shake;
        float volume;
    };
    for (const case_t c : {case_t{3, false, 1.0, 1.0f}, case_t{2, true, 0.5, 0.875f}}) {
        SCOPED_TRACE(c.size);
        if (c.fading) battle->interface = std::make_unique<fading_interface_t>();
        auto old = hit_unit(old_big_kind, {4, 4}, 30.0, c.size);
        const auto entry = passive(old_big_kind, 49, small_kind).i32(20, 12).bytes();
        info::passiveinf_t source{};
        std::copy(entry.begin(), entry.end(), source.raw);
        target->division_record = std::make_unique<logic::split_units_t>();
        target->division_record->kinds = {info_table_find(small_kind), info_table_find(small_kind)};
        target->division_record->ratio = 0.3;
        target->division_record->entry = &source;
        logic::run_hit_unit_changes(*use_act, *subject, *target);
        const auto parts = made(*old);
        ASSERT_EQ(parts.size(), 2u);
        // The corners nearest the user (11, 4): the top right one.
        const units::rect_t first = parts[0]->area()[0] < parts[1]->area()[0] ? parts[1]->area() : parts[0]->area();
        EXPECT_EQ(first[0], 4 + c.size - 1);
        for (const auto& p : parts)
            EXPECT_DOUBLE_EQ(p->hp(), 30.0) << "30 % of the part's own maximum";
        const auto shakes = suborders<act::shake_so>();
        const auto sounds = suborders<act::sound_so>();
        ASSERT_EQ(shakes.size(), 1u);
        EXPECT_DOUBLE_EQ(shakes[0]->strength, c.shake);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(std::string(sounds[0]->name.c_str()), "sc012");
        EXPECT_FLOAT_EQ(sounds[0]->volume, c.volume);
        EXPECT_EQ(suborders<act::shows_so<3>>().size(), c.fading ? 1u : 0u) << "a fading actor is not faded again";
        for (const auto& p : parts)
            battle->units.erase(p->id);
        battle->units.erase(old->id);
    }
}

} // namespace
