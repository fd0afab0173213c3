// The camp system on a headless process stack: what it asks of its facility, which process it
// keeps running beneath the camp, the system-menu listener and the end of the camp.
#include "app/toplevel_listeners.h"
#include "battle/camp_io/pre_system.h"
#include "camp_fixture.h"
#include "effect/core/effect.h"

using namespace camp_test;

namespace {

constexpr double system_step = core::core_t::sub_step_seconds;

struct probe_effect_t : CEffect {
    probe_effect_t() : CEffect(0, 1, 1, 0.0, 0) {}
    bool Update(double) override { return true; }
};

using CampSystem = camp_fixture;

TEST_F(CampSystem, ConstructionAsksForTheViewersInOrderThenOpensTheCommandMenu)
{
    system_t* system = start_camp(0, 1);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(facility->calls, (std::vector<std::string>{"status", "money", "balloon", "open after refresh"}));
    EXPECT_TRUE(system->status_viewer && system->money_viewer && system->balloon_viewer);
    EXPECT_EQ(system->facility_raw, facility.get());
    EXPECT_EQ(system->io_raw, system->io.get());
    EXPECT_EQ(current_system().lock().get(), system);
    EXPECT_EQ(live_camp_system().get(), static_cast<pre_system_t*>(system));
    EXPECT_EQ(system->speed_factor(), 1.0);
    EXPECT_EQ(widget::menu::default_edge_colour(), 0xFF000000u);
    ASSERT_FALSE(command.expired()) << "the command menu is the core's";
    EXPECT_EQ(command.lock()->io, system->io_raw);
}

TEST_F(CampSystem, AFacilityWithEmptyViewersOpensACampWithoutThem)
{
    facility->empty_viewers = true;
    system_t* system = start_camp(0, 1);
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->status_viewer || system->money_viewer || system->balloon_viewer);
    EXPECT_EQ(facility->calls.back(), "open");
    EXPECT_FALSE(command.expired());
}

TEST_F(CampSystem, TheFacilitysFlagsChooseTheProcessAdvancedBeneath)
{
    struct case_t {
        const char* name;
        std::uint8_t runs_script, halts_battle;
        int script_updates, battle_updates;
    };
    const case_t cases[] = {
        {"a shop halts everything", 0, 1, 0, 0},
        {"the dungeon's shortcut runs the battle", 0, 0, 0, 2},
        {"a script's camp runs the script", 1, 1, 2, 0},
        {"the script wins over the battle", 1, 0, 2, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        auto* script = make_process("Script");
        auto* battle = make_process("Battle");
        start_camp(c.runs_script, c.halts_battle);
        CProcess* camp = camp_body();
        ASSERT_EQ(top_process(), camp);
        camp->Update(2 * system_step);
        EXPECT_EQ(int(script->updates.size()), c.script_updates);
        EXPECT_EQ(int(battle->updates.size()), c.battle_updates);
        for (const auto& seen : script->updates) {
            EXPECT_TRUE(seen.on_top) << "the script is on top for its update";
            EXPECT_EQ(seen.camp_active, 0) << "the camp takes no input meanwhile";
            EXPECT_EQ(seen.nesting, 1);
        }
        for (const auto& seen : battle->updates) {
            EXPECT_FALSE(seen.on_top) << "the battle is updated in place";
            EXPECT_EQ(seen.camp_active, 1);
            EXPECT_EQ(seen.nesting, 0);
        }
        EXPECT_EQ(top_process(), camp) << "the camp is back on top";
        EXPECT_EQ(camp->active, 1);
        EXPECT_EQ(script::foreign_update_nesting, 0);
        TearDown();
        SetUp();
        facility = std::make_shared<fake_facility_t>();
    }
}

TEST_F(CampSystem, TheAdvancerRemovesItselfOnceItsProcessLeftTheStack)
{
    auto* battle = make_process("Battle");
    system_t* system = start_camp(0, 0);
    const std::size_t advancers = system->advancers.live_count();
    battle->Release();
    camp_body()->Update(system_step);
    EXPECT_EQ(system->advancers.live_count(), advancers - 1);
    camp_body()->Update(system_step); // nothing left to reach the released process
}

TEST_F(CampSystem, WithoutACampProcessTheScriptIsUpdatedWhereItIs)
{
    auto* script = make_process("Script");
    auto* other = make_process("Other");
    auto advancer = std::make_shared<process_advancer_t>(script, true);
    advancer->advance(advancer::input_gate_t{system_step});
    ASSERT_EQ(script->updates.size(), 1u);
    EXPECT_FALSE(script->updates[0].on_top);
    EXPECT_EQ(script->updates[0].nesting, 0);
    EXPECT_EQ(top_process(), other);
}

TEST_F(CampSystem, ANormalSystemMenuCloseBringsTheCampBackAndRefocusesItsTopMenu)
{
    make_process("Script");
    start_camp(1, 1);
    CProcess* camp = camp_body();
    auto* other = make_process("Other");
    auto* system_menu = make_process("SystemMenu");
    const std::vector<CProcess*> before = process_stack();
    const int focuses = command.lock()->focuses;

    app::toplevel_notify(false, true, 0);
    EXPECT_EQ(process_stack(), before) << "an abandoned close leaves the order";
    app::toplevel_notify(true, false, 0);
    EXPECT_EQ(process_stack(), before) << "an opening leaves the order";
    EXPECT_EQ(command.lock()->focuses, focuses);

    app::toplevel_notify(false, false, 0);
    const auto& stack = process_stack();
    ASSERT_GE(stack.size(), 3u);
    EXPECT_EQ(stack[stack.size() - 1], system_menu);
    EXPECT_EQ(stack[stack.size() - 2], camp);
    EXPECT_EQ(stack[stack.size() - 3], other);
    EXPECT_EQ(command.lock()->focuses, focuses + 1) << "the top menu describes its row again";
}

TEST_F(CampSystem, TheEndDeletesTheEffectsOnlyWhenMenusUsedThem)
{
    for (const bool used : {false, true}) {
        SCOPED_TRACE(used ? "effects used" : "effects not used");
        ResetEffects();
        system_t* system = start_camp(0, 1);
        AppendEffect(new probe_effect_t);
        system->effects_used = used;
        release_immediate_process();
        EXPECT_EQ(LiveEffectCount(), used ? 0u : 1u);
        EXPECT_FALSE(live_camp_system()) << "the system no longer runs";
        EXPECT_EQ(command.lock(), nullptr);
    }
    ResetEffects();
}

TEST_F(CampSystem, AMenuHeldPastTheCampsEndForgetsTheSystem)
{
    system_t* system = start_camp(0, 1);
    auto held = make_pre_shared_object<fake_menu_t>(system, command.lock()->path);
    release_immediate_process();
    EXPECT_EQ(held->system, nullptr);
    EXPECT_EQ(held->io, nullptr);
    held.reset(); // its end reaches no system
}

TEST_F(CampSystem, TheEndUnregistersTheSystemMenuListener)
{
    make_process("Script");
    start_camp(1, 1);
    release_immediate_process();
    make_process("Camp");
    make_process("Other");
    const std::vector<CProcess*> before = process_stack();
    app::toplevel_notify(false, false, 0);
    EXPECT_EQ(process_stack(), before) << "no listener is left to move a camp";
}

} // namespace
