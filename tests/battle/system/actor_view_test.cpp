#include "battle/system/actor_view_drawer.h"
#include "battle/system/interface.h"
#include "battle/system/population.h"

#include <climits>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using halvex::battle::actor_view_drawer_t;
using halvex::Interface::actor_view_t;
using halvex::Interface::actor_view_unit_t;
using halvex::stratum::grid_point_t;

namespace {
actor_view_unit_t unit(std::int32_t id, std::int32_t x, std::int32_t z, std::int32_t dir = 4)
{
    actor_view_unit_t u;
    u.unit_id = id;
    u.x = x;
    u.z = z;
    u.dir = dir;
    u.hp = u.max_hp = 30;
    return u;
}
} // namespace

TEST(ActorView, EveryChangeRaisesTheRevisionAndAnUnknownIdChangesNothing)
{
    actor_view_t view;
    view.place(unit(1, 2, 3));
    view.place(unit(2, 5, 5));
    struct {
        const char* name;
        std::function<void(actor_view_t&)> change;
        bool changes;
        std::function<bool(const actor_view_t&)> holds;
    } const cases[] = {
        {"a move", [](auto& v) { v.move(1, 4, 6); }, true,
         [](const auto& v) { return v.find(1)->x == 4 && v.find(1)->z == 6; }},
        {"a turn", [](auto& v) { v.turn(1, 7); }, true, [](const auto& v) { return v.find(1)->dir == 7; }},
        {"an HP change", [](auto& v) { v.set_hp(2, 12, 40); }, true,
         [](const auto& v) { return v.find(2)->hp == 12 && v.find(2)->max_hp == 40; }},
        {"placing a known id again replaces it in its place", [](auto& v) { v.place(unit(1, 9, 9, 0)); }, true,
         [](const auto& v) {
             return v.units().size() == 2 && v.units()[0].unit_id == 1 && v.units()[0].x == 9 && v.units()[0].dir == 0;
         }},
        {"a log line goes last", [](auto& v) { v.add_log_line("b"); }, true,
         [](const auto& v) { return v.log_lines().back() == "b"; }},
        {"condition marks",
         [](auto& v) {
             v.set_conditions(2, {0x24000001, 0x24000002});
         },
         true,
         [](const auto& v) {
             return v.find(2)->conditions == std::vector<std::int32_t>{0x24000001, 0x24000002};
         }},
        {"the same marks again",
         [](auto& v) {
             v.set_conditions(2, {0x24000001, 0x24000002});
         },
         false, [](const auto& v) { return v.find(2)->conditions.size() == 2; }},
        {"marking an unknown id", [](auto& v) { v.set_conditions(3, {0x24000001}); }, false,
         [](const auto& v) { return v.find(3) == nullptr; }},
        {"moving an unknown id", [](auto& v) { v.move(3, 0, 0); }, false,
         [](const auto& v) { return v.find(3) == nullptr; }},
        {"turning an unknown id", [](auto& v) { v.turn(3, 0); }, false,
         [](const auto& v) { return v.find(3) == nullptr; }},
        {"hurting an unknown id", [](auto& v) { v.set_hp(3, 0, 1); }, false,
         [](const auto& v) { return v.find(3) == nullptr; }},
        {"removing an unknown id", [](auto& v) { v.remove(3); }, false,
         [](const auto& v) { return v.units().size() == 2; }},
        {"a removal keeps the others", [](auto& v) { v.remove(1); }, true,
         [](const auto& v) { return v.find(1) == nullptr && v.units().size() == 1 && v.find(2); }},
        {"clearing", [](auto& v) { v.clear(); }, true,
         [](const auto& v) { return v.units().empty() && v.log_lines().empty(); }},
    };
    view.add_log_line("a");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t before = view.revision();
        c.change(view);
        EXPECT_EQ(view.revision() != before, c.changes);
        EXPECT_TRUE(c.holds(view));
    }
}

TEST(ActorView, ABattleLogLineReachesTheViewWhenItsCommandPlays)
{
    halvex::Interface::recording_interface_t facade;
    facade.primary_container.push(halvex::Interface::dynamic_log(facade, "first"));
    facade.primary_container.push(halvex::Interface::dynamic_log(facade, "second"));
    EXPECT_TRUE(facade.actors.log_lines().empty()) << "nothing has played";
    facade.play();
    EXPECT_EQ(facade.actors.log_lines(), (std::vector<std::string>{"first", "second"}));
    facade.play();
    EXPECT_EQ(facade.actors.log_lines().size(), 2u) << "a played line is not taken twice";
}

TEST(ActorView, ALongBattleKeepsOnlyTheNewestLogLines)
{
    actor_view_t view;
    for (int i = 0; i < 100; ++i)
        view.add_log_line(std::to_string(i));
    ASSERT_EQ(view.log_lines().size(), 64u);
    EXPECT_EQ(view.log_lines().front(), "36");
    EXPECT_EQ(view.log_lines().back(), "99");
}

TEST(ActorViewDrawer, TheOutlineColourTellsTheSideAndTheHpLostByQuarters)
{
    struct {
        const char* name;
        bool player, ally;
        double hp, max_hp;
        std::uint32_t colour;
    } const cases[] = {
        {"the player unhurt", true, false, 30, 30, 0xff40ffff},
        {"a valet unhurt", false, true, 30, 30, 0xff60ff60},
        {"an enemy unhurt", false, false, 30, 30, 0xffffb040},
        {"one point lost shows as a quarter", true, false, 29, 30, 0xff6fcbcb},
        {"half lost", false, false, 15, 30, 0xffff7038},
        {"none left", true, false, 0, 30, 0xffff3030},
        {"below nothing", false, false, -5, 30, 0xffff3030},
        {"above the most", false, false, 50, 30, 0xffffb040},
        {"unknown HP", true, false, std::nan(""), 30, 0xff40ffff},
        {"no most HP", false, true, 0, 0, 0xff60ff60},
        {"the player flag wins over the ally flag", true, true, 30, 30, 0xff40ffff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        actor_view_unit_t u = unit(1, 0, 0);
        u.is_player = c.player;
        u.ally = c.ally;
        u.hp = c.hp;
        u.max_hp = c.max_hp;
        EXPECT_EQ(actor_view_drawer_t::unit_colour(u), c.colour);
    }
}

TEST(ActorViewDrawer, AUnitCoversItsSquareAndFacesFromItsLeadingSide)
{
    actor_view_unit_t big = unit(1, 4, 6);
    big.size = 2;
    EXPECT_EQ(actor_view_drawer_t::unit_cells(big), (std::vector<grid_point_t>{{4, 6}, {5, 6}, {4, 7}, {5, 7}}));
    struct {
        std::int32_t dir;
        grid_point_t from;
    } const facings[] = {{0, {4, 6}}, {1, {5, 6}}, {2, {5, 6}}, {3, {5, 7}},
                         {4, {4, 7}}, {5, {4, 7}}, {6, {4, 6}}, {7, {4, 6}}};
    for (const auto& f : facings) {
        SCOPED_TRACE("direction " + std::to_string(f.dir));
        big.dir = f.dir;
        EXPECT_EQ(actor_view_drawer_t::facing_cell(big), f.from);
    }

    actor_view_unit_t odd = unit(1, 4, 6);
    odd.size = 0;
    EXPECT_EQ(actor_view_drawer_t::unit_cells(odd), (std::vector<grid_point_t>{{4, 6}})) << "a size below one";
    odd.size = 1 << 20;
    EXPECT_EQ(actor_view_drawer_t::unit_cells(odd).size(), 16u) << "a wild size is held to four cells a side";
    odd.x = INT_MIN;
    EXPECT_TRUE(actor_view_drawer_t::unit_cells(odd).empty()) << "an unset cell shows nothing";
}

TEST(ActorViewDrawer, TheMarksUnderAUnitAreItsConditionIds)
{
    actor_view_unit_t u = unit(1, 4, 6);
    EXPECT_EQ(actor_view_drawer_t::marks_text(u), "") << "no marks, no text";
    u.conditions = {0x24000001, 0x24000002};
    EXPECT_EQ(actor_view_drawer_t::marks_text(u), "24000001 24000002");
}
