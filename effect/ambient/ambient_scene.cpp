#include "effect/ambient/ambient_scene.h"

#include "effect/ambient/scene_mgr.h"
#include "script/functions/scene_functions.h"

namespace halvex::effect {
namespace {

class scene_particles_t final : public script::ambient_scene_t {
public:
    void create_particles(bool prewarm) override { CreateSceneParticles(prewarm); }
    bool exists() const override { return SceneMgrInstance != nullptr; }
    bool active() const override { return SceneMgrInstance && SceneMgrInstance->active; }
    bool visible() const override { return SceneMgrInstance && SceneMgrInstance->visible; }
    void set_active(bool on) override
    {
        if (SceneMgrInstance) SceneMgrInstance->active = on ? 1 : 0;
    }
    void set_visible(bool on) override
    {
        if (SceneMgrInstance) SceneMgrInstance->visible = on ? 1 : 0;
    }
    void release() override { ReleaseSceneParticles(); }
};

} // namespace

script::ambient_scene_t& scene_particle_scene()
{
    static scene_particles_t scene;
    return scene;
}

} // namespace halvex::effect
