#pragma once
// The ten shortcut slots of each player character: the keys they hold in the game records, the
// number a slot shows, and which slot's key the player pressed.
#include "camp/itemlike/itemlike.h"

#include <cstdint>

namespace halvex::camp {

using shortcut_key_t = itemlike_data_t::key_t;

namespace shortcut_slot {
inline constexpr int count = 10;
// The two players that own slots: player 10 the first bank, player 20 the second.
inline constexpr std::int32_t first_player = 10, second_player = 20;
} // namespace shortcut_slot

// The game-id categories the shortcut keys tell apart (the id's top byte).
namespace skill_category {
inline constexpr std::uint32_t ordinary = 0x10, devil = 0x12, header = 0x13, second = 0x14;
} // namespace skill_category

inline std::uint32_t id_category(std::uint32_t id)
{
    return id >> 24;
}

// The number a slot shows, as on the number keys: 1 to 9, then 0.
inline int slot_number(int slot)
{
    return (slot + 1) % 10;
}

// Whether the player owns a bank of slots.
inline bool owns_shortcuts(std::int32_t player)
{
    return player == shortcut_slot::first_player || player == shortcut_slot::second_player;
}

// The key in the player's slot; {0, 0} for another player or a slot outside 0 to 9. The block
// keeps the id in the low word of an entry and the second word in the high one.
shortcut_key_t shortcut_at(std::int32_t player, int slot);
// Writes the key into the player's slot, so that the block is saved again; false for another
// player or a slot outside 0 to 9.
bool set_shortcut_at(std::int32_t player, int slot, shortcut_key_t key);

// The slot 0 to 9 whose key the player pressed in this step, or -1: the ten shortcut commands
// of the key configuration in order (their pad part only while no shortcut modifier is held),
// then the pad's buttons 1 to 6 under exactly one of the two modifiers.
int shortcut_slot_pressed();

} // namespace halvex::camp
