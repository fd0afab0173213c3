#include "script/bindings/function_index.h"
#include "script/functions/scene_functions.h"
#include "script_fixture.h"

#include <vector>

namespace {

using namespace halvex::script;

// Fakes that record what reached them and answer as told.
struct calls_t {
    std::vector<std::string> log;
    bool scene_made = false, scene_active = false, scene_visible = false;
    bool test_made = false;
    bool add_answer = true;
    float object[9] = {};
};

class fake_scene final : public ambient_scene_t {
public:
    explicit fake_scene(calls_t& c) : c(c) {}
    void create_particles(bool flag) override
    {
        c.log.push_back(std::string("create ") + (flag ? "true" : "false") + " " + scene_settings().texture);
        c.scene_made = true;
    }
    bool exists() const override { return c.scene_made; }
    bool active() const override { return c.scene_active; }
    bool visible() const override { return c.scene_visible; }
    void set_active(bool on) override { c.scene_active = on; }
    void set_visible(bool on) override { c.scene_visible = on; }
    void release() override
    {
        c.log.push_back("release scene");
        c.scene_made = false;
    }
    calls_t& c;
};

class fake_effect_test final : public effect_test_t {
public:
    explicit fake_effect_test(calls_t& c) : c(c) {}
    bool create(const char* stage, const char* name) override
    {
        c.log.push_back(std::string("create ") + stage + "/" + name);
        return c.test_made = true;
    }
    bool exists() const override { return c.test_made; }
    void set_enable(bool on) override { c.log.push_back(on ? "enable" : "disable"); }
    void release() override
    {
        c.log.push_back("release test");
        c.test_made = false;
    }
    bool add_object(const char* mesh, const float values[9]) override
    {
        c.log.push_back(std::string("object ") + mesh);
        std::copy(values, values + 9, c.object);
        return c.add_answer;
    }
    void advance_and_draw() override { c.log.push_back("draw"); }
    bool begin() override { return true; }
    bool gallery(const char* request) override
    {
        c.log.push_back(std::string("gallery ") + request);
        return true;
    }
    calls_t& c;
};

class fake_staff_roll final : public staff_roll_t {
public:
    explicit fake_staff_roll(calls_t& c) : c(c) {}
    bool begin(const char* data, bool black) override
    {
        c.log.push_back(std::string("staffroll ") + data + (black ? " black" : " white"));
        return true;
    }
    calls_t& c;
};

class SceneFunctions : public script_fixture {
protected:
    void SetUp() override
    {
        script_fixture::SetUp();
        scene_settings() = {};
        scene_camera() = {};
        install_script_functions();
        ASSERT_TRUE(EnsureScriptHost());
    }
    void TearDown() override
    {
        set_ambient_scene(nullptr);
        set_effect_test(nullptr);
        set_staff_roll(nullptr);
        script_fixture::TearDown();
    }
    void install_fakes()
    {
        set_ambient_scene(&scene);
        set_effect_test(&test);
        set_staff_roll(&roll);
    }
    calls_t calls;
    fake_scene scene{calls};
    fake_effect_test test{calls};
    fake_staff_roll roll{calls};
};

TEST_F(SceneFunctions, WithoutTheEffectModuleEverythingAnswersAsIfThereWereNone)
{
    run("_SceneExec(true) _SceneSetActive(true) _SceneSetVisible(nil) _SceneRelease()"
        "EFFTEST_SetEnable(true) EFFTEST_Capture() EFFTEST_Release()");
    EXPECT_FALSE(truth("_SceneIsActive() or _SceneIsVisible() or EFFTEST_Create('s', 'n') or EFFTEST_Begin()"
                       " or _EFFTEST_AddObject('m', 0, 0, 0, 1, 1, 1, 0, 0, 0) or _BeginStaffroll('roll', true)"));
    const std::string log = log_text();
    EXPECT_EQ(log.find("effect test"), std::string::npos) << "no effect test is only false, not a missing part";
    for (const char* what : {"ambient scene", "staff roll"}) {
        SCOPED_TRACE(what);
        const auto first = log.find(std::string("the ") + what + " is not available yet");
        ASSERT_NE(first, std::string::npos);
        EXPECT_EQ(log.find(std::string("the ") + what + " is not available yet", first + 1), std::string::npos);
    }
    // Every argument is required, nil is taken for booleans and texts.
    EXPECT_FALSE(truth("pcall(_SceneSetVisible)"));
    EXPECT_FALSE(truth("pcall(_BeginStaffroll, 'roll')"));
    EXPECT_FALSE(truth("pcall(_EFFTEST_AddObject, 'm', 0, 0, 0, 1, 1, 1, 0, 0)"));
    EXPECT_TRUE(truth("pcall(_BeginStaffroll, nil, nil)"));
}

TEST_F(SceneFunctions, SettingsCameraAndFieldOfViewFollowTheScript)
{
    const struct {
        const char* call;
        const char* texture;
        float area[4]; // half width, top, half depth, bottom
    } cases[] = {
        {"_SceneSetArea(1, 2, 3) _SceneSetInfo(7, 0.5, 1.5, 2.5, '')", "ball_02", {1, 2, 1, 3}},
        {"_SceneSetInfo(1, 0, 0, 0, '*snow')", "firefly", {50, 20, 50, -20}},
        {"_SceneSetInfo(3, 0, 0, 0, 'petal')", "petal", {50, 50, 50, -50}},
        {"_SceneSetInfo(0, 0, 0, 0, nil) _SceneSetArea(10, 5, -5)", "ball_02", {10, 5, 10, -5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        run(c.call);
        const auto& s = scene_settings();
        EXPECT_EQ(s.texture, c.texture);
        const float area[4] = {s.halfWidth, s.top, s.halfDepth, s.bottom};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(area[i], c.area[i]) << "edge " << i;
    }
    run("_SceneSetInfo(7, 0.5, 1.5, 2.5, '')");
    EXPECT_EQ(scene_settings().speedScale, 0.5f);
    EXPECT_EQ(scene_settings().sizeScale, 1.5f);
    EXPECT_EQ(scene_settings().rate, 2.5);

    run("_SceneSetCamera(0, 90, 0, -90)");
    const auto& cam = scene_camera();
    EXPECT_EQ(cam.start[0], scene_radians(90));
    EXPECT_EQ(cam.target[2], scene_radians(-90));
    EXPECT_EQ(cam.start[2], cam.target[2]) << "time 0 starts where it heads";
    run("_SceneSetCamera(2, 45, 10, 0)");
    EXPECT_EQ(cam.start[0], scene_radians(90)) << "the camera turns from the previous target";
    EXPECT_EQ(cam.target[0], scene_radians(45));
    EXPECT_EQ(cam.time, 2.0);
    EXPECT_EQ(cam.elapsed, 0.0);
    run("_SceneSetFov(60)");
    EXPECT_FLOAT_EQ(cam.fov, 1.0471975f);
}

TEST_F(SceneFunctions, TheSceneTheStaffRollAndTheEffectTestReachTheirModules)
{
    install_fakes();
    run("_SceneSetActive(true)");
    EXPECT_FALSE(calls.scene_active) << "set without a scene";
    run("_SceneSetInfo(1, 0, 0, 0, '') _SceneExec(nil) _SceneSetActive(true) _SceneSetVisible(true)");
    EXPECT_TRUE(truth("_SceneIsActive() and _SceneIsVisible()"));
    run("_SceneRelease() _SceneRelease()");
    EXPECT_FALSE(truth("_SceneIsActive()"));
    EXPECT_TRUE(truth("_BeginStaffroll('roll', true)"));

    EXPECT_FALSE(truth("_EFFTEST_AddObject('box', 0, 0, 0, 1, 1, 1, 0, 0, 0)")) << "an object without a test";
    EXPECT_TRUE(truth("EFFTEST_Create('stage', 'fire') and EFFTEST_Create('stage', 'ice')"));
    EXPECT_TRUE(truth("_EFFTEST_AddObject('box', 1, 2, 3, 4, 5, 6, 0.5, 0.25, 1e40)"));
    EXPECT_EQ(calls.object[6], 0.5f);
    EXPECT_TRUE(std::isinf(calls.object[8])) << "a number beyond float range";
    run("EFFTEST_SetEnable(false) EFFTEST_Capture()");
    EXPECT_TRUE(truth("EFFTEST_Begin()"));
    EXPECT_TRUE(truth("EFFTEST_Gallery('11-1')"));
    run("EFFTEST_Release() EFFTEST_Release()");
    EXPECT_FALSE(truth("EFFTEST_Begin()"));
    EXPECT_FALSE(truth("EFFTEST_Gallery('11-1')")) << "a gallery without a test";
    EXPECT_EQ(calls.log, (std::vector<std::string>{"create false firefly", "release scene", "staffroll roll black",
                                                   "create stage/fire", "release test", "create stage/ice",
                                                   "object box", "disable", "draw", "gallery 11-1", "release test"}));
}

} // namespace
