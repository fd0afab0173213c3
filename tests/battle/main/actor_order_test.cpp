#include "battle/data/levels.h"
#include "battle/info/tables.h"
#include "battle/main/bounded_sort.h"
#include "main_fixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <set>
#include <string>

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

// One change that reorders two class 1 enemies at one distance from the player (B is nearer to
// a companion than A to its own neighbour D, so B comes first), by every way the kept order
// learns of it: a noted area, flags, race or HP, the companion's HP set in the party record
// (noted nowhere), and a change whose notes were dropped unread. The kept sort after it is the
// full sort, answered from the kept facts, and the order did change.
TEST_F(actor_order_test, KeptEnemyOrderSeesEveryKindOfChange)
{
    struct case_t {
        const char* name;
        std::function<void(units::unit_t& a, units::unit_t& b, units::unit_t& healed, units::valet_unit_t& c)> change;
        bool reads_every_unit = false;
    };
    const std::vector<case_t> cases{
        {"B steps away from the player",
         [](auto&, auto& b, auto&, auto&) {
             b.set_area({2, 5, 3, 6});
         }},
        {"A gains bit 8", [](auto& a, auto&, auto&, auto&) { a.flags |= 0x0100; }},
        {"B's race is of class 2",
         [](auto&, auto& b, auto&, auto&) { b.set_race(info_table_find(mains::class2_kind), false); }},
        {"an enemy beside A is healed", [](auto&, auto&, auto& e, auto&) { e.set_hp(e.max_hp(), false, e.max_hp()); }},
        {"the companion's HP is set in the party record",
         [](auto&, auto&, auto&, auto& c) { halvex::data::set_unit_stored_hp(c.valet_id, 0.0); }},
        {"A gains bit 8, its note dropped unread",
         [](auto& a, auto&, auto&, auto&) {
             a.flags |= 0x0100;
             const int marker = 0;
             for (int i = 0; i < 20000; ++i)
                 units::unit_changes().note(&marker);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        battle->units.clear();
        const auto p = hero({6, 6});
        const auto a = foe(mains::class1_kind, {6, 2}), b = foe(mains::class1_kind, {2, 6});
        const auto d = foe(mains::class2_kind, {8, 2});
        const auto healed = foe(mains::class2_kind, {6, 1});
        healed->set_hp(0, false, healed->max_hp());
        const auto valet = std::static_pointer_cast<units::valet_unit_t>(companion({2, 7}));
        for (const auto& u : {a, b, d, healed})
            u->flags = 0x0200;
        const order_view_t view{&battle->units, p, {}, nullptr};
        kept_enemy_order_t kept;
        std::vector<unit_ref_t> list = refs({a, b, d, healed});
        kept.sort(list, view);
        const std::vector<std::int32_t> before = ids(list);
        ASSERT_EQ(before.front(), b->id);

        c.change(*a, *b, *healed, *valet);
        list = refs({a, b, d, healed});
        std::vector<unit_ref_t> full = list;
        kept.sort(list, view);
        sort_enemies(full, full_order_floor(view));
        EXPECT_EQ(ids(list), ids(full));
        EXPECT_NE(ids(list), before) << "the change reorders nothing: the case shows no fault";
        EXPECT_TRUE(kept.last_kept());
        EXPECT_EQ(kept.last_read_every_unit(), c.reads_every_unit);
    }
}

// Turns of a floor with two rooms and corridors between them: after every actor the kept order
// answers as the full sort over the same list. The first enemy of each list acts: it steps or
// turns, knocks another unit back or turns it, strikes it down (left on the floor or taken off
// it) or heals it, changes its flags or its race or calls an arrival; some turns begin with the
// player's own step. A companion's HP also changes in the party record, which notes nothing, and
// some changes are followed by so many others that their notes are dropped unread: the kept
// order must see those too. The enemies crowd a corner of the floor, so that many are at one
// distance from the player and their nearest units decide.
TEST_F(actor_order_test, KeptEnemyOrderIsTheFullSortAfterEveryActor)
{
    const room_of_t room_of = [](std::int32_t x, std::int32_t z) {
        if (x < 5 && z < 5) return 0;
        return x >= 8 && z >= 8 ? 1 : -1;
    };
    const int rooms_floor = 0;
    int sorts = 0, kept_sorts = 0, noted_sorts = 0;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        battle->units.clear();
        std::mt19937 random(seed);
        const auto pick = [&](int n) { return int(random() % std::uint32_t(n)); };
        const auto p = hero({3, 3});
        const auto view = [&] { return order_view_t{&battle->units, p, room_of, &rooms_floor}; };
        const auto new_foe = [&] {
            auto u = foe(pick(2) ? mains::class1_kind : mains::class2_kind, {pick(12), pick(12)});
            u->dir = 2 * pick(2);                // many face alike
            if (pick(4) == 0) u->flags = 0x0200; // hostile without bit 8
            return u;
        };
        for (int i = 0; i < 16; ++i)
            new_foe();
        const auto valet = std::static_pointer_cast<units::valet_unit_t>(companion({pick(12), pick(12)}));

        kept_enemy_order_t kept;
        bool flooded = false;
        for (int turn = 0; turn < 6; ++turn) {
            if (turn % 3 == 2) p->set_area({3 + turn % 2, 3, 4 + turn % 2, 4});
            std::set<std::int32_t> acted;
            for (int step = 0;; ++step) {
                std::vector<unit_ref_t> list;
                for (const auto& [key, u] : battle->units)
                    if (u && (u->kinds() & units::enemy_class) && !acted.count(u->id)) list.push_back(u);
                if (list.empty()) break;
                SCOPED_TRACE("turn " + std::to_string(turn) + ", actor " + std::to_string(step));
                std::vector<unit_ref_t> full = list;
                kept.sort(list, view());
                sort_enemies(full, full_order_floor(view()));
                ASSERT_EQ(ids(list), ids(full));
                ++sorts;
                kept_sorts += kept.last_kept() ? 1 : 0;
                if (kept.last_kept()) {
                    noted_sorts += kept.last_read_every_unit() ? 0 : 1;
                    if (flooded) EXPECT_TRUE(kept.last_read_every_unit()) << "the dropped notes went unseen";
                }
                flooded = false;

                const auto actor = list.front().lock();
                acted.insert(actor->id);
                std::vector<std::shared_ptr<units::unit_t>> others;
                for (const auto& [key, u] : battle->units)
                    if (u && u != actor && u != p) others.push_back(u);
                const auto& other = others.empty() ? actor : others[std::size_t(pick(int(others.size())))];
                const auto step_or_turn = [&](units::unit_t& u) {
                    const units::cell_t by = units::direction_step(pick(8));
                    const auto& a = u.area_;
                    const std::int32_t x = std::clamp(a[0] + by.x, 0, 11), z = std::clamp(a[1] + by.z, 0, 11);
                    if (pick(4)) u.set_area({x, z, x + 1, z + 1});
                    u.dir = pick(4) ? 2 * pick(2) : pick(8);
                };
                switch (pick(20)) {
                case 0: other->set_hp(0, false, other->max_hp()); break;
                case 1: other->set_hp(other->max_hp(), false, other->max_hp()); break;
                case 2:
                    if (other != actor) battle->units.erase(other->id);
                    break;
                case 3: new_foe(); break;
                case 4: other->flags ^= 0x0300; break;
                case 9:
                    other->set_race(info_table_find(pick(2) ? mains::class1_kind : mains::class2_kind), false);
                    break;
                case 10: halvex::data::set_unit_stored_hp(valet->valet_id, pick(2) ? 0.0 : valet->max_hp()); break;
                case 11:
                    step_or_turn(*other);
                    for (int i = 0; i < 20000; ++i)
                        units::unit_changes().note(&flooded);
                    flooded = true;
                    break;
                case 5:
                case 6:
                case 7:
                case 8: step_or_turn(*other); break; // knocked back or turned about
                default: step_or_turn(*actor);
                }
            }
        }
    }
    EXPECT_GT(kept_sorts, sorts / 2) << "the kept order sorted afresh or in full " << sorts - kept_sorts << " times of "
                                     << sorts;
    EXPECT_GT(noted_sorts, kept_sorts / 2) << "the kept order read every unit in " << kept_sorts - noted_sorts
                                           << " of its " << kept_sorts << " kept sorts";
}
