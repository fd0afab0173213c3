#pragma once
// Presentation parts over the stage facade: a part is made from one motion entry written as
// JSON, run on a pair of nodes whose `main` base stays busy for a long time (so that whatever
// starts early was pushed into `side`), and what it showed is read back as "t name values"
// lines, t the start in seconds to one decimal.
#include "battle/act/action.h"
#include "battle/act/motion.h"
#include "battle/act/parts.h"
#include "battle/act/record_line.h"
#include "battle/act/timeline.h"
#include "hvlib/hvdl/read.h"
#include "play_harness.h"
#include "testing/hvdl_json.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace parts_test {

using namespace play_harness;
namespace act = halvex::battle::act;

// The stage with the answers a part asks the facade for.
class parts_stage_t : public stage_interface_t {
public:
    Interface::pairing_t latest_pairing() const override { return pairing; }
    effect_times_t effect_info_timing(std::int32_t, halvex::stratum::grid_rect_t,
                                      halvex::stratum::float_point_t) const override
    {
        return times;
    }
    Interface::node_ptr play_effect_on_points(std::int32_t effect_id, halvex::stratum::grid_rect_t rect,
                                              std::int32_t facing, std::vector<halvex::stratum::float_point_t> aims,
                                              std::vector<halvex::stratum::float_point_t> struck,
                                              effect_callback_t on_effect, std::int32_t attach_unit) override
    {
        aimed.push_back(aims);
        struck_points.push_back(struck);
        return stage_interface_t::play_effect_on_points(effect_id, rect, facing, std::move(aims), std::move(struck),
                                                        std::move(on_effect), attach_unit);
    }
    Interface::node_ptr step(std::int32_t unit_id, std::int32_t direction, halvex::stratum::grid_rect_t from,
                             const step_shape_t& shape, std::shared_ptr<void> holder,
                             std::optional<halvex::stratum::float_point_t> target) override
    {
        step_holders.push_back(holder);
        return stage_interface_t::step(unit_id, direction, from, shape, std::move(holder), target);
    }
    Interface::node_ptr set_motion(std::int32_t unit_id, std::int32_t state, std::weak_ptr<void> watched,
                                   std::shared_ptr<void> holder) override
    {
        poses.push_back({unit_id, state, watched});
        return stage_interface_t::set_motion(unit_id, state, std::move(watched), std::move(holder));
    }
    Interface::pairing_t pairing;
    effect_times_t times;
    // The holder of every step, and every pose with what it lasts for, in order.
    std::vector<std::shared_ptr<void>> step_holders;
    struct pose_t {
        std::int32_t unit_id, state;
        std::weak_ptr<void> watched;
    };
    std::vector<pose_t> poses;
    // The aim and struck points of every effect shown, in order.
    std::vector<std::vector<halvex::stratum::float_point_t>> aimed, struck_points;
};

// The part of one entry (word and arguments) written as a JSON array.
inline act::part_ptr part_of(const std::string& entry_json)
{
    const hvdl_result_t doc = hvdl_deserialize(hvdl_json::from_json(entry_json));
    const hvdl_node_t entry = doc.root;
    const std::int32_t word = hvdl_node_to_int_or(entry[std::size_t(0)], 0);
    act::part_args_t args(entry, 1, word & 0x7FF0000);
    act::part_list_t list;
    act::motion_flags_t flags;
    return act::make_part(list, word & 0xFF, 0x100, args, flags, 0.0);
}

// A subject of the action on its own column; `grade` 2 or more counts as struck, and
// `strike_graded` lists those in `struck`.
inline act::subject_t& add_subject(act::action_t& action, act::unit_id_t id, std::int32_t kind, std::int32_t grade)
{
    act::subject_t& s = action.subjects.emplace_back();
    s.unit_id = id;
    s.kind_id = kind;
    s.area = {std::int32_t(id), 1, std::int32_t(id) + 1, 2};
    s.area2 = {std::int32_t(id), 3, std::int32_t(id) + 1, 4};
    s.hit_state = grade;
    return s;
}
inline void strike_graded(act::action_t& action)
{
    action.struck.clear();
    for (act::subject_t& s : action.subjects)
        if (s.hit_state >= 2) action.struck.push_back(&s);
}

class parts_fixture : public ::testing::Test {
protected:
    static constexpr double main_hold = 100.0;

    parts_fixture()
    {
        user.unit_id = 1;
        user.kind_id = 10;
        user.area = user.area2 = {4, 4, 5, 5};
        user.dir = 2;
        action = act::make_action(user, 0, false, nullptr, 0, skill, nullptr);
        nodes.main = stage.primary_lane().push(busy(stage, 0, main_hold, "main base"));
        nodes.side = stage.secondary_lane().push(stage.named("side base"));
    }

    // Runs the part and drives the stage long enough for its sequences.
    std::vector<std::string> shown(const act::part_t& part, double seconds = 3.0)
    {
        part.run(nodes, context, *action, 0.0, timing, false);
        stage.run(seconds);
        std::vector<std::string> out;
        for (const span_t& s : stage.spans) {
            if (s.name == "main base" || s.name == "side base" || s.name == "wait_time") continue;
            char at[16];
            std::snprintf(at, sizeof at, "%.1f", s.start);
            std::string line = std::string(at) + " " + s.name;
            for (const double v : s.values) {
                char value[32];
                std::snprintf(value, sizeof value, " %g", v);
                line += value;
            }
            out.push_back(line + arguments_of(s));
        }
        return out;
    }

    // Forgets what was shown, so that the next part is shown from time 0.
    void clear_shown()
    {
        stage.spans.clear();
        stage.now = 0.0;
    }

    parts_stage_t stage;
    act::playback_state_t state;
    act::play_context_t context{stage, state};
    halvex::info::skillinf_t skill{};
    act::user_t user;
    std::shared_ptr<act::action_t> action;
    act::node_pair_t nodes;
    act::timing_t timing;
};

} // namespace parts_test
