#include "battle/data/indexed_variables.h"
#include "battle/data/youkon.h"
#include "battle/system/floor_load.h"
#include "system_fixture.h"

#include <climits>

using namespace halvex::battle;

class FloorAwardsTest : public system_fixture {
protected:
    // The scripts answer the opened kotodama with the global `answer` and note what was asked.
    void enter()
    {
        open_scripts("asked = nil\n"
                     "answer = 0\n"
                     "function BTL_GetOpenedKotodama(k) asked = k return answer end\n");
        ASSERT_EQ(btl_init_floor(0x25000003, 0, 0, false), 0x25000003);
        btl_initialize(true, false);
        b = current_battle();
        ASSERT_TRUE(b->load_stratum(false));
    }
    std::shared_ptr<unit::unit_t> enemy(const halvex::info::unitinf_t* info, bool boss)
    {
        return b->add_enemy_unit({.info = info, .cell = {3, 3}, .dir = 4, .boss = boss, .no_actor = true}).unit;
    }
    std::shared_ptr<system_t> b;
};

TEST_F(FloorAwardsTest, KotodamaAwardsFollowTheScriptsAnswerAndTheSwitches)
{
    enter();
    lua_State* L = script_host()->state();
    struct {
        const char* name;
        std::int32_t kind;
        const char* answer;
        bool boss;
        std::size_t cleared; // a switch to clear, 6 for none
        std::uint32_t expected;
    } const cases[] = {
        {"a boss of an opened kind", 25, "1", true, 6, 0x08200014},
        {"sub-kind 1", 29, "0", true, 6, 0x08100014},
        {"an answer past 1", 47, "2", true, 6, 0},
        {"a negative answer", 25, "-1", true, 6, 0},
        {"not a number", 25, "'1'", true, 6, 0},
        {"no answer", 25, "nil", true, 6, 0},
        {"a kotodama without a name", 31, "0", true, 6, 0},
        {"the boss switch cleared", 25, "1", true, floor_awards_t::boss_kotodama_award, 0},
        {"the minor switch cleared", 25, "1", false, floor_awards_t::zako_kotodama_award, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        b->awards().switches.fill(true);
        if (c.cleared < 6) b->awards().switches[c.cleared] = false;
        ASSERT_EQ(luaL_dostring(L, ("answer = " + std::string(c.answer)).c_str()), 0);
        const int top = lua_gettop(L);
        EXPECT_EQ(b->awards().kotodama_award(c.kind, c.boss), c.expected);
        EXPECT_EQ(lua_gettop(L), top) << "the stack is as it was";
        EXPECT_EQ(eval("asked"), std::to_string(c.kind / 10 * 10));
    }
    ASSERT_EQ(luaL_dostring(L, "function BTL_GetOpenedKotodama() error('closed') end"), 0);
    EXPECT_EQ(b->awards().kotodama_award(25, true), 0u) << "a failed call awards nothing";
}

TEST_F(FloorAwardsTest, TheLastBossOfAKindCountsOnce)
{
    enter();
    halvex::info::unitinf_t shared = *info_table_find(101);
    shared.set<std::uint8_t>(75, 0x01); // a kind shared by its ids
    EXPECT_FALSE(b->awards().last_of_kind(*enemy(&shared, false))) << "not a boss";
    const auto lone = enemy(info_table_find(101), true);
    EXPECT_TRUE(b->awards().last_of_kind(*lone)) << "a boss of no shared kind";
    EXPECT_TRUE(b->awards().last_of_kind(*lone)) << "and every time";

    b->units.clear();
    const auto first = enemy(&shared, true);
    const auto second = enemy(&shared, true);
    EXPECT_FALSE(b->awards().last_of_kind(*first)) << "another of its kind still stands";
    second->set_hp(0.0, false, second->max_hp());
    EXPECT_TRUE(b->awards().last_of_kind(*first));
    EXPECT_FALSE(b->awards().last_of_kind(*first)) << "the kind has had its last";
    EXPECT_TRUE(b->awards().lyriki_ids.contains(100));
}

TEST_F(FloorAwardsTest, YoukonAwardsStopAtThePoolsLimitAndDrawTheFloorsChances)
{
    halvex::data::reset_game_globals();
    btl_initialize(true, false);
    EXPECT_EQ(current_battle()->awards().youkon_award(true, false), 0) << "no floor to award from";
    EXPECT_EQ(current_battle()->awards().youkon_award_amount(2), 1) << "the amount without a floor";

    enter();
    auto& floor = const_cast<halvex::info::floorinf_t&>(*b->population().reward_reference_floor());
    floor.set(0x54, 100.0f); // a minor enemy's first chance
    floor.set(0x58, 0.0f);   // and its second
    floor.set<std::int8_t>(0x60, 2);
    floor.set<std::int8_t>(0x61, 6);
    struct {
        const char* name;
        std::int32_t pool;
        bool boss, second;
        std::size_t cleared; // a switch to clear, 6 for none
        std::int32_t expected;
    } const cases[] = {
        {"a boss always", 0, true, true, 6, 2},
        {"a minor enemy's sure first chance", 99, false, false, 6, 1},
        {"its second chance of nothing", 0, false, true, 6, 0},
        {"the pool at its limit", 100, true, false, 6, 0},
        {"the boss switch cleared", 0, true, false, floor_awards_t::boss_youkon_award, 0},
        {"the minor switch cleared", 0, false, false, floor_awards_t::zako_youkon_award, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        b->awards().switches.fill(true);
        if (c.cleared < 6) b->awards().switches[c.cleared] = false;
        halvex::data::set_signed_variable(4, c.pool);
        EXPECT_EQ(b->awards().youkon_award(c.boss, c.second), c.expected);
    }
    EXPECT_EQ(b->awards().youkon_award_amount(0), 0);
    EXPECT_EQ(b->awards().youkon_award_amount(1), 2);
    EXPECT_EQ(b->awards().youkon_award_amount(2), 6);
}

TEST_F(FloorAwardsTest, YourikiAwardsNeedAValetThatTakesItAndTheFloorsChance)
{
    enter();
    auto& floor = const_cast<halvex::info::floorinf_t&>(*b->population().award_reference_floor());
    floor.set<std::uint8_t>(halvex::info::floorinf_t::youriki_chances_at, 100);
    floor.set<std::uint8_t>(halvex::info::floorinf_t::youriki_chances_at + 1, 0);
    const auto minor = enemy(info_table_find(101), false);
    const auto boss = enemy(info_table_find(101), true);
    constexpr std::int32_t shade = 536871181, kuro = 536871168;
    struct {
        const char* name;
        std::int32_t valet;
        const std::shared_ptr<unit::unit_t>& unit;
        bool second;
        std::size_t cleared;
        std::int32_t expected;
    } const cases[] = {
        {"no valet", 0, boss, false, 6, 0},
        {"a valet without youriki", kuro, boss, false, 6, 0},
        {"a boss always", shade, boss, true, 6, 2},
        {"a minor enemy's sure first chance", shade, minor, false, 6, 1},
        {"its second chance of nothing", shade, minor, true, 6, 0},
        {"the boss switch cleared", shade, boss, false, floor_awards_t::boss_youriki_award, 0},
        {"the minor switch cleared", shade, minor, false, floor_awards_t::zako_youriki_award, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        b->awards().switches.fill(true);
        if (c.cleared < 6) b->awards().switches[c.cleared] = false;
        EXPECT_EQ(b->awards().youriki_award(c.valet, *c.unit, c.second), c.expected);
    }
    b->awards().switches.fill(true);
    halvex::data::set_valet_youriki_to(shade, halvex::data::youriki_limit());
    EXPECT_EQ(b->awards().youriki_award(shade, *boss, false), 0) << "at the youriki limit";
}
