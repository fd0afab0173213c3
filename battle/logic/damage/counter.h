#pragma once
// The counter-attack: a unit just damaged by an attack strikes back at the attack's user
// with the skill one of its passive-46 entries names. The skill's attack rows are computed
// with the roles swapped and applied at once; its condition rows are given to the user.
#include <cstdint>

namespace halvex::battle::act {
struct subject_t;
}

namespace halvex::battle::logic {

class action_t;
class fighter_t;

void counter_attack(action_t& attack, act::subject_t& subject, fighter_t& receiver, std::uint8_t shot_flag,
                    double damage);

} // namespace halvex::battle::logic
