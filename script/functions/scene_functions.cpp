#include "script/functions/scene_functions.h"

#include "base/seams.h"
#include "script/bindings/function_index.h"
#include "script/bindings/tolua_bindings.h"
#include "script/stage/scene.h"

#include <lua.hpp>

namespace halvex::script {
namespace {

using k = arg_kind;

class staff_roll_stand_in final : public staff_roll_t {
public:
    bool begin(const char*, bool) override
    {
        log_missing_part("staff roll");
        return false;
    }
};

staff_roll_stand_in staff_roll_absent;
ambient_scene_t* installed_scene = nullptr;
effect_test_t* installed_effect_test = nullptr;
staff_roll_t* installed_staff_roll = nullptr;

// The installed scene when it has a live manager, else null.
ambient_scene_t* live_scene()
{
    ambient_scene_t* scene = ambient_scene();
    return scene && scene->exists() ? scene : nullptr;
}

int scene_is_active(lua_State* L)
{
    check_arguments(L, "_SceneIsActive", nullptr, 0);
    const ambient_scene_t* scene = live_scene();
    return push_boolean(L, scene && scene->active());
}

int scene_is_visible(lua_State* L)
{
    check_arguments(L, "_SceneIsVisible", nullptr, 0);
    const ambient_scene_t* scene = live_scene();
    return push_boolean(L, scene && scene->visible());
}

int scene_set_active(lua_State* L)
{
    check_arguments(L, "_SceneSetActive", {k::boolean});
    if (ambient_scene_t* scene = live_scene()) scene->set_active(arg_boolean(L, 1));
    return 0;
}

int scene_set_visible(lua_State* L)
{
    check_arguments(L, "_SceneSetVisible", {k::boolean});
    if (ambient_scene_t* scene = live_scene()) scene->set_visible(arg_boolean(L, 1));
    return 0;
}

int scene_release(lua_State* L)
{
    check_arguments(L, "_SceneRelease", nullptr, 0);
    if (ambient_scene_t* scene = live_scene()) scene->release();
    return 0;
}

int scene_exec(lua_State* L)
{
    check_arguments(L, "_SceneExec", {k::boolean});
    if (ambient_scene_t* scene = ambient_scene())
        scene->create_particles(arg_boolean(L, 1));
    else
        log_missing_part("ambient scene");
    return 0;
}

int scene_set_info(lua_State* L)
{
    check_arguments(L, "_SceneSetInfo", {k::as_int, k::as_double, k::as_double, k::as_double, k::text});
    set_scene_info(arg_int(L, 1), float(arg_double(L, 2)), float(arg_double(L, 3)), arg_double(L, 4),
                   arg_text_or_empty(L, 5));
    return 0;
}

int scene_set_area(lua_State* L)
{
    check_arguments(L, "_SceneSetArea", {k::as_double, k::as_double, k::as_double});
    auto& s = scene_settings();
    s.halfWidth = s.halfDepth = float(arg_double(L, 1));
    s.top = float(arg_double(L, 2));
    s.bottom = float(arg_double(L, 3));
    return 0;
}

int scene_set_camera(lua_State* L)
{
    check_arguments(L, "_SceneSetCamera", {k::as_double, k::as_double, k::as_double, k::as_double});
    set_scene_camera_angles(arg_double(L, 2), arg_double(L, 3), arg_double(L, 4), arg_double(L, 1));
    return 0;
}

int scene_set_fov(lua_State* L)
{
    check_arguments(L, "_SceneSetFov", {k::as_double});
    scene_camera().fov = scene_radians(arg_double(L, 1));
    return 0;
}

int begin_staffroll(lua_State* L)
{
    check_arguments(L, "_BeginStaffroll", {k::text, k::boolean});
    return push_boolean(L, staff_roll().begin(arg_text_or_empty(L, 1), arg_boolean(L, 2)));
}

// The installed test when it has a live scene, else null.
effect_test_t* live_effect_test()
{
    effect_test_t* test = effect_test();
    return test && test->exists() ? test : nullptr;
}

int efftest_set_enable(lua_State* L)
{
    check_arguments(L, "EFFTEST_SetEnable", {k::boolean});
    if (effect_test_t* test = live_effect_test()) test->set_enable(arg_boolean(L, 1));
    return 0;
}

int efftest_release(lua_State* L)
{
    check_arguments(L, "EFFTEST_Release", nullptr, 0);
    if (effect_test_t* test = live_effect_test()) test->release();
    return 0;
}

int efftest_create(lua_State* L)
{
    check_arguments(L, "EFFTEST_Create", {k::text, k::text});
    effect_test_t* test = effect_test();
    if (!test) return push_boolean(L, false);
    if (test->exists()) test->release();
    return push_boolean(L, test->create(arg_text_or_empty(L, 1), arg_text_or_empty(L, 2)));
}

int efftest_add_object(lua_State* L)
{
    check_arguments(L, "_EFFTEST_AddObject",
                    {k::text, k::as_double, k::as_double, k::as_double, k::as_double, k::as_double, k::as_double,
                     k::as_double, k::as_double, k::as_double});
    effect_test_t* test = live_effect_test();
    if (!test) return push_boolean(L, false);
    float values[9];
    for (int i = 0; i < 9; ++i)
        values[i] = float(arg_double(L, 2 + i));
    return push_boolean(L, test->add_object(arg_text_or_empty(L, 1), values));
}

int efftest_capture(lua_State* L)
{
    check_arguments(L, "EFFTEST_Capture", nullptr, 0);
    effect_test_t* test = live_effect_test();
    if (!test) return 0;
    test->advance_and_draw();
    CaptureLayer("EffTest", 0);
    return 0;
}

int efftest_begin(lua_State* L)
{
    check_arguments(L, "EFFTEST_Begin", nullptr, 0);
    effect_test_t* test = live_effect_test();
    return push_boolean(L, test && test->begin());
}

int efftest_gallery(lua_State* L)
{
    check_arguments(L, "EFFTEST_Gallery", {k::text});
    effect_test_t* test = live_effect_test();
    return push_boolean(L, test && test->gallery(arg_text_or_empty(L, 1)));
}

} // namespace

scene_settings_t& scene_settings()
{
    static scene_settings_t settings;
    return settings;
}

scene_camera_t& scene_camera()
{
    static scene_camera_t camera;
    return camera;
}

float scene_radians(double degrees)
{
    return float(degrees) * 0.017453292f;
}

void set_scene_info(int type, float speed_scale, float size_scale, double rate, const char* texture)
{
    auto& s = scene_settings();
    s.type = type;
    s.speedScale = speed_scale;
    s.sizeScale = size_scale;
    s.rate = rate;
    if (type >= 0 && type <= 4) {
        // Fireflies keep to a flatter box than what falls.
        const float height = type == 1 ? 20.0f : 50.0f;
        s.halfWidth = s.halfDepth = 50.0f;
        s.top = height;
        s.bottom = -height;
    }
    if (texture && *texture && *texture != '*')
        s.texture = texture;
    else
        s.texture = type == 1 ? "firefly" : "ball_02";
}

void set_scene_camera_angles(double x, double y, double z, double time)
{
    auto& c = scene_camera();
    const float angles[3] = {scene_radians(x), scene_radians(y), scene_radians(z)};
    for (int i = 0; i < 3; ++i) {
        c.start[i] = time == 0.0 ? angles[i] : c.target[i];
        c.target[i] = angles[i];
    }
    c.time = time;
    c.elapsed = 0.0;
}

ambient_scene_t* ambient_scene()
{
    return installed_scene;
}

effect_test_t* effect_test()
{
    return installed_effect_test;
}

staff_roll_t& staff_roll()
{
    return installed_staff_roll ? *installed_staff_roll : staff_roll_absent;
}

void set_ambient_scene(ambient_scene_t* scene)
{
    seams::note("set_ambient_scene", scene);
    installed_scene = scene;
}

void set_effect_test(effect_test_t* test)
{
    seams::note("set_effect_test", test);
    installed_effect_test = test;
}

void set_staff_roll(staff_roll_t* roll)
{
    seams::note("set_staff_roll", roll);
    installed_staff_roll = roll;
}

void install_scene_functions()
{
    set_script_function("_SceneIsActive", scene_is_active);
    set_script_function("_SceneIsVisible", scene_is_visible);
    set_script_function("_SceneSetActive", scene_set_active);
    set_script_function("_SceneSetVisible", scene_set_visible);
    set_script_function("_SceneRelease", scene_release);
    set_script_function("_SceneExec", scene_exec);
    set_script_function("_SceneSetInfo", scene_set_info);
    set_script_function("_SceneSetArea", scene_set_area);
    set_script_function("_SceneSetCamera", scene_set_camera);
    set_script_function("_SceneSetFov", scene_set_fov);
    set_script_function("_BeginStaffroll", begin_staffroll);
    set_script_function("EFFTEST_SetEnable", efftest_set_enable);
    set_script_function("EFFTEST_Release", efftest_release);
    set_script_function("EFFTEST_Create", efftest_create);
    set_script_function("_EFFTEST_AddObject", efftest_add_object);
    set_script_function("EFFTEST_Capture", efftest_capture);
    set_script_function("EFFTEST_Begin", efftest_begin);
    set_script_function("EFFTEST_Gallery", efftest_gallery);
}

} // namespace halvex::script
