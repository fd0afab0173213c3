#pragma once
// Moves of one unit's actor along the floor to a grid cell, ticked once per sub-step until they
// finish. Consecutive moves of an actor join without a visible stop: the time a move overshot
// its end carries into the actor's next horizontal move, and shortly before a move ends the core
// is boosted so that its follower starts and takes its first step within the same frame.
#include "battle/floor/geometry.h"
#include "core/advancer/node.h"
#include "core/has_3d.h"
#include "interface/command/command.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace halvex::Interface {

class sustained_move_actor_command_t : public sustained_actor_command_t {
public:
    using sustained_actor_command_t::sustained_actor_command_t;
};

class horizontal_move_t : public sustained_move_actor_command_t, public advancer::node_t {
public:
    // A negative duration is a speed in seconds per cell, resolved when the move begins.
    horizontal_move_t(implement_t* implement, std::int32_t unit_id, stratum::grid_point_t target_cell, double duration);

    void advance(const advancer::input_gate_t& gate) override;
    // The move's own step by `dt` seconds; finishes once the time is used up or the actor gone.
    void advance_by(double dt);

    // Held while the move runs; the actor's move markers refer to it.
    std::shared_ptr<int> move_token;
    // INT_MIN in a coordinate: unset, the actor keeps that coordinate.
    stratum::grid_point_t target_cell;
    core::vec3_t start;
    core::vec3_t target;
    double elapsed = 0.0;
    double boost_at = std::numeric_limits<double>::infinity();
    double duration;
    double exponent = 1.0;

protected:
    void on_begin(actor_t& actor) override;
    void on_end(actor_t* actor) override;
};

// A fixed duration; the motion is left alone.
class fly_t : public horizontal_move_t {
public:
    using horizontal_move_t::horizontal_move_t;
};

class animated_horizontal_move_t : public horizontal_move_t {
public:
    using horizontal_move_t::horizontal_move_t;
};

// A speed per cell, with the run motion on the puppet while it lasts.
class run_t : public animated_horizontal_move_t {
public:
    using animated_horizontal_move_t::animated_horizontal_move_t;

    std::int32_t motion_state = 10; // "RUN"
    std::shared_ptr<void> run_passive;

protected:
    void on_begin(actor_t& actor) override;
    void on_end(actor_t* actor) override;
};

// The caller pushes the move. Negative times count as 0.
std::shared_ptr<fly_t> make_fly(implement_t& implement, std::int32_t unit_id, stratum::grid_point_t target_cell,
                                double seconds);
std::shared_ptr<run_t> make_run(implement_t& implement, std::int32_t unit_id, stratum::grid_point_t target_cell,
                                double seconds_per_cell);

// The actor a move ticks: the one it began with, or before it began the unit's current actor.
actor_ptr move_actor(const sustained_actor_command_t& move);

// What a move's tick works on: null on a sub-step that does not advance, once the move has
// finished, and when the actor is gone (which finishes the move).
actor_ptr ticked_actor(sustained_actor_command_t& move, const advancer::input_gate_t& gate);

// The difference in single precision, the blend in double; equal ends give `a` for any f.
float interpolate(float a, float b, double f);

// Whether a horizontal move of the actor is running (one of its move markers lives).
bool under_horizontal_move(const actor_t& actor);

// Lets the facade's fly and run make these moves.
void install_move_makers();

} // namespace halvex::Interface
