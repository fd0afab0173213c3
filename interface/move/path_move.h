#pragma once
// Moves along a computed path in all three coordinates: the lunge of a step (out with a hop,
// a pause, back with a second hop), a straight move to a cell with an optional smoke trail,
// out to a point and on to a cell, and a jump that lands on a point of another unit's puppet
// even while that unit moves. Each takes the actor's position at its first tick as its origin.
#include "battle/act/warp.h"
#include "battle/floor/geometry.h"
#include "core/advancer/node.h"
#include "core/has_3d.h"
#include "interface/command/command.h"
#include "interface/move/vertical_move.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace halvex::puppet {
struct locater_t;
}

namespace halvex::Interface {

// A lunge: out to `target` along a hop, a pause until `back_at` runs out, then back to `home`
// along a second hop, eased at both ends.
class step_t : public sustained_actor_command_t, public advancer::node_t {
public:
    // Where the second leg ends and which way the actor then faces (-1: as it is).
    struct return_spec_t {
        stratum::float_point_t point;
        std::int32_t direction = -1;
    };
    struct heights_t {
        float out, back;
    };
    struct durations_t {
        double out, back;
    };

    // NaN times and heights take their defaults; the first leg ends at `explicit_target` when
    // given, else `distance` cells from `start` along `angle` (0 toward grid y - 1, clockwise).
    step_t(implement_t* implement, std::int32_t unit_id, stratum::float_point_t start, float angle,
           std::optional<return_spec_t> return_spec, heights_t heights, durations_t durations, float distance,
           std::shared_ptr<warp_t> warp, const stratum::float_point_t* explicit_target, double back_at);
    void advance(const advancer::input_gate_t& gate) override;

    std::optional<return_spec_t> return_spec;
    core::vec3_t origin;
    core::vec3_t target;
    core::vec3_t home;
    double out_elapsed = 0.0, out_duration;
    double back_elapsed = 0.0, back_duration;
    double back_at;
    float out_height, back_height;
    arc_t out_arc, back_arc;
    std::shared_ptr<warp_t> warp;
    std::shared_ptr<warp_t::executor_t> warp_executor;
    std::shared_ptr<void> follow_hold;

protected:
    void on_end(actor_t* actor) override;

private:
    void first_tick(actor_t& actor);
};

// A straight linear move to a cell, trailing smoke on request and turning at the end.
class move2_t : public sustained_actor_command_t, public advancer::node_t {
public:
    move2_t(implement_t* implement, std::int32_t unit_id, stratum::grid_point_t cell, std::int32_t end_direction,
            double duration, bool smoke);
    void advance(const advancer::input_gate_t& gate) override;

    core::vec3_t origin;
    core::vec3_t target;
    double elapsed = 0.0;
    double duration;
    bool smoke;
    // Starts full, so that the first tick puffs.
    double smoke_timer = 0.025;
    std::int32_t end_direction;
};

// Out to a point in t1, held there for t2, then on to a cell in t3.
class recipro_t : public sustained_actor_command_t, public advancer::node_t {
public:
    recipro_t(implement_t* implement, std::int32_t unit_id, stratum::grid_point_t final_cell,
              stratum::float_point_t via_point, double t1, double t2, double t3);
    void advance(const advancer::input_gate_t& gate) override;

    core::vec3_t origin;
    double out_end;
    core::vec3_t via;
    double hold_end;
    core::vec3_t final;
    double back_end;
    std::int32_t phase = 0;
    double elapsed = 0.0;
};

// A jump whose landing follows a point of another unit's puppet: the mover's own anchor
// (locater 0) ends on it. A mover without that anchor lands with its position on the point.
class dynamic_t : public sustained_actor_command_t, public advancer::node_t {
public:
    dynamic_t(implement_t* implement, std::int32_t unit_id, std::int32_t target_unit_id, std::int32_t locater_index,
              float height, double duration);
    ~dynamic_t() override;
    void advance(const advancer::input_gate_t& gate) override;

    std::weak_ptr<actor_t> target_actor;
    std::unique_ptr<puppet::locater_t> target_locater;
    std::unique_ptr<puppet::locater_t> own_locater;
    double elapsed = 0.0;
    double duration;
    float height;
    core::vec3_t origin;
    core::vec3_t target_point;
    core::vec3_t offset;
    arc_t arc;

protected:
    void on_begin(actor_t& actor) override;

private:
    void fit();
    bool fitted_on_tick_ = false;
};

std::shared_ptr<step_t> make_step(implement_t& implement, std::int32_t unit_id, stratum::float_point_t start,
                                  float angle, std::optional<step_t::return_spec_t> return_spec,
                                  step_t::heights_t heights, step_t::durations_t durations, float distance,
                                  std::shared_ptr<warp_t> warp, const stratum::float_point_t* explicit_target,
                                  double back_at);
// The cell form: a start cell and a direction 0..7 (diagonals go 1.4142135 times as far).
std::shared_ptr<step_t> make_step_dir(implement_t& implement, std::int32_t unit_id, stratum::grid_point_t start,
                                      std::int32_t direction, std::optional<step_t::return_spec_t> return_spec,
                                      step_t::heights_t heights, step_t::durations_t durations, float distance,
                                      std::shared_ptr<warp_t> warp, const stratum::float_point_t* explicit_target,
                                      double back_at);
std::shared_ptr<step_t> make_step_dir_plain(implement_t& implement, std::int32_t unit_id, stratum::grid_point_t start,
                                            std::int32_t direction, step_t::heights_t heights,
                                            step_t::durations_t durations, float distance, std::shared_ptr<warp_t> warp,
                                            const stratum::float_point_t* explicit_target, double back_at);
std::shared_ptr<move2_t> make_move2(implement_t& implement, std::int32_t unit_id, stratum::grid_point_t cell,
                                    std::int32_t end_direction, double duration, bool smoke);
std::shared_ptr<recipro_t> make_recipro(implement_t& implement, std::int32_t unit_id, stratum::grid_point_t final_cell,
                                        stratum::float_point_t via_point, double t1, double t2, double t3);
std::shared_ptr<dynamic_t> make_dynamic(implement_t& implement, std::int32_t unit_id, std::int32_t target_unit_id,
                                        std::int32_t locater_index, float height, double duration);

} // namespace halvex::Interface
