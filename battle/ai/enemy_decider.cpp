#include "battle/ai/enemy_decider.h"

#include "battle/ai/candidates.h"
#include "battle/ai/decide.h"
#include "battle/ai/movement.h"
#include "battle/ai/movement_support.h"
#include "battle/floor/floor.h"
#include "battle/logic/passives/passive_predicates_usability.h"
#include "battle/logic/targeting/range_table.h"
#include "battle/logic/targeting/usability.h"
#include "battle/system/system.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t extra_turn_passive = 27, moves_first_passive = 52;
constexpr std::int32_t plain_attack_range = 0x22000001;
constexpr std::int32_t alert_span = 2, sighted_pursuit = 15, patrol_reset = 100;
constexpr std::int32_t circling_least = 10, circling_spread = 21;

std::int32_t area_at(const stratum::floor_t* floor, std::int32_t cell)
{
    return floor && cell >= 0 ? floor->area_at_index(cell) : -1;
}

// Keeps a coordinate within the half of [low, high) it lies in, split at `middle`.
std::int32_t keep_in_half(std::int32_t v, std::int32_t low, std::int32_t middle, std::int32_t high)
{
    return v >= middle ? std::max(middle, std::min(v, high - 1)) : std::max(low, std::min(v, middle - 1));
}

area_t grown_by(const area_t& r, std::int32_t margin)
{
    return {r[0] - margin, r[1] - margin, r[2] + margin, r[3] + margin};
}

// Passive 52: the enemy moves first, for a record without a value always, otherwise while it
// holds stolen goods (and is not befriended) or money.
bool moves_first(const unit::unit_t& unit)
{
    const auto* enemy = dynamic_cast<const unit::enemy_unit_t*>(&unit);
    if (!enemy) return false;
    const unit::enemy_status_value_t& status = enemy->status();
    const bool befriended = is_befriended(unit);
    const std::int32_t carried = std::int32_t(status.carried.size());
    const bool has_money = status.has_money;
    return unit.has_passive_if(moves_first_passive,
                               passive::enemy_decides_t{befriended, carried, has_money, status.money});
}

class enemy_decision_t {
public:
    enemy_decision_t(act::order_list_t& orders, std::shared_ptr<act::action_t>& player_action, unit::unit_t& unit,
                     ai_t& ai, std::int32_t pass, unit::unit_t& player, std::int32_t step_kind)
        : orders_(orders), player_action_(player_action), unit_(unit), ai_(ai), pass_(pass), player_(player),
          step_kind_(step_kind), floor_(floor_of(unit)), sight_(sight_record(unit))
    {
    }

    std::int32_t decide(bool allow_skill, bool allow_move)
    {
        act_first_ = boost_active(unit_) || !moves_first(unit_);
        if (allow_skill && step_kind_ >= 1 && skills_usable(unit_) && may_use_skill_now()) {
            if (!act_first_)
                deferred_ = true;
            else if (const std::int32_t r = evaluate(); r != 0)
                return r;
        }
        if (!allow_move || unit_.slow_turn() != 0 || !may_act(unit_)) return finish();
        if (step_kind_ < 2) return 0;
        return move();
    }

private:
    static constexpr std::int32_t by_moving = -2, to_end = -3;

    // In the extra pass after a move only a unit whose passive 27 grants it acts again.
    bool may_use_skill_now() const
    {
        if (pass_ != 2 || !ai_.moved) return true;
        return unit_.has_passive_if(extra_turn_passive, [](const info::passiveinf_t& p) { return p.arg(0) <= 0; });
    }

    std::int32_t evaluate()
    {
        return run_evaluation(orders_, player_action_, unit_, player_, pass_, sight_.flag,
                              evaluation_minimum(unit_, step_kind_));
    }
    std::int32_t finish() { return deferred_ ? evaluate() : 0; }
    std::int32_t moved()
    {
        refresh(area_, 0, 2);
        return -1;
    }
    // Routes the outcome of a movement stage: a step ends by moving, the end evaluates.
    std::int32_t conclude(std::int32_t stage) { return stage == by_moving ? moved() : finish(); }
    void refresh(std::int32_t area, std::int32_t force, std::int32_t value)
    {
        pursuit_refresh(unit_, known_, sight_, area, force, value);
    }

    std::int32_t move()
    {
        perceive();
        const std::int32_t old_alert = ai_.alert_turns;
        if (alert_)
            ai_.alert_turns = alert_span;
        else if (ai_.alert_turns > 0)
            --ai_.alert_turns;

        if (sight_.flag) {
            if (blind_step()) return -1;
        } else {
            if (alert_ || hunt_ != 0) {
                keep_away_when_cautious();
                if (act_first_) {
                    ai_.retreat_turns = 0;
                } else if (ai_.retreat_turns > 0) {
                    --ai_.retreat_turns;
                    ai_.pursuit_turns = std::max(ai_.pursuit_turns, 2);
                    if (area_ == -1)
                        ai_.retreat_turns = 0;
                    else if (retreat_step(orders_, unit_, pass_, area_, &player_))
                        return -1;
                }
            }
            if (pursue() == by_moving) return moved();
            if (area_ != -1 && hunt_ == 0) {
                if (circle() == by_moving) return moved();
            } else {
                ai_.circling = 0;
            }
        }
        return conclude(area_ == -1 ? walk_passage() : walk_area(old_alert));
    }

    void perceive()
    {
        hunt_ = hunt_word(unit_);
        area_ = movement::area_of(floor_, unit_);
        const std::int32_t player_area = movement::area_of(floor_, player_);
        visible_ = (!sight_.flag && area_ != -1 && player_area == area_) ||
                   rect_overlaps(player_.area(), grown_by(unit_.area(), std::max(sight_.margin, 0)));
        if (system_t* battle = battle_of(unit_))
            battle->party().walk_party([&](const std::shared_ptr<unit::unit_t>& member) {
                if (member->has_hp() && units_in_reach(unit_, *member, area_, sight_))
                    known_.emplace(movement::area_of(floor_, *member), member);
                return false;
            });
        sees_party_ = !known_.empty();
        if (!sees_party_) known_.emplace(player_area, player_.self());
        alert_ = sees_party_ || visible_;
    }

    // A blind enemy steps where it faces first (only there in a passage); true when it moved.
    bool blind_step()
    {
        std::vector<cell_step_t> steps;
        if (area_ != -1) {
            steps = random_neighbour_steps(unit_);
            std::stable_partition(steps.begin(), steps.end(), [&](const cell_step_t& s) { return s.dir == unit_.dir; });
        } else {
            steps.emplace_back(movement::top_left(unit_), unit_.dir);
        }
        return try_steps(orders_, unit_, pass_, 0, steps, movement::mode_request(pass_)) == 1;
    }

    // A cautious enemy keeps away first from a party unit whose plain attack reaches it.
    void keep_away_when_cautious()
    {
        if (!current_info(unit_).cautious()) return;
        std::set<const unit::unit_t*> visited;
        const auto threatens = [&](const unit::unit_t& other) {
            if (!visited.insert(&other).second) return false;
            return attack_range_request(other).id == plain_attack_range && can_target_in_reach(other, unit_);
        };
        for (const auto& [area, target] : known_)
            if (act_first_ && threatens(*target)) act_first_ = false;
        if (system_t* battle = battle_of(unit_))
            battle->party().walk_party([&](const std::shared_ptr<unit::unit_t>& member) {
                if (act_first_ && member->has_hp() && threatens(*member)) act_first_ = false;
                return !act_first_;
            });
    }

    std::int32_t pursue()
    {
        if (hunt_ != 0) {
            ai_.pursuit_turns = alert_ ? std::max(std::abs(ai_.pursuit_turns), 1) : 0;
        } else if (ai_.pursuit_turns == 0 && ai_.circling == 0) {
            refresh(area_, alert_ ? 1 : -1, 1);
        } else if (ai_.alerted && alert_) {
            refresh(area_, 1, 1);
        } else if (act_first_ && ai_.pursuit_turns < 3) {
            if (area_ != -1 && known_.count(area_) && !sight_.flag)
                ai_.pursuit_turns = sighted_pursuit;
            else if (alert_)
                ai_.pursuit_turns = 1;
        }
        ai_.alerted = false;
        if (ai_.pursuit_turns <= 0) return 0;
        --ai_.pursuit_turns;
        if (act_first_) return chase();
        return flee(orders_, unit_, pass_, &player_) ? by_moving : 0;
    }

    // Toward the player, else toward the seen party units in turn.
    std::int32_t chase()
    {
        const std::int32_t r =
            approach(orders_, unit_, {.pass = pass_, .direct = visible_, .area = area_, .target = player_.area()});
        if (r > 0) return by_moving;
        const info::skillinf_t* attack = unit_.attack_skill().skill;
        if (r < 0 && attack && can_target_with_skill_reach(unit_, player_, *attack)) return by_moving;
        if (!sees_party_) return 0;
        for (const auto& [area, target] : known_)
            if (approach(orders_, unit_, {.pass = pass_, .direct = true, .area = area_, .target = target->area()}) != 0)
                return by_moving;
        return 0;
    }

    std::int32_t circle()
    {
        const std::deque<std::int32_t>& trail = ai_.history;
        const bool from_passage =
            trail.size() >= 2 && (area_at(floor_, trail[0]) == -1 ||
                                  (area_at(floor_, trail[0]) == area_ && area_at(floor_, trail[1]) == -1));
        if (from_passage || (ai_.circling == 0 && trail.empty())) {
            const std::int32_t turns =
                current_info(unit_).short_circling()
                    ? 1
                    : circling_least + std::int32_t(uniform_below(ai_.random_a, circling_spread));
            ai_.circling = chance64(ai_.random_a, 0.5) ? -turns : turns;
        }
        if (ai_.circling == 0) return 0;

        std::int32_t& goal = ai_.target_index;
        if (goal != -1) {
            const stratum::grid_point_t c = stratum::cell_point(std::uint32_t(goal));
            if (area_at(floor_, goal) != area_ || movement::rect_holds_point(grown_by(unit_.area(), 1), c)) goal = -1;
        }
        if (goal == -1 && floor_)
            goal = circling_goal(floor_->room_rect(std::uint32_t(area_)), {unit_.area()[0], unit_.area()[1]},
                                 ai_.circling, ai_.random_a);
        ai_.circling += ai_.circling > 0 ? -1 : 1;
        if (goal == -1) return 0;
        const std::int32_t kept = goal;
        if (ai_.circling == 0) {
            ai_.patrol_turns = 0;
            goal = -1;
            ai_.room_memory.clear();
        }
        const stratum::grid_point_t c = stratum::cell_point(std::uint32_t(kept));
        const bool stepped = step_to_cell(orders_, unit_, pass_, 0, 1, {c.x, c.z});
        if (ai_.circling != 0) goal = kept;
        if (stepped) ++ai_.patrol_turns;
        if (ai_.circling == 0) refresh(area_, 0, 2);
        return stepped ? by_moving : 0;
    }

    std::int32_t walk_passage()
    {
        const std::int32_t r = corridor_walk(orders_, unit_, pass_);
        if (r != 0) return r > 0 ? by_moving : to_end;
        if (act_first_ && chance64(ai_.random_a, 0.5))
            return approach(orders_, unit_,
                            {.pass = pass_, .stay_rule = 1, .direct = alert_, .target = player_.area()}) != 0
                       ? by_moving
                       : to_end;
        return flee(orders_, unit_, pass_, &player_) ? by_moving : to_end;
    }

    std::int32_t walk_area(std::int32_t old_alert)
    {
        if (act_first_ && hunt_ != 0) return chase() == by_moving ? by_moving : to_end;
        std::int32_t& goal = ai_.target_index;
        if (act_first_ && old_alert > 0 && player_.pc) {
            const std::int32_t remembered = player_.pc->move_value;
            if (remembered != goal && area_at(floor_, remembered) == area_) goal = remembered;
        }
        if (++ai_.patrol_turns >= patrol_reset) {
            ai_.patrol_turns = 0;
            if (area_at(floor_, goal) == area_) {
                ai_.room_memory.clear();
            } else {
                goal = -1;
                std::erase_if(ai_.room_memory, [&](std::int32_t cell) { return area_at(floor_, cell) != area_; });
            }
        }
        return room_patrol(orders_, unit_, pass_, area_) ? by_moving : to_end;
    }

    act::order_list_t& orders_;
    std::shared_ptr<act::action_t>& player_action_;
    unit::unit_t& unit_;
    ai_t& ai_;
    const std::int32_t pass_;
    unit::unit_t& player_;
    const std::int32_t step_kind_;
    const stratum::floor_t* floor_;
    const reach_record_t sight_;

    bool act_first_ = true, deferred_ = false;
    std::int32_t area_ = -1, hunt_ = 0;
    bool visible_ = false, sees_party_ = false, alert_ = false;
    known_targets_t known_;
};

} // namespace

std::int32_t decide_enemy_action(act::order_list_t& orders, std::shared_ptr<act::action_t>& player_action,
                                 unit::unit_t& unit, std::int32_t pass, unit::unit_t& player, std::int32_t step_kind,
                                 bool allow_skill, bool allow_move)
{
    ai_t* ai = ai_of(unit);
    if (!ai) return 0;
    return enemy_decision_t(orders, player_action, unit, *ai, pass, player, step_kind).decide(allow_skill, allow_move);
}

void pursuit_refresh(unit::unit_t& unit, const known_targets_t& known, const reach_record_t& sight, std::int32_t area,
                     std::int32_t force, std::int32_t value)
{
    ai_t* ai = ai_of(unit);
    if (!ai) return;
    ai->alerted = false;
    if (area != -1 && known.count(area) && !sight.flag) {
        ai->pursuit_turns = sighted_pursuit;
        return;
    }
    if (force > 0) {
        ai->pursuit_turns = value;
        return;
    }
    if (force == 0 && std::any_of(known.begin(), known.end(), [&](const auto& entry) {
            return units_in_reach(unit, *entry.second, area, sight);
        })) {
        ai->pursuit_turns = value;
        return;
    }
    if (area == -1 && !ai->history.empty() && area_at(floor_of(unit), ai->history.front()) != -1) ai->pursuit_turns = 0;
}

std::int32_t circling_goal(const stratum::grid_rect_t& room, stratum::grid_point_t from, std::int32_t circling,
                           xorshift64_t& random)
{
    const std::int32_t w = room.x1 - room.x0, h = room.z1 - room.z0;
    const std::int32_t cx = room.x0 + w / 2, cz = room.z0 + h / 2;
    std::int32_t sx = from.x >= cx ? 1 : -1, sz = from.z >= cz ? 1 : -1;
    if (circling > 0)
        sz = -sz;
    else
        sx = -sx;
    // Each coordinate follows the other's side, so the goal lies one quarter further round.
    std::int32_t x = room.x0 + (sz >= 0 ? 3 * w : w) / 4 + std::int32_t(uniform_below(random, 3)) - 1;
    std::int32_t z = room.z0 + (sx >= 0 ? 3 * h : h) / 4 + std::int32_t(uniform_below(random, 3)) - 1;
    return stratum::cell_index({keep_in_half(x, room.x0, cx, room.x1), keep_in_half(z, room.z0, cz, room.z1)});
}

} // namespace halvex::battle::logic
