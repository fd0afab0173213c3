// The damage part: the poses, answers and fades of the units an action concerns.
#include "battle/act/damage_part.h"

#include "battle/act/action.h"
#include "battle/act/playback.h"
#include "battle/act/record_line.h"
#include "battle/floor/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <set>

namespace halvex::battle::act::parts {

namespace {

using damage_iface_t = Interface::interface_t;
using token_t = std::shared_ptr<int>;
using lunge_shape_t = Interface::interface_t::step_shape_t;

constexpr float no_height = std::numeric_limits<float>::quiet_NaN();

// Motion states 9 (hit) and 4 (down) both play "DAMAGE"; the down pose is the one kept.
constexpr std::int32_t hit_pose = 9, down_pose = 4;
// The pile-up link reacts a little after it is hit.
constexpr double pileup_lag = 0.06666666666666667;
// How far the answering kind's puppet stands from the answered unit, in cells.
constexpr float answer_reach = 1.5f;

// A unit as the reaction reads it: a struck subject or a link of its pile-up.
struct reacting_t {
    unit_id_t unit_id;
    std::int32_t facing;
    bool fades;
};

reacting_t reacting_of(const pre_unit_t& u, const pre_subject_t& links)
{
    return {u.unit_id, links.turn_dir, u.hidden};
}

bool is_down(const collision_t* c)
{
    return c && c->dead == 1;
}

// The facing as an angle in radians (north 0, clockwise); NaN for no direction.
float angle_of_facing(std::int32_t facing)
{
    if (facing < 0 || facing >= 8) return std::numeric_limits<float>::quiet_NaN();
    return float(facing) * 6.2831855f / 8.0f;
}

// One run of the part: the tokens that end the poses and the latest end of the reaction.
class damage_run_t {
public:
    damage_run_t(const damage_t& part, damage_iface_t& iface, const action_t& action, double at, const timing_t& timing)
        : part_(part), iface_(iface), action_(action), at_(at), timing_(timing),
          reaction_(std::max(0.5, timing.at(3) - at)), end_(reaction_)
    {
    }

    void run(const node_ptr& side)
    {
        if (part_.mode != 0) {
            for (const subject_t* s : action_.struck)
                if (s) struck(side, *s);
            for (const subject_t* s : action_.answering)
                if (s) answer(side, *s);
        } else {
            for (const subject_t& s : action_.subjects)
                fade_struck_unit(side, reacting_of(s, s));
        }
        endings(side);
    }

private:
    bool poses() const { return (part_.mode & 1) != 0; }
    bool turns() const { return (part_.mode & 2) != 0; }

    void struck(const node_ptr& side, const subject_t& s)
    {
        if (!s.next) {
            const bool down = s.defeat_mark == 1 || is_down(s.detail.get());
            const bool react = (s.calm & 0xFF) == 0 || s.detail != nullptr;
            reaction(side, reacting_of(s, s), down, react, s.hit_time);
            return;
        }
        std::set<unit_id_t> fallen;
        if (s.defeat_mark == 1) fallen.insert(s.unit_id);
        const auto note = [&](const collision_t* c) {
            if (is_down(c)) fallen.insert(unit_id_t(c->unit_id));
        };
        note(s.detail.get());
        for (const pileup_t* p = s.next.get(); p; p = p->next.get()) {
            note(p->detail.get());
            note(p->own.get());
        }
        reaction(side, reacting_of(s, s), fallen.count(s.unit_id) != 0, true, s.hit_time);
        // Each link reacts once it is hit, and the reaction lasts until the last one has.
        for (const pileup_t* p = s.next.get(); p; p = p->next.get()) {
            end_ = std::max(end_, p->crash_time + reaction_);
            const node_ptr hit = push_wait_time(iface_, side, p->crash_time + pileup_lag);
            reaction(hit, reacting_of(*p, *p), fallen.count(p->unit_id) != 0, true, 0.0);
        }
    }

    void reaction(const node_ptr& node, const reacting_t& u, bool down, bool react, double hit_time)
    {
        const std::int32_t id = view_id(u.unit_id);
        if (turns() && u.facing != -1)
            push_command(iface_, node, iface_.set_facing(id, std::uint32_t(u.facing), false, false));
        if (poses() && (react || down)) {
            const bool timed = !std::isnan(hit_time);
            const double until = timed ? std::max(hit_time + timing_.at(9), reaction_) : reaction_;
            if (u.unit_id == action_.user.unit_id) {
                node_ptr n = push_command(iface_, node, iface_.play_state_motion(id, until, nullptr));
                n = push_wait_time(iface_, n, until);
                push_command(iface_, n, iface_.motion_reset(id));
            } else {
                // Units hit at the same time end their poses together.
                const token_t& token = timed ? timed_token(until) : main_token_;
                push_command(iface_, node, iface_.set_motion(id, hit_pose, token, nullptr));
            }
        }
        if (down) {
            // The fallen unit keeps its pose for as long as its actor lives.
            const auto kept = std::make_shared<int>(0);
            const node_ptr n = push_command(iface_, node, iface_.set_motion(id, down_pose, kept, nullptr));
            push_command(iface_, n, iface_.attach_to_actor(id, kept));
        }
        fade_struck_unit(node, u);
    }

    // A unit that fades when struck fades out a quarter second before point 2; every fade of
    // the run holds on one token.
    void fade_struck_unit(const node_ptr& node, const reacting_t& u)
    {
        if (!u.fades) return;
        if (!fade_token_) fade_token_ = std::make_shared<int>(0);
        const node_ptr n = push_wait_time(iface_, node, std::max(0.0, timing_.at(2) - at_ - 0.25));
        push_command(iface_, n,
                     iface_.fade_to(view_id(u.unit_id), fade_token_, Interface::fade_spec_t::at_once(true),
                                    Interface::fade_spec_t::at_once(false), 0));
    }

    void answer(const node_ptr& side, const subject_t& s)
    {
        const std::int32_t id = view_id(s.unit_id);
        if (turns() && s.turn_dir != -1)
            push_command(iface_, side, iface_.set_facing(id, std::uint32_t(s.turn_dir), false, false));
        if (!poses()) return;
        if (s.substitute_race == 0 || s.substitute_race == s.kind_id) {
            push_command(iface_, side, iface_.play_motion(id, "FIRE", true, nullptr, 0.0));
            return;
        }
        const double d = (std::isnan(s.hit_time) ? timing_.at(3) : timing_.at(9) + s.hit_time) - timing_.at(2);
        const double hold = std::max(d, 1.0), back = std::max(d, 0.625);
        const float phi = angle_of_facing(s.turn_dir);
        // Beside the answered unit on the side it faces; grid z runs against the facing's north.
        const stratum::float_point_t cell = stratum::point_to_float({s.area2[0], s.area2[1]});
        const stratum::float_point_t q{cell.x + answer_reach * std::sin(phi), cell.z - answer_reach * std::cos(phi)};
        if (s.substitute_value != 0) {
            supporter_steps_in(side, s, q, hold);
            return;
        }
        D3DXVECTOR3 world = stratum::grid_to_world(q);
        world.z -= 0.25f;
        push_command(iface_, side, iface_.show_satellite(s.substitute_race, world, phi, "SUPPORT", hold, 0.2, 0.3));
        // A short step back, out in 0.1 s and back over 0.2 s once the answer is done.
        const lunge_shape_t step_back{no_height, no_height, 0.1, back, 0.2, 0.3f};
        push_command(
            iface_, side,
            iface_.step(id, stratum::dir_add(s.turn_dir, 4), rect_of(s.area2), step_back, nullptr, std::nullopt));
        push_command(iface_, push_wait_time(iface_, side, 0.1), iface_.play_se("ef228", 1.0f));
    }

    // The supporter comes out to the answered unit's side and fires while the unit holds still.
    void supporter_steps_in(const node_ptr& side, const subject_t& s, stratum::float_point_t q, double hold)
    {
        const std::int32_t supporter = s.substitute_value;
        // Where the supporter's actor stands, else where the answered unit ended.
        const std::optional<stratum::grid_point_t> seen = iface_.actor_cell(supporter);
        const area_t from = seen ? area_t{seen->x, seen->z, seen->x + 1, seen->z + 1} : s.area2;
        const stratum::float_point_t start = stratum::point_to_float({from[0], from[1]});
        const float dx = q.x - start.x, dz = q.z - start.z;
        const std::int32_t heading = stratum::angle_to_dir(std::atan2(dz, dx) + std::numbers::pi_v<float> / 2.0f);
        const lunge_shape_t out{no_height, no_height, 0.1, hold, 0.2, std::hypot(dx, dz)};

        const auto held = std::make_shared<int>(0);
        node_ptr n = push_command(iface_, side, iface_.hold_actor(view_id(s.unit_id), held, 1));
        n = push_command(iface_, n, iface_.set_facing(supporter, std::uint32_t(s.turn_dir), false, false));
        n = push_command(iface_, n, iface_.play_motion(supporter, "FIRE", true, nullptr, hold));
        n = push_command(iface_, n, iface_.step(supporter, heading, rect_of(from), out, nullptr, q));
        push_command(iface_, n, iface_.release_later(held));
    }

    const token_t& timed_token(double until)
    {
        token_t& token = timed_tokens_[until];
        if (!token) token = std::make_shared<int>(0);
        return token;
    }

    // The releases that end the fade, the untimed poses and the timed ones.
    void endings(const node_ptr& side)
    {
        if (fade_token_) {
            const double t = std::min(std::max(timing_.at(4) - 0.25, timing_.at(3)), reaction_ - 0.075);
            push_command(iface_, push_wait_time(iface_, side, std::max(0.0, t)), iface_.release_later(fade_token_));
        }
        push_command(iface_, push_wait_time(iface_, side, end_), iface_.release_later(main_token_));
        for (const auto& [t, token] : timed_tokens_)
            push_command(iface_, push_wait_time(iface_, side, t), iface_.release_later(token));
    }

    const damage_t& part_;
    damage_iface_t& iface_;
    const action_t& action_;
    double at_;
    const timing_t& timing_;
    // S: the reaction's length; E: when the untimed poses end (grown by pile-ups).
    double reaction_, end_;
    token_t main_token_ = std::make_shared<int>(0);
    std::map<double, token_t> timed_tokens_;
    token_t fade_token_;
};

} // namespace

void damage_t::run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at,
                   const timing_t& timing, bool) const
{
    if (mode != 0 && action.struck.empty() && action.answering.empty()) return;
    if (mode == 0 && action.subjects.empty()) return;
    damage_run_t(*this, *context.iface, action, at, timing).run(nodes.side);
}

part_ptr make_damage(part_args_t& a)
{
    auto p = std::make_shared<damage_t>();
    p->mode = a.integer(3);
    return p;
}

} // namespace halvex::battle::act::parts
