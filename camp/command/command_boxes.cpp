#include "camp/command/command_boxes.h"

#include "camp/system/system.h"
#include "interface/hud/message_box.h"

namespace halvex::camp {

command_boxes_t& command_boxes()
{
    static command_boxes_t boxes = interface_command_boxes();
    return boxes;
}

command_boxes_t interface_command_boxes()
{
    command_boxes_t boxes;
    boxes.ask = [](system_t& system, const std::string& question, const std::string& caption,
                   std::function<void(bool)> answer) {
        Interface::query_msgbox_t::create(&system, question, caption, std::move(answer), true);
    };
    boxes.notice = [](system_t& system, const std::string& text, std::function<void()> on_close) {
        Interface::notice_msgbox_t::create(&system, text, std::move(on_close));
    };
    return boxes;
}

void release_then_continue_t::operator()()
{
    held_.clear();
    if (next_) next_();
}

} // namespace halvex::camp
