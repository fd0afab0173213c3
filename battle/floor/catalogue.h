#pragma once
// The seed catalogue: the maps of every room record of the loaded table over a fixed run of
// floor states, one line each, so that a change of layout, or a compiler that draws
// differently, shows as a changed line.
#include <string>

namespace halvex::stratum {
// "<state as four hex words> <room id> <tiles across>x<down> <rooms> <64-bit digest of the
// saved form>" per line; a record that cannot be generated gives "failed" in place of the map.
std::string floor_catalogue(unsigned states = 128);
} // namespace halvex::stratum
