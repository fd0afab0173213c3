// Floor-wide states: the effects that switch them on, lengthen and end them, how a non-player
// unit judges those effects, and the endings of the time stop, the loss state and the darkness.
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/logic/attack_fixture.h"
#include "battle/logic/core/floor_states.h"
#include "battle/logic/effects/floor_state_actions.h"
#include "battle/logic/judging/evaluation.h"
#include "battle/text/bt_text.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace attacks;

constexpr std::int32_t dark_kind = 940, inert_state_kind = 941;
constexpr std::int32_t loss = 56, poison_rain = 85, the_world = 76, alert = 31, dealert = 52, anacoustic = 81,
                       deanacoustic = 82, darkness = 72;
constexpr std::int32_t custom_text = 400;

info::skillinf_t state_row(std::int32_t kind, std::int32_t turns, float strength = 0.0f, std::int32_t value = 0,
                           std::int32_t line = INT_MIN)
{
    const auto bytes = record_builder(88)
                           .i32(0, 0x22000030)
                           .i32(28, kind)
                           .i32(32, turns)
                           .i32(36, value)
                           .i32(40, line)
                           .f32(52, strength);
    info::skillinf_t row{};
    std::copy(bytes.bytes().begin(), bytes.bytes().end(), row.raw);
    return row;
}

std::string gist(const std::string& line);

class floor_states_test : public attack_fixture {
protected:
    void SetUp() override
    {
        attack_fixture::SetUp();
        // "T<id> <unit>": a line shows which text it is and whom it names.
        for (int id : {185, 186, 250, 251, 252, 295, 296, 297, 314, 315, 321, 322, custom_text})
            texts.set(2, id, {"T" + std::to_string(id) + " <unit>"});
        texts.set(1, player_kind, {"Hero"});
        texts.set(1, enemy_kind, {"Imp"});
        halvex::battle::set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        use_act.reset();
        attack_fixture::TearDown();
    }
    void write_tables() override
    {
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(dark_kind, 1, 100),
                     kind_row(inert_state_kind, 1, 100).u8(0x46, 0x02)});
        write_table("btPassive", 48, {passive(dark_kind, 131)});
    }
    std::shared_ptr<units::unit_t> unit_at(std::int32_t kind_id, units::cell_t cell, std::int32_t flags = 0x0100)
    {
        auto u = enemy(kind_id, 1, flags, battle.get());
        u->set_area({cell.x, cell.z, cell.x + 1, cell.z + 1});
        battle->units[u->id] = u;
        return u;
    }
    // One use of the row by `user`, its action run before the first target; a use of a trap
    // when `trap`, asking for its targets when `asks_targets`.
    bool run(const info::skillinf_t& row, const std::shared_ptr<units::unit_t>& user, bool trap = false,
             bool asks_targets = true)
    {
        use_act.reset();
        act_for(*user, row);
        logic::use_t& use = uses.emplace_back(&row);
        use.flag_a = trap ? kind(enemy_kind) : nullptr;
        use.flag_b = asks_targets;
        std::shared_ptr<logic::action_t> action =
            logic::make_floor_state_action(row.kind(), use_act.get(), &record(user), &known, &use, &row, nullptr);
        actions.push_back(action);
        auto* phase = dynamic_cast<logic::has_global_before_compute_t*>(action.get());
        return phase && phase->before_compute({});
    }
    // The suborders of the last use, by what they show.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> out;
        for (const auto& s : use_act->suborders) {
            const auto on_off = [](bool on) { return std::string(on ? " on" : " off"); };
            if (auto* a = dynamic_cast<const act::show_alert_so*>(s.get()))
                out.push_back("alert" + on_off(a->on));
            else if (auto* n = dynamic_cast<const act::show_anacoustic_so*>(s.get()))
                out.push_back("anacoustic" + on_off(n->on));
            else if (auto* l = dynamic_cast<const act::show_loss_so*>(s.get()))
                out.push_back("loss" + on_off(l->on));
            else if (auto* r = dynamic_cast<const act::show_poison_rain_so*>(s.get()))
                out.push_back("rain" + on_off(r->on));
            else if (auto* d = dynamic_cast<const act::show_dark_so*>(s.get()))
                out.push_back("dark " + std::to_string(d->level) + " " + std::to_string(d->mode));
            else if (auto* w = dynamic_cast<const act::the_world_so*>(s.get()))
                out.push_back(w->system == battle.get() ? "world" : "world elsewhere");
            else if (auto* line = dynamic_cast<const act::show_log_t<0>*>(s.get()))
                out.push_back("line@" + std::to_string(line->timing) + " " + gist(line->text.str()));
            else
                out.push_back("other");
        }
        return out;
    }
    std::vector<std::string> first_shown(std::size_t n) const
    {
        std::vector<std::string> all = shown();
        all.resize(std::min(n, all.size()));
        return all;
    }

    halvex::battle::field_effects_t& fx() { return battle->field_effects; }

    halvex::battle::bt_text_table_t texts;
    logic::use_set_t known;
    std::deque<logic::use_t> uses;
};

// A line as "T<id>" and the unit it names, without the name's colour markup.
std::string gist(const std::string& line)
{
    std::string out = line.substr(0, line.find(' '));
    for (const char* name : {"Hero", "Imp"})
        if (line.find(name) != std::string::npos) out += std::string(" ") + name;
    return out;
}

// The turns of a counted state, -1 while it is off.
std::int32_t turns_of(const halvex::battle::field_effects_t& fx, std::int32_t kind)
{
    switch (kind) {
    case loss: return fx.loss ? *fx.loss : -1;
    case poison_rain: return fx.poison_rain ? *fx.poison_rain : -1;
    case the_world: return fx.stop_the_world ? fx.stop_the_world->value : -1;
    case alert: return fx.alert ? fx.alert->turns_left : -1;
    case anacoustic: return fx.anacoustic ? fx.anacoustic->turns_left : -1;
    default: return -1;
    }
}

TEST_F(floor_states_test, CountedStatesStartThenOnlyLengthen)
{
    struct case_t {
        const char* name;
        std::int32_t kind;
        const char* show;
        int started, extended;
        bool names_user;
    } cases[] = {
        {"loss", loss, "loss on", 251, 250, true},
        {"poison rain", poison_rain, "rain on", 322, 321, false},
        {"time stop", the_world, "world", 296, 295, true},
        {"alert", alert, "alert on", 186, 185, true},
        {"anacoustic", anacoustic, "anacoustic on", 315, 314, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const auto user = unit_at(enemy_kind, {9, 9});
        const auto line = [&](int id) { return "line@4 T" + std::to_string(id) + (c.names_user ? " Imp" : ""); };

        const info::skillinf_t three = state_row(c.kind, 3), two = state_row(c.kind, 2), six = state_row(c.kind, 6);
        EXPECT_TRUE(run(three, user));
        EXPECT_EQ(turns_of(fx(), c.kind), 3);
        EXPECT_EQ(first_shown(2), (std::vector<std::string>{c.show, line(c.started)}));

        EXPECT_TRUE(run(two, user));
        EXPECT_EQ(turns_of(fx(), c.kind), 3) << "a shorter use never shortens the state";
        EXPECT_EQ(first_shown(2), (std::vector<std::string>{c.show, line(c.extended)}));

        EXPECT_TRUE(run(six, user));
        EXPECT_EQ(turns_of(fx(), c.kind), 6);
        fx() = halvex::battle::field_effects_t(nullptr);
    }
}

TEST_F(floor_states_test, ZoneStatesTakeTheNewStrengthAndValueAndACustomLine)
{
    const auto user = unit_at(enemy_kind, {9, 9});
    for (std::int32_t kind : {alert, anacoustic}) {
        SCOPED_TRACE(kind);
        auto& slot = kind == alert ? fx().alert : fx().anacoustic;
        const info::skillinf_t first = state_row(kind, 5, 0.5f, 2), second = state_row(kind, 3, 0.25f, 7);
        ASSERT_TRUE(run(first, user));
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->spawn_period_add, 0.5f);
        EXPECT_EQ(slot->spawn_cap_add, 2);
        ASSERT_TRUE(run(second, user));
        EXPECT_EQ(slot->turns_left, 5);
        EXPECT_EQ(slot->spawn_period_add, 0.25f);
        EXPECT_EQ(slot->spawn_cap_add, 7);

        // The skill's own line replaces both the started and the extended one.
        const info::skillinf_t own = state_row(kind, 1, 0.0f, 0, custom_text);
        const std::string custom = "line@4 T400 Imp";
        ASSERT_TRUE(run(own, user));
        EXPECT_EQ(shown().at(1), custom) << "extended";
        slot.reset();
        ASSERT_TRUE(run(own, user));
        EXPECT_EQ(shown().at(1), custom) << "started";
    }
}

TEST_F(floor_states_test, DarknessTakesTheLatestLevelWithoutALine)
{
    const info::skillinf_t dark = state_row(darkness, 0, 0.8f), lighter = state_row(darkness, 0, 0.3f);
    EXPECT_TRUE(run(dark, hero));
    EXPECT_TRUE(run(lighter, hero));
    ASSERT_TRUE(fx().darkness);
    EXPECT_EQ(*fx().darkness, 0.3f) << "a smaller level still replaces the earlier one";
    EXPECT_EQ(shown(), (std::vector<std::string>{"dark 0.300000 1"}));
}

TEST_F(floor_states_test, EndersEndOnlyARunningStateAndAnacousticAlwaysRefreshesMarks)
{
    const auto user = unit_at(enemy_kind, {9, 9});
    for (const auto& [start, end, show] :
         {std::tuple{alert, dealert, "alert off"}, std::tuple{anacoustic, deanacoustic, "anacoustic off"}}) {
        SCOPED_TRACE(end);
        const info::skillinf_t on = state_row(start, 4), off = state_row(end, 0);
        EXPECT_FALSE(run(off, hero)) << "nothing to end";
        const std::vector<std::string> nothing_ended = shown();
        EXPECT_EQ(std::count(nothing_ended.begin(), nothing_ended.end(), show), 0);
        const std::size_t marks_alone = nothing_ended.size();
        EXPECT_EQ(marks_alone == 0, end == dealert) << "the marks of every unit, only for the anacoustic state";

        ASSERT_TRUE(run(on, user));
        EXPECT_TRUE(run(off, hero));
        EXPECT_EQ(turns_of(fx(), start), -1);
        EXPECT_EQ(shown().front(), show);
        EXPECT_EQ(shown().size(), marks_alone + 1) << "no line; the marks as before";
    }
}

TEST_F(floor_states_test, TrapsBringStatesOnlyWhenTheyAskForTargetsAndMarkThePlayer)
{
    const auto enemy_user = unit_at(enemy_kind, {9, 9});
    for (std::int32_t kind : {loss, poison_rain, alert, anacoustic, the_world, darkness}) {
        SCOPED_TRACE(kind);
        const bool counted = kind != the_world && kind != darkness;
        const info::skillinf_t row = state_row(kind, 2, 0.5f);
        EXPECT_FALSE(run(row, hero, true, false)) << "a trap settling its targets unhit";
        EXPECT_TRUE(shown().empty());
        EXPECT_EQ(run(row, hero, true, true), counted) << "a trap asking for targets";
        EXPECT_EQ(use_act->user.ids, counted ? std::vector<std::int32_t>{13} : std::vector<std::int32_t>{});
        EXPECT_EQ(run(row, enemy_user, true, true), counted);
        EXPECT_TRUE(use_act->user.ids.empty()) << "only the player is marked";
        fx() = halvex::battle::field_effects_t(nullptr);
    }
    fx().alert = std::make_unique<halvex::battle::field_effects_t::zone_t>();
    const info::skillinf_t end = state_row(dealert, 0);
    EXPECT_TRUE(run(end, hero, true, false)) << "ending has no trap guard";
}

TEST_F(floor_states_test, ZoneTargetTest)
{
    const auto boss = unit_at(enemy_kind, {1, 1}, 0x0300);
    const auto plain = unit_at(enemy_kind, {9, 9});
    const auto touching = unit_at(enemy_kind, {10, 10}, 0);
    const auto far = unit_at(enemy_kind, {12, 9}, 0);
    const auto inert = unit_at(inert_state_kind, {8, 8}, 0);
    const auto hostile = unit_at(enemy_kind, {9, 10});
    const auto valet = unit_at(enemy_kind, {9, 8}, 0x0002);
    struct case_t {
        const char* name;
        const units::unit_t& user;
        const units::unit_t& target;
        bool expected;
    } cases[] = {
        {"a diagonal neighbour", *plain, *touching, true},  {"two cells away", *plain, *far, false},
        {"a boss reaches any distance", *boss, *far, true}, {"an inert target", *plain, *inert, false},
        {"a hostile target", *plain, *hostile, false},      {"a player-side user", *valet, *touching, false},
        {"the player beside it", *plain, *hero, true},
    };
    hero->set_area({8, 9, 9, 10});
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logic::zone_target_test(c.user, c.target), c.expected);
    }
}

TEST_F(floor_states_test, EvaluatorsSkipARunningStateAndPlayerSideUsers)
{
    using logic::verdict::counts;
    using logic::verdict::neither;
    const auto plain = unit_at(enemy_kind, {9, 9});
    const auto neighbour = unit_at(enemy_kind, {10, 9}, 0);
    const auto inert = unit_at(inert_state_kind, {8, 9}, 0);
    const info::skillinf_t row = state_row(alert, 1);
    const auto judge = [&](logic::evaluator_t f, units::unit_t& self, units::unit_t& target) {
        return f(self, target, row, 0);
    };
    for (const auto& [start, end, slot] :
         {std::tuple{&logic::alert_evaluate, &logic::dealert_evaluate, &halvex::battle::field_effects_t::alert},
          std::tuple{&logic::anacoustic_evaluate, &logic::deanacoustic_evaluate,
                     &halvex::battle::field_effects_t::anacoustic}}) {
        EXPECT_EQ(judge(start, *plain, *neighbour), counts);
        EXPECT_EQ(judge(end, *hero, *plain), neither) << "off: nothing to end";
        fx().*slot = std::make_unique<halvex::battle::field_effects_t::zone_t>();
        EXPECT_EQ(judge(start, *plain, *neighbour), neither) << "already on";
        EXPECT_EQ(judge(end, *hero, *plain), counts);
        EXPECT_EQ(judge(end, *plain, *hero), neither) << "only the player's side ends it";
    }
    for (const auto& [f, slot] :
         {std::pair{&logic::loss_evaluate, &halvex::battle::field_effects_t::loss},
          std::pair{&logic::poison_rain_evaluate, &halvex::battle::field_effects_t::poison_rain}}) {
        EXPECT_EQ(judge(f, *plain, *neighbour), counts);
        EXPECT_EQ(judge(f, *plain, *inert), neither);
        EXPECT_EQ(judge(f, *hero, *neighbour), neither);
        fx().*slot = std::make_unique<std::int32_t>(2);
        EXPECT_EQ(judge(f, *plain, *neighbour), neither) << "already on";
    }
}

// ---- Endings ----

struct ending_t {
    std::string what;
    act::unit_id_t unit = 0;
    bool parallel = false, chain = true;
};
std::vector<ending_t> endings(const act::order_list_t& orders)
{
    std::vector<ending_t> out;
    for (const auto& o : orders) {
        const auto* t = dynamic_cast<const act::toppable_t*>(o.get());
        ending_t e;
        if (auto* w = dynamic_cast<const act::restore_the_world_t*>(o.get()))
            e.what = std::string("restore") + (w->on ? " on" : "");
        else if (auto* l = dynamic_cast<const act::show_loss_t*>(o.get()))
            e.what = std::string("loss") + (l->on ? " on" : " off");
        else if (auto* d = dynamic_cast<const act::show_dark_t*>(o.get()))
            e.what = "dark " + std::to_string(d->level) + " " + std::to_string(d->mode);
        else if (auto* line = dynamic_cast<const act::log_t*>(o.get()))
            e.what = "line " + gist(line->text.str());
        if (t) {
            e.unit = t->unit;
            e.parallel = t->parallel;
            e.chain = t->chain;
        }
        out.push_back(e);
    }
    return out;
}

TEST_F(floor_states_test, TimeStopAndLossEndOnTheirLastCount)
{
    const auto other = unit_at(enemy_kind, {9, 9});
    struct case_t {
        const char* name;
        std::int32_t kind;
        std::int32_t turns;
        int steps_before_end;
        const units::unit_t* other;
    } cases[] = {
        {"time stop of 3", the_world, 3, 2, nullptr},
        {"time stop of 1", the_world, 1, 0, nullptr},
        {"time stop bound to another unit", the_world, 1, 0, other.get()},
        {"loss of 2", loss, 2, 1, nullptr},
        {"loss already at 0", loss, 0, 0, nullptr},
        {"loss below 0, bound to another unit", loss, -3, 0, other.get()},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const bool world = c.kind == the_world;
        const auto step = world ? &logic::step_time_stop : &logic::step_loss;
        if (world) {
            fx().stop_the_world = std::make_unique<halvex::battle::field_effects_t::stop_the_world_t>();
            fx().stop_the_world->value = c.turns;
        } else {
            fx().loss = std::make_unique<std::int32_t>(c.turns);
        }
        act::order_list_t orders;
        for (int i = 0; i < c.steps_before_end; ++i)
            step(*hero, orders, c.other);
        EXPECT_TRUE(orders.empty());
        EXPECT_NE(turns_of(fx(), c.kind), -1);
        step(*hero, orders, c.other);
        EXPECT_EQ(turns_of(fx(), c.kind), -1) << "the state is gone";
        const act::unit_id_t bound = c.other ? act::unit_id_t(c.other->id) : 0;
        const std::string text = world ? "line T297 Hero" : "line T252 Hero";
        const auto got = endings(orders);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].what, world ? "restore" : "loss off");
        EXPECT_EQ(got[1].what, text);
        for (const ending_t& e : got) {
            EXPECT_EQ(e.unit, bound);
            EXPECT_TRUE(e.parallel);
            EXPECT_FALSE(e.chain);
        }
        orders.clear();
        step(*hero, orders, c.other);
        EXPECT_TRUE(orders.empty()) << "an absent state records nothing";
    }
}

TEST_F(floor_states_test, DarknessLastsWhileALivingUnitHoldsPassive131)
{
    const auto starter = unit_at(dark_kind, {9, 9});
    const auto keeper = unit_at(dark_kind, {3, 3});
    fx().darkness = std::make_unique<float>(0.8f);
    act::order_list_t orders;

    battle->units.erase(starter->id);
    logic::emit_show_dark(*battle, orders, nullptr, true);
    EXPECT_TRUE(orders.empty()) << "the unit that started it is gone, another still darkens";
    ASSERT_TRUE(fx().darkness);

    keeper->set_hp(0.0, false, keeper->max_hp());
    logic::emit_show_dark(*battle, orders, keeper.get(), false);
    EXPECT_FALSE(fx().darkness) << "a dead holder no longer keeps it";
    const auto got = endings(orders);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].what, "dark 0.000000 1");
    EXPECT_EQ(got[0].unit, act::unit_id_t(keeper->id));
    EXPECT_FALSE(got[0].parallel) << "joins the primary sequence";
    EXPECT_FALSE(got[0].chain);

    orders.clear();
    logic::emit_show_dark(*battle, orders, nullptr, true);
    EXPECT_TRUE(orders.empty()) << "already lifted";

    fx().darkness = std::make_unique<float>(0.5f);
    logic::emit_show_dark(*battle, orders, nullptr, true);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_TRUE(endings(orders)[0].parallel);
    EXPECT_EQ(endings(orders)[0].unit, 0u);
}

TEST_F(floor_states_test, DarknessEndsInsideAnAction)
{
    const auto keeper = unit_at(dark_kind, {3, 3});
    const info::skillinf_t row = state_row(darkness, 0, 0.8f);
    ASSERT_TRUE(run(row, hero));
    use_act->suborders.clear();
    logic::emit_show_dark_so(*battle, *use_act);
    EXPECT_TRUE(shown().empty());
    battle->units.erase(keeper->id);
    logic::emit_show_dark_so(*battle, *use_act);
    EXPECT_EQ(shown(), (std::vector<std::string>{"dark 0.000000 1"}));
    EXPECT_FALSE(fx().darkness);
}

} // namespace
