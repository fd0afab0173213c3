// The act playback's reactions, holds and branches through the facade on a live implement:
// the miss word, the valet's flash, the companions' hold and the newest pairing, the blind map,
// the side branch, the tokens filed or released, the odd wait and the passive motion's restart.
#include "interface/actor/bogey.h"
#include "interface/facade.h"
#include "interface/move/horizontal_move.h"
#include "interface/scene/branch_ops.h"
#include "interface/scene/scene_fixture.h"
#include "testing/recording_interface.h"

#include <set>
#include <string>
#include <vector>

namespace halvex::Interface::testing {
namespace {

constexpr std::int32_t plain_unit_kind = 1;
const stratum::grid_rect_t unit_cell{2, 3, 3, 4};

class branch_ops : public scene_fixture {
protected:
    void SetUp() override
    {
        scene_fixture::SetUp();
        // The facade as the program makes it, then the test's own interface maker back.
        install_implement_facade();
        facade = make_interface();
        make_implement(core, nullptr, nullptr, nullptr, *facade);
        install_recording_interface();
        set_implement_maker(nullptr);
        implement = facade->implement_owner;
        write_kinds({kind(plain_unit_kind)});
    }
    void TearDown() override
    {
        marker_blind() = false;
        facade.reset();
        scene_fixture::TearDown();
    }

    std::shared_ptr<actor_t> actor_at(std::int32_t unit_id, const core::vec3_t& world, std::int32_t display_class = 0)
    {
        auto init = init_of(unit_id, plain_unit_kind);
        init.display_class = display_class;
        auto made = make_actor(init, world);
        implement->actors[unit_id] = made;
        return made;
    }
    // Pushes the facade's node into the primary container and plays it.
    void play(node_ptr node)
    {
        facade->primary_container.push(std::move(node));
        facade->play();
    }
    std::shared_ptr<callback_t> logging(std::string text)
    {
        return implement->call([this, text = std::move(text)] { log.push_back(text); });
    }

    std::unique_ptr<interface_t> facade;
    std::vector<std::string> log;
};

TEST_F(branch_ops, TheReactionShowsTheMissWordOverTheRectangleRaisedByTheUnitAtItsStrength)
{
    const auto actor = actor_at(4, {0.0f, 0.0f, 0.0f});
    const float height = implement->actor_extent(4, 0.0f).second;
    ASSERT_GT(height, 0.0f);
    const core::vec3_t centre = world_of(unit_cell);

    const node_ptr reaction = facade->pop_reaction(4, 5.0f, unit_cell);
    EXPECT_TRUE(effects.dispatched().empty()) << "nothing shows before the node plays";
    play(reaction);
    play(facade->pop_reaction(99, 2.0f, unit_cell));

    ASSERT_EQ(effects.ids(), (std::vector<int>{687, 687}));
    const core::EffectRequest& over_unit = effects.dispatched()[0].request;
    EXPECT_EQ(over_unit.position, (std::array<float, 3>{centre.x, centre.y + height, centre.z}));
    EXPECT_EQ(over_unit.scale, 5.0f);
    EXPECT_EQ(effects.dispatched()[0].creation_switch, 1) << "filed with the actors' effects";
    const core::EffectRequest& no_actor = effects.dispatched()[1].request;
    EXPECT_EQ(no_actor.position, (std::array<float, 3>{centre.x, centre.y, centre.z})) << "no actor: not raised";
    EXPECT_EQ(no_actor.scale, 2.0f);
}

TEST_F(branch_ops, AValetFlashesWithTheRecordOfItsKindAtItsActor)
{
    auto raised = singly(25, 12);
    raised.height_offset = 1.5f;
    write_singly({raised});
    actor_at(4, {5.0f, 0.0f, 10.0f});

    play(facade->flash_valet(25, 4));
    play(facade->flash_valet(11, 4)); // no such record
    ASSERT_EQ(effects.ids(), std::vector<int>{12});
    EXPECT_EQ(effects.dispatched()[0].request.position, (std::array<float, 3>{5.0f, 1.5f, 10.0f}));
}

TEST_F(branch_ops, AHeldUnitsCompanionStaysPutWhileTheTokenLives)
{
    struct case_t {
        const char* name;
        std::int32_t value;
        bool held;
    };
    const case_t cases[] = {{"the follow", 1, true}, {"the motion copy only", 2, false}, {"nothing", 0, false}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const auto leader = actor_at(1, {0, 0, 0});
        const auto companion = actor_at(2, {30, 0, 30});
        connect_bogey(*leader, *companion);
        const core::vec3_t before = companion->position();
        auto token = std::make_shared<int>(0);

        play(facade->hold_actor(1, token, c.value));
        leader->set_position({5, 0, 0});
        step();
        const bool stayed = companion->position().x == before.x && companion->position().z == before.z;
        EXPECT_EQ(stayed, c.held);

        token.reset();
        step();
        EXPECT_NE(companion->position().x, before.x) << "it follows again once the token has gone";
    }
}

TEST_F(branch_ops, TheLatestPairingIsTheNewestLinkWhoseCompanionIsStillThere)
{
    EXPECT_EQ(facade->latest_pairing().unit_id, 0) << "no pairing: all zeros";
    auto leader = actor_at(1, {0, 0, 0});
    actor_at(2, {3, 0, 0});
    auto newer_leader = actor_at(3, {10, 0, 0});
    auto newer = actor_at(5, {13, 0, 0});
    connect_bogey(*leader, *implement->actors[2]);
    connect_bogey(*newer_leader, *newer);

    const auto pairing = [this] {
        const pairing_t p = facade->latest_pairing();
        return std::vector<std::int32_t>{p.kind_id, p.unit_id, p.other_unit_id};
    };
    EXPECT_EQ(pairing(), (std::vector<std::int32_t>{plain_unit_kind, 5, 3}));
    implement->actors.erase(5);
    newer.reset();
    EXPECT_EQ(pairing(), (std::vector<std::int32_t>{plain_unit_kind, 2, 1}))
        << "a pairing whose companion went is popped";
    implement->actors.erase(1);
    leader.reset();
    EXPECT_EQ(pairing(), (std::vector<std::int32_t>{plain_unit_kind, 2, 0})) << "the leader gone: no other actor";
}

TEST_F(branch_ops, ABlindMapHidesEveryMarkerUntilItIsClearedAgain)
{
    const auto always = actor_at(1, {0, 0, 0}, 13);
    const auto object = actor_at(2, {0, 0, 0}, 1);
    implement->mark_units({2});
    ASSERT_TRUE(always->marker.shown && object->marker.shown);
    implement->discovered.edit().clear();
    object->marker.registered = false;

    const node_ptr blind = facade->set_marker_blind(true);
    EXPECT_FALSE(marker_blind()) << "the flag is set when the node plays";
    play(blind);
    EXPECT_TRUE(marker_blind());
    EXPECT_FALSE(always->marker.shown) << "even the always-shown class";
    EXPECT_FALSE(object->marker.shown);
    EXPECT_EQ(implement->discovered.ensure_decoded().count(2), 0u) << "nothing is discovered while blind";

    play(facade->set_marker_blind(false));
    EXPECT_TRUE(always->marker.shown && object->marker.shown) << "clearing it shows the markers again";
    EXPECT_EQ(implement->discovered.ensure_decoded().count(2), 1u);

    marker_blind() = true;
    make_pre_shared<implement_t>(core, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(marker_blind()) << "a new battle's map is not blind";
}

TEST_F(branch_ops, AForkStartsWhenTheNodeHasFinishedAndNoJoinOnTheNodeWaitsForIt)
{
    EXPECT_EQ(facade->fork_node(nullptr), nullptr);
    const driver::node_ptr node = implement->primary_container()->push(implement->wait_time(0.1));
    const driver::node_ptr fork = facade->fork_node(node);
    ASSERT_NE(fork, nullptr);
    fork->push(logging("side"))->push(implement->wait_time(10.0))->push(logging("side done"));
    node->push(logging("after the node"));
    implement->primary_container()
        ->join_leaves_if([&node](const driver::node_t& n) { return &n == node.get(); })
        ->push(logging("joined"));

    step();
    EXPECT_TRUE(log.empty()) << "the branch waits for the node";
    for (int i = 0; i < 30 && log.size() < 3; ++i)
        step();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "after the node");
    EXPECT_EQ(std::set<std::string>(log.begin() + 1, log.end()), (std::set<std::string>{"side", "joined"}))
        << "the branch starts once the node has finished, and a join on the node does not wait for its end";
}

TEST_F(branch_ops, ATokenKeptOnAnActorMarksItMovingWhileItLivesAndOnlyThere)
{
    const auto actor = actor_at(4, {0, 0, 0});
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> watched = token;
    auto other = std::make_shared<int>(0);
    const std::weak_ptr<int> other_watched = other;

    const node_ptr keep = facade->keep_token_on_actor(4, token);
    EXPECT_FALSE(under_horizontal_move(*actor)) << "filed when the node plays";
    play(keep);
    play(facade->keep_token_on_actor(99, std::move(other)));
    EXPECT_TRUE(under_horizontal_move(*actor));
    EXPECT_TRUE(other_watched.expired()) << "a unit without an actor lets the token go";

    const node_ptr release = facade->release_token_later(std::move(token));
    EXPECT_FALSE(watched.expired()) << "held until the release plays";
    play(release);
    EXPECT_TRUE(watched.expired()) << "neither the actor nor the played nodes keep it";
    EXPECT_FALSE(under_horizontal_move(*actor));
}

TEST_F(branch_ops, AJoinOnAnyUnitWaitsForTheOddWatch)
{
    auto token = std::make_shared<int>(0);
    play(facade->wait_watch_odd(token));
    implement->join_actor(7)->push(logging("joined"));
    step();
    step();
    EXPECT_TRUE(log.empty()) << "the odd watch holds the join while the token lives";
    token.reset();
    for (int i = 0; i < 3 && log.empty(); ++i)
        step();
    EXPECT_EQ(log, std::vector<std::string>{"joined"});
}

TEST_F(branch_ops, AMotionResetRestartsOnlyALoopingPassiveThatRestarts)
{
    struct case_t {
        const char* name;
        bool flag;
        bool restarted;
    };
    const case_t cases[] = {{"both state flags", true, true}, {"neither", false, false}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const auto actor = actor_at(4, {0, 0, 0});
        puppet::implement_t& puppet = actor->puppet->impl();
        const auto pose = actor->puppet->add_passive(puppet::name_t("STAND"), 5, c.flag);
        // A puppet without motion data selects nothing: stand in for its choice.
        puppet.passive = std::static_pointer_cast<puppet::implement_t::passive_t>(pose);
        const std::uint32_t serial = puppet.clock_serial;

        play(facade->motion_reset(4));
        EXPECT_EQ(puppet.clock_serial != serial, c.restarted);
    }
    play(facade->motion_reset(99)); // no actor: nothing
}

TEST_F(branch_ops, WithoutAnImplementTheOperationsAreTheFacadesOwnNodes)
{
    const auto bare = std::make_unique<implement_facade_t>();
    ASSERT_EQ(bare->implement, nullptr);
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> watched = token;
    auto& c = bare->primary_container;
    const std::vector<node_ptr> made{bare->pop_reaction(1, 3.0f, unit_cell),
                                     bare->flash_valet(25, 1),
                                     bare->hold_actor(1, token, 1),
                                     bare->set_marker_blind(true),
                                     bare->keep_token_on_actor(1, token),
                                     bare->wait_watch_odd(token),
                                     bare->motion_reset(1),
                                     bare->release_token_later(std::move(token))};
    for (const node_ptr& n : made) {
        EXPECT_NE(n, nullptr);
        c.push(n);
    }
    EXPECT_EQ(bare->latest_pairing().unit_id, 0);
    EXPECT_FALSE(watched.expired());
    bare->play();
    EXPECT_TRUE(watched.expired()) << "the release lets go when played";
    EXPECT_FALSE(marker_blind());
}

} // namespace
} // namespace halvex::Interface::testing
