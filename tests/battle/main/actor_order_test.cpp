#include "battle/main/bounded_sort.h"
#include "main_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

using namespace halvex::battle;

// Comparisons that are no strict weak order: the sort must stay inside the range, keep
// every element once and answer the same on every run.
TEST(BoundedSortTest, StaysInRangeWithAnyComparison)
{
    struct case_t {
        const char* name;
        std::function<bool(int, int)> less;
    };
    const std::vector<case_t> cases{
        {"always less", [](int, int) { return true; }},
        {"never less", [](int, int) { return false; }},
        {"a cycle of three", [](int a, int b) { return (b - a + 3) % 3 == 1; }},
        {"reversed on odd pairs", [](int a, int b) { return ((a ^ b) & 1) ? a > b : a < b; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n : {0, 1, 2, 7, 8, 9, 17, 33, 100}) {
            // Exactly sized, so a read past either end is a heap overflow.
            std::vector<int> v(static_cast<std::size_t>(n));
            std::iota(v.rbegin(), v.rend(), 0);
            std::vector<int> again = v;
            sort_in_range(v.begin(), v.end(), c.less);
            sort_in_range(again.begin(), again.end(), c.less);
            EXPECT_EQ(v, again) << n << " elements sorted twice differently";
            std::vector<int> sorted = v;
            std::sort(sorted.begin(), sorted.end());
            std::vector<int> all(static_cast<std::size_t>(n));
            std::iota(all.begin(), all.end(), 0);
            EXPECT_EQ(sorted, all) << n << " elements: an element was lost or doubled";
        }
    }
}

TEST(BoundedSortTest, SortsAndKeepsTiesInOrder)
{
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < 40; ++i)
        v.push_back({(i * 7) % 5, i});
    sort_in_range(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < v.size(); ++i) {
        ASSERT_LE(v[i - 1].first, v[i].first);
        if (v[i - 1].first == v[i].first) {
            EXPECT_LT(v[i - 1].second, v[i].second) << "ties swapped";
        }
    }
}

class actor_order_test : public main_fixture {};

TEST_F(actor_order_test, DeadEntriesSortLast)
{
    const auto p = hero({1, 1});
    auto a = companion({5, 5}), b = companion({7, 7});
    auto e1 = foe(mains::class1_kind, {10, 10}), e2 = foe(mains::class1_kind, {12, 12});
    std::vector<unit_ref_t> companions = refs({a, b}), enemies = refs({e1, e2});
    const std::int32_t kept_companion = b->id, kept_enemy = e2->id;
    battle->units.erase(a->id);
    battle->units.erase(e1->id);
    a.reset();
    e1.reset();
    const auto floor = order_floor(p);
    sort_companions(companions, floor);
    sort_enemies(enemies, floor);
    EXPECT_EQ(ids(companions), (std::vector<std::int32_t>{kept_companion, 0}));
    EXPECT_EQ(ids(enemies), (std::vector<std::int32_t>{kept_enemy, 0}));
}

TEST_F(actor_order_test, CompanionsOnAnotherUnitsCellFirstThenByRegistration)
{
    const auto p = hero({5, 5});
    const auto first = companion({8, 8}), second = companion({10, 10}), on_player = companion({5, 5});
    auto floor = order_floor(p);
    std::vector<unit_ref_t> list = refs({first, second, on_player});
    sort_companions(list, floor);
    EXPECT_EQ(ids(list), (std::vector<std::int32_t>{on_player->id, first->id, second->id}));
    companion_order_less less(floor);
    EXPECT_TRUE(less(on_player, first)) << "the unit on the player's cell clears it first";
    EXPECT_FALSE(less(first, on_player));

    // One without a registration entry comes last among those on free cells.
    floor.order_keys.erase(first->id);
    list = refs({first, second});
    sort_companions(list, floor);
    EXPECT_EQ(ids(list), (std::vector<std::int32_t>{second->id, first->id}));
}

TEST_F(actor_order_test, EnemiesInThePlayersRoom)
{
    const auto p = hero({5, 5});
    // One room over the whole floor; `reach` false: nobody can engage.
    const auto room_floor = [&](bool reach) {
        auto floor = order_floor(p);
        floor.room_of = [](std::int32_t, std::int32_t) { return 0; };
        if (!reach) floor.reach = [](const units::unit_t&, const units::unit_t&, std::int32_t) { return false; };
        return floor;
    };
    const auto sorted = [&](const halvex::battle::order_floor_t& floor, std::vector<unit_ref_t> list) {
        sort_enemies(list, floor);
        return ids(list);
    };
    // Adjacent to each other; only `near` touches the player.
    const auto far = foe(mains::class2_kind, {7, 5}), near = foe(mains::class2_kind, {6, 5});
    EXPECT_EQ(sorted(room_floor(true), refs({far, near})), (std::vector<std::int32_t>{near->id, far->id}))
        << "the one that can strike acts first";
    {
        // A companion beside the far one lets it engage too: then neither goes first.
        const auto guard = companion({8, 5});
        const auto floor = room_floor(true);
        enemy_order_less both(floor);
        EXPECT_FALSE(both(far, near));
        EXPECT_FALSE(both(near, far));
        battle->units.erase(guard->id);
    }
    // Neither can engage: class 2 keeps them as they are, class 1 goes by distance.
    EXPECT_EQ(sorted(room_floor(false), refs({far, near})), (std::vector<std::int32_t>{far->id, near->id}));
    const auto far1 = foe(mains::class1_kind, {9, 5}), near1 = foe(mains::class1_kind, {8, 5});
    EXPECT_EQ(sorted(room_floor(false), refs({far1, near1})), (std::vector<std::int32_t>{near1->id, far1->id}));
}

TEST_F(actor_order_test, BitEightAndOrderClassComeFirst)
{
    const auto p = hero({1, 1});
    const auto class2 = foe(mains::class2_kind, {10, 10}), class1 = foe(mains::class1_kind, {15, 15});
    auto bossy = foe(mains::class2_kind, {18, 18});
    bossy->flags = 0x0200; // hostile without bit 8
    const auto floor = order_floor(p);
    std::vector<unit_ref_t> list = refs({bossy, class2, class1});
    sort_enemies(list, floor);
    EXPECT_EQ(ids(list), (std::vector<std::int32_t>{class1->id, class2->id, bossy->id}));
}

TEST_F(actor_order_test, CorridorFrontToBackAlongTheCommonFacing)
{
    const auto p = hero({1, 10});
    struct case_t {
        int dir;
        units::cell_t front, back;
    };
    for (const case_t& c : {case_t{0, {10, 4}, {10, 5}}, case_t{2, {11, 4}, {10, 4}}, case_t{4, {10, 5}, {10, 4}},
                            case_t{6, {9, 4}, {10, 4}}}) {
        SCOPED_TRACE("facing " + std::to_string(c.dir));
        battle->units.clear();
        battle->units[p->id] = p;
        const auto back = facing(foe(mains::class2_kind, c.back), c.dir),
                   front = facing(foe(mains::class2_kind, c.front), c.dir);
        const auto floor = order_floor(p); // no rooms: both in a corridor
        std::vector<unit_ref_t> list = refs({back, front});
        sort_enemies(list, floor);
        EXPECT_EQ(ids(list), (std::vector<std::int32_t>{front->id, back->id}));
    }
}

TEST_F(actor_order_test, ClassOneAtEqualDistanceCloserToAnotherUnitFirst)
{
    const auto p = hero({10, 10});
    const auto lonely = foe(mains::class1_kind, {10, 14}), crowded = foe(mains::class1_kind, {14, 10});
    foe(mains::class2_kind, {16, 10}); // a neighbour of `crowded` only
    const auto floor = order_floor(p);
    std::vector<unit_ref_t> list = refs({lonely, crowded});
    sort_enemies(list, floor);
    EXPECT_EQ(ids(list), (std::vector<std::int32_t>{crowded->id, lonely->id}));
}

// Three corridor enemies facing east with the player behind them: each touches only its
// neighbours, so the front one goes before the middle one, the middle one before the last,
// and the last (nearer the player) before the front one. A cycle, which the sort must take
// without leaving the list.
TEST_F(actor_order_test, ACycleOfEnemiesSortsWithinTheList)
{
    const auto p = hero({0, 4});
    std::vector<std::shared_ptr<units::unit_t>> enemies;
    for (int row = 0; row < 6; ++row)
        for (int x : {3, 2, 1})
            enemies.push_back(facing(foe(mains::class1_kind, {x + 4 * (row % 2), 4 + 3 * row}), 2));
    const auto floor = order_floor(p);
    enemy_order_less less(floor);
    const auto &a = enemies[0], &b = enemies[1], &c = enemies[2];
    ASSERT_TRUE(less(a, b));
    ASSERT_TRUE(less(b, c));
    ASSERT_TRUE(less(c, a)) << "the fixture no longer makes a cycle";

    std::vector<unit_ref_t> list = refs(enemies);
    list.shrink_to_fit();
    sort_enemies(list, floor);
    std::vector<std::int32_t> got = ids(list), want;
    for (const auto& e : enemies)
        want.push_back(e->id);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << "every enemy is still in the list once";
}
