#include "camp/command/command_boxes.h"

#include "base/seams.h"
#include "camp/system/system.h"
#include "interface/hud/message_box.h"

namespace halvex::camp {

void interface_command_boxes_t::ask(system_t& system, const std::string& question, const std::string& caption,
                                    std::function<void(bool)> answer)
{
    Interface::query_msgbox_t::create(&system, question, caption, std::move(answer), true);
}

void interface_command_boxes_t::notice(system_t& system, const std::string& text, std::function<void()> on_close)
{
    Interface::notice_msgbox_t::create(&system, text, std::move(on_close));
}

namespace {
interface_command_boxes_t interface_boxes;
seams::slot_t<command_boxes_t> boxes_slot(interface_boxes);
} // namespace

void set_command_boxes(command_boxes_t* boxes)
{
    boxes_slot.install("set_command_boxes", boxes);
}

command_boxes_t& command_boxes_in_use()
{
    return *boxes_slot;
}

void release_then_continue_t::operator()()
{
    held_.clear();
    if (next_) next_();
}

} // namespace halvex::camp
