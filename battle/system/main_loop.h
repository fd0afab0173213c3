#pragma once
// The battle main loop as the battle system sees it: made once the opening has played, kept
// alive by the battle's frame core and reached only weakly. The turn driver builds on it.
// Until the turn driver installs its maker, `create` makes a stand-in loop that only watches
// for the end of the floor: the win event (a reserved win once no enemy is left) and, with
// the battle's `finish_asap`, the floor's end after that win or at once when the player is
// gone. Nothing plays a turn yet, so the stand-in also ends the floor by itself at its
// `deadline`.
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
    // Makes the loop for the player's battle with the installed maker (the stand-in without
    // one); `loop_turn` is the battle's turn pair, which the loop keeps. Null without a player.
    static std::shared_ptr<main_t> create(system_t& system, const std::shared_ptr<unit::unit_t>& player,
                                          turn_pair_t* loop_turn);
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

// Makes the battle's main node. Installed by battle/main.
class main_maker_t {
public:
    virtual std::shared_ptr<main_t> make(system_t& system, const std::shared_ptr<unit::unit_t>& player,
                                         turn_pair_t* loop_turn) = 0;

protected:
    ~main_maker_t() = default;
};
// The caller keeps the maker alive; null puts the stand-in back.
void set_main_maker(main_maker_t* maker);

} // namespace halvex::battle
