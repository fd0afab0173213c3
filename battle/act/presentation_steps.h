#pragma once
// The pieces of an action's presentation that the builder hands off: the units that fell and
// how their falls show, and the voices the units say.
#include "battle/act/action.h"

#include <string>

namespace halvex::battle::act {

struct timeline_pair_t;

namespace presentation {

// The skill flag bits the builder tests, numbered over the record's last 8 bytes.
bool skill_bit(const info::skillinf_t& skill, int bit);

// Fills `action.fallen`: the subjects that fell, then the units only crash records name, then
// the user; every unit once.
void collect_fallen(action_t& action);
// The log line of a fallen unit that is neither the player nor a companion.
std::string fall_text(const action_t& action, const action_t::fallen_t& fallen);
// The log lines, poses and falls of `action.fallen`.
void present_fallen(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing,
                    const action_t& action);

// The voices of the subjects, their pile-ups and the user; the lists are consumed.
void present_unit_voices(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing,
                         action_t& action);

} // namespace presentation
} // namespace halvex::battle::act
