// The list of references walked while it changes: entries added, removed or destroyed during a
// walk, nested walks, pruning after the outermost walk only, sorting, and an exception leaving
// a walk.
#include "base/ptr_container.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using halvex::ptr_container::appended_t;
using halvex::ptr_container::container_t;

struct item_t {
    std::string name;
    int key = 0;
};

std::shared_ptr<item_t> item(std::string name, int key = 0)
{
    return std::make_shared<item_t>(item_t{std::move(name), key});
}

// The names of the live elements in list order (a walk of its own).
std::string names(container_t<item_t>& list)
{
    std::string out;
    list.for_each([&out](const std::shared_ptr<item_t>& e) { out += e->name; });
    return out;
}

} // namespace

TEST(PtrContainer, ToleratesChangesWhileWalked)
{
    container_t<int> list;
    auto a = std::make_shared<int>(1), b = std::make_shared<int>(2);
    list.push_back(a);
    list.push_back(b);
    int sum = 0;
    list.for_each([&](const std::shared_ptr<int>& v) {
        sum += *v;
        if (*v == 1) {
            b.reset(); // dies mid-walk: skipped, dropped afterwards
            list.push_back(std::make_shared<int>(0));
        }
    });
    EXPECT_EQ(sum, 1);
    EXPECT_EQ(list.live_count(), 1u);
}

TEST(PtrContainer, EntriesAppendedDuringAWalkAreVisitedOrWaitAsAsked)
{
    struct case_t {
        const char* what;
        appended_t appended;
        const char* first_walk;
    };
    for (const case_t& c :
         {case_t{"visited", appended_t::visited, "abc"}, case_t{"skipped", appended_t::skipped, "ab"}}) {
        SCOPED_TRACE(c.what);
        container_t<item_t> list;
        auto a = item("a"), b = item("b"), late = item("c");
        list.push_back(a);
        list.push_back(b);
        std::string seen;
        list.for_each(
            [&](const std::shared_ptr<item_t>& e) {
                seen += e->name;
                if (e == b) list.push_back(late);
            },
            c.appended);
        EXPECT_EQ(seen, c.first_walk);
        EXPECT_EQ(names(list), "abc") << "the next walk sees the entry appended";
    }
}

TEST(PtrContainer, EntriesDestroyedOrRemovedDuringAWalkAreSkippedAndUnlinkedAfterIt)
{
    container_t<item_t> list;
    auto a = item("a"), b = item("b"), c = item("c"), d = item("d");
    for (const auto& e : {a, b, c, d})
        list.push_back(e);
    std::weak_ptr<item_t> watch_a = a;
    std::string seen;
    list.for_each([&](const std::shared_ptr<item_t>& e) {
        seen += e->name;
        if (e->name != "a") return;
        a.reset();
        EXPECT_FALSE(watch_a.expired()) << "the walk holds the element it visits";
        b.reset();
        EXPECT_EQ(list.remove(c.get()), c) << "remove answers the element";
        EXPECT_EQ(list.size(), 4u) << "nothing is unlinked under the walk";
    });
    EXPECT_EQ(seen, "ad");
    EXPECT_TRUE(watch_a.expired());
    EXPECT_EQ(list.size(), 1u) << "the walk unlinked the dead and removed entries when it ended";

    EXPECT_EQ(list.remove(d.get()), d);
    EXPECT_EQ(list.size(), 0u) << "outside a walk, remove unlinks at once";
    EXPECT_EQ(list.remove(nullptr), nullptr);
}

TEST(PtrContainer, NestedWalksSeeTheSameListAndOnlyTheOutermostPrunes)
{
    container_t<item_t> list;
    auto a = item("a"), b = item("b"), c = item("c");
    for (const auto& e : {a, b, c})
        list.push_back(e);
    std::string seen;
    int depth = 0;
    list.for_each([&](const std::shared_ptr<item_t>& outer) {
        seen += outer->name;
        if (depth++ > 0) return;
        b.reset();
        list.for_each([&](const std::shared_ptr<item_t>& inner) {
            seen += inner->name;
            EXPECT_TRUE(list.iterating());
        });
        EXPECT_EQ(list.size(), 3u) << "the inner walk left the dead entry for the outer one";
        EXPECT_TRUE(list.iterating()) << "the outer walk still runs";
        EXPECT_FALSE(list.sort([](const item_t&, const item_t&) { return false; })) << "no sort under a walk";
    });
    EXPECT_EQ(seen, "aacc");
    EXPECT_FALSE(list.iterating());
    EXPECT_EQ(list.size(), 2u);
}

TEST(PtrContainer, SortingKeepsEqualKeysInTheOrderAdded)
{
    container_t<item_t> list;
    auto a = item("a", 2), b = item("b", 1), c = item("c", 2), d = item("d", 0), gone = item("x", -5);
    for (const auto& e : {a, gone, b, c, d})
        list.push_back(e);
    gone.reset();
    const auto by_key = [](const item_t& x, const item_t& y) { return x.key < y.key; };
    ASSERT_TRUE(list.sort(by_key));
    EXPECT_EQ(names(list), "dbac");
    EXPECT_EQ(list.size(), 4u) << "sorting unlinks dead entries";

    // Once all keys are equal, the order added comes back, whatever the last sort did.
    for (auto* e : {&a, &b, &c, &d})
        (*e)->key = 7;
    list.sort(by_key);
    EXPECT_EQ(names(list), "abcd");
}

TEST(PtrContainer, AComparisonMayReleaseOrAppendElements)
{
    container_t<item_t> list;
    auto a = item("a", 3), b = item("b", 1), c = item("c", 2), late = item("z", 0);
    for (const auto& e : {a, b, c})
        list.push_back(e);
    std::weak_ptr<item_t> watch_b = b;
    bool changed = false;
    ASSERT_TRUE(list.sort([&](const item_t& x, const item_t& y) {
        if (!changed) {
            changed = true;
            b.reset();
            EXPECT_FALSE(watch_b.expired()) << "the sort holds the elements it compares";
            list.push_back(late);
        }
        return x.key < y.key;
    }));
    EXPECT_TRUE(watch_b.expired());
    EXPECT_EQ(names(list), "caz") << "the released element went, the appended one follows the sorted ones";
    EXPECT_EQ(list.size(), 3u);
}

TEST(PtrContainer, AnExceptionLeavingAWalkEndsIt)
{
    container_t<item_t> list;
    auto a = item("a"), b = item("b");
    list.push_back(a);
    list.push_back(b);
    EXPECT_THROW(list.for_each([&](const std::shared_ptr<item_t>&) {
        b.reset();
        throw std::runtime_error("node failed");
    }),
                 std::runtime_error);
    EXPECT_FALSE(list.iterating());
    EXPECT_EQ(list.size(), 1u) << "the walk pruned on its way out";
    EXPECT_TRUE(list.sort([](const item_t&, const item_t&) { return false; })) << "later sorts are not refused";
}

TEST(PtrContainer, AppendingPrunesDeadEndsUnlessWalked)
{
    container_t<int> list;
    auto a = std::make_shared<int>(1), b = std::make_shared<int>(2), c = std::make_shared<int>(3);
    list.push_back(a);
    list.push_back(b);
    list.push_back(c);
    a.reset();
    c.reset();
    auto d = std::make_shared<int>(4);
    list.for_each([&](const std::shared_ptr<int>& v) {
        if (*v != 2) return;
        list.push_back(d);
        EXPECT_EQ(list.size(), 4u) << "nothing is dropped while the list is walked";
    });
    ASSERT_EQ(list.size(), 2u) << "the walk pruned the dead entries on its way out";

    auto e = std::make_shared<int>(5);
    list.push_back(e);
    d.reset();
    auto f = std::make_shared<int>(6);
    list.push_back(f);
    EXPECT_EQ(list.size(), 4u) << "a dead entry in the middle stays";
    f.reset();
    EXPECT_FALSE(list.push_back(nullptr)) << "an empty pointer is not appended";
    EXPECT_EQ(list.size(), 3u) << "the dead back went";
    EXPECT_EQ(*list.back(), 5);
    list.prune();
    std::string left;
    list.for_each([&left](const std::shared_ptr<int>& v) { left += std::to_string(*v); });
    EXPECT_EQ(left, "25");
}

TEST(PtrContainer, AnOwningListKeepsItsElementsUntilRemoved)
{
    container_t<item_t, std::shared_ptr<item_t>> list;
    std::weak_ptr<item_t> watch;
    {
        auto a = item("a");
        watch = a;
        list.push_back(a);
    }
    EXPECT_FALSE(watch.expired());
    list.for_each([&](const std::shared_ptr<item_t>& e) {
        auto held = list.remove(e.get());
        held.reset();
        EXPECT_FALSE(watch.expired()) << "the walk still holds the element it visits";
        EXPECT_EQ(list.live_count(), 0u);
    });
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(list.size(), 0u);
}

// Placing only the appended entries must give what a whole sort gives, whatever mix of
// appends (few or many at once), removes and deaths came between the sorts.
TEST(PtrContainer, PlacingTheAppendedEntriesOrdersAsTheWholeSortDoes)
{
    const auto by_key = [](const item_t& x, const item_t& y) { return x.key < y.key; };
    std::mt19937 random(7);
    container_t<item_t> list;
    std::vector<std::shared_ptr<item_t>> live; // in the order added
    int added = 0;
    for (int round = 0; round < 200; ++round) {
        const int appends = round % 23 == 0 ? 40 : int(random() % 4);
        for (int k = 0; k < appends; ++k) {
            live.push_back(item(std::to_string(added++) + ",", int(random() % 5)));
            list.push_back(live.back());
        }
        if (!live.empty() && random() % 3 == 0) {
            const auto i = std::size_t(random() % live.size());
            if (random() % 2) list.remove(live[i].get()); // removed, or it simply dies
            live.erase(live.begin() + std::ptrdiff_t(i));
        }
        ASSERT_TRUE(list.sort_appended(by_key));
        auto expected = live;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a->key < b->key; });
        std::string want;
        for (const auto& e : expected)
            want += e->name;
        ASSERT_EQ(names(list), want) << "round " << round;
    }
}
