#include "camp/skills/shortcut_slots.h"

#include "battle/data/game_records.h"
#include "battle/keycfg/keycfg.h"
#include "graphics/input/di_application.h"

namespace halvex::camp {

namespace {

// Bits of the current pad's button word that pick the first or the second five slots.
constexpr DWORD first_five_modifier = 1u << 16, second_five_modifier = 1u << 17;

bool slot_in_range(std::int32_t player, int slot)
{
    return owns_shortcuts(player) && slot >= 0 && slot < shortcut_slot::count;
}

std::size_t bank_of(std::int32_t player)
{
    return player == shortcut_slot::second_player ? 1 : 0;
}

int pad_slot(DWORD buttons)
{
    const bool first = (buttons & first_five_modifier) != 0, second = (buttons & second_five_modifier) != 0;
    if (first == second) return -1;
    const int base = first ? 0 : 5;
    for (int button = 0; button < 4; ++button)
        if (pad_button_pressed(button)) return base + button;
    if (pad_button_pressed(4) || pad_button_pressed(5)) return base + 4;
    return -1;
}

} // namespace

shortcut_key_t shortcut_at(std::int32_t player, int slot)
{
    if (!slot_in_range(player, slot)) return {};
    const auto entry =
        std::uint64_t(data::game_records().shortcut.ensure_decoded()[bank_of(player)][std::size_t(slot)]);
    return {std::uint32_t(entry), std::uint32_t(entry >> 32)};
}

bool set_shortcut_at(std::int32_t player, int slot, shortcut_key_t key)
{
    if (!slot_in_range(player, slot)) return false;
    const auto entry = std::int64_t((std::uint64_t(key.second) << 32) | key.first);
    data::game_records().shortcut.edit()[bank_of(player)][std::size_t(slot)] = entry;
    return true;
}

int shortcut_slot_pressed()
{
    const DIApplication& di = di_application();
    const bool pad_known = di.current_pad.number >= 0;
    const DWORD buttons = pad_known ? di.current_pad.buttons : 0;
    const bool modifier_held = (buttons & (first_five_modifier | second_five_modifier)) != 0;
    data::KEYCFG& config = data::key_config();
    for (int k = 0; k < shortcut_slot::count; ++k)
        if (config.numbered[std::size_t(k)].test({true, !modifier_held}, false).fired) return k;
    return pad_known ? pad_slot(buttons) : -1;
}

} // namespace halvex::camp
