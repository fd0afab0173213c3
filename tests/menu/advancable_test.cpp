// The advancable list: each object advanced once per pass, newest first, objects made during a
// pass advanced in it, objects destroyed during it skipped, and only while the list has some.
#include "menu_fixture.h"

#include <functional>

namespace {

struct ticker_t : menu2::CAdvancable {
    ticker_t(std::string name_, std::vector<std::string>& log_) : name(std::move(name_)), log(log_) {}
    void Advance(double seconds) override
    {
        log.push_back(name);
        total += seconds;
        if (on_advance) on_advance();
    }
    std::string name;
    std::vector<std::string>& log;
    double total = 0;
    std::function<void()> on_advance;
};

using Strings = std::vector<std::string>;

TEST(Advancables, EachIsAdvancedOncePerPassNewestFirst)
{
    Strings log;
    ticker_t a("A", log), b("B", log);
    menu2::AdvanceAll(0.25);
    EXPECT_EQ(log, (Strings{"B", "A"}));
    EXPECT_DOUBLE_EQ(a.total, 0.25);
    EXPECT_FALSE(menu2::LiveAdvancables()->Insert(&a)) << "listed once";
    EXPECT_FALSE(menu2::LiveAdvancables()->Insert(nullptr));
}

TEST(Advancables, APassSurvivesObjectsMadeAndDestroyedByItsCalls)
{
    Strings log;
    auto first = std::make_unique<ticker_t>("first", log);
    auto doomed = std::make_unique<ticker_t>("doomed", log);
    std::unique_ptr<ticker_t> made;
    auto last = std::make_unique<ticker_t>("last", log); // advanced first
    last->on_advance = [&] {
        doomed.reset();
        if (!made) made = std::make_unique<ticker_t>("made", log);
    };
    menu2::AdvanceAll(0.5);
    EXPECT_EQ(log, (Strings{"last", "made", "first"}));
    EXPECT_DOUBLE_EQ(made->total, 0.5) << "made during the pass, advanced in it with the same seconds";
}

TEST(Advancables, TheFrameStepAdvancesThemOnlyWhenThereAreSome)
{
    Strings log;
    menu2::UpdateWidgets(0.1); // no widgets, no advancables: nothing to do
    {
        ticker_t a("A", log);
        menu2::UpdateWidgets(0.1);
        EXPECT_EQ(log, Strings{"A"}) << "advanced even without widgets";
    }
    EXPECT_TRUE(menu2::LiveAdvancablesEmpty());
}

} // namespace
