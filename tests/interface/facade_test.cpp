#include "battle/system/interface.h"
#include "core/core.h"
#include "core/effect_port.h"
#include "core/has_3d.h"
#include "interface/actor/actor.h"
#include "interface/heard_sound.h"
#include "interface/hud/caption_drawer.h"
#include "interface/hud/cockpit.h"
#include "interface/hud/hp_drawers.h"
#include "interface/hud/player_drawers.h"
#include "interface/hud/popups.h"
#include "interface/implement.h"
#include "interface/move/horizontal_move.h"
#include "interface/move/path_move.h"
#include "interface/move/speech.h"
#include "interface/move/vertical_move.h"
#include "interface/radar/radar.h"
#include "interface/screen/screen_effects.h"
#include "testing/recording_interface.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace halvex::Interface::testing {
namespace {

// A battle's facade with its implement on a headless core, as the program makes them.
class facade_test : public ::testing::Test {
protected:
    facade_test()
    {
        install_implement_facade();
        facade = make_interface();
        facade->script_events = &script_events;
        make_implement(core, nullptr, &script_events, nullptr, *facade);
        install_recording_interface();
        set_implement_maker(nullptr);
        sound.heard = [this](const char* name, float) { log.push_back(std::string("se ") + name); };
    }

    std::function<void()> logging(std::string text)
    {
        return [this, text] { log.push_back(text); };
    }

    core::core_t core;
    script_event_queue_t script_events;
    std::unique_ptr<interface_t> facade;
    std::vector<std::string> log;
    heard_sound_t sound;
};

TEST_F(facade_test, TheInstalledFacadeIsTheImplementsAndPlaysItsWorkInPushOrder)
{
    ASSERT_NE(dynamic_cast<implement_facade_t*>(facade.get()), nullptr);
    ASSERT_NE(facade->implement, nullptr);
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watched = token;

    auto& primary = facade->primary_container;
    primary.push(facade->wait_time(3.0));
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> captured_watch = captured;
    primary.push(facade->call(0, [this, captured = std::move(captured)] { log.push_back("call"); }));
    primary.push(facade->release_later(std::move(token)));
    facade->secondary_container.push(facade->play_se("se001", 1.0f));
    facade->current_container.push(facade->wait_drive(logging("drive")));
    primary.push(facade->play_se("", 1.0f));
    EXPECT_TRUE(log.empty()) << "nothing plays before the facade is played";
    EXPECT_FALSE(watched.expired());

    facade->play();
    EXPECT_EQ(log, (std::vector<std::string>{"call", "se ", "se se001"}))
        << "the primary, then the secondary, then the current container, each in push order";
    EXPECT_TRUE(watched.expired()) << "release_later lets go when it plays";
    EXPECT_TRUE(captured_watch.expired()) << "a played command does not keep what its callback held";

    // The drive calls back once the primary container's three seconds of waiting have run out.
    core::frame_context_t frame;
    frame.elapsed = 0.5;
    for (int i = 0; i < 5; ++i)
        core.update(frame);
    EXPECT_EQ(log.size(), 3u) << "two and a half seconds into the wait";
    for (int i = 0; i < 3; ++i)
        core.update(frame);
    EXPECT_EQ(log.back(), "drive");

    facade->play();
    EXPECT_EQ(log.size(), 4u) << "a played node does not play again";
}

TEST_F(facade_test, AnActorsJoinTakesTheFacadesOwnCommandsOfTheUnitsBut0)
{
    const driver::predicate_t accepts = facade->is_actors({9, 0, 4});
    struct case_t {
        const char* name;
        std::vector<std::int32_t> units;
        bool accepted;
    };
    for (const case_t& c : {case_t{"one of the units", {4}, true}, case_t{"another unit", {5}, false},
                            case_t{"one among others", {1, 9}, true},
                            case_t{"unit 0, left out of the join", {0}, false}, case_t{"no unit", {}, false}}) {
        SCOPED_TRACE(c.name);
        facade_node_t node;
        node.units = c.units;
        EXPECT_EQ(accepts(node), c.accepted);
    }
}

TEST_F(facade_test, PopUpsAndTheExclamationStartWhenPlayed)
{
    const auto count = [this] {
        std::pair<int, int> pops_and_marks{0, 0};
        core.suiciders.for_each([&](const std::shared_ptr<suicider::node_t>& node) {
            pops_and_marks.first += std::dynamic_pointer_cast<POP_ANY::pop_any_t>(node) != nullptr;
            pops_and_marks.second += std::dynamic_pointer_cast<pop_exclamation_t>(node) != nullptr;
        });
        return pops_and_marks;
    };
    auto& c = facade->secondary_container;
    const stratum::grid_point_t cell{1, 2};
    c.push(facade->pop_image(0x08200014, cell));
    c.push(facade->pop_plain_image(cell));
    c.push(facade->pop_exclamation(cell));
    c.push(facade->pop_item(0x7fff0000, cell, false, 5)); // no such kind
    c.push(facade->pop_unit(0x7fff0000, cell));
    EXPECT_EQ(count(), (std::pair<int, int>{0, 0})) << "nothing before the facade plays";
    facade->play();
    EXPECT_EQ(count(), (std::pair<int, int>{2, 1}));
}

TEST_F(facade_test, QueuedScriptEventsJoinTheBattlesQueueWhenPlayed)
{
    facade->primary_container.push(facade->queue_script_event("win_event", {}, logging("after win")));
    EXPECT_TRUE(script_events.empty());
    facade->play();
    ASSERT_EQ(script_events.size(), 1u);
    EXPECT_EQ(script_events.front().name, "win_event");
    script_events.front().second();
    EXPECT_EQ(log, std::vector<std::string>{"after win"});
}

TEST_F(facade_test, TheBattlesHeadsUpCommandsReachTheCockpitWhenPlayed)
{
    cockpit_t& cockpit = *facade->implement->cockpit;
    cockpit.set_player(0, 3, {10.0, 1, 5}, {20.0, 4, 100}, 2);
    auto& c = facade->primary_container;
    c.push(facade->set_pc_hp(50.0, 200.0, false));
    c.push(facade->set_player_mp(3));
    c.push(facade->show_player_tp(120, 100));
    c.push(facade->set_valet_gauge(7, true));
    c.push(facade->set_marker_state(6));
    c.push(facade->make_radar(0));
    auto holder = std::make_shared<int>(0);
    c.push(facade->show_scope("B2F", holder));
    EXPECT_EQ(cockpit.pc_drawer->max_hp, 20) << "nothing before it plays";

    facade->play();
    EXPECT_EQ(cockpit.pc_drawer->max_hp, 200);
    EXPECT_EQ(cockpit.pc_drawer->hp.target, 50);
    EXPECT_EQ(cockpit.mp_drawer->current_mp, 3);
    EXPECT_EQ(cockpit.tp_drawer->shown_tp.target, 100) << "TP above its cap shows the cap";
    EXPECT_EQ(cockpit.dp_value, 7);
    EXPECT_EQ(facade->implement->display_flags, 6);
    ASSERT_TRUE(cockpit.radar);
    EXPECT_EQ(cockpit.radar->mode(), radar_t::corner);
    ASSERT_EQ(cockpit.caption_drawers[0]->entries.size(), 1u);
    holder.reset();
    EXPECT_TRUE(cockpit.caption_drawers[0]->entries[0].holder.expired()) << "the caption ends with its token";
    EXPECT_EQ(cockpit.caption_drawers[0]->entries[0].text1.view(), "B2F");

    c.push(facade->show_player_tp(-5, 100));
    c.push(facade->add_valet(41, 40, 8.0, 16.0));
    c.push(facade->add_valet(42, 91, 4.0, 16.0));
    c.push(facade->relocate_valets());
    facade->play();
    EXPECT_EQ(cockpit.tp_drawer->shown_tp.target, 0) << "negative TP shows 0";
    ASSERT_TRUE(cockpit.find_valet_drawer(41) && cockpit.find_valet_drawer(42));
    EXPECT_EQ(cockpit.find_valet_drawer(41)->kind_id, 40);
    EXPECT_TRUE(cockpit.relocater.expired()) << "the valets were laid out at once";
    EXPECT_FALSE(cockpit.dp_drawer.expired());

    // A restored battle puts its HUD loss and darkness back.
    c.push(facade->show_loss(true, 1));
    c.push(facade->darkness(0.5f, 1));
    facade->play();
    EXPECT_EQ(cockpit.hud_visibility(), std::numeric_limits<double>::denorm_min()) << "the loss at once";
    ASSERT_TRUE(cockpit.screen_effects->dark_requests());
    EXPECT_EQ(cockpit.screen_effects->dark_requests()->at(1), 0.5f);
}

// An action's camera onto a map point and its radar reset have work of their own; without a
// camera or a radar yet they play and do nothing.
TEST_F(facade_test, TheActionsCameraPointAndRadarResetAreServed)
{
    const node_ptr camera = facade->camera_to(0, 2.0f, 1.0f, std::numeric_limits<float>::quiet_NaN());
    const node_ptr radar = facade->radar_clear(13);
    EXPECT_TRUE(camera);
    EXPECT_TRUE(radar);
    facade->primary_container.push(camera);
    facade->primary_container.push(radar);
    facade->play();
    cockpit_t& cockpit = *facade->implement->cockpit;
    cockpit.set_radar_mode(0);
    facade->primary_container.push(facade->radar_clear(13));
    facade->play();
    EXPECT_EQ(cockpit.radar->ping_count(13), 0);
}

TEST_F(facade_test, TheOverlaysSwitchOnWithOneAndOffWithAnythingElse)
{
    cockpit_t& cockpit = *facade->implement->cockpit;
    auto& c = facade->primary_container;
    c.push(facade->show_alert(1));
    c.push(facade->show_anacoustic(2));
    c.push(facade->show_miasma(1, true));
    facade->play();
    ASSERT_TRUE(cockpit.screen_effects->alert());
    EXPECT_TRUE(cockpit.screen_effects->alert()->hold);
    EXPECT_FALSE(cockpit.screen_effects->anacoustic()) << "2 is not on";
    EXPECT_TRUE(cockpit.screen_effects->miasma());
    c.push(facade->show_alert(0));
    facade->play();
    EXPECT_FALSE(cockpit.screen_effects->alert()->hold) << "released: it finishes its blink";
    cockpit.screen_effects->alert()->kill();
    cockpit.screen_effects->miasma()->kill();
}

TEST_F(facade_test, TheRecordedSwapAndSpeechCommandsPlayTheirOperations)
{
    struct voices_t : voice_service_t {
        bool play(const speech_voice_t& v) override
        {
            heard.push_back(v.speaker * 100 + v.kind);
            return true;
        }
        std::optional<speech_voice_t> play_one_of(const std::vector<speech_voice_t>&) override { return {}; }
        void play_se(const char*) override {}
        std::vector<int> heard;
    } voices;
    reset_speech();
    set_voice_service(&voices);
    facade->primary_container.push(facade->speak_line(7, 1, {}));
    facade->play();
    EXPECT_EQ(voices.heard, std::vector<int>{701}) << "speaker 7's line of kind 1";
    set_voice_service(nullptr);
    reset_speech();

    // With both actors the pair trades places on the secondary container.
    implement_t& at = *facade->implement;
    for (const std::int32_t id : {1, 2}) {
        static const actorinf_t plain_kind{.key = 1, .puppet_kind = 'S'};
        unit_actor_init_t init;
        init.unit_id = id;
        actor_setup_t setup;
        setup.implement = &at;
        setup.record = &plain_kind;
        at.actors[id] = make_pre_shared<actor_t>(init, setup);
    }
    facade->primary_container.push(facade->swap_actors(1, 2));
    facade->play();
    EXPECT_FALSE(at.secondary_container()->empty()) << "the two swaps run";
    at.actors.clear();
}

// The battle's recorded fades, companion block, placements and tokens.
TEST_F(facade_test, TheRecordedFadesBlocksPlacementsAndTokensPlayTheirOperations)
{
    implement_t& at = *facade->implement;
    static const actorinf_t plain_kind{.key = 1, .puppet_kind = 'S'};
    for (const std::int32_t id : {1, 2}) {
        unit_actor_init_t init;
        init.unit_id = id;
        init.hideable = true;
        actor_setup_t setup;
        setup.implement = &at;
        setup.record = &plain_kind;
        at.actors[id] = make_pre_shared<actor_t>(init, setup);
    }
    auto& c = facade->primary_container;
    c.push(facade->actor_block(1, 2));
    c.push(facade->set_position(1, 2.5f));
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watched = token;
    c.push(facade->attach_token(1, std::move(token)));
    auto waited = std::make_shared<int>(0);
    c.push(facade->wait_token(waited));
    c.push(facade->fade_out_actor(2));
    facade->play();
    at.wait_drive(logging("drained"));
    core::frame_context_t frame;
    frame.elapsed = core::core_t::sub_step_seconds;
    for (int i = 0; i < 3; ++i)
        core.update(frame);

    EXPECT_TRUE(at.actors[2]->bogey_link) << "the second unit follows the first";
    EXPECT_FLOAT_EQ(at.actors[1]->position().y, 2.5f);
    EXPECT_TRUE(watched.expired()) << "the token goes once its node has played";
    EXPECT_TRUE(log.empty()) << "the wait holds the primary container while its token lives";
    waited.reset();
    for (int i = 0; i < 3; ++i)
        core.update(frame);
    EXPECT_EQ(log, std::vector<std::string>{"drained"});

    // A combine sets its units down on their cells, on the ground.
    c.push(facade->place_actor_at(1, {3, 4}, 0.0f));
    facade->play();
    core.update(frame);
    const D3DXVECTOR3 at_3_4 = stratum::grid_to_world({3, 4});
    EXPECT_FLOAT_EQ(at.actors[1]->position().x, at_3_4.x);
    EXPECT_FLOAT_EQ(at.actors[1]->position().z, at_3_4.z);
    EXPECT_FLOAT_EQ(at.actors[1]->position().y, 0.0f) << "the height it had is not kept";
    at.actors.clear();
}

// The moves of flown and scattered objects are the implement's; the snap sets the actor down
// on the nearest cell at once.
TEST_F(facade_test, TheFlightMovesAndTheSnapPlayTheirOperations)
{
    implement_t& at = *facade->implement;
    static const actorinf_t plain_kind{.key = 1, .puppet_kind = 'S'};
    unit_actor_init_t init;
    init.unit_id = 1;
    actor_setup_t setup;
    setup.implement = &at;
    setup.record = &plain_kind;
    at.actors[1] = make_pre_shared<actor_t>(init, setup);
    auto token = std::make_shared<int>(0);

    auto& c = facade->primary_container;
    c.push(facade->snap_to_cell(1, {2.4f, 3.6f}, 5.0f));
    const auto scale = facade->hiscale(1, token, 2.0f, 1.5f);
    const auto trail = facade->blur(1, token);
    const auto fly = facade->fly_to(1, {6, 4}, 0.1);
    EXPECT_NE(std::dynamic_pointer_cast<hiscale_t>(scale), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<blur_t>(trail), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<fly_t>(fly), nullptr);
    facade->play();
    EXPECT_EQ(at.actors[1]->marker.last_cell[0], 2);
    EXPECT_EQ(at.actors[1]->marker.last_cell[1], 4);
    EXPECT_FLOAT_EQ(at.actors[1]->position().y, 5.0f);

    c.push(fly);
    facade->play();
    core::frame_context_t frame;
    frame.elapsed = core::core_t::sub_step_seconds;
    for (int i = 0; i < 20; ++i)
        core.update(frame);
    const D3DXVECTOR3 landed = stratum::grid_to_world(stratum::point_to_float({6, 4}));
    EXPECT_FLOAT_EQ(at.actors[1]->position().x, landed.x) << "the fly ends on its cell";
    EXPECT_FLOAT_EQ(at.actors[1]->position().z, landed.z);
    at.actors.clear();
}

// The act parts' lunge is the implement's step from the cell of the rectangle; the holder stays
// the caller's.
TEST_F(facade_test, TheStepIsTheImplementsLungeAndTheHolderStaysTheCallers)
{
    auto holder = std::make_shared<int>(0);
    // Hops of 2 and NaN, out in 0.2 s, back at 0.5 s over 0.3 s, 0.9 cells.
    const interface_t::step_shape_t shape{2.0f, stratum::nan_f, 0.2, 0.5, 0.3, 0.9f};
    const auto along = facade->step(1, 3, {4, 5, 5, 6}, shape, holder, std::nullopt);
    EXPECT_EQ(holder.use_count(), 1) << "the lunge does not keep the holder";
    const auto lunge = std::dynamic_pointer_cast<step_t>(along);
    ASSERT_NE(lunge, nullptr);
    EXPECT_FLOAT_EQ(lunge->out_height, 2.0f);
    EXPECT_FLOAT_EQ(lunge->back_height, 1.5f) << "NaN takes three quarters of the first hop";
    EXPECT_DOUBLE_EQ(lunge->out_duration, 0.2);
    EXPECT_DOUBLE_EQ(lunge->back_at, 0.5);
    EXPECT_DOUBLE_EQ(lunge->back_duration, 0.3);
    // South-east, a diagonal: 0.9 cells on both axes.
    const D3DXVECTOR3 reached = stratum::grid_to_world({4.9f, 5.9f}), home = stratum::grid_to_world({4.0f, 5.0f});
    EXPECT_NEAR(lunge->target.x, reached.x, 1e-4);
    EXPECT_NEAR(lunge->target.z, reached.z, 1e-4);
    EXPECT_FLOAT_EQ(lunge->home.x, home.x);
    EXPECT_FLOAT_EQ(lunge->home.z, home.z);

    const auto onto = std::dynamic_pointer_cast<step_t>(
        facade->step(1, -1, {4, 5, 5, 6}, shape, nullptr, stratum::float_point_t{7.0f, 8.0f}));
    ASSERT_NE(onto, nullptr);
    const D3DXVECTOR3 point = stratum::grid_to_world({7.0f, 8.0f});
    EXPECT_FLOAT_EQ(onto->target.x, point.x) << "onto the point, whatever the direction";
    EXPECT_FLOAT_EQ(onto->target.z, point.z);
}

// A restored battle's world stop: its record keeps the holder, then the effect camera is set up.
TEST_F(facade_test, TheRestoredWorldStopHandsItsHolderOnAndTheEffectCameraSetsUp)
{
    static std::vector<std::string> port_calls;
    port_calls.clear();
    struct camera_port_t final : core::idle_effect_port_t {
        void setup_camera() override { port_calls.push_back("camera"); }
        void bind_lights() override { port_calls.push_back("lights"); }
    };
    static camera_port_t port;
    core::set_effect_port(&port);
    std::shared_ptr<void> kept;
    facade->primary_container.push(facade->the_world([&kept](std::shared_ptr<void> holder) { kept = holder; }));
    facade->primary_container.push(facade->effect_camera());
    facade->play();
    core::reset_effect_port();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(facade->implement->world_stop.lock(), kept) << "the stop lasts while the record keeps the holder";
    EXPECT_EQ(port_calls, (std::vector<std::string>{"camera", "lights"}));
}

TEST(implement_facade, WithoutAnImplementANodePlaysItsOwnCallback)
{
    implement_facade_t facade;
    std::vector<std::string> log;
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watched = token;
    facade.primary_container.push(facade.call(0, [&log] { log.push_back("speak"); }));
    facade.primary_container.push(facade.release_later(std::move(token)));
    EXPECT_EQ(facade.create_actor(nullptr), nullptr);
    facade.play();
    EXPECT_EQ(log, std::vector<std::string>{"speak"});
    EXPECT_TRUE(watched.expired());
}

TEST_F(facade_test, APointIsOnScreenWhenTheCameraProjectsItInsideTheViewport)
{
    const core::current_camera_t saved = core::current_camera();
    auto& camera = core::current_camera();
    camera.viewport = {0, 0, 1280, 720, 0.0f, 1.0f};
    // The floor's x and z straight onto the canvas: x 0..1280, z 0..720.
    camera.view_projection = graphic::identity_matrix();
    camera.view_projection._11 = 1.0f / 640.0f;
    camera.view_projection._41 = -1.0f;
    camera.view_projection._22 = 0.0f;
    camera.view_projection._32 = -1.0f / 360.0f;
    camera.view_projection._42 = 1.0f;
    camera.view_projection._33 = 0.0f;
    camera.view_projection._43 = 0.5f;
    const struct {
        D3DXVECTOR3 point;
        bool on;
    } cases[] = {
        {{640.0f, 0.0f, 360.0f}, true}, {{0.0f, 0.0f, 0.0f}, true},     {{1280.0f, 0.0f, 10.0f}, false},
        {{10.0f, 0.0f, 720.0f}, false}, {{-1.0f, 0.0f, 100.0f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.z));
        EXPECT_EQ(facade->on_screen(c.point), c.on);
    }
    camera.viewport = {};
    EXPECT_FALSE(facade->on_screen({640.0f, 0.0f, 360.0f})) << "no view, nothing on screen";
    core::current_camera() = saved;
}

TEST_F(facade_test, TheDumpsListingCountsTheActors)
{
    EXPECT_EQ(facade->debug_listing(), "Interface: 0 actors\r\n");
}

} // namespace
} // namespace halvex::Interface::testing
