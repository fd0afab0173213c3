// The world stop against a live implement and render state: only the presentation's effects
// advance while a holder lives, every actor with the effect option (also one made meanwhile) is
// frozen and inverted, overlapping stops share one, and an attach owner lets an actor (and its
// pre-roll auras) out of it.
#include "core/core.h"
#include "core/effect_port.h"
#include "core/has_3d.h"
#include "interface/actor/actor_fixture.h"
#include "interface/actor/aura.h"
#include "interface/actor/take_along.h"
#include "interface/command/command.h"
#include "interface/hud/world_stop.h"

#include <utility>

namespace halvex::Interface::testing {
namespace {

// What each effect update of a sub-step saw: the update mask and the creation switch.
std::vector<std::pair<std::uint32_t, int>> updates;
struct update_port_t final : core::idle_effect_port_t {
    void update(double) override { updates.emplace_back(EffectUpdateMask, EffectCreationGroupFlag); }
};
update_port_t port;

class WorldStop : public info_fixture {
protected:
    static constexpr std::int32_t plain = 10;

    void SetUp() override
    {
        register_interface_table_reset();
        info_fixture::SetUp();
        actorinf_t record = kind(plain);
        write_data("btActor", fld1_file(sizeof record, {record_builder(sizeof record).put(0, record)}));
        implement = make_pre_shared<implement_t>(core, nullptr, nullptr, nullptr, nullptr);
        updates.clear();
        core::set_effect_port(&port);
    }
    void TearDown() override
    {
        implement.reset();
        core::reset_effect_port();
        info_fixture::TearDown();
    }

    actor_ptr create(std::int32_t unit_id, bool effect_option = true)
    {
        unit_actor_init_t init;
        init.unit_id = unit_id;
        init.kind_id = plain;
        init.effect_option = effect_option;
        return implement->create_actor(&init);
    }
    // Runs the command now, as the primary container does when it is pushed.
    void run(const std::shared_ptr<callback_t>& command) { implement->primary_container()->push(command); }
    // Starts a world stop and answers its holder.
    std::shared_ptr<void> stop_the_world()
    {
        std::shared_ptr<void> kept;
        run(the_world(*implement, [&kept](std::shared_ptr<void> holder) { kept = std::move(holder); }));
        return kept;
    }
    // One frame of one sub-step: the render state's effect update, then the take-along prunes.
    void frame()
    {
        core::frame_context_t f;
        f.elapsed = core::core_t::sub_step_seconds;
        core.update(f);
    }
    static std::vector<bool> inversions(const actor_t& actor)
    {
        std::vector<bool> values;
        for (const auto& v : actor.puppet->invert_list())
            values.push_back(*v);
        return values;
    }
    static std::size_t freezes(const actor_t& actor)
    {
        const auto holder = actor.stop_passive.lock();
        return holder ? holder->entries.size() : 0;
    }

    std::shared_ptr<core::has_3d_t> render_state = std::make_shared<core::has_3d_t>();
    core::core_t core{{}, render_state};
    std::shared_ptr<implement_t> implement;
};

TEST_F(WorldStop, OnlyThePresentationsEffectsAdvanceWhileAHolderLives)
{
    frame();
    auto holder = stop_the_world();
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(render_state->world_token.expired());
    EXPECT_FALSE(render_state->inverted_colour.expired());
    frame();
    holder.reset();
    frame();
    const std::vector<std::pair<std::uint32_t, int>> expected = {
        {0xFFFFFFFFu, 0}, {core::effect_group_actors, 1}, {0xFFFFFFFFu, 0}};
    EXPECT_EQ(updates, expected) << "group 2 alone, with the interface switch set, while the stop lasts";
    EXPECT_EQ(EffectUpdateMask, 0xFFFFFFFFu) << "the mask comes back after each update";
    EXPECT_EQ(EffectCreationGroupFlag, 0);
    EXPECT_TRUE(render_state->world_token.expired());
    EXPECT_TRUE(render_state->inverted_colour.expired());
    EXPECT_TRUE(implement->world_stop.expired());
}

TEST_F(WorldStop, ActorsWithTheEffectOptionAreHeldAlsoWhenMadeDuringIt)
{
    const auto before = create(1);
    const auto plain_actor = create(2, false);
    auto holder = stop_the_world();
    const auto during = create(3);
    const auto during_plain = create(4, false);
    for (const auto& [name, actor, held] : {std::tuple{"made before", before, true},
                                            {"made before, no option", plain_actor, false},
                                            {"made during", during, true},
                                            {"made during, no option", during_plain, false}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(inversions(*actor), held ? std::vector<bool>{true} : std::vector<bool>{});
        EXPECT_EQ(freezes(*actor), held ? 1u : 0u);
    }

    holder.reset();
    frame();
    EXPECT_TRUE(inversions(*before).empty()) << "the attachments lapse with the holder";
    EXPECT_EQ(freezes(*during), 0u);
    const auto after = create(5);
    EXPECT_TRUE(inversions(*after).empty()) << "an actor made after the stop stands free";
}

TEST_F(WorldStop, ASecondHolderSharesTheStopWhichEndsWithTheLast)
{
    const auto actor = create(1);
    auto first = stop_the_world();
    auto second = stop_the_world();
    const auto& a = *std::static_pointer_cast<world_stop_holder_t>(first);
    const auto& b = *std::static_pointer_cast<world_stop_holder_t>(second);
    EXPECT_EQ(std::get<0>(a), std::get<0>(b)) << "one inverted-colour state";
    EXPECT_EQ(std::get<1>(a), std::get<1>(b)) << "one world token";
    EXPECT_EQ(implement->world_stop.lock(), second) << "the slot names the newest holder";
    EXPECT_EQ(inversions(*actor), (std::vector<bool>{true, true})) << "attached once under each holder";

    second.reset();
    frame();
    EXPECT_FALSE(render_state->world_token.expired()) << "the first holder still stops the world";
    EXPECT_EQ(updates.back().first, core::effect_group_actors);
    EXPECT_EQ(inversions(*actor), std::vector<bool>{true});
    const auto later = create(2);
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(inversions(*later).empty()) << "the slot's holder is gone: a new actor stands free";

    first.reset();
    frame();
    EXPECT_TRUE(render_state->world_token.expired());
    EXPECT_EQ(updates.back().first, 0xFFFFFFFFu);
}

TEST_F(WorldStop, AnEmptyFunctionEndsTheStopInTheSameCallback)
{
    const auto actor = create(1);
    run(the_world(*implement, {}));
    EXPECT_TRUE(render_state->world_token.expired());
    EXPECT_TRUE(render_state->inverted_colour.expired());
    EXPECT_TRUE(implement->world_stop.expired());
    frame();
    EXPECT_TRUE(inversions(*actor).empty());
    EXPECT_EQ(updates.back().first, 0xFFFFFFFFu);

    auto earlier = stop_the_world();
    run(the_world(*implement, {}));
    frame();
    EXPECT_FALSE(render_state->world_token.expired()) << "an earlier holder keeps the stop";
    EXPECT_EQ(inversions(*actor), std::vector<bool>{true});
}

TEST_F(WorldStop, AnAttachOwnerLetsOneActorOutWhileItIsTheNewestEntry)
{
    const auto actor = create(1);
    const auto plain_actor = create(2, false);
    auto holder = stop_the_world();
    auto owner = std::make_shared<int>(0);
    for (const auto& [name, unit_id, given] : {std::tuple{"an empty owner", 1, std::shared_ptr<int>{}},
                                               {"a unit without an actor", 9, owner},
                                               {"an actor without the effect option", 2, owner}}) {
        SCOPED_TRACE(name);
        run(make_attach_callback(*implement, unit_id, given));
        EXPECT_EQ(inversions(*actor), std::vector<bool>{true});
        EXPECT_TRUE(inversions(*plain_actor).empty());
    }

    const aura_t aura(actor, {1.0f, 1.0f}, 0.0f);
    EXPECT_TRUE(aura.held()) << "the world stop holds a pre-roll aura";
    run(make_attach_callback(*implement, 1, owner));
    EXPECT_EQ(inversions(*actor), (std::vector<bool>{true, false}));
    EXPECT_EQ(freezes(*actor), 1u) << "the owner adds no freeze";
    EXPECT_FALSE(aura.held()) << "the owner's entry is the newest";
    owner.reset();
    frame();
    EXPECT_EQ(inversions(*actor), std::vector<bool>{true}) << "the stop holds the actor again";
    EXPECT_TRUE(aura.held());
}

} // namespace
} // namespace halvex::Interface::testing
