#pragma once
// The base of the heads-up display's panels: a draw node whose widgets sit under one
// translation, a movable variant that slides to its targets, the visibility interface the loss
// effect drives, and the value that counts towards its target.
#include "core/advancer/node.h"
#include "core/draw/node.h"
#include "core/suicider/node.h"
#include "platform/d3d9/d3dx9math.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

namespace halvex::core {
class core_t;
}

namespace halvex::Interface {

// A displayed number that counts towards its target: fast while far, slowing near it.
struct animated_value_t {
    static constexpr std::int32_t unset = std::int32_t(0x80000000);

    std::int32_t target = unset;
    double shown = std::numeric_limits<double>::quiet_NaN();
    bool animating = false;

    // True on the first set and on an immediate one (which snaps at the next step).
    bool set(std::int32_t value, bool immediate);
    // True when the whole part of the shown value changed.
    bool step(double dt);
    std::int32_t whole() const { return std::isnan(shown) ? 0 : std::int32_t(shown); }
};

class widgets_drawer_t : public draw::has_children_t, public std::enable_shared_from_this<widgets_drawer_t> {
public:
    widgets_drawer_t(core::core_t& core, std::int32_t key, D3DXVECTOR2 position);
    // Joins the core's registries; every maker calls it once the drawer is shared.
    virtual void attach();

    core::core_t& core;

protected:
    void translate(float x, float y);
};

// Re-applies the visibility factor (written by the HUD loss effect) to the value widgets;
// plates and portraits stay opaque.
class has_update_loss_t {
public:
    virtual ~has_update_loss_t() = default;
    virtual void apply_visibility() = 0;
    double visibility = 1.0;
};

class movable_widgets_drawer_t : public widgets_drawer_t, public advancer::node_t, public suicider::node_t {
public:
    static constexpr std::int32_t draw_key = 0x7fff800e;

    struct move_t {
        double x, y;               // drawn
        double target_x, target_y; // where it goes
        bool remove_on_arrival;
    };

    movable_widgets_drawer_t(core::core_t& core, D3DXVECTOR2 position);
    void attach() override;

    void move_to(float x, float y, bool immediate, bool remove_on_arrival);
    // Leaves the draw, advancer and suicider registries.
    void remove();

    D3DXVECTOR2 position; // logical: already the target of a running move
    std::optional<move_t> move;

protected:
    void step_move(double dt);
};

} // namespace halvex::Interface
