#pragma once
// The scripts the scripted decisions play for the units of a floor, read from the fixture
// tests/fixtures/battle/unit_scripts.txt. Each line gives a race and its actions, played one a
// decision:
//   <race id> <action>...
// with the actions "skill:<skill id>:<dir>", "step:<dir>", "stay" and "nothing"; a direction
// is 0-7 (clockwise from north) or "p", toward the player at the time of the decision. Ids
// are decimal or "0x" hexadecimal; "#" starts a comment and blank lines are skipped.
#include "testing/scripted_decisions.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

namespace halvex::battle {
class system_t;

// By race id.
using race_scripts_t = std::map<std::int32_t, std::deque<scripted_action_t>>;

struct unit_script_table_t {
    race_scripts_t scripts;
    std::string error; // "line N: ..." of the first broken line; empty when the table is sound
    bool ok() const { return error.empty(); }
};
// A broken line fails the whole table: no script of it is kept.
unit_script_table_t parse_unit_script_table(std::string_view text);

// The fixture table, parsed.
unit_script_table_t read_unit_script_fixture();
// Replaces `unit_scripts()` with the table's script for every unit of the battle whose race
// has one.
void install_unit_scripts(const system_t& system, const race_scripts_t& scripts);

} // namespace halvex::battle
