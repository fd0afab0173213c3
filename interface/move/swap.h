#pragma once
// Moves beside the others: a swap carries an actor's drawn puppet along half a circle (two make
// a pair of units trade places, one on a small circle makes a unit fade out or in), and a unit
// wait finishes once the object it watches has gone.
#include "battle/floor/geometry.h"
#include "core/advancer/node.h"
#include "interface/command/command.h"

#include <cstdint>
#include <memory>

namespace halvex::Interface {

class swap_t : public sustained_command_t, public advancer::node_t {
public:
    // Ticks after the commands of key 0 within a sub-step.
    static constexpr std::int32_t order_key = 1;

    // `second` false vanishes (fade 1 to 0), true appears (0 to 1). An actor given here is bound
    // at once and gets no fade; otherwise the unit's actor is bound on the first tick after the
    // watched object has gone.
    swap_t(implement_t* implement, const actor_ptr& actor, std::int32_t unit_id, bool second,
           stratum::float_point_t centre, stratum::float_point_t point, std::weak_ptr<void> watched, double duration);

    void advance(const advancer::input_gate_t& gate) override;

    std::weak_ptr<void> watched;
    std::weak_ptr<actor_t> bound_actor;
    std::int32_t bound_unit_id;
    float radius;
    stratum::float_point_t point;
    stratum::float_point_t centre;
    double elapsed = 0.0;
    double duration;
    double fade_from, fade_to;
    std::shared_ptr<double> fade;
    float angle_from, angle_to, angle;
    bool needs_binding = true;

private:
    void place_puppet(stratum::float_point_t at) const;
};

// Finishes once the watched object has expired (at once when none was given).
class unit_wait_t : public sustained_actor_command_t, public advancer::node_t {
public:
    unit_wait_t(implement_t* implement, std::int32_t unit_id, std::weak_ptr<void> watched);
    void advance(const advancer::input_gate_t& gate) override;

    std::weak_ptr<void> watched;
};

std::shared_ptr<unit_wait_t> make_unit_wait(implement_t& implement, std::int32_t unit_id,
                                            const std::shared_ptr<void>& watched);

// The grid point under the actor's drawn puppet (its map position without a puppet).
stratum::float_point_t drawn_grid_point(const actor_t& actor);

// Two units trade places by circling each other: A ends on `point` (NaN in a coordinate: B's
// drawn place), B on A's drawn place. Both swaps go into the secondary container, A's first.
std::shared_ptr<actor_block_callback_t> make_trade_places_callback(implement_t& implement, std::int32_t a,
                                                                   std::int32_t b, stratum::float_point_t point,
                                                                   std::weak_ptr<void> watched, double duration);
// The unit vanishes (second false) or appears (true) on a small loop at the point.
std::shared_ptr<actor_callback_t> make_swap_callback(implement_t& implement, std::int32_t unit_id, bool second,
                                                     stratum::float_point_t point, std::weak_ptr<void> watched,
                                                     double duration);

} // namespace halvex::Interface
