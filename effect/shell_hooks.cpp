#include "effect/shell_hooks.h"

#include "app/hooks.h"
#include "effect/ambient/ambient_scene.h"
#include "effect/ambient/scene_mgr.h"
#include "effect/catalogue/install.h"
#include "effect/core/effect.h"
#include "effect/effect_port.h"
#include "effect/scene/eff_test_process.h"
#include "script/functions/scene_functions.h"

namespace halvex::effect {
namespace {

// The scripts' effect test: the one test process of the scene module.
class script_effect_test_t final : public script::effect_test_t {
public:
    bool create(const char* stage, const char* name) override { return tarquen::EffTestCreate(stage, name); }
    bool exists() const override
    {
        const tarquen::CEffTestProc* proc = tarquen::CurrentEffTest();
        return proc && proc->scene;
    }
    void set_enable(bool on) override { tarquen::EffTestSetEnable(on); }
    void release() override { tarquen::EffTestRelease(); }
    bool add_object(const char* mesh, const float values[9]) override
    {
        return tarquen::EffTestAddObject(mesh, values);
    }
    void advance_and_draw() override { tarquen::EffTestAdvanceAndDraw(); }
    bool begin() override { return tarquen::EffTestBegin(); }
    bool gallery(const char* request) override { return tarquen::EffTestGallery(request); }
};

script_effect_test_t effect_test;

// The table's port with the scenario's scene particles.
class shell_effect_port_t final : public table_port_t {
public:
    void scene_particles(bool prewarm) override { CreateSceneParticles(prewarm); }
};

shell_effect_port_t effect_port;

} // namespace

void register_with_shell()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    core::set_effect_port(&effect_port);
    efEffect::InstallCatalogue();
    script::set_effect_test(&effect_test);
    script::set_ambient_scene(&scene_particle_scene());
    // A test still running at exit goes with the script engine, and the effects with it, while
    // the device and the texture cache live.
    app::add_exit_hook(app::exit_step::script_engine, [] {
        tarquen::EffTestRelease();
        ResetEffects();
    });
}

} // namespace halvex::effect
