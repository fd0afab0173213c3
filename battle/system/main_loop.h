#pragma once
// The battle main loop as the battle system sees it: made once the opening has played, kept
// alive by the battle's frame core and reached only weakly. The turn driver builds on it.
// Until the turn driver comes, `create` makes a stand-in loop that only watches for the end
// of the floor: the win event (a reserved win once no enemy is left) and, with the battle's
// `finish_asap`, the floor's end after that win or at once when the player is gone. Nothing
// plays a turn yet, so the stand-in also ends the floor by itself at its `deadline`.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace halvex::battle {

class system_t;
namespace unit {
class unit_t;
}

using turn_pair_t = std::array<std::int32_t, 2>;

class main_t {
public:
    virtual ~main_t() = default;
    // Makes the loop for the player's battle; `loop_turn` is the battle's turn pair, which
    // the loop keeps. Null without a player or a battle.
    static std::shared_ptr<main_t> create(const std::shared_ptr<unit::unit_t>& player, turn_pair_t* loop_turn);
    // The battle's handling once everything is placed, before the opening.
    static void on_initialized(system_t& system);

    virtual bool busy() const { return false; }
    // Ends the loop: the floor is over, and whatever started the floor goes on.
    void kill();

    bool killed = false;

    std::uint8_t finish = 0;
    double deadline = 0.0; // seconds, on the program clock
    turn_pair_t* loop_turn = nullptr;
    std::weak_ptr<unit::unit_t> player;

protected:
    // Told once, by the first kill.
    virtual void on_killed() {}
};

} // namespace halvex::battle
