#pragma once
// What the player's input asked for, carried out on the main node: the in-battle menu, a
// switch of the active party member, turning in place, the move commands, a skill on a fixed
// key, and a skill or item use, which a switching skill hands to another party member first.
// Every operation that did something consumes the sub-step's input and drops the one repeat
// of its key, so that a held key does not act twice.
#include "battle/system/queries.h"

#include <cstdint>
#include <functional>

namespace halvex::inputter {
struct state_t;
}
namespace halvex::battle::logic {
class use_t;
}
namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle {

class main_node_t;
class system_t;

// Party members by their unit info id.
inline constexpr std::int32_t member_a = 10, member_b = 20, member_c = 30;

struct turn_request_t {
    std::int32_t direction = -1;
    // Forget the pointer cell last handled, so that the pointer target is searched again.
    bool clear_direction = false;
};

struct move_request_t {
    enum kind_t : std::int32_t { none = 0, walk = 1, stay = 2, attack = 3 };
    std::int32_t kind = none;
    std::int32_t direction = -1; // handed to the walk and the stay
};

// The switch of the active member the commands ask for; tests install their own.
class member_switch_t {
public:
    virtual player_switch_t switch_to(std::int32_t member, std::int32_t mode, bool force) = 0;

protected:
    ~member_switch_t() = default;
};
// The caller keeps it alive; null puts the battle system's `set_active_player` back.
void set_member_switch(member_switch_t* member_switch);

// Plays a battle interface sound ("se001" accepted, "se002" left, "se003" refused) at full
// volume, as the facade's next secondary command.
void play_interface_sound(system_t& system, const char* name);

// Opens the shortcut facility in its menu mode as a blocking node.
void open_menu(main_node_t& node, inputter::state_t& state);
// Nothing for member 0 or the active member.
void switch_player(main_node_t& node, inputter::state_t& state, std::int32_t member);
// Always notes the time and the pointer's screen position; turns only when the facing changes.
void turn_player(main_node_t& node, inputter::state_t& state, const turn_request_t& request);
// False without a player, for a blocked walk, an attack without skills or an unknown kind.
bool move_command(main_node_t& node, inputter::state_t& state, const move_request_t& request);
// False, with the refusal sound, when the skill is unknown or cannot be used now.
bool use_fixed_skill(main_node_t& node, inputter::state_t& state, std::int32_t skill_id);
// A switching skill makes another party member carry out the use; otherwise `player` does.
void use_as_player(main_node_t& node, unit::unit_t& player, inputter::state_t& state, logic::use_t& use);
// A normal use is committed as the player's turn; an instant one runs and plays at once.
void carry_out_use(main_node_t& node, unit::unit_t& player, inputter::state_t& state, logic::use_t& use);

} // namespace halvex::battle
