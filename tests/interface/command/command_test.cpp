#include "interface/command/command.h"
#include "interface/presentation_fixture.h"

#include <gtest/gtest.h>

namespace halvex::Interface::testing {
namespace {

class odd_node_t : public driver::node_t, public odd_mark_t {};

using commands = presentation_fixture;

TEST_F(commands, ATenCallbackChainRunsInOrderWithinTheCallThatFinishesItsPredecessor)
{
    auto head = std::make_shared<timed_t>(log, "head", 1, implement.get());
    implement->primary_container()->push(head);
    driver::node_ptr tail = head;
    for (int i = 0; i < 10; ++i)
        tail = tail->push(logging(std::to_string(i)));
    EXPECT_EQ(joined(), "head+");
    head->finish();
    EXPECT_EQ(joined(), "head+ head- 0 1 2 3 4 5 6 7 8 9");
    EXPECT_TRUE(implement->primary_container()->empty()) << "one-shot commands never outlive their start";
}

TEST_F(commands, ACallbackPushedIntoAContainerRunsDuringThePush)
{
    implement->primary_container()->push(logging("now"));
    EXPECT_EQ(joined(), "now");
    implement->primary_container()->push(implement->call({}))->push(logging("after an empty function"));
    EXPECT_EQ(joined(), "now after an empty function");
}

TEST_F(commands, ActorCallbacksSkipMissingActorsAndStillStartTheirFollowers)
{
    add_actor(3);
    add_actor(7);
    const auto record = [this](actor_t& a) { log.push_back(std::to_string(a.unit_id)); };
    auto& primary = *implement->primary_container();

    primary.push(std::make_shared<actor_callback_t>(implement.get(), 5, record))->push(logging("next"));
    EXPECT_EQ(joined(), "next") << "a unit without an actor is skipped, its followers start";
    log.clear();

    primary.push(std::make_shared<actor_callback_t>(implement.get(), 3, record));
    primary.push(std::make_shared<actors_callback_t>(implement.get(), std::vector<std::int32_t>{7, 3, 5}, record));
    EXPECT_EQ(joined(), "3 3 7") << "the list callback goes in ascending id order";

    std::vector<std::int32_t> seen;
    primary.push(std::make_shared<actor_block_callback_t>(implement.get(), std::vector<std::int32_t>{7, 5, 3},
                                                          [&seen](std::vector<actor_ptr>& actors) {
                                                              for (const auto& a : actors)
                                                                  seen.push_back(a ? a->unit_id : 0);
                                                          }));
    EXPECT_EQ(seen, (std::vector<std::int32_t>{3, 0, 7})) << "one entry per id, empty for the missing one";
}

TEST_F(commands, ASustainedActorCommandWithoutItsActorFinishesAtItsStart)
{
    auto move = std::make_shared<actor_move_t>(log, "move", 3, implement.get(), 9);
    implement->primary_container()->push(move)->push(logging("next"));
    EXPECT_EQ(joined(), "move-none next") << "no on_begin, on_end without an actor, followers start";
    step();
    EXPECT_EQ(move->ticks, 0) << "a command that never began is never registered";
}

TEST_F(commands, ASustainedActorCommandTicksUntilItFinishesAndKeepsTickingWhileHeld)
{
    add_actor(4);
    auto move = std::make_shared<actor_move_t>(log, "move", 2, implement.get(), 4);
    implement->primary_container()->push(move)->push(logging("next"));
    EXPECT_EQ(joined(), "move+4");
    step();
    EXPECT_EQ(joined(), "move+4");
    step();
    EXPECT_EQ(joined(), "move+4 move-4 next");
    step();
    step();
    EXPECT_EQ(move->ticks, 4) << "still held after it finished, the actor command stays registered";
    EXPECT_EQ(joined(), "move+4 move-4 next") << "finishing again does nothing";

    implement->actors.erase(4);
    auto late = std::make_shared<actor_move_t>(log, "late", 0, implement.get(), 4);
    add_actor(4);
    implement->primary_container()->push(late);
    implement->actors.erase(4);
    log.clear();
    late->finish();
    EXPECT_EQ(joined(), "late-none") << "the actor gone since it began";
}

TEST_F(commands, ASustainedCommandWithoutAnActorIsUnregisteredByItsEnd)
{
    auto wait = std::make_shared<timed_t>(log, "wait", 2, implement.get());
    implement->primary_container()->push(wait);
    for (int i = 0; i < 4; ++i)
        step();
    EXPECT_EQ(wait->ticks, 2) << "ticked until it finished, not after";
}

TEST_F(commands, JoinPredicatesMatchUnfinishedCommandsOfTheirUnitsAndEveryOddNode)
{
    const auto over = [this](std::vector<std::int32_t> ids) {
        return std::make_shared<actors_callback_t>(implement.get(), std::move(ids), nullptr);
    };
    const auto running = over({3, 12});
    const auto finished = over({3, 12});
    finished->finish();
    const auto one = std::make_shared<actor_move_t>(log, "move", 0, implement.get(), 7);
    const auto odd = std::make_shared<odd_node_t>();
    const auto plain = implement->call({});

    struct row {
        const char* name;
        std::function<bool(const driver::node_t&)> predicate;
        bool running, finished, one, odd, plain;
    };
    const row rows[] = {
        {"unit 12", is_actor_t(12), true, false, false, true, false},
        {"unit 7", is_actor_t(7), false, false, true, true, false},
        {"units 0 and 7", is_actors_t(0, 7), false, false, true, true, false},
        {"units 0 and 0", is_actors_t(0, 0), false, false, false, true, false},
        {"units 12, 1", is_actors_t(std::vector<std::int32_t>{12, 1}), true, false, false, true, false},
        {"no units", is_actors_t(std::vector<std::int32_t>{}), false, false, false, true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.predicate(*running), r.running) << "an unfinished list command over {3, 12}";
        EXPECT_EQ(r.predicate(*finished), r.finished) << "a finished list command over {3, 12}";
        EXPECT_EQ(r.predicate(*one), r.one) << "a command on unit 7";
        EXPECT_EQ(r.predicate(*odd), r.odd) << "an odd node";
        EXPECT_EQ(r.predicate(*plain), r.plain) << "a command on no unit";
    }
    EXPECT_EQ(is_actors_t(0, 7).unit_ids, std::vector<std::int32_t>{7});
    EXPECT_EQ(is_actors_t(9, 2).unit_ids, (std::vector<std::int32_t>{2, 9}));
}

} // namespace
} // namespace halvex::Interface::testing
