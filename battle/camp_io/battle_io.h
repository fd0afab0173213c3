#pragma once
// The game-state interface while a dungeon runs. Its answers come from the live floor: the
// battle system's player and valets, the objects on the player's cell, and the main node, to
// which every action is handed to be played as the player's turn. The actions reach it from
// below the main node, so it is declared here, beside the camp's interface.
#include "battle/camp_io/io.h"

#include <memory>
#include <vector>

namespace halvex::battle {

class system_t;
class main_t;

struct io_t : data::io_t {
    // A menu opened through the interface; the entry does not keep its node alive.
    struct title_t {
        hvdl_string_t title;
        std::weak_ptr<driver::node_t> node;
    };
    system_t* system = nullptr;
    main_t* main = nullptr;      // not owning: the dungeon keeps it alive while menus are open
    std::vector<title_t> titles; // newest last
};

// Makes the dungeon's io_t. Installed by battle/main, which implements io_t.
class io_maker_t {
public:
    // On the running dungeon; empty when none runs or its main node has ended.
    virtual std::shared_ptr<io_t> make() = 0;
    // On this battle and its live main node (empty without one).
    virtual std::shared_ptr<io_t> make(system_t& system) = 0;

protected:
    ~io_maker_t() = default;
};
// The caller keeps the maker alive; null removes it.
void set_io_maker(io_maker_t* maker);
// The interface on the running dungeon; empty when no dungeon runs or no maker is installed.
// Making one advances the decision serial.
std::shared_ptr<io_t> make_battle_io();
std::shared_ptr<io_t> make_battle_io(system_t& system);

} // namespace halvex::battle
