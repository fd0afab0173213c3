#include "interface/actor/attachments_fixture.h"
#include "interface/actor/fader.h"

namespace halvex::Interface::testing {
namespace {

class faders : public attachments_fixture {
protected:
    void SetUp() override
    {
        attachments_fixture::SetUp();
        actor = actor_at(1, {0, 0, 0});
    }
    double visibility() const { return actor->fader ? *actor->fader->visibility : 1.0; }
    // Sub-steps until the visibility reaches the value (at most two seconds).
    int steps_to(double value)
    {
        for (int n = 1; n <= 120; ++n) {
            step();
            if (visibility() == value) return n;
        }
        return -1;
    }

    std::shared_ptr<actor_t> actor;
};

TEST_F(faders, AHidingRequestFadesOutThenItsEndFadesBackInAndTheFaderGoes)
{
    auto owner = std::make_shared<int>(0);
    fade_out(*actor, owner, fade_spec_t::seconds(0.2), fade_spec_t::seconds(0.5), 0);
    const std::weak_ptr<double> value = actor->fader->visibility;
    EXPECT_EQ(steps_to(0.0), steps_for(0.2)) << "out at the request's fade-out speed";
    ASSERT_TRUE(actor->puppet->impl().opacities.has_value());

    owner.reset();
    EXPECT_EQ(steps_to(1.0), steps_for(0.5)) << "back in at the request's fade-in speed";
    step();
    EXPECT_EQ(actor->fader, nullptr) << "fully shown with no request: the fader ends";
    EXPECT_TRUE(value.expired()) << "its value left the puppet";
}

TEST_F(faders, TheLowestPriorityDecides)
{
    struct case_t {
        const char* name;
        bool low_hides, high_hides;
        int steps; // to reach 0, or -1 when the puppet stays shown
    };
    for (const case_t& c : {case_t{"the -1 request hides, by its default 0.25 s", true, false, steps_for(0.25)},
                            case_t{"the -1 request shows", false, true, -1},
                            case_t{"both hide, by the -1 request's 0.25 s", true, true, steps_for(0.25)}}) {
        SCOPED_TRACE(c.name);
        auto low = std::make_shared<int>(0), high = std::make_shared<int>(0);
        (c.high_hides ? fade_out : fade)(*actor, high, {}, {}, 5);
        (c.low_hides ? fade_out : fade)(*actor, low, {}, {}, -1);
        EXPECT_EQ(steps_to(0.0), c.steps);
        low.reset();
        high.reset();
        steps_to(1.0);
        step();
        ASSERT_EQ(actor->fader, nullptr);
    }
}

TEST_F(faders, AtOnceSpecsAndExpiredOwners)
{
    std::weak_ptr<int> expired = std::make_shared<int>(0);
    fade_out(*actor, expired, {}, {}, 0);
    fade(*actor, expired, {}, {}, 0);
    EXPECT_EQ(actor->fader, nullptr) << "an expired owner asks for nothing";

    auto owner = std::make_shared<int>(0);
    fade_out(*actor, owner, fade_spec_t::at_once(true), fade_spec_t::seconds(0.0), 0);
    EXPECT_EQ(steps_to(0.0), 1);
    owner.reset();
    EXPECT_EQ(steps_to(1.0), 1) << "a fade-in of 0 s is at once too";
}

TEST_F(faders, TheNewestRequestOfAPriorityComesFirst)
{
    auto first = std::make_shared<int>(0), second = std::make_shared<int>(0);
    fade_out(*actor, first, {}, {}, 0);
    fade(*actor, second, {}, {}, 0);
    EXPECT_FALSE(actor->fader->is_active()) << "the newer showing request is in front";
    second.reset();
    EXPECT_TRUE(actor->fader->is_active());
}

} // namespace
} // namespace halvex::Interface::testing
