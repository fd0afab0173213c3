// The unit script table of the scripted decisions: what a line reads as, which lines break the
// table, how the table binds to a floor's units, and a script played toward the player.
#include "base/format.h"
#include "battle/act/orders.h"
#include "battle/main/turn_driver.h"
#include "main_fixture.h"
#include "settable_services.h"
#include "testing/scripted_decisions.h"
#include "testing/unit_script_table.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace halvex::battle;

namespace {

using kind_t = scripted_action_t::kind_t;

std::vector<kind_t> kinds(const std::deque<scripted_action_t>& script)
{
    std::vector<kind_t> out;
    for (const auto& a : script)
        out.push_back(a.kind);
    return out;
}

} // namespace

TEST(UnitScriptTable, ReadsRacesAndTheirActions)
{
    const unit_script_table_t table =
        parse_unit_script_table("# a comment line\r\n"
                                "\n"
                                "104  stay step:p step:3\tskill:0x22000019:p # ends here\r\n"
                                "  0x65 nothing skill:570425360:7\n");
    ASSERT_TRUE(table.ok()) << table.error;
    ASSERT_EQ(table.scripts.size(), 2u);
    const auto& thief = table.scripts.at(104);
    EXPECT_EQ(kinds(thief), (std::vector<kind_t>{scripted_action_t::stay, scripted_action_t::step,
                                                 scripted_action_t::step, scripted_action_t::skill}));
    EXPECT_EQ(thief[1].dir, scripted_action_t::toward_player);
    EXPECT_EQ(thief[2].dir, 3);
    EXPECT_EQ(thief[3].skill_id, 0x22000019);
    EXPECT_EQ(thief[3].dir, scripted_action_t::toward_player);
    const auto& other = table.scripts.at(101);
    EXPECT_EQ(kinds(other), (std::vector<kind_t>{scripted_action_t::nothing, scripted_action_t::skill}));
    EXPECT_EQ(other[1].skill_id, 0x22000010);
    EXPECT_EQ(other[1].dir, 7);
}

TEST(UnitScriptTable, ABrokenLineFailsTheWholeTableAndIsNamed)
{
    struct broken_t {
        const char* name;
        const char* text;
        const char* error;
    };
    const broken_t cases[] = {
        {"no race id", "104 stay\nthief stay\n", "line 2: \"thief\" is no race id"},
        {"a race without actions", "104\n", "line 1: race 104 has no action"},
        {"an unknown action", "104 stay jump:2\n", "line 1: \"jump:2\" is no action"},
        {"a direction past 7", "104 step:8\n", "line 1: \"step:8\" is no action"},
        {"a step without direction", "104 step\n", "line 1: \"step\" is no action"},
        {"a skill without direction", "104 skill:0x22000010\n", "line 1: \"skill:0x22000010\" is no action"},
        {"a skill id that is no number", "104 skill:0x2200001G:1\n", "line 1: \"skill:0x2200001G:1\" is no action"},
        {"an id past 32 bits", "0x100000000 stay\n", "line 1: \"0x100000000\" is no race id"},
        {"a race twice", "104 stay\n# again\n104 nothing\n", "line 3: race 104 has a second line"},
    };
    for (const broken_t& c : cases) {
        SCOPED_TRACE(c.name);
        const unit_script_table_t table = parse_unit_script_table(c.text);
        EXPECT_EQ(table.error, c.error);
        EXPECT_TRUE(table.scripts.empty()) << "a broken table keeps no script";
    }
}

class unit_script_load_test : public main_fixture {
protected:
    void TearDown() override
    {
        unit_scripts().clear();
        main_fixture::TearDown();
    }
};

TEST_F(unit_script_load_test, TheTableBindsToEveryUnitOfItsRacesOnly)
{
    using namespace mains;
    const auto a = foe(class1_kind, {3, 3}), b = foe(class1_kind, {8, 8}), c = foe(class2_kind, {12, 12});
    unit_scripts()[9999].push_back({}); // a unit of the last floor
    install_unit_scripts(*battle, parse_unit_script_table(halvex::format("%d stay step:2\n", class1_kind)).scripts);
    EXPECT_EQ(unit_scripts().size(), 2u) << "the last floor's scripts are gone, the two class-1 units have theirs";
    EXPECT_EQ(unit_scripts().at(a->id).size(), 2u);
    EXPECT_EQ(unit_scripts().at(b->id).size(), 2u);
    EXPECT_FALSE(unit_scripts().count(c->id));
}

TEST(unit_script_fixture, TheFixtureTableIsSound)
{
    const unit_script_table_t table = read_unit_script_fixture();
    EXPECT_TRUE(table.ok()) << table.error;
    EXPECT_FALSE(table.scripts.empty());
}

// "Toward the player" is worked out at each decision, from where the player stands then.
TEST_F(unit_script_load_test, ScriptedActionsTurnTowardThePlayerWhereItStands)
{
    using namespace mains;
    const auto player = hero({5, 5});
    battle->player_cache = player;
    const auto thief = foe(class1_kind, {9, 5});
    install_unit_scripts(*battle, parse_unit_script_table(halvex::format("%d skill:0x22000010:p skill:0x22000010:p "
                                                                         "skill:0x22000010:3\n",
                                                                         class1_kind))
                                      .scripts);
    settable_services_t services;
    turn_context_t context;
    act::order_list_t orders;
    context.system = battle.get();
    context.orders = &orders;
    context.services = &services;
    context.player = player;
    decide_by_script(context, *thief, 0, 1, true, true, false);
    EXPECT_EQ(thief->dir, 6) << "the player stands west of it";
    player->set_area({8, 4, 9, 5});
    decide_by_script(context, *thief, 0, 1, true, true, false);
    EXPECT_EQ(thief->dir, 7) << "the player moved north-west of it";
    decide_by_script(context, *thief, 0, 1, true, true, false);
    EXPECT_EQ(thief->dir, 3) << "a given direction stays as it is";
    EXPECT_TRUE(unit_scripts().at(thief->id).empty());
}
