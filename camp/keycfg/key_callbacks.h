#pragma once
// The function objects of the key-configuration menus: the key target list's fill (one row per
// bindable command of the mode, with the keys bound to it), its focus and rebuild callbacks,
// the reading and clearing of one keyboard binding, and the fills that only hand on to a
// menu's own row builder.
#include "battle/keycfg/keycfg.h"
#include "camp/keycfg/key_members.h"
#include "camp/node/menu_node.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <vector>

namespace halvex::camp {

// Modes of the key target menu: the keyboard's keys (1) or the pad's buttons (2), as the key
// configuration numbers its devices.
inline constexpr std::int32_t key_mode_keyboard = data::KEYCFG::keyboard_device;
inline constexpr std::int32_t key_mode_pad = data::KEYCFG::pad_device;

// Battle texts of group 0 the key target list reads; its commands are named by group 4.
namespace key_target_text {
inline constexpr std::int32_t unbound = 25;
inline constexpr std::int32_t cancel = 58;
inline constexpr std::int32_t keyboard = 84;
inline constexpr std::int32_t pad = 85;
inline constexpr std::int32_t reset = 87;
inline constexpr int command_group = 4;
} // namespace key_target_text

// Row values of the key target list besides the input ids.
namespace key_target_row {
inline constexpr std::int64_t reset = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int64_t cancel = 0;
} // namespace key_target_row

// One command of the key target list; it is left out in mode `left_out_in` (−1 never).
struct key_target_t {
    std::int32_t input;
    std::int32_t left_out_in;
};
// The 32 commands in the order the list shows them: the direction keys and the shortcuts are
// the keyboard's only.
std::span<const key_target_t> key_target_table();

// Writes the key target list of a mode, for the configuration `config` (the program's when
// null): header, the commands with their keys, the reset row and the cancel row (the close
// button in the dungeon).
class kc_targets_fill_t {
public:
    kc_targets_fill_t(menu_node_t& menu, std::int32_t mode, const data::KEYCFG* config = nullptr)
        : menu_(&menu), mode_(mode), keyboard_(mode == key_mode_keyboard), config_(config)
    {
    }
    void operator()(widget::menu::menu_t& widget, layout_pair_t& layout) const;

private:
    menu_node_t* menu_;
    std::int32_t mode_;
    bool keyboard_;
    const data::KEYCFG* config_;
};

// The keys bound to a command as the key target list shows them in `mode`: (0, 25) when none
// is, the pad's own button names while a pad is chosen.
std::string key_target_keys(const data::KEYCFG& config, std::int32_t mode, std::int32_t input);

// Runs the menu's focus step again and, with "CursorAutoMove" on, has its widget bring the
// pointer to its cursor. Keeps `held` alive until it goes; does nothing once the menu is gone.
class kc_focus_callback_t {
public:
    explicit kc_focus_callback_t(std::weak_ptr<menu_node_t> menu, std::vector<std::shared_ptr<void>> held = {})
        : menu_(std::move(menu)), held_(std::move(held))
    {
    }
    void operator()() const;

private:
    std::weak_ptr<menu_node_t> menu_;
    std::vector<std::shared_ptr<void>> held_;
};

// The keyboard binding a member id names: the option byte (50..57, slot 0), a pair's key (1 to
// 14, first block first) or a shortcut's (100..109, slot 0). False when the id names none.
bool read_key_binding(const data::KEYCFG& config, key_member_id_t id, std::uint8_t& key);
// Clears the keyboard binding `id` names and normalises every other key of the entries
// (right-hand modifiers become their left-hand twins); an id naming nothing only normalises.
// Input id 5 names a pair in each block, and both are cleared.
void clear_key_binding(data::KEYCFG& config, key_member_id_t id);

// Fills that only call the installing menu's row builder; the menu owns the widget that holds
// them.
template <class Menu>
menu_node_t::fill_t forward_fill(Menu& menu, void (Menu::*builder)(widget::menu::menu_t&, layout_pair_t&))
{
    return [&menu, builder](widget::menu::menu_t& widget, layout_pair_t& layout) { (menu.*builder)(widget, layout); };
}
// An answer that rebuilds the rows with it (a box may answer after the menu went: then nothing).
template <class Menu> std::function<void(bool)> forward_answer(std::weak_ptr<Menu> menu, void (Menu::*builder)(bool))
{
    return [menu = std::move(menu), builder](bool answer) {
        if (const auto m = menu.lock()) (m.get()->*builder)(answer);
    };
}
// The menu's layout refresh.
std::function<void()> forward_refresh_layout(std::weak_ptr<menu_node_t> menu);

} // namespace halvex::camp
