// The effect test on the sample stage: what `Create` makes and what it logs when the stage or
// the character is missing; the process under the script, begun, disabled and released; the
// character walking on the walk mesh and off it with C; leaving by a click, Escape or the pad
// with "Result" set; the camera turned and zoomed by the mouse and keys; Control's speed-up.
#include "app/cursor.h"
#include "app/hooks.h"
#include "app/process.h"
#include "effect/scene/eff_test_process.h"
#include "effect/scene/sprite_obj.h"
#include "effect/shell_hooks.h"
#include "graphics/field/field_map.h"
#include "graphics/input/di_application.h"
#include "graphics/model/model.h"
#include "platform/window/window.h"
#include "scene_fixture.h"
#include "script/functions/scene_functions.h"
#include "script/variables/script_variables.h"
#include "sound/recording_wave_player.h"
#include "sound/wave.h"

#include <cmath>
#include <functional>

namespace {

using namespace tarquen;

std::vector<std::string> plays;

HRESULT record_play(const char* name, int, DWORD, float)
{
    plays.push_back(name);
    return S_OK;
}

// A new poll: what was held becomes the previous poll's state, and nothing is held.
void next_poll(DIApplication& di)
{
    std::copy(std::begin(di.keyboard_state), std::end(di.keyboard_state), di.keyboard_prev);
    std::fill(std::begin(di.keyboard_state), std::end(di.keyboard_state), 0);
    auto& m = di.mouse_state;
    std::copy(std::begin(m.buttons), std::end(m.buttons), m.buttons_prev);
    std::fill(std::begin(m.buttons), std::end(m.buttons), 0);
    m.x = m.y = m.wheel = 0;
    di.pad_state.prev = di.pad_state.state;
    std::fill(std::begin(di.pad_state.state.rgbButtons), std::end(di.pad_state.state.rgbButtons), 0);
}

class EffTestScene : public sample_scene_test {
protected:
    void SetUp() override
    {
        sample_scene_test::SetUp();
        di_application() = DIApplication{};
        halvex::app::requested_cursor_kind = 1;
        SetCursorPos(640, 360);
        script_variables().clear();
        plays.clear();
        static halvex::sound::testing::recording_wave_player_t player(record_play);
        halvex::sound::set_wave_player(&player);
        script = new CProcess("Script");
    }
    void TearDown() override
    {
        EffTestRelease();
        script->Release();
        halvex::sound::set_wave_player(nullptr);
        di_application() = DIApplication{};
        halvex::app::requested_cursor_kind = 1;
        script_variables().clear();
        sample_scene_test::TearDown();
    }
    // Makes the test over the sample stage with the hero and puts it on top.
    CEffTest& begin()
    {
        EXPECT_TRUE(EffTestCreate("floor", "hero"));
        EXPECT_TRUE(EffTestBegin());
        // The camera the walking directions turn by, as the stage's draw would set it.
        field_param.SetupView();
        return *CurrentEffTest()->GetScene();
    }
    // One frame of the process with the input changed as `input` says.
    void frame(const std::function<void(DIApplication&)>& input = {}, double dt = 1.0 / 30)
    {
        DIApplication& di = di_application();
        next_poll(di);
        if (input) input(di);
        CurrentEffTest()->Update(dt);
    }
    void hold(std::initializer_list<int> keys, int frames)
    {
        for (int i = 0; i < frames; ++i)
            frame([&](DIApplication& di) {
                for (int k : keys)
                    di.keyboard_state[k] = 0x80;
            });
    }
    std::shared_ptr<CSpriteObj> hero()
    {
        return std::static_pointer_cast<CSpriteObj>(FindObjectById(CEffTest::player_id));
    }

    CProcess* script = nullptr;
};

TEST_F(EffTestScene, AMissingStageOrCharacterIsLoggedAsFlags)
{
    const struct {
        const char* stage;
        const char* character;
        const char* line;
    } cases[] = {
        {"nowhere", "hero", "error: is not 3d-data. 1 0"},
        {"floor", "nobody", "error: is not 3d-data. 0 1"},
        {"nowhere", "nobody", "error: is not 3d-data. 0 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + " " + c.character);
        const std::size_t logged = log_text().size();
        EXPECT_FALSE(EffTestCreate(c.stage, c.character));
        const std::string log = log_text().substr(logged);
        EXPECT_NE(log.find(std::string(c.line) + "\r\n"), std::string::npos) << log;
        ASSERT_NE(CurrentEffTest(), nullptr) << "the process stays until the script releases it";
        EXPECT_TRUE(EffTestBegin()) << "an empty scene can still be shown and left";
        EffTestRelease();
    }
}

TEST_F(EffTestScene, CreateMakesStageHeroAndCameraUnderTheScriptAndTheCameraFollowsTheHero)
{
    ASSERT_TRUE(EffTestCreate("floor", "hero"));
    const auto& stack = process_stack();
    ASSERT_GE(stack.size(), 2u);
    EXPECT_EQ(stack.back(), script) << "the script keeps the top until the test is begun";
    EXPECT_EQ(stack[stack.size() - 2], CurrentEffTest());
    EXPECT_EQ(CurrentEffTest()->name, "EffTest");

    const auto stage = std::dynamic_pointer_cast<CEffFieldObj>(FindObjectById(CEffTest::field_id));
    ASSERT_TRUE(stage);
    const auto h = hero();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->desc.directions, 4);
    EXPECT_EQ(h->desc.radius, 2.0f);
    EXPECT_EQ(h->desc.height, 8.0f);
    EXPECT_EQ(h->GetYawIndex(), 4);
    EXPECT_EQ(h->motion, "STAND_1") << "facing the camera, which looks from 30 degrees";
    CEffTest& scene = *CurrentEffTest()->GetScene();
    ASSERT_NE(scene.collision, nullptr) << "floorwayB is the stage's walk mesh";
    EXPECT_GE(scene.walker.triangle, 0) << "the walker stands on it";
    const auto camera = std::dynamic_pointer_cast<CCameraObj>(FindObjectById(CEffTest::camera_id));
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->GetFollowId(), CEffTest::player_id);
    EXPECT_NEAR(field_param.camera.y, h->GetPosition().y + CEffTest::look_height, 1e-5f);
    EXPECT_NEAR(camera->GetTarget().y, field_param.camera.y, 1e-5f) << "the camera takes the field camera's state";
    EXPECT_NEAR(camera->GetYaw(), D3DXToRadian(30), 1e-5f);

    const float box[9] = {6, 0, 4, 1.5f, 1.5f, 1.5f, 0, 0.5f, 0};
    EXPECT_TRUE(EffTestAddObject("box", box));
    EXPECT_FALSE(EffTestAddObject("no-such-mesh", box));
    ASSERT_EQ(stage->maps.size(), 2u);
    const CModel* model = stage->maps[1]->model;
    EXPECT_NE(model->flags & CModel::RENDER_LIST, 0) << "drawn by the stage's model passes";
    EXPECT_FLOAT_EQ(model->world.m[3][0], 6);
    EXPECT_FLOAT_EQ(model->world.m[3][2], 4);
    EXPECT_NEAR(model->world.m[0][0], 1.5f * std::cos(0.5f), 1e-5f);

    // A camera that follows another object leaves the field camera alone.
    auto other = std::make_shared<CObject>(SObjectDesc{});
    other->id = 7;
    other->SetPosition(100, 0, 0);
    SceneObjects().push_back(other);
    camera->SetFollowId(7);
    const float before = field_param.camera.x;
    scene.Update(1.0 / 30);
    EXPECT_EQ(field_param.camera.x, before);

    EXPECT_TRUE(EffTestBegin());
    EXPECT_EQ(top_process(), CurrentEffTest());
    EXPECT_TRUE(scene.OnTop());
}

TEST_F(EffTestScene, TheHeroWalksOnTheWalkMeshAndOffItWhileCIsHeld)
{
    CEffTest& scene = begin();
    const auto h = hero();
    // With C the hero walks freely: the walker stays where it was.
    hold({DIK_C, DIK_LEFT}, 10);
    const D3DXVECTOR3 free = h->GetPosition();
    EXPECT_LT(free.x, -6.0f);
    EXPECT_EQ(scene.walker.position[0], 0.0f);
    EXPECT_EQ(h->motion.rfind("RUN_", 0), 0u) << h->motion;
    // Let go of C: the walker is put where the hero is before it moves on.
    hold({DIK_LEFT}, 1);
    const D3DXVECTOR3 step = h->GetPosition() - free;
    EXPECT_NEAR(D3DXVec3Length(&step), 0.8f, 1e-3f) << "one step of 24 units a second";
    EXPECT_NEAR(scene.walker.position[0], h->GetPosition().x, 1e-4f);

    // Right on the screen, turned by the camera's 30 degrees: to the wall at x = 16 and along it.
    hold({DIK_RIGHT}, 90);
    const D3DXVECTOR3 at_wall = h->GetPosition();
    EXPECT_NEAR(at_wall.x, 16.0f, 1e-3f);
    EXPECT_NEAR(at_wall.z, -16.0f, 1e-3f) << "slid along the wall into the corner";
    EXPECT_NEAR(h->GetYaw(), D3DXToRadian(120), 1e-4f) << "facing the way it walks";
    hold({DIK_C, DIK_RIGHT}, 5);
    EXPECT_GT(h->GetPosition().x, 18.0f) << "C walks off the walk mesh";

    frame();
    EXPECT_EQ(h->motion.rfind("STAND_", 0), 0u) << "standing once no key is held";
}

TEST_F(EffTestScene, AClickEscapeOrThePadLeavesWithResultSetButADragDoesNot)
{
    CEffTest& scene = begin();
    auto press_right = [](DIApplication& di) { di.mouse_state.buttons[1] = 0x80; };
    frame(press_right);
    SetCursorPos(643, 360);
    frame();
    EXPECT_EQ(top_process(), CurrentEffTest()) << "a right drag of 3 pixels turns the camera and stays";
    EXPECT_EQ(get_script_variable("Result"), 0u);

    const struct {
        const char* how;
        std::function<void(DIApplication&)> press, release;
    } ways[] = {
        {"a right click 2 pixels off", press_right, [](DIApplication&) { SetCursorPos(645, 362); }},
        {"Escape", [](DIApplication& di) { di.keyboard_state[DIK_ESCAPE] = 0x80; }, {}},
        {"pad button 1",
         [](DIApplication& di) {
             di.has_di_pad = true;
             di.pad_state.state.rgbButtons[1] = 0x80;
         },
         {}},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        script_variables().clear();
        plays.clear();
        ASSERT_TRUE(EffTestBegin());
        frame(); // all input let go
        EXPECT_FALSE(scene.waitRelease);
        hold({DIK_RIGHT}, 3);
        frame(way.press);
        if (way.release) frame(way.release);
        EXPECT_EQ(top_process(), script) << "the script has the top again";
        EXPECT_EQ(get_script_variable("Result"), 1u);
        ASSERT_EQ(plays.size(), 1u) << "the leaving sound";
        EXPECT_NE(plays[0].find("se001"), std::string::npos) << plays[0];
        EXPECT_EQ(hero()->motion.rfind("STAND_", 0), 0u) << "the hero stands";
        EXPECT_TRUE(scene.waitRelease) << "input is ignored until it is let go";
        EXPECT_EQ(scene.pressPosition.x, -1);
        di_application() = DIApplication{};
    }
}

TEST_F(EffTestScene, TheMouseAndShiftedKeysTurnAndZoomTheCamera)
{
    begin();
    const SFieldParam::view_t start = field_param.camera;
    SetCursorPos(600, 300);
    frame([](DIApplication& di) { di.mouse_state.buttons[1] = 0x80; });
    SetCursorPos(640, 316);
    frame([](DIApplication& di) { di.mouse_state.buttons[1] = 0x80; });
    EXPECT_NEAR(field_param.camera.yaw, start.yaw + 10, 1e-4f) << "a quarter of a degree per pixel";
    EXPECT_NEAR(field_param.camera.pitch, start.pitch + 2, 1e-4f) << "an eighth of a degree per pixel";
    EXPECT_NEAR(hero()->GetPosition().x, 0, 1e-6f) << "the hero stays while the camera turns";
    frame([](DIApplication& di) { di.mouse_state.buttons[1] = 0x80; });

    // A wheel notch toward the user zooms out by 5 units at 100 units a second.
    frame([](DIApplication& di) {
        di.mouse_state.buttons[1] = 0x80;
        di.mouse_state.wheel = -120;
    });
    EXPECT_NEAR(field_param.camera.distance, start.distance + 100.0f / 30, 1e-3f);
    frame([](DIApplication& di) { di.mouse_state.buttons[1] = 0x80; });
    EXPECT_NEAR(field_param.camera.distance, start.distance + 5, 1e-3f);

    const float distance = field_param.camera.distance, yaw = field_param.camera.yaw;
    hold({DIK_LSHIFT, DIK_PRIOR, DIK_LEFT}, 3);
    EXPECT_NEAR(field_param.camera.distance, distance - 10, 1e-3f) << "Page Up closes in at 100 units a second";
    EXPECT_NEAR(field_param.camera.yaw, yaw + 9, 1e-3f) << "Left turns at 90 degrees a second";
    EXPECT_NEAR(hero()->GetPosition().x, 0, 1e-6f) << "with Shift the arrows turn the camera only";
}

TEST_F(EffTestScene, ShiftWithADigitChoosesAMotionAndTheMotionLockHoldsTheHero)
{
    CEffTest& scene = begin();
    const auto h = hero();
    hold({DIK_LSHIFT, DIK_Z, DIK_1}, 1);
    EXPECT_EQ(h->request, "ATTACK0_%d") << "Z makes the chosen motion loop";
    frame();
    EXPECT_EQ(h->request, "ATTACK0_%d") << "a looping choice lasts while the hero stands";
    hold({DIK_RIGHT}, 1);
    EXPECT_EQ(h->request, "RUN_%d") << "and ends as soon as it moves";

    hold({DIK_LSHIFT, DIK_0}, 1);
    EXPECT_EQ(h->request, "BASIC_%d");
    EXPECT_TRUE(scene.chosenMotion.empty()) << "a choice that plays once is taken once";

    scene.motionLock = 0.1;
    const D3DXVECTOR3 at = h->GetPosition();
    hold({DIK_RIGHT}, 2);
    EXPECT_EQ(h->GetPosition(), at) << "the hero neither moves nor changes its motion while locked";
    EXPECT_EQ(h->request, "BASIC_%d");
    hold({DIK_RIGHT}, 3);
    EXPECT_NE(h->GetPosition(), at) << "the lock has run out";
}

TEST_F(EffTestScene, ControlRunsTheSceneFourTimesFasterButNeverMoreThanATwelfthASecond)
{
    CEffTest& scene = begin();
    const struct {
        bool control;
        double dt, expected;
    } cases[] = {{false, 1.0 / 30, 1.0 / 30}, {true, 1.0 / 60, 4.0 / 60}, {true, 1.0 / 30, 1.0 / 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.control << " " << c.dt);
        scene.motionLock = 1.0;
        di_application().keyboard_state[DIK_LCONTROL] = c.control ? 0x80 : 0;
        scene.Update(c.dt);
        EXPECT_NEAR(1.0 - scene.motionLock, c.expected, 1e-12);
    }
}

TEST_F(EffTestScene, TheScriptsReachTheTestThroughTheShellAndReleaseEndsIt)
{
    halvex::effect::register_with_shell();
    halvex::script::effect_test_t* seam = halvex::script::effect_test();
    ASSERT_NE(seam, nullptr);
    EXPECT_FALSE(seam->exists());
    ASSERT_TRUE(seam->create("floor", "hero"));
    EXPECT_TRUE(seam->exists());
    seam->set_enable(false);
    EXPECT_EQ(CurrentEffTest()->active, 0);
    EXPECT_EQ(CurrentEffTest()->visible, 0);
    ASSERT_TRUE(seam->begin());
    EXPECT_EQ(CurrentEffTest()->active, 1);
    EXPECT_EQ(top_process(), CurrentEffTest());

    probe_t* effect = new probe_t(log, "left over");
    EXPECT_EQ(LiveEffectCount(), 1u);
    const std::size_t processes = process_stack().size();
    seam->release();
    EXPECT_FALSE(seam->exists());
    EXPECT_EQ(CurrentEffTest(), nullptr);
    EXPECT_EQ(process_stack().size(), processes - 1) << "the process left the stack";
    EXPECT_TRUE(SceneObjects().empty());
    EXPECT_EQ(LiveEffectCount(), 0u) << "the scene's end ends every effect";
    EXPECT_TRUE(log["left over"].deleted);
    (void)effect;
    const float values[9] = {};
    EXPECT_FALSE(seam->add_object("box", values));
    EXPECT_FALSE(seam->begin());

    // The scene particles are behind the scene functions and the effect port's scene slot.
    halvex::script::ambient_scene_t* scene = halvex::script::ambient_scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->exists());
    halvex::core::effect_port().scene_particles(false);
    EXPECT_TRUE(scene->exists() && scene->active() && scene->visible());
    scene->release();
    EXPECT_FALSE(scene->exists());
    EXPECT_EQ(LiveEffectCount(), 0u);

    halvex::script::set_effect_test(nullptr);
    halvex::script::set_ambient_scene(nullptr);
    halvex::app::clear_startup_hooks();
}

} // namespace
