#pragma once
// The party status operations that scripts use to put the party into a known state.
#include <cstdint>

namespace halvex::data {

struct party_values_t {
    std::int32_t mp = 0;
    std::int32_t tp = 0;
    float gauge = 0.0f;
};

// The player's maximum hit points at a level: unit kind 10 grown to it; 0 without its info.
double player_max_hp_at_level(std::int32_t level);
void test_status(std::int32_t player_level, double player_rate, std::int32_t valet_level, double valet_rate,
                 const party_values_t& party);
// Sets the player's hit points from a rate and the first three valets' stored hit points
// from theirs; valet levels stay.
void test_status2(std::int32_t player_level, double player_rate, const party_values_t& party, double valet_rate1,
                  double valet_rate2, double valet_rate3);
void reset_active_valets();
// Puts the party back to its build-up levels (or to level 1), keeping the best experience
// in the build-up records; valets from a record with its info flag set go. Always true.
bool reset_status(bool to_level_one);
bool is_player_registered(std::int32_t id);

} // namespace halvex::data
