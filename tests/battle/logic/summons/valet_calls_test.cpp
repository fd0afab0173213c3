// Valet calls and withdrawals: which kinds a pending call may bring, the orders of an arrival
// with and without a unit to follow, and what a valet or an enemy leaves behind when taken
// off the floor between actions or inside a use.
#include "battle/act/log_makers.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/levels.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/core/running_turn.h"
#include "battle/logic/core/streams.h"
#include "battle/logic/summons/valet_calls.h"
#include "battle/logic/walk_fixture.h"
#include "battle/text/bt_text.h"
#include "battle/unit/logic.h"
#include "battle/unit/valet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using namespace units;
namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;

// The caller is DP-bound and offers itself, an ordinary kind and a DP-bound one; the party
// owns the caller, an ordinary kind and a DP-bound kind.
constexpr std::int32_t caller_kind = 0x20000110, offered_kind = 0x20000111, offered_bound_kind = 0x20000112,
                       owned_kind = 0x20000113, owned_bound_kind = 0x20000114;
constexpr std::int32_t called_mark = 0x2400002B, valet_hug = 0x24000007;
constexpr std::uint8_t dp_bound_bit = 0x04;

template <class T> std::vector<const T*> typed_orders(const act::order_list_t& orders)
{
    std::vector<const T*> found;
    for (const auto& o : orders)
        if (const auto* t = dynamic_cast<const T*>(o.get())) found.push_back(t);
    return found;
}
std::vector<std::string> log_lines(const act::order_list_t& orders)
{
    std::vector<std::string> lines;
    for (const auto* log : typed_orders<act::log_t>(orders))
        lines.push_back(log->text.str());
    return lines;
}
std::vector<std::string> log_lines(const act::action_t& action)
{
    std::vector<std::string> lines;
    for (const auto& s : action.suborders)
        if (const auto* log = dynamic_cast<const act::show_log_t<0>*>(s.get())) lines.push_back(log->text.str());
    return lines;
}

class valet_calls_test : public walk_fixture {
protected:
    void SetUp() override
    {
        walk_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100),
                     kind_row(caller_kind, 0, 40).u8(73, dp_bound_bit), kind_row(offered_kind, 0, 40),
                     kind_row(offered_bound_kind, 0, 40).u8(73, dp_bound_bit), kind_row(owned_kind, 0, 40),
                     kind_row(owned_bound_kind, 0, 40).u8(73, dp_bound_bit)});
        write_table("btPassive", 48,
                    {passive(caller_kind, 134, caller_kind).i32(20, offered_kind).i32(24, offered_bound_kind),
                     passive(called_mark, 999), passive(valet_hug, 999)});
        write_table("btCondition", 54, {record_builder(54).i32(0, called_mark), record_builder(54).i32(0, valet_hug)});
        make_battle();
        draw_floor({"#########", "#1111111#", "#1111111#", "#1111111#", "#1111111#", "#1111111#", "#########"});
        player = player_at({4, 3});
        auto& owned = halvex::data::game_records().dvalet.edit();
        for (const std::int32_t kind_id : {caller_kind, owned_kind, owned_bound_kind})
            owned[kind_id] = {};
        texts.set(1, caller_kind, {"Warden"});
        texts.set(1, offered_kind, {"Pip"});
        texts.set(1, owned_kind, {"Rook"});
        texts.set(1, enemy_kind, {"Slime"});
        texts.set(2, 112, {"<unit> joins"});
        texts.set(2, 294, {"<col> sends <unit>"});
        texts.set(2, 300, {"<str> calls <unit>"});
        texts.set(2, 289, {"<unit> goes back"});
        texts.set(2, 290, {"<unit> runs away"});
        halvex::battle::set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        walk_fixture::TearDown();
    }
    halvex::data::dungeon_sub_record_t call_from(std::set<std::int32_t> offered)
    {
        halvex::data::dungeon_sub_record_t call;
        call.x = 6;
        call.y = 4;
        call.kind_id = caller_kind;
        call.value = 77;
        call.offered_kinds = std::move(offered);
        return call;
    }
    // The kinds the shuffled call brings over many capture-stream states.
    std::set<std::int32_t> kinds_called(const std::set<std::int32_t>& offered)
    {
        std::set<std::int32_t> kinds;
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            logic::stream_state(logic::capture_stream) = seed * 2654435761u;
            act::order_list_t list;
            if (const auto u = logic::call_valet(*battle, list, call_from(offered), nullptr)) {
                kinds.insert(u->race->key());
                battle->units.erase(u->id);
            }
        }
        return kinds;
    }

    // The presentation order of a use by the player.
    act::action_t& use_order()
    {
        use = act::make_action(act::user_t(*player, false, false), 0, false, nullptr, 0, row, nullptr);
        return *use;
    }

    std::shared_ptr<units::unit_t> player;
    halvex::battle::bt_text_table_t texts;
    halvex::info::skillinf_t row{};
    std::shared_ptr<act::action_t> use;
};

TEST_F(valet_calls_test, ACallBringsOfferedAndOwnedKindsButNeverTheCallerNorAnOwnedDpBoundKind)
{
    EXPECT_EQ(kinds_called({caller_kind}), (std::set<std::int32_t>{owned_kind}));
    EXPECT_EQ(kinds_called({caller_kind, offered_kind, offered_bound_kind}),
              (std::set<std::int32_t>{offered_kind, offered_bound_kind, owned_kind}))
        << "an offered DP-bound kind may come; the caller and the owned DP-bound kind never";

    // The offered kinds joined the party: the DP-bound one is not called as an owned kind.
    for (const std::int32_t kind_id : {owned_kind, offered_kind})
        halvex::data::game_records().dvalet.edit().erase(kind_id);
    act::order_list_t list;
    EXPECT_EQ(logic::call_valet(*battle, list, call_from({caller_kind}), nullptr), nullptr)
        << "nothing left to call but the caller";
    EXPECT_TRUE(list.empty());
}

TEST_F(valet_calls_test, ACalledValetStandsOnTheCallersCellWithTheCalledMarkAndThePlayersLevel)
{
    halvex::data::game_records().dvalet.edit().erase(owned_kind);
    halvex::data::add_valet(offered_kind, 1).record->level.set_level(9, 99, 0);
    act::order_list_t list;
    const auto u = logic::call_valet(*battle, list, call_from({offered_kind}), nullptr);
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(u->race->key(), offered_kind);
    EXPECT_EQ(u->area()[0], 6);
    EXPECT_EQ(u->area()[1], 4);
    EXPECT_EQ(battle->units.at(u->id), u);
    bool found = false;
    const auto entry = u->find_entry(called_mark, found);
    ASSERT_TRUE(found);
    EXPECT_EQ(entry->second.remaining, 32767.0);
    EXPECT_EQ(halvex::data::valet_level_record_of(offered_kind)->level.level,
              std::max(1, std::min(player->level(), halvex::data::valet_level_cap())))
        << "an offered kind comes at the player's level";
    const auto* valet = dynamic_cast<const units::valet_unit_t*>(u.get());
    ASSERT_NE(valet, nullptr);
    EXPECT_EQ(valet->member_value, 77) << "the gone valet's value is the summoning effect";
    const auto& ai = dynamic_cast<units::valet_unit_t&>(*u).logic_ai();
    EXPECT_TRUE(ai.acted && ai.held && ai.placed) << "it sits this turn out";
}

TEST_F(valet_calls_test, ArrivalOrdersFollowThePreviousUnitWhenThereIsOne)
{
    for (const bool with_previous : {false, true}) {
        SCOPED_TRACE(with_previous);
        act::order_list_t list;
        const auto u = logic::call_valet_orders(*battle, list, owned_kind, 5, {2, 2}, caller_kind,
                                                with_previous ? player.get() : nullptr);
        ASSERT_NE(u, nullptr);
        ASSERT_EQ(list.size(), 4u);
        const auto* discard = dynamic_cast<const act::discard_t*>(list[0].get());
        const auto* singly = dynamic_cast<const act::singly_od*>(list[1].get());
        const auto* cockpit = dynamic_cast<const act::add_valet_cockpit_t*>(list[2].get());
        const auto* log = dynamic_cast<const act::log_t*>(list[3].get());
        ASSERT_TRUE(discard && singly && cockpit && log);
        EXPECT_EQ(discard->objects.size(), 1u) << "the discard holds the placement token";
        EXPECT_EQ(singly->singly_id, 35);
        EXPECT_EQ(singly->from_unit, act::unit_id_t(u->id));
        EXPECT_EQ(cockpit->kind_id, owned_kind);
        EXPECT_EQ(cockpit->unit_id, act::unit_id_t(u->id));
        EXPECT_EQ(cockpit->effect_id, 5);
        EXPECT_THAT(log->text.str(), testing::HasSubstr("Warden calls"));
        const act::unit_id_t bound = with_previous ? act::unit_id_t(player->id) : 0;
        EXPECT_EQ(singly->unit, bound);
        EXPECT_EQ(cockpit->unit, bound);
        EXPECT_EQ(log->unit, bound);
        if (with_previous) EXPECT_TRUE(cockpit->parallel);
        EXPECT_EQ(cockpit->wait_lane, with_previous ? 1 : 0);
        battle->units.erase(u->id);
    }
}

TEST_F(valet_calls_test, APendingCallIsTakenOutOnceAndAnswered)
{
    act::order_list_t list;
    EXPECT_EQ(logic::take_valet_call(*battle, list), nullptr) << "none pending";
    halvex::data::dungeon_run_record()->edit().sub = call_from({offered_kind});
    const auto u = logic::take_valet_call(*battle, list);
    ASSERT_NE(u, nullptr);
    EXPECT_FALSE(halvex::data::dungeon_run_record()->ensure_decoded().sub.has_value());
    EXPECT_EQ(logic::take_valet_call(*battle, list), nullptr);
    EXPECT_EQ(list.size(), 4u);
}

TEST_F(valet_calls_test, PlacementFailsWithoutARecord)
{
    EXPECT_EQ(logic::place_valet(*battle, 0, 0, nullptr, nullptr, 0).unit, nullptr);
    EXPECT_EQ(logic::place_valet(*battle, offered_kind, 0, nullptr, nullptr, 0).unit, nullptr)
        << "the party holds no record of the kind";
}

TEST_F(valet_calls_test, ArrivalLinesByType)
{
    const auto u = logic::place_valet(*battle, owned_kind, 0, nullptr, nullptr, 0).unit;
    ASSERT_NE(u, nullptr);
    struct case_t {
        std::int32_t type, other;
        const char* line;
    };
    for (const case_t& c : {case_t{1, caller_kind, "Warden sends"}, case_t{1, 1, "Rook[] joins"},
                            case_t{2, caller_kind, "Warden calls"}, case_t{0, caller_kind, "Rook[] joins"}}) {
        SCOPED_TRACE(c.type * 100 + (c.other == 1));
        EXPECT_THAT(logic::valet_arrival_line(c.type, *u, c.other).str(), testing::HasSubstr(c.line));
    }
}

TEST_F(valet_calls_test, ASummonInsideAUseAddsItsTargetCockpitAndLine)
{
    std::vector<std::unique_ptr<logic::fighter_t>> targets;
    logic::fighter_t* out = nullptr;
    const logic::running_turn_t turn(*battle);
    act::action_t& action = use_order();
    const auto u = logic::summon_valet(
        *battle, action, targets, {.kind_id = owned_kind, .effect_id = 9, .type = 1, .other_kind = caller_kind}, &out);
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(out, targets[0].get());
    EXPECT_EQ(out->unit, u);
    ASSERT_EQ(logic::logic_state(*battle).added_units.size(), 1u);
    EXPECT_EQ(logic::logic_state(*battle).added_units[0].lock(), u) << "the turn's list of added units";
    const auto cockpits = std::count_if(action.suborders.begin(), action.suborders.end(), [](const auto& s) {
        return dynamic_cast<const act::add_valet_cockpit_so*>(s.get()) != nullptr;
    });
    EXPECT_EQ(cockpits, 1);
    EXPECT_THAT(log_lines(action), testing::ElementsAre(testing::HasSubstr("Warden sends")));
}

TEST_F(valet_calls_test, AWithdrawnValetLosesItsMarkAndLeavesTheBattle)
{
    battle->field_effects.darkness = std::make_unique<float>(0.5f);
    act::order_list_t list;
    const auto u = logic::call_valet(*battle, list, call_from({caller_kind}), nullptr);
    ASSERT_NE(u, nullptr);
    list.clear();
    halvex::data::dungeon_run_record()->edit().sub.reset();

    EXPECT_TRUE(logic::withdraw_valet(list, *u, *battle));
    EXPECT_TRUE(u->holds_condition(called_mark)) << "only a holder of passive 134 loses the mark";
    EXPECT_FALSE(u->has_hp());
    EXPECT_FALSE(battle->units.contains(u->id));
    EXPECT_THAT(log_lines(list), testing::ElementsAre(testing::HasSubstr("Rook[] goes back")));
    ASSERT_EQ(typed_orders<act::singly_od>(list).size(), 1u);
    EXPECT_EQ(typed_orders<act::singly_od>(list)[0]->singly_id, 31);
    EXPECT_EQ(typed_orders<act::dead_to_hide_t>(list).size(), 1u);
    EXPECT_EQ(typed_orders<act::show_dark_t>(list).size(), 1u) << "no living unit keeps the darkness";
    EXPECT_FALSE(battle->field_effects.darkness);

    // A called DP-bound valet loses its mark, and leaves a call of its own.
    const auto bound = valet_at({2, 2}, 2, caller_kind);
    bound->add_condition(*halvex::info::find_conditioninf(called_mark), 32767);
    EXPECT_TRUE(logic::withdraw_valet(list, *bound, *battle));
    EXPECT_FALSE(bound->holds_condition(called_mark));
    EXPECT_TRUE(halvex::data::dungeon_run_record()->ensure_decoded().sub.has_value());
}

TEST_F(valet_calls_test, AWithdrawnEnemyGetsItsLineAndItsDefeatResults)
{
    const auto foe_unit = walker(enemy_kind, {6, 2});
    act::order_list_t list;
    EXPECT_TRUE(logic::withdraw_enemy(list, *foe_unit, *battle));
    EXPECT_FALSE(battle->units.contains(foe_unit->id));
    EXPECT_THAT(log_lines(list), testing::ElementsAre(testing::HasSubstr("Slime[] runs away")));
    // Its defeat results end with the hide order aimed at it.
    std::vector<const act::dead_to_hide_t*> hides;
    for (const auto& o : list)
        if (const auto* h = dynamic_cast<const act::dead_to_hide_t*>(o.get())) hides.push_back(h);
    ASSERT_EQ(hides.size(), 1u);
    EXPECT_EQ(hides[0]->target, act::unit_id_t(foe_unit->id));
}

TEST_F(valet_calls_test, InsideAUseAMissedSubjectStaysAndASilentWithdrawalHasNoLine)
{
    act::action_t& action = use_order();
    const auto missed = valet_at({2, 2}, 2, owned_kind);
    const auto first = valet_at({3, 2}, 2, offered_kind);
    const auto second = valet_at({4, 2}, 2, caller_kind);
    logic::subject_of(action, *missed).hit_state = 1;
    logic::subject_of(action, *second).hit_state = 3;

    std::vector<std::shared_ptr<units::unit_t>> silent{missed, first};
    logic::withdraw_in_action(*battle, action, silent, true);
    EXPECT_EQ(silent[0], missed) << "a missed subject is left alone";
    EXPECT_TRUE(battle->units.contains(missed->id));
    EXPECT_GT(missed->hp(), 0.0);
    EXPECT_EQ(silent[1], nullptr) << "the list lets go of a unit that left";
    EXPECT_FALSE(battle->units.contains(first->id));
    EXPECT_EQ(logic::subject_of(action, *first).hit_state, 2);
    EXPECT_EQ(logic::subject_of(action, *first).removal_kind, 3);
    EXPECT_TRUE(log_lines(action).empty());

    std::vector<std::shared_ptr<units::unit_t>> loud{second};
    logic::withdraw_in_action(*battle, action, loud, false);
    EXPECT_EQ(logic::subject_of(action, *second).hit_state, 3) << "a hit subject keeps its state";
    EXPECT_THAT(log_lines(action), testing::ElementsAre(testing::HasSubstr("goes back")));
}

TEST_F(valet_calls_test, ValetsLetGoOfTheirHugBeforeLeaving)
{
    const auto carried = valet_at({2, 2}, 2, owned_kind);
    const auto carrier = walker(enemy_kind, {3, 2});
    ASSERT_TRUE(units::make_hug(carried, carrier));
    carried->add_condition(*halvex::info::find_conditioninf(valet_hug), 32767);
    act::order_list_t list;
    logic::withdraw_valets(list, {carried, nullptr}, *battle, nullptr);
    EXPECT_FALSE(carried->holds_condition(valet_hug));
    EXPECT_FALSE(battle->units.contains(carried->id));
    EXPECT_THAT(log_lines(list), testing::Contains(testing::HasSubstr("goes back")));
}

} // namespace
