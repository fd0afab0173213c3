#include "base/seams.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

bool noted(const std::string& name)
{
    const auto names = halvex::seams::installed();
    return std::find(names.begin(), names.end(), name) != names.end();
}

int some_clock()
{
    return 1;
}

TEST(Seams, AnEmptyImplementationPutsTheDefaultBackAndIsNotNoted)
{
    halvex::seams::note("set_test_maker", std::function<void()>{});
    halvex::seams::note("set_test_clock", static_cast<int (*)()>(nullptr));
    EXPECT_FALSE(noted("set_test_maker"));
    EXPECT_FALSE(noted("set_test_clock"));

    halvex::seams::note("set_test_maker", std::function<void()>([] {}));
    halvex::seams::note("set_test_clock", &some_clock);
    halvex::seams::note("set_test_maker", std::function<void()>([] {}));
    struct hooks_t {
        int value = 0;
    };
    halvex::seams::note("set_test_hooks", hooks_t{}); // a set of hooks is always noted
    const auto names = halvex::seams::installed();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::count(names.begin(), names.end(), "set_test_maker"), 1);
    EXPECT_TRUE(noted("set_test_clock"));
    EXPECT_TRUE(noted("set_test_hooks"));
}

} // namespace
