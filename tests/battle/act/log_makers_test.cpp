#include "act_fixture.h"
#include "battle/act/log_makers.h"

#include <functional>
#include <string>

using namespace halvex::battle;
using namespace halvex::battle::act;
using act_rows::row;

class LogMakersTest : public act_fixture {
protected:
    void SetUp() override
    {
        act_fixture::SetUp();
        enter(true);
        action = make(user_of(player), row(0x22000010));
    }
    std::shared_ptr<action_t> action;
};

TEST_F(LogMakersTest, EachLineMakerAppendsItsTimingAndHandsTheTextOverAsItSays)
{
    struct {
        const char* name;
        std::function<show_log_t<0>*(action_t&, text_t&)> add;
        std::int32_t timing;
        bool moves;
    } const cases[] = {
        {"add_show_log_0", [](action_t& a, text_t& t) { return add_show_log_0(a, t); }, 0, true},
        {"add_show_log_1", [](action_t& a, text_t& t) { return add_show_log_1(a, t); }, 1, true},
        {"add_show_log_3", [](action_t& a, text_t& t) { return add_show_log_3(a, t); }, 3, true},
        {"add_show_log_3_copy", [](action_t& a, text_t& t) { return add_show_log_3_copy(a, t); }, 3, false},
        {"add_show_log_4", [](action_t& a, text_t& t) { return add_show_log_4(a, t); }, 4, true},
        {"add_show_log_4_copy", [](action_t& a, text_t& t) { return add_show_log_4_copy(a, t); }, 4, false},
        {"add_show_log_5", [](action_t& a, text_t& t) { return add_show_log_5(a, t); }, 5, true},
        {"add_show_log_6", [](action_t& a, text_t& t) { return add_show_log_6(a, t); }, 6, true},
        {"add_show_log_7", [](action_t& a, text_t& t) { return add_show_log_7(a, t); }, 7, true},
        {"add_show_log_8", [](action_t& a, text_t& t) { return add_show_log_8(a, t); }, 8, true},
        {"add_show_log_8_copy", [](action_t& a, text_t& t) { return add_show_log_8_copy(a, t); }, 8, false},
    };
    battle_event_serial = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        text_t line(std::string(c.name));
        const text_t kept = line;
        const std::size_t before = action->suborders.size();
        show_log_t<0>* made = c.add(*action, line);
        ASSERT_EQ(action->suborders.size(), before + 1);
        EXPECT_EQ(action->suborders.back().get(), made);
        EXPECT_EQ(made->timing, c.timing);
        EXPECT_EQ(made->sequence, 7u);
        EXPECT_EQ(made->text, kept);
        EXPECT_TRUE(made->text.same_block(kept)) << "the line shares the block, never copies the characters";
        EXPECT_EQ(line.empty(), c.moves);
        EXPECT_TRUE(made->extra.expired());
        EXPECT_FALSE(made->handle);
    }
    text_t alone("alone");
    const auto owned = make_show_log_0(alone);
    EXPECT_EQ(owned->timing, 0);
    EXPECT_TRUE(alone.empty());
}

TEST_F(LogMakersTest, LinesKeepTheirAppendOrderAndAPrependedOneComesFirst)
{
    text_t a("a"), b("b"), c("c"), first("first");
    add_show_log_4(*action, a);
    add_show_log_4(*action, b);
    add_show_log_3(*action, c);
    prepend_suborder(*action, make_show_log_0(first));
    prepend_suborder(*action, nullptr);
    action->add_suborder(nullptr);
    std::vector<std::string> texts;
    for (const auto& s : action->suborders)
        texts.push_back(static_cast<show_log_t<0>&>(*s).text.str());
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "a", "b", "c"}));

    const auto empty = make(user_of(player), row(0x22000010));
    text_t only("only");
    prepend_suborder(*empty, make_show_log_0(only));
    EXPECT_EQ(empty->suborders.size(), 1u);
}

TEST_F(LogMakersTest, TurnLinesAreBoundByTheTwoFormRule)
{
    const auto vs = valets(1);
    const text_t line("line");
    const auto id = unit_id_t(player->id), other = unit_id_t(vs[0]->id);
    struct {
        const char* name;
        std::function<std::shared_ptr<log_t>()> make;
        unit_id_t unit;
        std::vector<unit_id_t> units;
        bool parallel;
        double delay;
    } const cases[] = {
        {"make_log", [&] { return std::shared_ptr<log_t>(make_log(line)); }, 0, {}, false, 0.0},
        {"make_log_parallel", [&] { return std::shared_ptr<log_t>(make_log_parallel(line)); }, 0, {}, true, 0.0},
        {"make_unit_log", [&] { return std::shared_ptr<log_t>(make_unit_log(*player, line)); }, id, {}, false, 0.0},
        {"log_t_unit", [&] { return std::shared_ptr<log_t>(log_t::log_t_unit(*player, line)); }, id, {}, true, 0.0},
        {"log_t_list_extra",
         [&] {
             return std::shared_ptr<log_t>(log_t::log_t_list_extra({other, id}, line, {}));
         },
         0,
         {other, id},
         false,
         0.0},
        {"log_t_list_delay",
         [&] { return std::shared_ptr<log_t>(log_t::log_t_list_delay(0.5, {id}, line)); },
         0,
         {id},
         false,
         0.5},
        {"log_t_unit_delay",
         [&] { return std::shared_ptr<log_t>(log_t::log_t_unit_delay(0.25, *player, line)); },
         id,
         {},
         true,
         0.25},
        {"make_log_for with a second unit",
         [&] { return make_log_for(vs[0].get(), *player, line); },
         0,
         {id, other},
         false,
         0.0},
        {"make_log_for alone", [&] { return make_log_for(nullptr, *player, line); }, id, {}, true, 0.0},
        {"make_log_for_delayed with a second unit",
         [&] { return make_log_for_delayed(vs[0].get(), *player, line, 1.5); },
         0,
         {id, other},
         false,
         1.5},
        {"make_log_for_delayed alone",
         [&] { return make_log_for_delayed(nullptr, *player, line, 1.5); },
         id,
         {},
         true,
         1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto order = c.make();
        EXPECT_EQ(order->unit, c.unit);
        EXPECT_EQ(order->units, c.units);
        EXPECT_FALSE(order->chain);
        EXPECT_EQ(order->parallel, c.parallel);
        EXPECT_EQ(order->wait_lane, 0);
        EXPECT_TRUE(order->pending);
        EXPECT_EQ(order->delay, c.delay);
        EXPECT_TRUE(order->text.same_block(line)) << "turn lines share the caller's text";
    }
    EXPECT_EQ(halvex::battle::logic::two_unit_ids(*player, *vs[0]), (std::vector<unit_id_t>{id, other}));
}

TEST_F(LogMakersTest, LinesMadeAfterTheSequenceAdvancesCarryTheNewNumber)
{
    battle_event_serial = 3;
    const text_t line("x");
    const auto before = make_log(line);
    text_t moved("y");
    const auto* sub_before = add_show_log_1(*action, moved);
    ++battle_event_serial;
    const auto after = make_log(line);
    text_t moved_again("z");
    const auto* sub_after = add_show_log_1(*action, moved_again);
    EXPECT_EQ(before->sequence, 3u);
    EXPECT_EQ(after->sequence, 4u);
    EXPECT_EQ(sub_before->sequence, 3u);
    EXPECT_EQ(sub_after->sequence, 4u);
}
