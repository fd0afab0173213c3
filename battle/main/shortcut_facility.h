#pragma once
// The dungeon's way into the camp: a request (menu mode the camp's command list, shortcut mode
// the shortcut list) goes to the camp, which installs itself; without it the dungeon opens
// nothing.
#include <cstdint>
#include <functional>
#include <memory>

namespace halvex::battle {

struct io_t;

inline constexpr std::int32_t facility_menu_mode = 1, facility_shortcut_mode = 10;

// The camp's answer to a request: the camp system now running (the dungeon waits while it
// lives), or empty. Installed by the camp; empty without it.
using camp_request_hook_t =
    std::function<std::shared_ptr<void>(const std::shared_ptr<io_t>& io, std::int32_t mode, std::int32_t value)>;
camp_request_hook_t& camp_request_hook();

} // namespace halvex::battle
