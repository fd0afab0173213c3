#include "base/address_sanitizer.h"
#include "core/driver/node.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace halvex::driver;

namespace {

// Records begin/end into a shared log; finishes on the drive step given (or never).
class step_t : public node_t, public has_on_drive_t {
public:
    step_t(std::vector<std::string>& log, std::string name, int drives = 1)
        : log_(log), name_(std::move(name)), drives_(drives)
    {
    }
    void begin() override { log_.push_back(name_ + "+"); }
    void end() override { log_.push_back(name_ + "-"); }
    void on_drive(double) override
    {
        if (drives_ > 0 && --drives_ == 0) finish();
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
    int drives_;
};

std::string joined(const std::vector<std::string>& log)
{
    std::string s;
    for (auto& e : log)
        s += (s.empty() ? "" : " ") + e;
    return s;
}

} // namespace

TEST(Driver, ANodePushedOnARunningNodeStartsWhenItFinishes)
{
    std::vector<std::string> log;
    container_t c(0);
    auto a = c.push(std::make_shared<step_t>(log, "a", 2));
    auto b = a->push(std::make_shared<step_t>(log, "b", 1));
    b->push(std::make_shared<step_t>(log, "c", 1));
    EXPECT_EQ(joined(log), "a+");
    c.drive(0.1);
    EXPECT_EQ(joined(log), "a+");
    c.drive(0.1);
    EXPECT_EQ(joined(log), "a+ a- b+");
    c.drive(0.1);
    EXPECT_EQ(joined(log), "a+ a- b+ b- c+");
    EXPECT_TRUE(c.drive(0.1) == false) << "the container should report no live node after c finished";
    EXPECT_EQ(joined(log), "a+ a- b+ b- c+ c-");
}

TEST(Driver, PushingOnAFinishedNodeStartsAtOnceAndCopiesShareTheNode)
{
    std::vector<std::string> log;
    container_t c(0);
    auto a = c.push(std::make_shared<step_t>(log, "a", 1));
    c.drive(0);
    const node_ptr b = std::make_shared<step_t>(log, "b", 0);
    auto pushed = a->push(b); // by copy
    EXPECT_EQ(pushed, b);
    EXPECT_EQ(joined(log), "a+ a- b+");
    EXPECT_TRUE(b->started());
}

TEST(Driver, NullPushMakesADummyThatFinishesOnTheNextDrive)
{
    std::vector<std::string> log;
    container_t c(0);
    auto d = c.push(nullptr);
    ASSERT_TRUE(std::dynamic_pointer_cast<dummy_t>(d));
    d->push(std::make_shared<step_t>(log, "x", 0));
    EXPECT_FALSE(d->finished());
    c.drive(0);
    EXPECT_TRUE(d->finished());
    EXPECT_EQ(joined(log), "x+");
}

TEST(Driver, JoinLeavesWaitsForEveryLeafAndASecondJoinWaitsForTheFirst)
{
    std::vector<std::string> log;
    container_t c(0);
    auto a = c.push(std::make_shared<step_t>(log, "a", 1));
    a->push(std::make_shared<step_t>(log, "a2", 2));
    c.push(std::make_shared<step_t>(log, "b", 4));
    c.push_after_leaves(std::make_shared<step_t>(log, "j1", 1));
    c.push_after_leaves(std::make_shared<step_t>(log, "j2", 1));
    for (int i = 0; i < 3; ++i)
        c.drive(0);
    EXPECT_EQ(joined(log), "a+ b+ a- a2+ a2-") << "nothing may join before b finished";
    c.drive(0);
    EXPECT_EQ(joined(log), "a+ b+ a- a2+ a2- b- j1+");
    c.drive(0);
    EXPECT_EQ(joined(log), "a+ b+ a- a2+ a2- b- j1+ j1- j2+");
}

TEST(Driver, JoinOnAnEmptyContainerStartsOnTheNextDrive)
{
    std::vector<std::string> log;
    container_t c(0);
    c.push_after_leaves(std::make_shared<step_t>(log, "j", 0));
    EXPECT_EQ(joined(log), "");
    c.drive(0);
    EXPECT_EQ(joined(log), "j+");
}

TEST(Driver, ConditionalJoinWaitsForTheLeavesBelowTheAcceptedLiveNodes)
{
    std::vector<std::string> log;
    container_t c(0);
    auto slow = c.push(std::make_shared<step_t>(log, "slow", 3));
    c.push(std::make_shared<step_t>(log, "fast", 1));
    // The leaf below `slow` is a queued node that no predicate is asked about.
    slow->push(std::make_shared<step_t>(log, "tail", 1));
    auto accept_fast = [&](const node_t& n) { return &n != slow.get(); };
    c.push_after_leaves_if(std::make_shared<step_t>(log, "j", 0), accept_fast);
    c.drive(0);
    EXPECT_EQ(joined(log), "slow+ fast+ fast- j+");

    auto accept_slow = [&](const node_t& n) { return &n == slow.get(); };
    c.push_after_leaves_if(std::make_shared<step_t>(log, "k", 0), accept_slow);
    c.drive(0);
    c.drive(0);
    EXPECT_EQ(joined(log), "slow+ fast+ fast- j+ slow- tail+") << "k waits for the tail queued below slow";
    c.drive(0);
    EXPECT_EQ(joined(log), "slow+ fast+ fast- j+ slow- tail+ tail- k+");

    // Nothing accepted: the join is an empty node that starts now.
    auto none = c.join_leaves_if([](const node_t&) { return false; });
    EXPECT_TRUE(none->started());
}

TEST(Driver, AJoinsPredicateMayFinishLiveNodesWhileTheJoinAsksThem)
{
    std::vector<std::string> log;
    container_t c(0);
    auto a = c.push(std::make_shared<step_t>(log, "a", 2));
    // Held by the container alone, so that finishing them lets them go.
    node_t* b = c.push(std::make_shared<step_t>(log, "b", 0)).get();
    node_t* self = c.push(std::make_shared<step_t>(log, "self", 0)).get();
    c.push(std::make_shared<step_t>(log, "d", 0));
    // Asked about a, it finishes b, which it has not been asked about yet; asked about `self`,
    // it finishes the node it is answering for.
    auto accept = [&](const node_t& n) {
        if (&n == a.get()) b->finish();
        if (&n == self) self->finish();
        return &n == a.get() || &n == self;
    };
    c.push_after_leaves_if(std::make_shared<step_t>(log, "j", 0), accept);
    EXPECT_EQ(joined(log), "a+ b+ self+ d+ b- self-");
    c.drive(0);
    EXPECT_EQ(joined(log), "a+ b+ self+ d+ b- self-") << "j waits for a";
    c.drive(0);
    EXPECT_EQ(joined(log), "a+ b+ self+ d+ b- self- a- j+");
}

TEST(Driver, NodeJoinLeavesCoversOnlyTheChainBelowTheNode)
{
    std::vector<std::string> log;
    container_t c(0);
    auto a = c.push(std::make_shared<step_t>(log, "a", 1));
    auto a2 = a->push(std::make_shared<step_t>(log, "a2", 1));
    c.push(std::make_shared<step_t>(log, "other", 9));
    a->push_after_leaves(std::make_shared<step_t>(log, "after", 0));
    c.drive(0);
    c.drive(0);
    EXPECT_EQ(joined(log), "a+ other+ a- a2+ a2- after+");
}

TEST(Driver, StopperFinishesWhenEveryWatchedNodeHasGone)
{
    std::vector<std::string> log;
    container_t c(0);
    auto watched = std::make_shared<step_t>(log, "w", 0); // held only here
    auto stopper = std::make_shared<stopper_t>();
    stopper->watch(watched);
    c.push(stopper);
    stopper->push(std::make_shared<step_t>(log, "next", 0));
    c.drive(0);
    EXPECT_FALSE(stopper->finished());
    watched.reset();
    c.drive(0);
    EXPECT_TRUE(stopper->finished());
    EXPECT_EQ(joined(log), "next+");
}

TEST(Driver, FinishRunsEndOnceEvenForANodeNeverStarted)
{
    std::vector<std::string> log;
    auto n = std::make_shared<step_t>(log, "n", 0);
    n->finish();
    n->finish();
    EXPECT_EQ(joined(log), "n-");
}

namespace {
// Finishes its parent (the node it was pushed on) from its own begin, while the parent's
// finish is still running.
class finisher_t : public node_t, public has_on_drive_t {
public:
    finisher_t(std::vector<std::string>& log) : log_(log) {}
    void begin() override { log_.push_back("f+"); }
    void on_drive(double) override
    {
        log_.push_back("f-drive");
        finish();
        log_.push_back("f-after-finish");
    }
    void end() override { log_.push_back("f-"); }
    std::vector<std::string>& log_;
};
} // namespace

TEST(Driver, ANodeFinishingItselfWhileDrivenSurvivesItsOwnCall)
{
    std::vector<std::string> log;
    container_t c(0);
    {
        auto f = std::make_shared<finisher_t>(log);
        c.push(f)->push(std::make_shared<step_t>(log, "s", 1));
        c.push(std::make_shared<step_t>(log, "t", 1));
    }
    c.drive(0); // f finishes itself; s starts now and is first driven on the next step
    EXPECT_EQ(joined(log), "f+ t+ f-drive f- s+ f-after-finish t-");
    c.drive(0);
    EXPECT_EQ(log.back(), "s-");
    EXPECT_TRUE(c.empty());
}

TEST(Driver, OnEmptyRunsWhenTheLastNodeFinished)
{
    std::vector<std::string> log;
    container_t c(0);
    int emptied = 0;
    c.set_on_empty([&] { ++emptied; });
    c.push(std::make_shared<step_t>(log, "a", 1));
    c.drive(0);
    c.drive(0);
    EXPECT_EQ(emptied, 1);
}

TEST(Driver, TheContainerIsDrivenByItsAdvancerSlotOnlyWhileAdvancing)
{
    std::vector<std::string> log;
    halvex::advancer::container_t advancers;
    container_t c(advancers, 3);
    c.push(std::make_shared<step_t>(log, "a", 1));
    halvex::advancer::input_gate_t gate;
    gate.advancing = false;
    advancers.advance_all(gate);
    EXPECT_EQ(joined(log), "a+");
    gate.advancing = true;
    advancers.advance_all(gate);
    EXPECT_EQ(joined(log), "a+ a-");
}

TEST(Driver, JoinsFollowTheLeavesAsNodesAreQueuedFinishedAndDropped)
{
    std::vector<std::string> log;
    container_t c(0);
    auto a = c.push(std::make_shared<step_t>(log, "a", 2));
    c.push(std::make_shared<step_t>(log, "b", 1));
    auto q = a->push(std::make_shared<step_t>(log, "q", 1));
    c.push_after_leaves(std::make_shared<step_t>(log, "j1", 1)); // after b and q
    q->push(std::make_shared<step_t>(log, "r", 3));              // below q, beside j1
    c.push_after_leaves(std::make_shared<step_t>(log, "j2", 1)); // after j1 and r
    // Queued, then finished by hand before it ran: it and what hangs below it are no leaves.
    auto dropped = c.join_leaves()->push(std::make_shared<step_t>(log, "dropped", 1));
    dropped->push(std::make_shared<step_t>(log, "never", 1));
    dropped->finish();
    c.push_after_leaves(std::make_shared<step_t>(log, "j3", 0)); // after j2 alone
    EXPECT_EQ(c.detail()->leaves().size(), 1u) << "only j3 ends the queue";
    for (int i = 0; i < 8; ++i)
        c.drive(0);
    EXPECT_EQ(joined(log), "a+ b+ dropped- b- a- q+ q- j1+ r+ j1- r- j2+ j2- j3+");
}

TEST(Driver, ALongChainOfJoinsRunsInOrderAndGoesAwayQuietly)
{
    constexpr int length = 10000;
    std::vector<std::string> log;
    {
        container_t c(0);
        for (int i = 0; i < length; ++i)
            c.push_after_leaves(std::make_shared<step_t>(log, "n", 1));
        EXPECT_EQ(c.detail()->leaves().size(), 1u) << "each join replaced the last leaf";
        for (int i = 0; i < 3 * length && c.drive(0); ++i) {
        }
        EXPECT_TRUE(c.empty());
        EXPECT_EQ(log.size(), 2u * length);
    }
    // Dropped while everything still waits: the queue is freed without running anything.
    log.clear();
    {
        container_t c(0);
        for (int i = 0; i < length; ++i)
            c.push_after_leaves(std::make_shared<step_t>(log, "n", 1));
    }
    EXPECT_TRUE(log.empty());
}

TEST(Driver, FollowersStartInPushOrderDepthFirstWithinTheFinishingCall)
{
    std::vector<std::string> log;
    container_t c(0);
    auto root = c.push(std::make_shared<step_t>(log, "r", 0));
    auto a = root->push(std::make_shared<step_t>(log, "a", 0));
    root->push(std::make_shared<step_t>(log, "b", 0));
    a->push(std::make_shared<step_t>(log, "a1", 0));
    a->push(std::make_shared<step_t>(log, "a2", 0));
    log.clear();
    root->finish();
    EXPECT_EQ(joined(log), "r- a+ b+");
    a->finish();
    EXPECT_EQ(joined(log), "r- a+ b+ a- a1+ a2+");

    // One-shot nodes (finishing in begin) run a whole tree in the call: a's followers before b.
    class instant_t : public step_t {
    public:
        using step_t::step_t;
        void begin() override
        {
            step_t::begin();
            finish();
        }
    };
    log.clear();
    auto top = c.push(std::make_shared<step_t>(log, "t", 0));
    auto x = top->push(std::make_shared<instant_t>(log, "x", 0));
    top->push(std::make_shared<instant_t>(log, "y", 0));
    x->push(std::make_shared<instant_t>(log, "x1", 0));
    top->finish();
    EXPECT_EQ(joined(log), "t+ t- x+ x- x1+ x1- y+ y-");
}

TEST(Driver, KeptMemoryGoesToTheNextObjectOfItsSizeAndOffLetsItGo)
{
    const bool kept = memory_kept();
    set_memory_kept(true);
    std::vector<std::string> log;
    const void* first = nullptr;
    {
        auto node = make_kept<step_t>(log, "k", 0);
        first = node.get();
    }
    {
        auto again = make_kept<step_t>(log, "k", 0);
        EXPECT_EQ(again.get(), first) << "the ended node's block was not taken again by the next of its kind";
        // A block of another size is not handed out for it.
        void* other = take_kept_memory(sizeof(step_t) + 64);
        EXPECT_NE(other, first);
        keep_memory(other, sizeof(step_t) + 64);
    }
    {
        // An object of its own (past 1 KiB, as a battle action is) ends and gives its block on.
        struct large_t {
            explicit large_t(int& ends) : ends(&ends) {}
            ~large_t() { ++*ends; }
            int* ends;
            char room[1400] = {};
        };
        int ends = 0;
        const void* block = nullptr;
        {
            auto made = make_kept_unique<large_t>(ends);
            block = made.get();
        }
        EXPECT_EQ(ends, 1) << "the kept object was not ended";
        auto again = make_kept_unique<large_t>(ends);
        EXPECT_EQ(again.get(), block) << "a block of 1.4 KiB was not kept for the next of its size";
    }
    // Followers queued in kept lists still run and end in order once the lists are reused.
    container_t c(0);
    for (int round = 0; round < 3; ++round) {
        log.clear();
        auto root = c.push(make_kept<step_t>(log, "r", 0));
        root->push(make_kept<step_t>(log, "a", 1));
        root->push(make_kept<step_t>(log, "b", 1));
        root->finish();
        c.drive(0);
        EXPECT_EQ(joined(log), "r+ r- a+ b+ a- b-") << "round " << round;
    }
    set_memory_kept(kept);
}

TEST(Driver, NoMemoryIsKeptUnderTheAddressSanitizer)
{
    // Its heap then sees every node's end, and so a use after one.
    EXPECT_EQ(memory_kept(), !under_address_sanitizer);
}
