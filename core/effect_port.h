#pragma once
// The effect table as the modules before `effect` see it: its per-frame update and layer
// passes, its masks, creation flag and volume, the effect camera and lights, and handles on
// single effects. The effect module installs its port at start-up; until then the idle port
// creates nothing and draws nothing, so the frame core and the puppets run without effects.
#include <array>
#include <cstdint>

class CEffect;

// Update groups advance only while they meet this mask (all ones at start).
extern std::uint32_t EffectUpdateMask;
// The draw mask and the layer of the pass in progress.
extern std::uint32_t EffectDrawMask;
extern int EffectDrawLayer;
// The volume percentage new effects and their sounds take (100 at start).
extern int EffectVolume;
// The dt of the update in progress, 0 outside it.
extern double EffectFrameDt;
// While non-zero, new effects join update group 2 unless they asked for every group.
extern std::uint8_t EffectCreationGroupFlag;

// Puts the masks, the layer, the volume, the dt and the creation flag back to their starts.
void ResetEffectGlobals();

// Dispatch through the port with a position and a scale (the direction zero when null; all
// else 0), and at a position with scale 1.
CEffect* DispatchEffectScaled(int id, const float position[3], const float* direction, float scale);
CEffect* DispatchEffectAt(int id, const float position[3]);

namespace halvex::core {

// Group bits: the ordinary group, the group of actors' and puppets' effects, the scenario's.
constexpr std::uint32_t effect_group_ordinary = 1;
constexpr std::uint32_t effect_group_actors = 2;
constexpr std::uint32_t effect_group_scenario = 0x80000000u;

// What an effect is made from: an effect id (1..716) with a place, a second point, a size
// and a few values that only some ids read. Fields a caller does not set stay 0.
struct EffectRequest {
    int id = 0;
    // The effects' starting clock in seconds (0 from every caller).
    double start_time = 0;
    std::array<float, 3> position{0, 0, 0};
    // A second point or a direction, for the ids that fly, aim or join two points.
    std::array<float, 3> direction{0, 0, 0};
    // Mostly an angle in radians in the first float.
    std::array<float, 3> orientation{0, 0, 0};
    float scale = 0;
    // Colour or style variant, counted from 1.
    int variant = 0;
    float param = 0;
    // The whole number some ids take in place of `param`: the cut-in of 557 and the number a
    // pop-up shows (689..695).
    std::int32_t number = 0;
    float param2 = 0;
};
class effect_port_t {
public:
    // The table.
    virtual void update(double dt) = 0;
    virtual void draw_layer(int layer, std::uint32_t draw_mask) = 0;
    virtual void reset() = 0;
    virtual unsigned live_count() = 0;
    // The effect camera of the frame and the effects' point lights.
    virtual void setup_camera() = 0;
    virtual void bind_lights() = 0;
    // Marks the camera set-up stale, so that the next layer pass sets it up again.
    virtual void invalidate_camera() = 0;

    // One effect. Mode 1 takes the most recently freed entry, any other mode appends.
    virtual bool registered(CEffect* effect) = 0;
    virtual void register_effect(CEffect* effect, int mode) = 0;
    virtual void unregister_effect(CEffect* effect) = 0;
    // Marks the effect kept by an owner outside the table (the table then only unregisters it
    // when it ends).
    virtual void set_held(CEffect* effect) = 0;
    virtual bool held(CEffect* effect) = 0;
    virtual void set_position(CEffect* effect, const float position[3]) = 0;
    virtual void set_scale(CEffect* effect, float scale) = 0;
    virtual void set_alpha(CEffect* effect, int alpha) = 0;
    virtual void destroy(CEffect* effect) = 0;
    // Advances an effect that its owner keeps out of the table: its time, then its update
    // step; false once it has ended.
    virtual bool advance(CEffect* effect, double dt) = 0;

    // The dispatcher: the main effect of the ids whose effect the caller holds, else null.
    virtual CEffect* dispatch(const EffectRequest& request) = 0;
    // The scenario's scene particles (prewarmed or not).
    virtual void scene_particles(bool prewarm) = 0;

protected:
    ~effect_port_t() = default;
};

// The port until the effect module installs its own: it creates nothing and draws nothing, and
// an effect kept outside the table never ends. A test that fakes a few calls derives from it.
class idle_effect_port_t : public effect_port_t {
public:
    void update(double) override {}
    void draw_layer(int, std::uint32_t) override {}
    void reset() override {}
    unsigned live_count() override { return 0; }
    void setup_camera() override {}
    void bind_lights() override {}
    void invalidate_camera() override {}
    bool registered(CEffect*) override { return false; }
    void register_effect(CEffect*, int) override {}
    void unregister_effect(CEffect*) override {}
    void set_held(CEffect*) override {}
    bool held(CEffect*) override { return false; }
    void set_position(CEffect*, const float*) override {}
    void set_scale(CEffect*, float) override {}
    void set_alpha(CEffect*, int) override {}
    void destroy(CEffect*) override {}
    bool advance(CEffect*, double) override { return true; }
    CEffect* dispatch(const EffectRequest&) override { return nullptr; }
    void scene_particles(bool) override {}
};

// The caller keeps it alive; null puts the idle port back.
void set_effect_port(effect_port_t* port);
// The port in use.
effect_port_t& effect_port();
// Puts the idle port back.
void reset_effect_port();

// Sets the creation flag for its lifetime and puts the old value back.
class creation_group_scope_t {
public:
    explicit creation_group_scope_t(bool value) : saved_(EffectCreationGroupFlag)
    {
        EffectCreationGroupFlag = value ? 1 : 0;
    }
    ~creation_group_scope_t() { EffectCreationGroupFlag = saved_; }
    creation_group_scope_t(const creation_group_scope_t&) = delete;
    creation_group_scope_t& operator=(const creation_group_scope_t&) = delete;

private:
    std::uint8_t saved_;
};

// Removes a live effect: unregisters it when registered (deleting it only when its owner
// keeps it), else deletes it.
void remove_effect(CEffect* effect);

} // namespace halvex::core
