#include "battle/system/interface.h"
#include "battle/system/population.h"
#include "testing/recording_interface.h"

#include <climits>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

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
    facade.primary_container.push(facade.dynamic_log(1, "first"));
    facade.primary_container.push(facade.dynamic_log(2, "second"));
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
