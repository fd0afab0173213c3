#pragma once
// The party change effect: a white flash and, in the camp, two rising lights at
// the lower right of the canvas; in the dungeon only three effect sounds. The camp has no scene
// that advances and draws the effect table, so it runs one effect node of its own, with its own
// camera and draw pass, for as long as the effects need it.
#include "core/advancer/node.h"
#include "core/draw/node.h"
#include "core/suicider/node.h"
#include "platform/d3d9/d3dx9math.h"

#include <functional>
#include <memory>

namespace halvex::camp {

class system_t;

// The marker base of the menus that play the effect.
class buildup_effect_t {
public:
    virtual ~buildup_effect_t() = default;
};

class effects_t : public advancer::node_t, public draw::node_t, public suicider::node_t {
public:
    static constexpr std::int32_t draw_depth = 0x7fff8011;
    effects_t() : advancer::node_t(0), draw::node_t(draw_depth) {}
    effects_t(const effects_t&) = delete;
    effects_t& operator=(const effects_t&) = delete;

    // Counts the time down; advances the effects while it lasts, then waits a second at a time
    // until no effect lives and ends itself.
    void advance(const advancer::input_gate_t& gate) override;
    // The effect layers 0, 6, 2 and 5 with the effect camera.
    void draw(draw::state_t& state) override;

    double remaining = 0.0;
};

// The running node (weak), empty when none runs.
std::weak_ptr<effects_t>& camp_effects();
// Makes sure a node runs on `system` and that at least `duration` seconds are left to it.
std::shared_ptr<effects_t> keep_camp_effects_running(system_t& system, double duration);

// The effect camera: looks at the scene camera's point from its offset turned about the
// vertical axis by btConfig real 71 (25 degrees by default); on a screen narrower than 16:9
// the offset's depth grows by (16/9) / aspect. Made once.
struct camp_effect_camera_t {
    D3DXVECTOR3 eye{0, 0, 0}, at{0, 0, 0};
};
const camp_effect_camera_t& camp_effect_camera();
// Makes the camera again from the scene camera (tests, a new screen).
void reset_camp_effect_camera();
// Runs `callback` with the effect camera's view, the scene's projection and the letterboxed
// viewport on the device, and puts them back.
void run_with_effect_camera(const std::function<void()>& callback);

// The whole effect on the system's facility.
void play_party_change_effect(system_t& system);

} // namespace halvex::camp
