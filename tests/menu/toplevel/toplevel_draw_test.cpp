// The top-level draw list: priority order with equals in the order entered, removal by
// object (also from inside a draw), entries made while drawing waiting for the next frame.
#include "app/hooks.h"
#include "menu/shell_hooks.h"
#include "menu/toplevel/toplevel_draw.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

namespace {

using halvex::menu::toplevel_draw_list;

struct TopLevelDraw : ::testing::Test {
    toplevel_draw_list list;
    std::string drawn;
    int objects[8] = {};
    void enter(int priority, int object, char name)
    {
        list.insert(priority, &objects[object], [this, name] { drawn += name; });
    }
};

TEST_F(TopLevelDraw, EntriesDrawByPriorityAndEqualsInTheOrderEntered)
{
    struct case_t {
        const char* name;
        std::vector<int> priorities; // entry i is named 'a' + i
        const char* order;
    };
    const case_t cases[] = {
        {"ascending", {0, 1, 2}, "abc"},
        {"descending", {2, 1, 0}, "cba"},
        {"equals keep their order", {0, 0, 0}, "abc"},
        {"a new 0 goes after every 0 and before the 1s", {1, 0, 1, 0, -1}, "ebdac"},
        {"negative priorities first", {5, -3, 0, -3}, "bdca"},
        {"the highest priority goes last, equals in order", {INT_MAX, 0, INT_MAX}, "bac"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        list.clear();
        drawn.clear();
        for (std::size_t i = 0; i < c.priorities.size(); ++i)
            enter(c.priorities[i], int(i), char('a' + i));
        list.draw_all();
        EXPECT_EQ(drawn, c.order);
    }
}

TEST_F(TopLevelDraw, RemovalIsByObjectAndTakesEveryEntryOfIt)
{
    enter(0, 0, 'a');
    enter(1, 1, 'b');
    enter(2, 0, 'c');
    EXPECT_TRUE(list.is_registered(&objects[0]));
    EXPECT_EQ(list.size(), 3u) << "asking without the removal flag keeps the entries";
    EXPECT_TRUE(list.is_registered(&objects[0], true));
    EXPECT_FALSE(list.is_registered(&objects[0], true)) << "a second removal finds nothing";
    EXPECT_FALSE(list.is_registered(&objects[5], true)) << "an object never entered";
    list.draw_all();
    EXPECT_EQ(drawn, "b");
}

TEST_F(TopLevelDraw, ADrawMayRemoveItselfAndOthersAndEnterNewOnes)
{
    list.insert(0, &objects[0], [this] {
        drawn += 'a';
        list.is_registered(&objects[0], true);
        list.is_registered(&objects[2], true);
        enter(-1, 3, 'n'); // would sort first: drawn from the next frame on
    });
    enter(0, 1, 'b');
    enter(0, 2, 'c');
    list.draw_all();
    EXPECT_EQ(drawn, "ab") << "the removed entry drew no more, the new one waited";
    EXPECT_EQ(list.size(), 2u);
    drawn.clear();
    list.draw_all();
    EXPECT_EQ(drawn, "nb");
}

TEST_F(TopLevelDraw, AnEntryMadeAndRemovedWithinOneDrawNeverDraws)
{
    list.insert(0, &objects[0], [this] {
        drawn += 'a';
        enter(1, 1, 'x');
        list.is_registered(&objects[1], true);
    });
    list.draw_all();
    list.draw_all();
    EXPECT_EQ(drawn, "aa");
}

TEST(TopLevelDrawInTheFrame, TheListDrawsAfterTheBalloons)
{
    using namespace halvex::app;
    clear_frame_hooks();
    halvex::menu::register_with_shell();
    std::string drawn;
    int object = 0;
    add_frame_hook(frame_slot::balloons_draw, [&](const frame_args_t&) {
        drawn += 'b';
        return true;
    });
    toplevel_draw_list::instance().insert(0, &object, [&] { drawn += 't'; });
    EXPECT_TRUE(run_frame_slot(frame_slot::balloons_draw, frame_args_t{}));
    EXPECT_EQ(drawn, "bt");
    EXPECT_TRUE(halvex::menu::is_toplevel_draw_registered(&object, true));
    clear_frame_hooks();
}

} // namespace
