#include "battle/main/shortcut_facility.h"

#include "battle/camp_io/battle_io.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item_selection.h"
#include "battle/main/player_commands.h"
#include "battle/system/system.h"
#include "graphics/input/di_application.h"

namespace halvex::battle {

namespace {

// The first bank of shortcuts is the first member's, the second the second's.
std::int32_t shortcut_bank()
{
    return data::signed_variable_at(data::active_player) == member_b ? 1 : 0;
}

// The shortcut's entry keeps the game id in its low word.
void use_shortcut(io_t& io, std::int32_t index)
{
    if (index < 0 || index >= 10) return;
    const std::int64_t entry =
        data::game_records().shortcut.ensure_decoded()[std::size_t(shortcut_bank())][std::size_t(index)];
    const auto id = std::int32_t(std::uint32_t(std::uint64_t(entry)));
    const std::int32_t owner = data::signed_variable_at(data::active_player);
    const std::size_t at = data::bag_items().find_for_shortcut(id, 0, owner);
    if (at >= data::bag_items().items.size()) {
        play_interface_sound(*io.system, "se003");
        return;
    }
    io.use_item(std::int32_t(at), nullptr, 0, 0);
}

} // namespace

camp_request_hook_t& camp_request_hook()
{
    static camp_request_hook_t hook;
    return hook;
}

void facility_menu_t::input(inputter::state_t& state)
{
    if (!state.accepts_input) return;
    // A click closes it too, so that a player on the mouse alone is not held here.
    if (!is_key_triggered(DIK_ESCAPE) && !is_key_triggered(DIK_RETURN) && !is_button_triggered(0) &&
        !is_button_triggered(1))
        return;
    state.accepts_input = 0;
    kill();
}

std::weak_ptr<facility_menu_t> shortcut_facility_create(const std::shared_ptr<io_t>& io, std::int32_t mode,
                                                        std::int32_t index)
{
    const auto current = current_battle();
    system_t* system = io ? io->system : current.get();
    if (!system) return {};
    if (mode == facility_shortcut_mode) {
        if (io) use_shortcut(*io, index);
        return {};
    }
    if (mode != facility_menu_mode) {
        play_interface_sound(*system, "se003");
        return {};
    }
    auto menu = std::make_shared<facility_menu_t>();
    system->suiciders.add(menu);
    return menu;
}

} // namespace halvex::battle
