#pragma once
// The reproducibility check of the turn driver: after every turn end, a 64-bit FNV-1a of what
// the battle save writes and of the run record's stored form. The same script on the same
// floor must give the same digests on every compiler and every run.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace halvex::battle {
class system_t;

// The digest of the battle's saved state, then the run record's stored bytes.
std::uint64_t turn_digest(system_t& system);

// The units in key order, as "[<key> f<flags> <x>,<z> d<direction> hp<hp>/<max>]" each with the
// flags in hexadecimal, the HP clamped to the maximum and both rounded, separated by spaces.
std::string turn_units_text(const system_t& system);

// While one lives, every turn end appends the turn's digest to `digests`.
class turn_digest_recorder_t {
public:
    explicit turn_digest_recorder_t(std::vector<std::uint64_t>& digests);
    ~turn_digest_recorder_t();
    turn_digest_recorder_t(const turn_digest_recorder_t&) = delete;
    turn_digest_recorder_t& operator=(const turn_digest_recorder_t&) = delete;

private:
    std::vector<std::uint64_t>* previous_;
};

// Called by the driver once a turn's closing order is made; nothing without a recorder or
// the program's digest file (--turn-digests). The program's units file (--turn-units) takes
// the turn's units.
void note_turn_end(system_t& system);

// Called by the driver with the time its logic spent on a turn, before the turn's digest;
// nothing without the program's time file (--turn-times).
void note_turn_time(std::chrono::steady_clock::duration spent);

// The sample floor's turns: floor 11 of the sample dungeon made from the fixed seeds, its
// unit scripts bound, then 40 turns in which the player walks from room to room through the
// corridors and strikes any hostile unit it reaches while the others decide through the
// stand-in. One line per turn: "<turn> <digest>"; "failed" when the floor cannot be made.
// Needs the sample tables, the unit scripts and the floor's field in the program folder.
std::string sample_turn_digests();
inline constexpr std::int32_t sample_turn_floor = 11;
inline constexpr std::int32_t sample_turn_count = 40;

} // namespace halvex::battle
