#pragma once
// The initial population of a dungeon's floors for one fixed battle seed, as text: what was
// placed where, so that a change of the population rules, of the sample tables or of a
// compiler's arithmetic shows as a changed line.
#include <cstdint>
#include <string>

namespace halvex::battle {

// Everything a floor draws from starts the same for every floor and every run: the run's
// seed words, the dungeon-run record made from them, the chance states of the special items
// (fresh ones are seeded at random) and the variant coin.
void start_fixed_run();

// One line per placed thing, in placement order: "<serial> <phase> <race or item id> <x> <z>",
// the phases being enemy, stop, trap, item and reward; "<serial> failed" for a floor that
// cannot be built. Needs the sample tables and the floor's field in the program folder.
std::string population_listing(std::int32_t dungeon);
// One line per floor: "<serial> <things placed> <64-bit digest of its listing lines>".
std::string population_digests(std::int32_t dungeon);

// The dungeon of the sample data whose floors are catalogued.
inline constexpr std::int32_t sample_dungeon = 0x25000003;

} // namespace halvex::battle
