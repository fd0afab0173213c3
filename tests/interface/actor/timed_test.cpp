#include "interface/actor/attachments_fixture.h"
#include "interface/actor/timed.h"

#include <cmath>

namespace halvex::Interface::testing {
namespace {

class timed : public attachments_fixture {
protected:
    void SetUp() override
    {
        attachments_fixture::SetUp();
        auto init = init_of(1, plain);
        init.hideable = true;
        init.display_class = 6;
        actor = make_actor(init);
        implement->actors[1] = actor;
    }
    // What the puppet multiplies into its opacity.
    double opacity() const
    {
        double o = 1.0;
        auto& values = actor->puppet->impl().opacities;
        if (values) values->each([&](double v) { o *= v; });
        return o;
    }
    std::size_t factors() const
    {
        auto& values = actor->puppet->impl().opacities;
        std::size_t n = 0;
        if (values) values->each([&](double) { ++n; });
        return n;
    }
    void held_step()
    {
        core::frame_context_t f;
        f.elapsed = dt;
        f.halted = true;
        core.update(f);
    }

    std::shared_ptr<actor_t> actor;
};

TEST_F(timed, TimeAlphaDipsHoldsAndComesBackThenLeavesNoFactor)
{
    struct case_t {
        const char* name;
        double level, total, fade_in, fade_out;
        // Opacity after 1 sub-step and after 30 (0.508 s).
        double first, middle;
    } cases[] = {
        {"fades of 0.25 s", 0.2, 1.0, 0.25, 0.25, 1.0 - 0.8 * (dt / 0.25), 0.2},
        {"no fade-in jumps to the level", 0.4, 1.0, 0.0, 0.25, 0.4, 0.4},
        {"no fade-out ends at the total", 0.4, 1.0, 0.0, 0.0, 0.4, 0.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        actor->time_alpha(c.level, c.total, c.fade_in, c.fade_out);
        EXPECT_EQ(opacity(), 1.0) << "nothing changes before the first sub-step";
        held_step();
        EXPECT_EQ(opacity(), 1.0) << "a sub-step that does not advance changes nothing";
        step();
        EXPECT_NEAR(opacity(), c.first, 1e-9);
        step(29);
        EXPECT_NEAR(opacity(), c.middle, 1e-9);
        int n = 30;
        double last = opacity();
        while (factors() > 0 && n < 200) {
            EXPECT_GE(opacity() + 1e-12, last) << "the way back only rises (step " << n << ")";
            last = opacity();
            step();
            ++n;
        }
        // The step that starts at the total lets go (the sum of the sub-steps may round below it).
        EXPECT_GE(n, steps_for(c.total) + 1) << "the factor left the puppet after " << n << " sub-steps";
        EXPECT_LE(n, steps_for(c.total) + 2) << "the factor left the puppet after " << n << " sub-steps";
        EXPECT_EQ(core.suiciders.size(), 0u);
    }
}

TEST_F(timed, HideFadesOutAndStaysHiddenThenShowFadesBackIn)
{
    actor->marker.watched = true;
    actor->show_hide(false, false);
    EXPECT_EQ(opacity(), 1.0) << "the fade-out starts from full opacity";
    step(steps_for(0.5));
    EXPECT_EQ(opacity(), 0.0) << "out at 2 per second";
    ASSERT_TRUE(actor->hide_value) << "the hidden actor holds its factor";
    EXPECT_TRUE(actor->fade_node.expired());
    EXPECT_FALSE(actor->marker.shown) << "a hidden actor's marker is hidden";
    EXPECT_FALSE(actor->marker.watcher.expired()) << "its watcher waits for the factor to go";

    const std::weak_ptr<double> factor = actor->hide_value;
    actor->show_hide(true, false);
    EXPECT_FALSE(actor->hide_value);
    step();
    EXPECT_NEAR(opacity(), 2.0 * dt, 1e-9);
    step(steps_for(0.5));
    EXPECT_EQ(opacity(), 1.0);
    EXPECT_TRUE(factor.expired()) << "a finished fade-in leaves no factor behind";
    step();
    EXPECT_TRUE(actor->marker.shown) << "the watcher shows the marker once the factor is gone";
    EXPECT_EQ(implement->discovered.ensure_decoded().count(1), 1u);
}

// As the presentation always did: the running fade-in takes its factor with it.
TEST_F(timed, AHideDuringAFadeInShowsTheActorFullyForThatInstant)
{
    actor->show_hide(false, false);
    step(steps_for(0.5));
    actor->show_hide(true, false);
    step(10);
    ASSERT_LT(opacity(), 0.5);

    actor->show_hide(false, false);
    EXPECT_EQ(opacity(), 1.0) << "the fade-in's factor went, the new one starts at 1";
    EXPECT_EQ(factors(), 1u);
    step();
    EXPECT_NEAR(opacity(), 1.0 - 2.0 * dt, 1e-9);
}

TEST_F(timed, AShowDuringAFadeOutFadesTheSameFactorBackFromWhereItWas)
{
    actor->show_hide(false, false);
    step(10);
    const double reached = opacity();
    const std::weak_ptr<double> factor = actor->hide_value;
    actor->show_hide(true, false);
    step();
    EXPECT_NEAR(opacity(), reached + 2.0 * dt, 1e-9);
    EXPECT_FALSE(factor.expired()) << "the fade-in took the fade-out's factor over";
    EXPECT_EQ(factors(), 1u);
}

TEST_F(timed, ShowAtOnceMakesAHiddenActorVisibleAndForgetsItsDiscovery)
{
    actor->marker.registered = true;
    implement->discovered.edit().insert(1);
    actor->show_hide(false, true);
    EXPECT_EQ(opacity(), 0.0) << "hidden at once";
    EXPECT_FALSE(actor->marker.registered);
    EXPECT_EQ(implement->discovered.ensure_decoded().count(1), 0u);

    actor->marker.registered = true;
    implement->discovered.edit().insert(1);
    actor->show_hide(true, true);
    EXPECT_EQ(opacity(), 1.0);
    EXPECT_EQ(factors(), 0u);
    EXPECT_EQ(core.suiciders.size(), 0u) << "no fade was made";
    EXPECT_FALSE(actor->marker.registered);
    EXPECT_EQ(implement->discovered.ensure_decoded().count(1), 0u);
}

TEST_F(timed, AnActorThatMayNotHideStaysShown)
{
    auto fixed = make_actor(init_of(2, plain));
    fixed->show_hide(false, false);
    fixed->show_hide(false, true);
    EXPECT_FALSE(fixed->hide_value);
    EXPECT_FALSE(fixed->puppet->impl().opacities.has_value());
}

TEST_F(timed, FloatingBobsFromPointOneAndRestartsWhenSwitchedOnAgain)
{
    actor->set_floating(true);
    step(59);
    const double phase = 59 * dt;
    EXPECT_NEAR(actor->offset.y, (1.0 - std::cos(phase)) + 0.1, 1e-5);
    EXPECT_NEAR(actor->drawn_position().y, actor->offset.y, 1e-5) << "the drawn position follows";

    actor->set_floating(true);
    step();
    EXPECT_NEAR(actor->offset.y, (1.0 - std::cos(dt)) + 0.1, 1e-6) << "the bob restarted";

    const float kept = actor->offset.y;
    actor->set_floating(false);
    step(5);
    EXPECT_EQ(actor->offset.y, kept) << "off keeps the last offset";
}

TEST_F(timed, ScaleEasesTheMultiplierAndStopsWithItsActor)
{
    actor->scale(2.0f, 0.5);
    step(15);
    EXPECT_NEAR(actor->scale_multiplier, 1.0 + 15 * dt / 0.5, 1e-5);
    EXPECT_EQ(actor->puppet_scale().second, actor->scale_multiplier);
    step(15);
    EXPECT_EQ(actor->scale_multiplier, 2.0f);
    EXPECT_EQ(core.suiciders.size(), 0u);

    actor->scale(1.0f, 0.5);
    implement->actors.clear();
    actor.reset();
    step();
    EXPECT_EQ(core.suiciders.size(), 0u) << "the scaler ends with its actor";
}

} // namespace
} // namespace halvex::Interface::testing
