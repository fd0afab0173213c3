#pragma once
// The dungeon's way into the camp: a request (menu mode the camp's command list, shortcut mode
// the shortcut list) goes to the camp, which installs itself. A battle without the camp (its
// own tests) keeps a stand-in: in menu mode an empty menu that holds the player's input back
// until the confirm or the menu key, or a click, closes it; in shortcut mode the shortcut's item
// is used at once and nothing is opened.
#include "core/driver/node.h"
#include "core/inputter/node.h"
#include "core/suicider/node.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace halvex::battle {

struct io_t;

inline constexpr std::int32_t facility_menu_mode = 1, facility_shortcut_mode = 10;

class facility_menu_t : public driver::node_t, public inputter::node_t, public suicider::node_t {
public:
    void input(inputter::state_t& state) override;
};

// The menu node (menu mode), owned by the battle core's suicider container; empty in shortcut
// mode, and, with the refusal sound, for any other mode. `index` is the shortcut (0 to 9).
std::weak_ptr<facility_menu_t> shortcut_facility_create(const std::shared_ptr<io_t>& io, std::int32_t mode,
                                                        std::int32_t index);

// The camp's answer to a request: the camp system now running (the dungeon waits while it
// lives), or empty. Installed by the camp; empty without it.
using camp_request_hook_t =
    std::function<std::shared_ptr<void>(const std::shared_ptr<io_t>& io, std::int32_t mode, std::int32_t value)>;
camp_request_hook_t& camp_request_hook();

} // namespace halvex::battle
