#pragma once
// Making a computed damage happen: the receiver's HP with the survive rules, the HP change
// and its log lines, the cue codes, and what passives attach to a hit (cures, TP and HP
// drains, the counter-attack, transformation and splitting). The attack calls it once per
// struck target, with receiver and causer swapped when the attack was turned back.
#include <cstdint>

namespace halvex::battle::act {
class action_t;
struct unit_t;
struct subject_t;
} // namespace halvex::battle::act
namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

class action_t;
class fighter_t;
struct attack_params_t;
struct passive_view_t;

// Cue codes of a presentation record.
namespace cue {
inline constexpr std::int32_t damaged = 12, pinch = 15, killed_by_own_side = 16, killed_by_other_side = 17, tp_low = 33,
                              tp_empty = 34;
}

struct damage_hit_t {
    double hp_before = 0.0; // the receiver's HP as the logic sees it
    double damage = 0.0;
    std::uint8_t shot_flag = 0;
    std::uint8_t death = 0;
    bool critical = false;
    bool reduced = false;
    bool reflected = false;
};

// `shown` is the target's subject, or for a turned-back attack the user's record in the act.
bool apply_damage(action_t& attack, act::unit_t& shown, fighter_t& receiver, fighter_t& causer, passive_view_t& view,
                  const damage_hit_t& hit);

// Cures of passive 55 (and 73 of the hug partner) that a hit brings; whether any was cured.
bool cure_on_damage(act::action_t& act, unit::unit_t& unit, fighter_t* record, std::int32_t pass,
                    const attack_params_t& params);
void drain_tp_on_hit(action_t& attack, act::unit_t& shown, fighter_t& receiver, const passive_view_t& view,
                     double damage);
void drain_hp_on_hit(action_t& attack, act::subject_t* subject, fighter_t& receiver, std::uint8_t shot_flag,
                     const passive_view_t& view, bool reduced, double damage);
void split_on_damage(action_t& attack, fighter_t& receiver, double damage);
void metamorphose_on_damage(action_t& attack, fighter_t& receiver, double damage);

} // namespace halvex::battle::logic
