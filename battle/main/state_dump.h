#pragma once
// The console's dump of the battle's state ("log") and the writer it goes through.
#include "battle/floor/geometry.h"

#include <cstdint>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>

namespace halvex::battle {

class system_t;

// The dump of "log": lines end with "\r\n" in the "C" locale; the text goes to the log in
// pieces of at most about 16 KB.
struct dump_writer_t {
    dump_writer_t();
    std::ostringstream out;
    std::streamoff line_start = 0;
};
std::locale make_dump_locale();
void end_dump_line(dump_writer_t& writer);
void flush_dump(dump_writer_t& writer);
// " " and the name; the line ends once it is longer than 150 characters.
void write_wrapped_name(dump_writer_t& writer, const std::string& name);

// "(x,z)"; a cell off the floor as (INT_MIN, INT_MIN).
void write_point(std::ostream& out, std::int32_t x, std::int32_t z);
void write_cell(std::ostream& out, stratum::grid_no cell);

// The state line, then the carried items, the units, the floor objects, the floor's grid, the
// draw tables and the interface's listing, between separator lines.
void state_dump(system_t& system);

} // namespace halvex::battle
