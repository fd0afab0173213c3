#include "battle/battle_fixture.h"
#include "battle/btConfig/bt_config.h"
#include "battle/unit/classes.h"

using namespace halvex::battle::unit;
using halvex::info::unitinf_t;

namespace {
unitinf_t unit_race(std::int32_t id, std::int32_t footprint = 1, std::uint8_t behaviour = 0, float hp = 50)
{
    unitinf_t r{};
    r.set(0, id);
    r.set(60, footprint);
    r.set(70, behaviour);
    r.set(44, hp);
    return r;
}
} // namespace

class UnitModelTest : public battle_fixture {
protected:
    std::int32_t counter = 1;
    std::uint32_t seed[4] = {0x11111111, 0x80000001, 3, 4};
};

TEST_F(UnitModelTest, RecordsTakeIdsAndSeedsFromTheBattle)
{
    const auto r = unit_race(10, 2);
    spawn_args_t first(nullptr, counter, &r, {5, 7}, 2, player_flag, seed);
    EXPECT_EQ(first.id, 0x20000001);
    // q = 0x20000001 / 7 = 0x04924924: word 0 turned by 4; id mod 4 = 1, id mod 31 = 17: word 1 by 17.
    EXPECT_EQ(first.seed_hi, 0x11111111u);
    EXPECT_EQ(first.seed_lo, (0x80000001u << 17) | (0x80000001u >> 15));
    lower_spawn_args_t next(nullptr, counter, &r, {1, 1});
    EXPECT_EQ(next.id, 0x20000002) << "floor objects share the counter";

    const std::uint32_t zero[4] = {0, 0, 0, 0};
    const auto bogey = spawn_args_t::for_info(nullptr, counter, &r, zero);
    EXPECT_EQ(bogey.seed_hi, 0x139408Du);
    EXPECT_EQ(bogey.seed_lo, 0xCBBF7A44u);
    EXPECT_EQ(bogey.flags, 0x0010);
    EXPECT_EQ(bogey.cell, (cell_t{0, 0}));
    EXPECT_EQ(bogey.dir, 0);

    std::int32_t wrap = 0x01FFFFFF;
    EXPECT_EQ(take_unit_id(wrap), 0x20FFFFFF);
    EXPECT_EQ(take_unit_id(wrap), 0x20000000) << "the id wraps while the counter keeps counting";
    EXPECT_EQ(wrap, 0x02000001);
}

TEST_F(UnitModelTest, FactoriesMakeSharedObjectsWithTheirArea)
{
    const auto r = unit_race(10, 2);
    auto player = make_player(spawn_args_t(nullptr, counter, &r, {5, 7}, 2, player_flag, seed));
    EXPECT_EQ(player->area(), (rect_t{5, 7, 7, 9}));
    EXPECT_EQ(player->shared_from_this().get(), player.get()) << "the weak self is set by the factory";
    EXPECT_EQ(player->dir, 2);

    auto old = make_hug(make_player(spawn_args_t(nullptr, counter, &r, {9, 9}, 0, 0, seed)), player);
    player->general = 123;
    auto replacement = make_player(spawn_args_t(nullptr, counter, &r, {5, 7}, 2, player_flag, seed, player.get()));
    EXPECT_EQ(replacement->hug, player->hug) << "a replacement shares its source's carry link";
    EXPECT_EQ(replacement->general, 123);

    const auto nameless = unit_race(4242);
    auto enemy = make_enemy(enemy_spawn_args_t(nullptr, counter, &nameless, {0, 0}, 0, enemy_flag, seed));
    EXPECT_EQ(enemy->label().str(), "R(4242)");

    auto trap_record = unit_race(0x01000001);
    trap_record.set(12, 3);
    trap_record.set(28, 7);
    auto trap = std::dynamic_pointer_cast<ltrap_t>(add_floor_object_spawn(nullptr, counter, &trap_record, {3, 4}, 0));
    ASSERT_TRUE(trap);
    EXPECT_EQ(trap->no, 7);
    EXPECT_EQ(trap->rem, INT_MAX);
    EXPECT_EQ(trap->area(), (rect_t{3, 4, 4, 5}));

    auto item_record = unit_race(0x21000001);
    item_record.set(12, 7);
    const std::int32_t before = counter;
    EXPECT_FALSE(add_floor_object_spawn(nullptr, counter, &item_record, {3, 4}, 0));
    EXPECT_EQ(counter, before) << "items take no id here";
}

TEST_F(UnitModelTest, AcceptsAndPinchFollowHp)
{
    const auto r = unit_race(10, 1, 0x20, 50);
    // A boss: ordinary enemies scale their pinch threshold with their level.
    auto unit = make_enemy(enemy_spawn_args_t(nullptr, counter, &r, {0, 0}, 0, boss_flag, seed));
    unit->set_hp(0, false, 1e9);
    EXPECT_TRUE(unit->accepts(16));
    EXPECT_TRUE(unit->accepts(17));
    EXPECT_FALSE(unit->accepts(22));
    EXPECT_TRUE(unit->reactions(22, 0).empty());
    EXPECT_TRUE(unit->is_in_pinch());
    unit->set_hp(10, false, 1e9);
    EXPECT_TRUE(unit->is_in_pinch()) << "10 of 50 is the threshold itself";
    unit->set_hp(11, false, 1e9);
    EXPECT_FALSE(unit->is_in_pinch());
    EXPECT_EQ(unit->reactions(3, 0), (reactions_t{{10, 0, 3}}));
}

TEST_F(UnitModelTest, CarryLinksFollowTheirUnits)
{
    const auto r = unit_race(10);
    auto a = make_player(spawn_args_t(nullptr, counter, &r, {5, 5}, 0, player_flag, seed));
    auto b = make_enemy(enemy_spawn_args_t(nullptr, counter, &r, {4, 5}, 0, enemy_flag, seed));
    auto c = make_enemy(enemy_spawn_args_t(nullptr, counter, &r, {5, 4}, 0, enemy_flag, seed));
    auto [link, facing] = start_hug(b, a);
    EXPECT_EQ(link->carried_dir, 6) << "the carried unit lies west of its carrier";
    EXPECT_EQ(facing, 2);
    EXPECT_EQ(link->carried_position(), (cell_t{4, 5}));
    link->carried_dir = 6;
    link->carrier_cell_a = {8, 8};
    EXPECT_EQ(link->carried_position(), (cell_t{7, 8})) << "one step west of the moved carrier";

    const std::weak_ptr<hug_t> first = a->hug;
    link.reset();
    auto second = make_hug(c, a);
    EXPECT_EQ(second->carried_dir, 0);
    EXPECT_TRUE(first.expired()) << "a new link releases the carrier's old one";
    EXPECT_FALSE(b->hugged_in_link()) << "the former partner sees an expired link";

    c.reset();
    EXPECT_EQ(a->hug->carried_area(), (rect_t{5, 4, 6, 5})) << "a vanished carried unit covers one cell";
    const auto released = release_hug(a->hug);
    EXPECT_FALSE(released.carried);
    EXPECT_FALSE(a->hug);
}

TEST_F(UnitModelTest, TpSplitKeepsTheSignAndSurvivesABadDivisor)
{
    struct {
        std::int32_t v, whole, rest;
    } const cases[] = {{25000, 2, 5000}, {-25000, -2, -5000}, {9999, 0, 9999}, {-10000, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        std::int32_t v = c.v;
        EXPECT_EQ(split_tp_value(v), c.whole);
        EXPECT_EQ(v, c.rest);
    }
    auto root = hvdl_writer_t::open_root_array();
    for (int id = 0; id < 256; ++id)
        if (id == 108)
            root.put_int(0);
        else if (id >= 240)
            root.put_uint(halvex::battle::bt_config_marker);
        else
            root.put_int(0);
    write_data("btConfig", root.finish());
    halvex::data::reset_game_globals();
    std::int32_t v = 25000;
    EXPECT_EQ(split_tp_value(v), 2) << "a divisor of 0 in the data falls back to 10000";
    EXPECT_EQ(v, 5000);
}
