#pragma once
// The game-state interface while a dungeon runs. Its answers come from the live floor: the
// battle system's player and valets, the objects on the player's cell, and the main node, to
// which every action is handed to be played as the player's turn. The actions reach it from
// below the main node, so it is declared here, beside the camp's interface.
#include "battle/camp_io/io.h"

#include <memory>

namespace halvex::battle {

struct io_t : data::io_t {};

// Makes the dungeon's io_t. Installed by battle/main, which implements io_t.
class io_maker_t {
public:
    virtual std::shared_ptr<io_t> make() = 0;

protected:
    ~io_maker_t() = default;
};
// The caller keeps the maker alive; null removes it.
void set_io_maker(io_maker_t* maker);
// The interface on the running dungeon; empty when no dungeon runs or no maker is installed.
std::shared_ptr<io_t> make_battle_io();

} // namespace halvex::battle
