#pragma once
// What a unit asks of the battle it stands in: the floor's conditions, the party chain and
// the player. The battle system implements it; a unit made outside a battle has none. Code
// that needs much more of the battle than these questions takes it from battle_of
// (battle/system/system.h).
#include "base/random.h"

#include <cstdint>
#include <memory>

namespace halvex::stratum {
class floor_t;
}

namespace halvex::battle::unit {

class unit_t;
class player_unit_t;
struct unit_chain_t;

class world_t {
public:
    // The difficulty keeps the party alive at 1 hit point.
    virtual bool keeps_alive() const = 0;
    // The floor's sight in cells; below 3 the units see 2.
    virtual std::int32_t floor_sight() const = 0;
    // The floor's weather makes the party hungry faster.
    virtual bool accelerated_hunger() const = 0;
    // Field effects that add their own owners to the units' stats.
    virtual bool anacoustic_field() const = 0;
    virtual bool poison_rain_field() const = 0;
    // The stage's rank (2 to 5 give bosses a skill of their rank).
    virtual std::int32_t rank_of_stage() const = 0;
    // The generator of what defeated enemies drop.
    virtual xorshift64_t& drop_random() = 0;
    // The floor's grid; null until a floor is loaded.
    virtual const stratum::floor_t* floor_grid() const = 0;
    // The type byte of the floor word (battle::floor_type) and the floor's level.
    virtual std::uint32_t type_of_floor() const = 0;
    virtual std::int32_t level_of_floor() const = 0;
    // The turn counters of the player and of the enemies.
    virtual std::int32_t player_turns() const = 0;
    virtual std::int32_t enemy_turns() const = 0;

    // The remembered player, else the first unit with the player bit; remembers nothing.
    virtual std::shared_ptr<unit_t> player_unit() const = 0;
    // The remembered player when it is a player_unit_t, else the first unit with the player
    // bit as one (null when it is another class), which it then remembers.
    virtual std::shared_ptr<player_unit_t> player_character() = 0;
    // Whether the unit is player_character() (and so remembers as that does).
    virtual bool is_the_player(const unit_t& unit) = 0;

    // The party chain's walks.
    virtual std::shared_ptr<unit_t> next_in_chain(const unit_t& unit, bool living_only) = 0;
    virtual std::shared_ptr<unit_t> previous_in_chain(const unit_t& unit, bool player_alive_only,
                                                      bool member_alive_only, bool use_override) = 0;
    virtual std::shared_ptr<unit_t> first_in_chain(bool living_only) = 0;
    // The player (when living) and the living chain members cut to this unit's adjacent run.
    virtual unit_chain_t connected_chain(const unit_t& unit) = 0;

protected:
    ~world_t() = default;
};

// The millisecond clock that stirs the generators of new bosses. Installed by tests only; the
// program keeps the real clock.
class stir_clock_t {
public:
    virtual std::uint32_t now_ms() = 0;

protected:
    ~stir_clock_t() = default;
};
// The caller keeps it alive; null puts the real clock back.
void set_stir_clock(stir_clock_t* clock);
std::uint32_t stir_clock_ms();

} // namespace halvex::battle::unit
