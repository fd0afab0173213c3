#pragma once
// What follows from a change of a unit's conditions, derived from the ids held before and
// after it: a withdrawal, the player's partner joining or leaving, a new form, the view, a
// level from a growth mark, a hug's start or end and the end lines. The routine records
// nothing: it reports each consequence to a sink, which decides how it is presented.
#include "base/string.h"
#include "battle/act/orders.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::info {
struct unitinf_t;
}
namespace halvex::battle::unit {
class unit_t;
class bogey_unit_t;
} // namespace halvex::battle::unit

namespace halvex::battle::logic {

// Condition ids in ascending order without repeats.
using condition_ids_t = std::vector<std::int32_t>;

// Where a line belongs in an action: 0 the sink's default point, -4..4 the timing points
// 0..8 (value + 4), 5 dropped inside an action.
enum CL_TIMING : std::int32_t {
    cl_default = 0,
    cl_dropped = 5,
};

// Every member may be left empty only when the change cannot call it: an empty member that
// must be called throws std::bad_function_call.
struct unit_change_sink_t {
    std::function<void(const act::text_t& line, CL_TIMING timing, bool flag)> on_log;
    std::function<void(std::int32_t kind_id, float scale, bool ally_look, bool markers_held, std::int32_t marker,
                       const act::footer_value_t& footer)>
        on_footer;
    std::function<void(bool held)> on_view;
    std::function<void(unit::unit_t& partner, bool ended)> on_hug;
    std::function<void(bool state)> on_aura;
    // True when the unit left the battle.
    std::function<bool()> on_withdraw;
    std::function<void(std::shared_ptr<unit::bogey_unit_t> added, std::shared_ptr<void> presentation,
                       std::shared_ptr<unit::bogey_unit_t> old)>
        on_bogey;
    // `result`: the levels gained; `line` the level line with the growth suffix.
    std::function<void(std::int32_t result, const act::text_t& line)> on_level;
    std::function<void(bool)> on_spare;
};

// The end line of one condition (empty when it has none), its timing and its flag.
struct end_line_t {
    act::text_t line;
    CL_TIMING timing = cl_default;
    bool flag = false;
};
end_line_t condition_end_log_line(const unit::unit_t& unit, std::int32_t condition_id, std::int32_t line_arg);

// The kind a disguised enemy shows (chosen once by its AI record): its name, marker 3 and its
// record; an empty name, 0 and null when the kind has no record.
struct disguise_name_t {
    act::text_t name;
    std::int32_t marker = 0;
    const info::unitinf_t* record = nullptr;
};
disguise_name_t disguise_name(unit::unit_t& unit);

// Reports the consequences of the change from `before` to `after` (already made) to `sink`,
// in a fixed order. `excluded` ends need no line; `line_arg` is added to the hug end line.
void make_unit_action_orders(unit::unit_t& unit, const condition_ids_t& before, const condition_ids_t& after,
                             const condition_ids_t& excluded, std::int32_t line_arg, const unit_change_sink_t& sink);

} // namespace halvex::battle::logic
