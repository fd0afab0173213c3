#include "interface/hud/battle_boxes.h"

#include "interface/hud/cockpit.h"
#include "interface/hud/message_box.h"
#include "interface/hud/operation_guide.h"
#include "interface/implement.h"

#include <utility>

namespace halvex::Interface {

std::weak_ptr<void> battle_boxes_t::notice(const std::string& text, std::function<void()> on_close)
{
    return notice_msgbox_t::create(&implement_.core(), text, std::move(on_close));
}

std::weak_ptr<void> battle_boxes_t::query(const std::string& question, const std::string& yes_label,
                                          std::function<void(bool)> on_answer)
{
    return query_msgbox_t::create(&implement_.core(), question, yes_label, std::move(on_answer), true);
}

std::weak_ptr<void> battle_boxes_t::log_window(int at_top, std::function<void()> on_close)
{
    if (!implement_.cockpit) return {};
    return implement_.cockpit->open_stable_log(at_top, std::move(on_close));
}

std::weak_ptr<void> battle_boxes_t::manual(std::function<void()> on_close)
{
    return manual_t::create(implement_.core(), std::move(on_close));
}

} // namespace halvex::Interface
