#include "interface/actor/attachments_fixture.h"
#include "interface/actor/take_along.h"

namespace halvex::Interface::testing {
namespace {

class take_along : public attachments_fixture {
protected:
    void SetUp() override
    {
        attachments_fixture::SetUp();
        actor = actor_at(1, {0, 0, 0});
    }
    std::vector<bool> inversions() const
    {
        std::vector<bool> values;
        for (const auto& v : actor->puppet->invert_list())
            values.push_back(*v);
        return values;
    }
    std::size_t freezes() const
    {
        const auto holder = actor->stop_passive.lock();
        return holder ? holder->entries.size() : 0;
    }

    std::shared_ptr<actor_t> actor;
};

TEST_F(take_along, InversionAndFreezeLastWhileTheirOwnerLives)
{
    auto owner = std::make_shared<int>(0);
    attach(*actor, owner, true);
    step(3);
    EXPECT_EQ(inversions(), std::vector<bool>{true});
    EXPECT_EQ(freezes(), 1u);

    owner.reset();
    step();
    EXPECT_TRUE(inversions().empty());
    EXPECT_TRUE(actor->invert_color.expired()) << "the core drops an empty holder";
    EXPECT_TRUE(actor->stop_passive.expired());

    auto again = std::make_shared<int>(0);
    attach(*actor, again, true);
    step();
    EXPECT_EQ(inversions(), std::vector<bool>{true}) << "a dropped holder is made anew";
}

TEST_F(take_along, AFalseValueInvertsNothingAndFreezesNothing)
{
    attach(*actor, nullptr, true);
    EXPECT_TRUE(actor->invert_color.expired()) << "no owner, no entry";

    auto owner = std::make_shared<int>(0);
    attach(*actor, owner, false);
    EXPECT_EQ(inversions(), std::vector<bool>{false});
    EXPECT_EQ(freezes(), 0u);
}

TEST_F(take_along, TheNewestLiveEntryStaysAndOlderOnesWaitBehindIt)
{
    auto older = std::make_shared<int>(0), newer = std::make_shared<int>(0);
    attach(*actor, older, true);
    attach(*actor, newer, false);
    older.reset();
    step();
    ASSERT_FALSE(actor->invert_color.expired());
    EXPECT_EQ(actor->invert_color.lock()->entries.size(), 2u) << "pruned from the back only";
    newer.reset();
    step();
    EXPECT_TRUE(actor->invert_color.expired());
}

TEST_F(take_along, AReloadedPuppetKeepsTheLiveEntries)
{
    auto live = std::make_shared<int>(0), gone = std::make_shared<int>(0);
    attach(*actor, live, true);
    attach(*actor, gone, false);
    gone.reset();
    const auto old_puppet = actor->puppet;
    actor->reload_puppet(other_kind, 1.0f, 0);
    ASSERT_NE(actor->puppet, old_puppet);
    EXPECT_EQ(inversions(), std::vector<bool>{true}) << "on the new puppet, without the gone owner's";
    EXPECT_TRUE(old_puppet->invert_list().empty());
    EXPECT_EQ(freezes(), 1u);
    EXPECT_EQ(actor->invert_color.lock()->entries.size(), 1u);
}

} // namespace
} // namespace halvex::Interface::testing
