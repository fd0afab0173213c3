// Ordering of the widget root: groups, front widget, focus and the notifications, and passes
// that survive widgets made or destroyed by the widgets they call.
#include "menu_fixture.h"

namespace {

using menu_test::make_probe;
using menu_test::probe_widget_t;
using Strings = std::vector<std::string>;

class WidgetRoot : public menu_test::MenuLayerTest {};

TEST_F(WidgetRoot, NewWidgetsJoinTheFrontGroupAndTakeTheFront)
{
    Strings log;
    auto a = make_probe("A", &log);
    EXPECT_EQ(a->group, 1u);
    EXPECT_EQ(root().FrontWidget(), a.get());
    auto b = make_probe("B", &log);
    EXPECT_EQ(b->group, 1u);
    EXPECT_EQ(root().FrontWidget(), b.get()) << "the newest widget stands first in its group";
    EXPECT_TRUE(b->IsFront());
    EXPECT_FALSE(a->IsFront());
    EXPECT_TRUE(a->IsInFrontGroup());
    EXPECT_TRUE(b->IsGroupFront());
    EXPECT_FALSE(a->IsGroupFront()) << "B of the same group stands before it";
    EXPECT_EQ(log, (Strings{"A front group+", "A focus+", "B front group+", "A focus-", "B focus+"}));
}

TEST_F(WidgetRoot, BringToFrontTellsTheOldFrontFirst)
{
    Strings log;
    auto a = make_probe("A", &log);
    auto b = make_probe("B", &log);
    root().FrontWidget();
    log.clear();
    root().BringToFront(a.get());
    EXPECT_EQ(a->group, 2u);
    EXPECT_EQ(root().FrontWidget(), a.get());
    EXPECT_EQ(log, (Strings{"B front group-", "B focus-", "A focus+"}));
    EXPECT_TRUE(b->IsGroupFront()) << "B heads group 1 behind A";
}

TEST_F(WidgetRoot, GroupOperationsRenumberAndReorder)
{
    auto a = make_probe("A");
    auto b = make_probe("B");
    auto c = make_probe("C");
    root().BringToFront(c.get()); // C alone in group 2
    root().BringGroupToFront(a.get());
    EXPECT_EQ(a->group, 3u);
    EXPECT_EQ(b->group, 3u) << "every widget of the group moves, not only the one passed";
    EXPECT_EQ(c->group, 2u);
    EXPECT_EQ(root().FrontWidget(), a.get()) << "the widget passed comes first of its group";

    root().JoinGroup(c.get(), b.get());
    EXPECT_EQ(c->group, 3u);
    EXPECT_EQ(root().next_group, 3u) << "joining hands out no new number";
    EXPECT_EQ(root().FrontWidget(), a.get());
    EXPECT_TRUE(c->IsInFrontGroup());
}

TEST_F(WidgetRoot, FocusMovesWithinTheGroupOnly)
{
    auto a = make_probe("A");
    auto b = make_probe("B");
    auto c = make_probe("C");
    root().BringToFront(c.get());
    EXPECT_TRUE(a->Focus());
    EXPECT_EQ(root().FrontWidget(), c.get()) << "a focused widget stays behind higher groups";
    EXPECT_TRUE(a->IsGroupFront());

    const std::uint32_t change = root().ChangeCounter();
    b->active = false;
    EXPECT_FALSE(b->Focus());
    EXPECT_FALSE(root().Focus(b.get())) << "an inactive widget is not moved";
    EXPECT_TRUE(root().Focus(c.get())) << "the front widget needs no move";
    EXPECT_EQ(root().ChangeCounter(), change);

    b->active = true;
    c->SetActive(false);
    c->SetActive(true); // becoming active again focuses the first active widget
    EXPECT_EQ(root().FrontWidget(), c.get());
}

TEST_F(WidgetRoot, FocusNextAndPreviousFollowCreationOrderAndWrap)
{
    auto a = make_probe("A");
    auto b = make_probe("B");
    auto c = make_probe("C");
    auto other = make_probe("X");
    root().BringToFront(other.get());
    root().BringGroupToFront(a.get()); // A, B and C form the front group again
    a->Focus();
    const struct {
        bool next;
        probe_widget_t* expected;
    } steps[] = {{true, b.get()}, {true, c.get()}, {true, a.get()}, {false, c.get()}, {false, b.get()}};
    for (const auto& step : steps) {
        root().FocusNext(nullptr);
        if (!step.next) root().FocusPrevious(root().FrontWidget()), root().FocusPrevious(root().FrontWidget());
        SCOPED_TRACE(step.expected->name);
        EXPECT_EQ(root().FrontWidget(), step.expected);
    }
    c->active = false;
    a->Focus();
    root().FocusNext(a.get());
    EXPECT_EQ(root().FrontWidget(), b.get());
    root().FocusNext(b.get());
    EXPECT_EQ(root().FrontWidget(), a.get()) << "inactive C is skipped";
}

TEST_F(WidgetRoot, DestroyingTheFrontTellsTheNextAtOnce)
{
    Strings log;
    auto a = make_probe("A", &log);
    auto b = make_probe("B", &log);
    root().FrontWidget();
    log.clear();
    b.reset();
    EXPECT_EQ(log, (Strings{"A focus+"}));
    EXPECT_EQ(root().front_widget, a.get());
    a.reset();
    EXPECT_EQ(root().front_widget, nullptr);
}

TEST_F(WidgetRoot, SerialsRestartAfterTheLastWidgetGoes)
{
    std::uint32_t first;
    {
        auto a = make_probe("A");
        auto b = make_probe("B");
        first = a->serial;
        EXPECT_EQ(b->serial, first + 1);
    }
    auto c = make_probe("C");
    EXPECT_EQ(c->serial, 1u);
}

TEST_F(WidgetRoot, APassReachesWidgetsMadeDuringItAndSkipsThoseGone)
{
    // Drawn back to front C (group 1), A (2), B (3). C makes D, which joins the front group
    // and stands first; A destroys B before B is reached. D is drawn in the same frame, B
    // never, and nobody twice.
    auto c = make_probe("C");
    auto b = make_probe("B");
    auto a = make_probe("A");
    root().BringToFront(a.get());
    root().BringToFront(b.get());
    std::shared_ptr<probe_widget_t> d;
    Strings order;
    b->on_draw = [&](bool) { order.push_back("B"); };
    c->on_draw = [&](bool) {
        order.push_back("C");
        if (d) return;
        d = make_probe("D");
        d->on_draw = [&](bool) { order.push_back("D"); };
    };
    a->on_draw = [&](bool) {
        order.push_back("A");
        b.reset();
    };
    frame();
    EXPECT_EQ(order, (Strings{"C", "A", "D"}));
    order.clear();
    frame();
    EXPECT_EQ(order, (Strings{"C", "A", "D"}));
}

TEST_F(WidgetRoot, AWidgetDroppingItsOwnLastReferenceInACallbackSurvivesTheCall)
{
    auto a = make_probe("A");
    std::shared_ptr<probe_widget_t> self = make_probe("B");
    probe_widget_t* raw = self.get();
    raw->on_draw = [&](bool) {
        self.reset(); // the layer's reference keeps it alive until Draw returns
        raw->name = "still here";
    };
    frame();
    EXPECT_EQ(root().Size(), 1u);
    EXPECT_EQ(root().FrontWidget(), a.get());
}

TEST_F(WidgetRoot, AWidgetBelowTheMinimumGroupIsNeitherDrawnNorGivenInput)
{
    auto low = make_probe("low");
    auto high = make_probe("high");
    root().BringToFront(high.get());
    root().minimum_drawn_group = high->group;
    frame();
    EXPECT_EQ(low->colour_draws, 0);
    EXPECT_EQ(high->colour_draws, 1);
    EXPECT_NE(low->drawn_frame, root().last_draw_frame);
}

} // namespace

namespace {

// Widgets and advancables still held by statics made before the layer's lists are destroyed
// after them at exit; they must leave the lists alone then.
TEST(WidgetTeardown, ObjectsOutlivingTheListsAtExitLeaveThemAlone)
{
    EXPECT_EXIT(
        {
            struct advancable_t : menu2::CAdvancable {
                void Advance(double) override {}
            };
            static std::shared_ptr<probe_widget_t> widget;
            static std::unique_ptr<advancable_t> advancable;
            static std::shared_ptr<probe_widget_t> other;
            widget = make_probe("late");
            advancable = std::make_unique<advancable_t>();
            other = make_probe("front");
            widget_root().FrontWidget();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
