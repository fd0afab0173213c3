#pragma once
// The ambient 3-D scene, the staff roll and the effect test as the scripts reach them. The
// scene settings, its camera and field of view are kept here, where the scripts write them.
// Without an installed scene the scene functions answer "no scene"; until the system module
// puts the staff roll in, a stand-in answers that it does not start and logs once; without an
// effect test the EFFTEST_ functions answer false and do nothing.
#include <cstdint>
#include <string>

namespace halvex::script {

// What the scene manager reads when it makes its particles. The area box lies around the
// camera's target: top and bottom are heights relative to it.
struct scene_settings_t {
    // Particle type 0..4; any other value emits nothing (none is chosen at start).
    std::int32_t type = 5;
    float speedScale = 0.0f;
    float sizeScale = 0.0f;
    // Emission rate factor: the interval between particles is divided by it.
    double rate = 0.0;
    // Picture name of the effect pictures.
    std::string texture;
    float halfWidth = 0.0f, top = 0.0f, halfDepth = 0.0f, bottom = 0.0f;
};
// Angles (yaw, pitch, roll) in radians; the manager turns from `start` to `target` over
// `time` seconds.
struct scene_camera_t {
    float start[3] = {}, target[3] = {};
    double time = 0.0, elapsed = 0.0;
    // Radians; 0 means 60 degrees.
    float fov = 0.0f;
};
scene_settings_t& scene_settings();
scene_camera_t& scene_camera();
// Degrees to radians with the single-precision factor the scene uses.
float scene_radians(double degrees);
// Sets the particle type, the speed and size scales, the rate and the texture; for types 0..4
// also the area box of the type. An empty texture name or one that begins with '*' takes the
// type's own picture.
void set_scene_info(int type, float speed_scale, float size_scale, double rate, const char* texture);
// Turns the scene camera to the angles (degrees) over `time` seconds, from where the last turn
// was heading; a time of 0 turns it at once.
void set_scene_camera_angles(double x, double y, double z, double time);

// The scene manager: none until `create_particles` makes one. Installed by the effect module.
class ambient_scene_t {
public:
    // Makes the manager unless one exists and loads the particle texture of the settings.
    virtual void create_particles(bool flag) = 0;
    virtual bool exists() const = 0;
    virtual bool active() const = 0;
    virtual bool visible() const = 0;
    virtual void set_active(bool on) = 0;
    virtual void set_visible(bool on) = 0;
    // Destroys the manager; the settings stay for the next one.
    virtual void release() = 0;

protected:
    ~ambient_scene_t() = default;
};
// The caller keeps it alive; null removes it.
void set_ambient_scene(ambient_scene_t* scene);

// The effect test: a small stage run as the process "EffTest", none until `create`. Installed
// by the effect module.
class effect_test_t {
public:
    // Makes the test and loads the stage and the character; false when either fails (the test
    // is then kept, empty, until released).
    virtual bool create(const char* stage, const char* name) = 0;
    virtual bool exists() const = 0;
    // The process's active and visible flags.
    virtual void set_enable(bool on) = 0;
    // Drops one reference and forgets the test.
    virtual void release() = 0;
    // A mesh object at position x, y, z, scale x, y, z and pitch, yaw, roll (radians).
    virtual bool add_object(const char* mesh, const float values[9]) = 0;
    // Advances the test once and draws it, for a capture.
    virtual void advance_and_draw() = 0;
    // Starts the scene and brings its process to the top; false when the scene is gone.
    virtual bool begin() = 0;
    // Plays a list of effects at the stage centre, one every 2.5 s: a list name ("11-1") or
    // ids; false when it names none.
    virtual bool gallery(const char* request) = 0;

protected:
    ~effect_test_t() = default;
};
// The caller keeps it alive; null removes it.
void set_effect_test(effect_test_t* test);

// The staff roll: starts it with its data name and the black-background flag; false when its
// data could not be loaded. Installed by the system module, which the program does not have yet.
class staff_roll_t {
public:
    virtual bool begin(const char* data, bool black) = 0;

protected:
    ~staff_roll_t() = default;
};
// The caller keeps it alive; null puts the stand-in back.
void set_staff_roll(staff_roll_t* roll);

// The installed scene, or null.
ambient_scene_t* ambient_scene();
// The installed staff roll, or the stand-in.
staff_roll_t& staff_roll();
// The installed effect test, or null.
effect_test_t* effect_test();

void install_scene_functions();

} // namespace halvex::script
