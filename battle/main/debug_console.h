#pragma once
// The typed debug console of the battle main node and the one-line summaries it writes to the
// log: the floor line of a floor record and the state line of the battle system.
#include "battle/data/records.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

namespace halvex::inputter {
struct state_t;
}
namespace halvex::battle {

class system_t;
class main_node_t;

// The floor line: prefix and a tab, "serial:", " floor:", " level:", " type:" and the flags of
// the type word (the floor word's high half).
void write_floor_line(std::ostream& out, const char* prefix, std::int32_t serial, std::int32_t level,
                      std::uint16_t code, std::uint16_t type_word);
// The floor line of the current floor with the battle's style, reference floors, difficulty
// and turn counters, as one log line.
void log_state_line(system_t& system, const char* prefix);

// The floor's result, value, flags and flag byte.
void copy_result_values(data::battle_result_t& to, const data::battle_result_t& from);

// The console of one input step; true when the main node ended itself.
bool run_debug_console(main_node_t& node, inputter::state_t& state);

} // namespace halvex::battle
