#pragma once
// The battle texts the configuration menus show, and their texts with conversions: those are
// data, so they are filled by the checking formatter and never reach printf.
#include "battle/text/bt_text.h"
#include "battle/text/text_format.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace halvex::camp::config_text {

// Group 0 texts of these menus.
inline constexpr std::int32_t unbound = 25, back = 58;
inline constexpr std::int32_t key_config = 83, keyboard = 84, pad = 85, reset = 87;
inline constexpr std::int32_t battle_options = 88, configuration = 89;
inline constexpr std::int32_t skip = 90, text_visible = 91, exclamation = 93, dungeon_command = 99;
inline constexpr std::int32_t assign = 103, change = 104, clear = 105, sort_caption = 257;
inline constexpr std::int32_t prompt_keyboard = 384, prompt_pad = 385, reserved_key = 386;
inline constexpr std::int32_t reset_question = 389, reset_done = 390;
inline constexpr std::int32_t keyboard_none = 391, pad_none = 392, prompt_cancel = 393;
inline constexpr std::int32_t slot_number = 394, slot_current = 395;
// Group 4 names the commands (their description is sub-text 1), group 5 the keys.
inline constexpr int command_group = 4, key_group = 5;

inline std::string text(int group, std::int32_t id)
{
    return battle::bt_text_get(group, id).str();
}
inline std::string ui(std::int32_t id)
{
    return text(0, id);
}
inline std::string sub(int group, std::int32_t id, int index)
{
    return battle::bt_text_get_sub(group, id, index).str();
}

inline battle::format_arg_t text_arg(std::string value)
{
    return {true, std::move(value), 0};
}
inline battle::format_arg_t number_arg(std::int64_t value)
{
    return {false, {}, value};
}
inline std::string fill(const std::string& format, std::initializer_list<battle::format_arg_t> args)
{
    const std::vector<battle::format_arg_t> list(args);
    return battle::format_floor_text(format, list);
}

// The device's name: 84 the keyboard, 85 the pad.
inline std::string device_name(int device)
{
    return ui(device == 1 ? keyboard : pad);
}

} // namespace halvex::camp::config_text
