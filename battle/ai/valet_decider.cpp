#include "battle/ai/valet_decider.h"

#include "battle/act/action.h"
#include "battle/ai/ai_state.h"
#include "battle/ai/candidates.h"
#include "battle/ai/decide.h"
#include "battle/ai/enemy_decider.h"
#include "battle/ai/floor_marks.h"
#include "battle/ai/movement.h"
#include "battle/ai/movement_support.h"
#include "battle/data/dungeon_run.h"
#include "battle/floor/floor.h"
#include "battle/logic/core/distances.h"
#include "battle/logic/judging/warpable.h"
#include "battle/logic/movement/movement.h"
#include "battle/logic/movement/standing.h"
#include "battle/logic/movement/warp.h"
#include "battle/logic/targeting/usability.h"
#include "battle/system/cell_search.h"
#include "battle/system/system.h"
#include "battle/unit/classes.h"

#include <cfloat>
#include <cmath>
#include <map>
#include <set>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t moves_first_passive_kind = 52;
// The player's command while it waits for its companions' joint move.
constexpr std::int32_t joint_wait_command = 0x10000082;
constexpr std::size_t footsteps_per_leader = 6;
constexpr std::int32_t rule_mode_with_reach = 3;

using cell_point_t = unit::cell_t;

bool same_point(cell_point_t a, cell_point_t b)
{
    return a.x == b.x && a.z == b.z;
}

std::int32_t cell_distance(cell_point_t a, cell_point_t b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.z - b.z));
}

std::int32_t manhattan(cell_point_t a, cell_point_t b)
{
    return std::abs(a.x - b.x) + std::abs(a.z - b.z);
}

area_t grown(const area_t& r, std::int32_t by)
{
    return {r[0] - by, r[1] - by, r[2] + by, r[3] + by};
}

bool free_of_hugs(const unit::unit_t& u)
{
    return !u.hug && !u.hugged_in_link();
}

const log_t* controller_of(const unit::unit_t& u)
{
    return u.logic_if_made();
}

bool moved_this_turn(const unit::unit_t& u)
{
    const log_t* c = controller_of(u);
    return c && c->moved;
}

cell_point_t point_of_cell(std::int32_t cell)
{
    const stratum::grid_point_t p = stratum::cell_point(std::uint32_t(cell));
    return {p.x, p.z};
}

// Moves a unit's rectangle for a trial and puts it back, also when an exception passes.
class trial_position_t {
public:
    trial_position_t(unit::unit_t& unit, const area_t& at) : unit_(unit), kept_(unit.area_) { unit_.set_area(at); }
    ~trial_position_t() { unit_.set_area(kept_); }
    trial_position_t(const trial_position_t&) = delete;
    trial_position_t& operator=(const trial_position_t&) = delete;

private:
    unit::unit_t& unit_;
    area_t kept_;
};

struct safe_entry_t {
    std::int32_t direction = -1;
    float score = FLT_MAX;
    cell_point_t point;
};

class valet_decision_t {
public:
    valet_decision_t(act::order_list_t& orders, std::shared_ptr<act::action_t>& player_action, unit::unit_t& unit,
                     ai_t& ai, unit::unit_t& player, const decision_turn_t& turn)
        : orders_(orders), player_action_(player_action), unit_(unit), ai_(ai), pass_(turn.pass), player_(player),
          step_kind_(turn.step_kind), allow_skill_(turn.allow_skill), allow_move_(turn.allow_move),
          valet_flag_(turn.valet_flag), battle_(battle_of(unit)), floor_(floor_of(unit)), sight_(sight_record(unit))
    {
    }

    std::int32_t decide()
    {
        set_up();
        if (step_kind_ == 3 && !joint_) return 0;
        look_around();

        const bool make_way = !(sharing_.empty() && joint_) && !hugging_;
        if (make_way) {
            made_way_ = true;
            if (const std::int32_t r = make_way_for_sharers(); r != 0) return r;
        }

        bool walk = true;
        if (next_to_leader_ || step_kind_ == 1)
            if ((sharing_.empty() && !moved_this_turn(*leader_)) || pass_ == 2) {
                movement_barred_ = true;
                holding_in_extra_pass_ = pass_ == 2;
                walk = false;
            }
        area_ = movement::area_of(floor_, unit_);
        if (walk && ((skip_ < 0 && leader_distance() > 2) || sight_.flag)) {
            far_ = true;
            walk = false;
        }
        if (walk) {
            ready_ = area_ != -1 && has_target_in_reach(unit_, sight_);
            if ((ready_ || leader_holds_cell()) &&
                !same_point(movement::top_left(unit_), movement::top_left(*leader_)) && leader_distance() <= 1)
                walk = false;
        }
        if (walk && walk_in_footsteps()) return -1;
        return skill_part(make_way);
    }

private:
    void set_up()
    {
        hugging_ = !free_of_hugs(unit_);
        may_move_ = allow_move_ && !hugging_ && step_kind_ != 1 && may_act(unit_);
        skip_ = unit_.slow_turn();
        free_to_move_ = may_move_ && skip_ == 0;
        free_at_start_ = free_to_move_;
        joint_ = !hugging_ && joint_turn();
        leader_ = find_leader(unit_, false, true, false);
        if (!leader_) leader_ = player_.self();
        if (ai_.leader_cell != -1 && movement::cell_number(movement::top_left(*leader_)) != ai_.leader_cell)
            ai_.leader_cell = -1;
    }

    bool joint_turn()
    {
        const data::battle_state_record_t* record = data::battle_state_record();
        if (!record || valet_flag_) return false;
        if (step_kind_ == 3) {
            if (!allow_skill_) return false;
            joint_leader_ = find_leader(unit_, true, true, true);
            if (!joint_leader_ || !dynamic_cast<unit::valet_unit_t*>(joint_leader_.get()) ||
                !joint_leader_->current_race || !joint_map_holds(*record, joint_leader_->current_race->key()))
                return false;
            return record->kind_serial != ai_.decision_stamp[1];
        }
        return joint_byte(*record) && record->player_serial != ai_.decision_stamp[0];
    }

    void look_around()
    {
        const cell_point_t here = movement::top_left(unit_);
        open_ = battle_ && cell_is_open(*battle_, here);
        next_to_leader_ = beside(*leader_);
        if (!battle_) return;
        // Party order: the members ahead of this one come first in the register walk.
        std::vector<std::shared_ptr<unit::unit_t>> ahead;
        battle_->party().walk_valets([&](const std::shared_ptr<unit::unit_t>& member) {
            if (member.get() == &unit_) return true;
            if (same_point(movement::top_left(*member), here)) ahead.push_back(member);
            return false;
        });
        sharing_.assign(ahead.rbegin(), ahead.rend());
        if (&player_ != &unit_ && same_point(movement::top_left(player_), here)) sharing_.push_back(player_.self());
    }

    // Adjacent or overlapping; two single-cell units on an open cell only in a row or a column.
    bool beside(const unit::unit_t& other) const
    {
        const area_t a = unit_.area(), b = other.area();
        if (area_chebyshev_distance(a, b) > 1) return false;
        const bool single = unit_.size <= 1 && other.size <= 1;
        if (single && open_) return a[0] == b[0] || a[1] == b[1];
        return true;
    }

    std::int32_t leader_distance() const { return area_chebyshev_distance(unit_.area(), leader_->area()); }
    bool leader_holds_cell() const { return ai_.leader_cell != -1; }

    std::int32_t make_way_for_sharers()
    {
        if (free_of_hugs(unit_)) {
            for (const auto& w : sharing_)
                if (const std::int32_t r = follow_step(*w, true); r != 0) return r;
            if (!same_point(movement::top_left(*leader_), movement::top_left(unit_)))
                if (const std::int32_t r = follow_step(*leader_, false); r != 0) return r;
        }
        if (sharing_.empty()) return 0;
        return step_off_shared_cell();
    }

    // Off a shared cell toward the side the party crowds least.
    std::int32_t step_off_shared_cell()
    {
        const std::shared_ptr<unit::unit_t> first = find_leader(unit_, true, true, false);
        const std::shared_ptr<unit::unit_t> second = second_leader(unit_);
        std::map<std::int32_t, std::vector<std::int32_t>> by_score;
        for (std::int32_t d = 0; d < 8; ++d) {
            if (!rect_step(unit_, d, request())) continue;
            const area_t to = moved(unit_.area(), d);
            const cell_point_t p{to[0], to[1]};
            std::int32_t score = 0;
            if (cell_distance(p, movement::top_left(player_)) <= 1) ++score;
            if (first && movement::rect_holds_point(grown(first->area(), 1), p)) ++score;
            if (second && movement::rect_holds_point(grown(second->area(), 1), p)) ++score;
            by_score[score].push_back(d);
        }
        const bool player_orthogonal = player_.dir % 2 == 0;
        for (auto& [score, group] : by_score) {
            if (group.size() >= 2) shuffle_from_second(group.begin(), group.end(), ai_.random_a);
            std::stable_partition(group.begin(), group.end(), [](std::int32_t d) { return d % 2 == 1; });
            if (player_orthogonal) std::reverse(group.begin(), group.end());
            for (const std::int32_t d : group) {
                step_unit(orders_, unit_, pass_, 0, d, false);
                return -1;
            }
        }
        return 0;
    }

    std::int32_t follow_step(unit::unit_t& w, bool chain)
    {
        const cell_point_t here = movement::top_left(unit_);
        if (leader_holds_cell() && !same_point(movement::top_left(w), here) &&
            area_chebyshev_distance(w.area(), unit_.area()) <= 1)
            return 0;
        const log_t* record = controller_of(w);
        if (!record || !record->moved || record->history.empty()) return 0;
        const std::int32_t w_cell = movement::cell_number(movement::top_left(w));
        std::int32_t skip = w_cell;
        if (same_point(movement::top_left(w), here) && record->history.front() != w_cell) skip = INT32_MIN;
        std::int32_t c = -1;
        for (const std::int32_t cell : record->history)
            if (cell != skip) {
                c = cell;
                break;
            }
        if (c < 0) return 0;
        const cell_point_t target = point_of_cell(c);
        if (!movement::rect_holds_point(grown(unit_.area(), 1), target)) return 0;
        if (same_point(target, here)) {
            if (pass_ == 2 && ai_.moved && area_chebyshev_distance(w.area(), unit_.area()) <= 1) free_to_move_ = false;
            return 0;
        }
        const std::int32_t d = direction_of_offset(target.x - here.x, target.z - here.z);
        if (!rect_step(unit_, d, request())) return 0;
        const std::int32_t step_pass = pass_ == 1 && movement::rect_holds_point(grown(w.area(), 1), target) ? 0 : pass_;
        if (chain && !open_ && push_chain(target, d)) return -1;
        step_unit(orders_, unit_, step_pass, 0, d, true);
        return -1;
    }

    // A valet of the chain ahead that stands in the way steps aside for the follower.
    bool push_chain(cell_point_t target, std::int32_t direction)
    {
        std::vector<std::shared_ptr<unit::unit_t>> chain{unit_.self()};
        std::set<const unit::unit_t*> seen{&unit_};
        for (;;) {
            const auto next = find_leader(*chain.back(), true, true, false);
            if (!next || !seen.insert(next.get()).second || !dynamic_cast<unit::valet_unit_t*>(next.get()) ||
                !(ally_byte(*next) & 0x02))
                break;
            chain.push_back(next);
        }
        for (std::size_t i = chain.size() - 1; i >= 1; --i) {
            unit::unit_t& v = *chain[i];
            const unit::unit_t& previous = *chain[i - 1];
            if (!may_act(v) || cell_distance(movement::top_left(v), target) > 1) continue;
            if (manhattan(movement::top_left(v), target) <= manhattan(movement::top_left(previous), target)) continue;
            for (std::int32_t turn = 1; turn <= 3; ++turn) {
                std::int32_t sides[2] = {stratum::dir_add(direction, turn), stratum::dir_add(direction, -turn)};
                const auto reach = [&](std::int32_t d) {
                    const area_t to = moved(v.area(), d);
                    return manhattan({to[0], to[1]}, movement::top_left(v));
                };
                if (reach(sides[1]) < reach(sides[0])) std::swap(sides[0], sides[1]);
                for (const std::int32_t d : sides)
                    if (rect_step(v, d, request())) {
                        step_unit(orders_, v, pass_, 0, d, true);
                        return true;
                    }
            }
            return false;
        }
        return false;
    }

    // The leaders' footsteps, newest first, nearest first; true when the valet stepped.
    bool walk_in_footsteps()
    {
        using score_map_t = std::map<std::int32_t, std::vector<cell_point_t>>;
        score_map_t leaders, players;
        std::set<std::int32_t> taken;
        std::set<const unit::unit_t*> visited;
        std::shared_ptr<unit::unit_t> w = leader_;
        while (w && visited.insert(w.get()).second) {
            if (const log_t* record = controller_of(*w)) {
                std::size_t used = 0;
                for (const std::int32_t cell : record->history) {
                    if (used == footsteps_per_leader) break;
                    ++used;
                    if (cell == -1 || !taken.insert(cell).second) continue;
                    const cell_point_t p = point_of_cell(cell);
                    const std::int32_t score =
                        cell_distance(movement::top_left(unit_), p) + cell_distance(movement::top_left(*w), p);
                    (w.get() == &player_ ? players : leaders)[score].push_back(p);
                }
            }
            const auto* chained = dynamic_cast<const unit::has_unit_chain_t*>(w.get());
            if (!chained) break;
            w = chained->leader(true, true, false);
        }
        for (const score_map_t* map : {&leaders, &players})
            for (const auto& [score, points] : *map) {
                bool satisfied = false;
                for (const cell_point_t& p : points) {
                    if (area_ != -1 && ready_ && !placeable(p)) continue;
                    const std::int32_t r = path_step(orders_, unit_, pass_, 0, 0, movement::cell_rect(p));
                    if (area_ == -1) {
                        if (r != 0) return true;
                        continue;
                    }
                    if (r > 0) return true;
                    if (r < 0) satisfied = true;
                }
                if (satisfied) return false;
            }
        return false;
    }

    bool placeable(cell_point_t p) const
    {
        place_args_t args;
        args.system = battle_;
        args.kind_id = unit_.current_race ? unit_.current_race->key() : 0;
        args.size = unit_.size;
        return can_place_rect(p, args);
    }

    std::int32_t skill_part(bool made_way)
    {
        if (skip_ > 0) free_to_move_ = false;
        if (skip_ < 0) return 0;
        if (far_ && free_to_move_ && step_kind_ >= 2 && !next_to_leader_ && !sight_.flag)
            if (const std::int32_t r = go_to_leader(false); r != 0) return r;

        const bool gate = joint_ && !(made_way_ && free_of_hugs(unit_));
        bool skill_skipped =
            (ai_.moved && (!allow_skill_ || pass_ == 2)) || (step_kind_ == 3 && !joint_) || sacrifice() != 0;
        if (!skill_skipped && step_kind_ < 2 && !gate && !next_to_leader_ && !has_target_in_reach(unit_, sight_))
            skill_skipped = true;
        if (!skill_skipped) {
            if (!sharing_.empty() || step_kind_ < 1 || !skills_usable(unit_)) {
                deferred_ = true;
            } else {
                const std::int32_t r = evaluate_now(gate);
                if (r != 0) return r;
            }
        }

        if (engaging(made_way))
            if (const std::int32_t r = engage(); r != 0) return r;
        if (deferred_ && step_kind_ >= 1 && skills_usable(unit_)) {
            const auto treatment = path_treatment();
            warpable_t placement;
            if (const std::int32_t r = evaluate(placement); r != 0) return r;
        }
        return 0;
    }

    std::int32_t evaluate_now(bool gate)
    {
        const std::shared_ptr<meddling_treatment_t> treatment = joint_ ? blocking_treatment() : path_treatment();
        if (joint_ && step_kind_ == 3 && joint_leader_) {
            warpable_t placement(joint_leader_, unit_.self(), warpable_t::toward_t::kind_placement);
            return evaluate(placement);
        }
        if (step_kind_ < 2 && gate) {
            warpable_t placement(player_.self(), unit_.self(), warpable_t::toward_t::player_placement);
            return evaluate(placement);
        }
        warpable_t placement;
        return evaluate(placement);
    }

    std::shared_ptr<meddling_treatment_t> path_treatment() const
    {
        return make_path_treatment(std::deque<stratum::grid_no>(ai_.cell_list.begin(), ai_.cell_list.end()));
    }

    std::int32_t evaluate(warpable_t& placement)
    {
        const std::int32_t r =
            run_evaluation_with(orders_, player_action_, unit_, player_, pass_, placement, sight_.flag, 2);
        if (r != 0)
            if (const data::battle_state_record_t* record = data::battle_state_record())
                ai_.decision_stamp = {record->player_serial, record->kind_serial};
        return r;
    }

    bool engaging(bool made_way) const
    {
        if (movement_barred_) return false;
        const bool may_move_now = made_way && may_move_ && skip_ == 0;
        return may_move_now || (step_kind_ >= 2 && free_at_start_) || (may_move_ && !sharing_.empty());
    }

    std::int32_t engage()
    {
        if (!sight_.flag && next_to_leader_) {
            if (!unit_.has_passive(moves_first_passive_kind) && sacrifice() == 0 && !holding_in_extra_pass_ &&
                !player_busy() && !first_target_in_reach(unit_, 5, false, unit_reach_cells(unit_), nullptr, false))
                if (take_attack_position()) return -1;
            if (unit_.has_passive(moves_first_passive_kind) || sacrifice() != 0 || cautious() || !sharing_.empty())
                if (keep_beside_leader()) return -1;
        }
        if (free_to_move_ && step_kind_ >= 2 && !next_to_leader_) {
            if (sight_.flag) {
                std::vector<cell_step_t> steps = random_neighbour_steps(unit_);
                std::stable_partition(steps.begin(), steps.end(),
                                      [&](const cell_step_t& s) { return s.dir == unit_.dir; });
                if (try_steps(orders_, unit_, pass_, 0, steps, request()) == 1) return -1;
            } else if (!open_) {
                if (const std::int32_t r = go_to_leader(deferred_); r != 0) return r;
            }
        }
        return 0;
    }

    bool player_busy() const
    {
        const pc_t* pc = player_.pc.get();
        return pc && (pc->command_id == joint_wait_command || pc->busy);
    }

    bool cautious() const { return current_info(unit_).cautious(); }

    std::int32_t sacrifice() const { return battle_ ? battle_->field_effects.mirrored : 0; }

    std::vector<std::int32_t> candidate_directions() const
    {
        std::vector<std::int32_t> d;
        for (std::int32_t k = 0; k < 8; ++k)
            if (area_ != -1 || k % 2 == 0) d.push_back(k);
        return d;
    }

    // Beside the leader, onto a cell from which a target can be struck.
    bool take_attack_position()
    {
        std::vector<cell_point_t> kept;
        for (const std::int32_t d : candidate_directions()) {
            if (!rect_step(unit_, d, request())) continue;
            const area_t to = moved(unit_.area(), d);
            if (area_chebyshev_distance(to, leader_->area()) > 1) continue;
            const trial_position_t trial(unit_, to);
            if (first_target_any(unit_)) kept.push_back({to[0], to[1]});
        }
        if (kept.empty()) return false;
        const cell_point_t here = movement::top_left(unit_);
        if (cautious()) {
            std::vector<safe_entry_t> entries;
            for (const cell_point_t& p : kept) {
                const std::int32_t d = direction_of_offset(p.x - here.x, p.z - here.z);
                if (rect_step(unit_, d, request())) entries.push_back({d, FLT_MAX, p});
            }
            return safest_step(entries);
        }
        shuffle_from_second(kept.begin(), kept.end(), ai_.random_a);
        std::stable_partition(kept.begin(), kept.end(),
                              [&](const cell_point_t& p) { return cell_distance(p, here) <= 1; });
        for (const cell_point_t& p : kept)
            if (path_step(orders_, unit_, pass_, 0, 0, movement::cell_rect(p)) != 0) return true;
        return false;
    }

    // Beside the leader, on the side farthest from the enemies (staying put is a choice).
    bool keep_beside_leader()
    {
        const area_t leader_rect = leader_->area();
        const std::vector<stratum::grid_no> marks = battle_ ? marked_cells(*battle_) : std::vector<stratum::grid_no>{};
        std::vector<safe_entry_t> entries;
        for (const std::int32_t d : candidate_directions()) {
            const area_t to = moved(unit_.area(), d);
            if (area_chebyshev_distance(to, leader_rect) > 1 || to == leader_rect) continue;
            if (area_ == -1 && to[0] != leader_rect[0] && to[1] != leader_rect[1]) continue;
            if (!rect_step(unit_, d, request())) continue;
            if (!marks.empty() && touches_cells(marks, to)) continue;
            entries.push_back({d, FLT_MAX, {to[0], to[1]}});
        }
        entries.push_back({-1, FLT_MAX, movement::top_left(unit_)});
        return safest_step(entries);
    }

    bool safest_step(std::vector<safe_entry_t>& entries)
    {
        if (entries.empty() || !battle_) return false;
        for (const auto& [id, u] : battle_->units) {
            if (!u || !u->has_hp() || hostile_byte(*u) == 0) continue;
            const auto c = u->center();
            for (safe_entry_t& e : entries) {
                const float dx = float(e.point.x) - c[0], dz = float(e.point.z) - c[1];
                e.score = std::min(e.score, dx * dx + dz * dz);
            }
        }
        shuffle_from_second(entries.begin(), entries.end(), ai_.random_a);
        const auto best =
            std::max_element(entries.begin(), entries.end(),
                             [](const safe_entry_t& a, const safe_entry_t& b) { return a.score < b.score; });
        if (best->direction == -1) return false;
        if (rect_step(unit_, best->direction, request())) {
            step_unit(orders_, unit_, pass_, 0, best->direction, false);
            return true;
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const safe_entry_t& a, const safe_entry_t& b) { return a.score < b.score; });
        for (const safe_entry_t& e : entries) {
            if (e.direction == -1) return false;
            if (rect_step(unit_, e.direction, request())) {
                step_unit(orders_, unit_, pass_, 0, e.direction, false);
                return true;
            }
        }
        return false;
    }

    std::int32_t go_to_leader(bool evaluate_when_blocked)
    {
        const std::int32_t area = movement::area_of(floor_, unit_);
        const bool direct = units_in_reach(unit_, *leader_, area, sight_);
        const area_t target = leader_->area();
        if (area != -1)
            return approach(orders_, unit_,
                            {.pass = pass_, .stay_rule = 1, .direct = direct, .area = area, .target = target}) != 0
                       ? -1
                       : 0;
        bool blocked = false;
        if (approach(orders_, unit_,
                     {.pass = pass_,
                      .stay_rule = 1,
                      .corridor_rule = 1,
                      .direct = direct,
                      .target = target,
                      .blocked_by_target = &blocked}) != 0)
            return -1;
        if (blocked && evaluate_when_blocked && step_kind_ >= 1 && skills_usable(unit_)) {
            const auto treatment = path_treatment();
            warpable_t placement;
            if (const std::int32_t r = evaluate(placement); r != 0) return r;
        }
        const std::int32_t r = corridor_walk(orders_, unit_, pass_);
        if (r > 0) return -1;
        if (r < 0) return 0;
        return approach(orders_, unit_, {.pass = pass_, .direct = direct, .target = target}) != 0 ? -1 : 0;
    }

    std::int32_t request() const { return pass_ == 2 ? 3 : 2; }

    act::order_list_t& orders_;
    std::shared_ptr<act::action_t>& player_action_;
    unit::unit_t& unit_;
    ai_t& ai_;
    const std::int32_t pass_;
    unit::unit_t& player_;
    const std::int32_t step_kind_;
    const bool allow_skill_, allow_move_, valet_flag_;
    system_t* battle_;
    const stratum::floor_t* floor_;
    const reach_record_t sight_;

    bool hugging_ = false, may_move_ = false, free_to_move_ = false, free_at_start_ = false, joint_ = false;
    std::int32_t skip_ = 0, area_ = -1;
    std::shared_ptr<unit::unit_t> leader_, joint_leader_;
    std::vector<std::shared_ptr<unit::unit_t>> sharing_;
    bool open_ = false, next_to_leader_ = false, made_way_ = false;
    bool movement_barred_ = false, holding_in_extra_pass_ = false, far_ = false, ready_ = false, deferred_ = false;
};

} // namespace

std::int32_t decide_valet_action(act::order_list_t& orders, std::shared_ptr<act::action_t>& player_action,
                                 unit::unit_t& unit, unit::unit_t& player, const decision_turn_t& turn)
{
    ai_t* ai = ai_of(unit);
    if (!ai || !battle_of(unit)) return 0;
    return valet_decision_t(orders, player_action, unit, *ai, player, turn).decide();
}

std::shared_ptr<unit::unit_t> find_leader(const unit::unit_t& unit, bool player_alive_only, bool member_alive_only,
                                          bool prefer_trigger)
{
    return unit.world ? unit.world->previous_in_chain(unit, player_alive_only, member_alive_only, prefer_trigger)
                      : nullptr;
}

std::shared_ptr<unit::unit_t> second_leader(const unit::unit_t& valet)
{
    const ai_t* ai = valet.npc_ai_if_made();
    system_t* battle = battle_of(valet);
    if (!ai || !battle || ai->leader_cell < 0) return nullptr;
    const cell_point_t p = point_of_cell(ai->leader_cell);
    for (const auto& [id, u] : battle->units)
        if (u && u.get() != &valet && ally_byte(*u) != 0 && same_point(movement::top_left(*u), p)) return u;
    return nullptr;
}

bool has_target_in_reach(const unit::unit_t& unit, const reach_record_t& reach)
{
    const system_t* battle = battle_of(unit);
    if (!battle || !ai_state(*battle).rule_mode || *ai_state(*battle).rule_mode != rule_mode_with_reach) return false;
    const info::skillinf_t* attack = unit.attack_skill().skill;
    if (!attack) return false;
    const std::int32_t side_mode = attack->side_mode();
    const bool line_check = attack->flag(info::skillinf_t::line_check_bit);
    return first_target_in_unit_reach(unit, side_mode, line_check, &reach, is_carried(unit)) != nullptr;
}

std::int32_t direction_of_offset(std::int32_t dx, std::int32_t dz)
{
    const double eighths = (std::atan2(double(dz), double(dx)) + M_PI / 2) / (M_PI / 4);
    const std::int32_t sector = std::int32_t(std::nearbyint(eighths));
    return ((sector % 8) + 8) % 8;
}

bool joint_byte(const data::battle_state_record_t& record)
{
    return record.player_set;
}

bool joint_map_holds(const data::battle_state_record_t& record, std::int32_t kind_id)
{
    return record.kind_placements.contains(kind_id);
}

} // namespace halvex::battle::logic
