#pragma once
// The effect table as the modules before `effect` see it: its per-frame update and layer
// passes, its masks, creation flag and volume, the effect camera and lights, and handles on
// single effects. The effect module fills the port at start-up; until then it creates nothing
// and draws nothing, so the frame core and the puppets run without effects.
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
struct effect_port_t {
    // The table.
    void (*update)(double dt) = nullptr;
    void (*draw_layer)(int layer, std::uint32_t draw_mask) = nullptr;
    void (*reset)() = nullptr;
    unsigned (*live_count)() = nullptr;
    // The effect camera of the frame and the effects' point lights.
    void (*setup_camera)() = nullptr;
    void (*bind_lights)() = nullptr;
    // Marks the camera set-up stale, so that the next layer pass sets it up again.
    void (*invalidate_camera)() = nullptr;

    // One effect. Mode 1 takes the most recently freed entry, any other mode appends.
    bool (*registered)(CEffect* effect) = nullptr;
    void (*register_effect)(CEffect* effect, int mode) = nullptr;
    void (*unregister_effect)(CEffect* effect) = nullptr;
    // Marks the effect kept by an owner outside the table (the table then only unregisters it
    // when it ends).
    void (*set_held)(CEffect* effect) = nullptr;
    bool (*held)(CEffect* effect) = nullptr;
    void (*set_position)(CEffect* effect, const float position[3]) = nullptr;
    void (*set_scale)(CEffect* effect, float scale) = nullptr;
    void (*set_alpha)(CEffect* effect, int alpha) = nullptr;
    void (*destroy)(CEffect* effect) = nullptr;
    // Advances an effect that its owner keeps out of the table: its time, then its update
    // step; false once it has ended.
    bool (*advance)(CEffect* effect, double dt) = nullptr;

    // The dispatcher: the main effect of the ids whose effect the caller holds, else null.
    // Until the effect module fills it, it creates nothing.
    CEffect* (*dispatch)(const EffectRequest& request) = nullptr;
    // The scenario's scene particles (prewarmed or not).
    void (*scene_particles)(bool prewarm) = nullptr;
};

// The port in use; starts with the defaults, which create and draw nothing.
effect_port_t& effect_port();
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
