#pragma once
// The frame core's effect port on this module: the effect table, the effect camera and lights,
// and the dispatcher. The scenario's scene particles are the shell's to add (register_with_shell).
#include "core/effect_port.h"

namespace halvex::effect {

class table_port_t : public core::effect_port_t {
public:
    void update(double dt) override;
    void draw_layer(int layer, std::uint32_t draw_mask) override;
    void reset() override;
    unsigned live_count() override;
    void setup_camera() override;
    void bind_lights() override;
    void invalidate_camera() override;
    bool registered(CEffect* effect) override;
    void register_effect(CEffect* effect, int mode) override;
    void unregister_effect(CEffect* effect) override;
    void set_held(CEffect* effect) override;
    bool held(CEffect* effect) override;
    void set_position(CEffect* effect, const float position[3]) override;
    void set_scale(CEffect* effect, float scale) override;
    void set_alpha(CEffect* effect, int alpha) override;
    void destroy(CEffect* effect) override;
    bool advance(CEffect* effect, double dt) override;
    CEffect* dispatch(const core::EffectRequest& request) override;
    // None: the table's port makes no scene particles.
    void scene_particles(bool prewarm) override;
};

} // namespace halvex::effect

// Installs a table_port_t into the frame core (the tests' and benches' table without the
// scenario's particles).
void InstallEffectPort();
