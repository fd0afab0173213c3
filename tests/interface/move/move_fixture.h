#pragma once
// Moves on a 10 by 8 floor, where grid point (x, y) lies at world ((x - 5) * 5, 0, (3 - y) * 5),
// ticked straight through the advancers.
#include "battle/floor/geometry.h"
#include "interface/presentation_fixture.h"

#include <memory>

namespace halvex::Interface::testing {

class move_fixture : public presentation_fixture {
protected:
    static constexpr double sub_step = core::core_t::sub_step_seconds;

    move_fixture() : saved_dimensions(stratum::dimensions) { stratum::set_dimensions(10, 8); }
    ~move_fixture() override { stratum::dimensions = saved_dimensions; }

    static core::vec3_t world(float x, float y) { return {(x - 5.0f) * 5.0f, 0.0f, (3.0f - y) * 5.0f}; }

    // An actor of a plain kind standing on the grid point.
    actor_t& actor_at(std::int32_t unit_id, float x, float y)
    {
        add_actor(unit_id);
        actor_t& actor = *implement->find_actor(unit_id);
        actor.set_position(world(x, y));
        return actor;
    }

    template <class Move> std::shared_ptr<Move> push(std::shared_ptr<Move> move)
    {
        implement->primary_container()->push(move);
        return move;
    }

    // One sub-step of 1/59 s straight through the advancers, without the core's speed-up, so
    // that a boost does not change how many ticks a call makes.
    void tick(double dt = sub_step, bool advancing = true)
    {
        advancer::input_gate_t gate = core::make_input_gate(frame(), dt);
        gate.advancing = advancing;
        core.advancers.advance_all(gate);
    }

    stratum::dimensions_t saved_dimensions;
};

} // namespace halvex::Interface::testing
