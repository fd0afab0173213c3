#pragma once
// The question and notice boxes the camp menus show, and a box's closing that lets go of what
// it held before it goes on.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace halvex::camp {

class system_t;

// Releases what it holds, then continues (a growth summary's closing).
class release_then_continue_t {
public:
    release_then_continue_t(std::vector<std::shared_ptr<void>> held, std::function<void()> next)
        : held_(std::move(held)), next_(std::move(next))
    {
    }
    void operator()();
    std::size_t held_count() const { return held_.size(); }

private:
    std::vector<std::shared_ptr<void>> held_;
    std::function<void()> next_;
};

// The question and notice boxes of the camp menus; tests replace them.
struct command_boxes_t {
    std::function<void(system_t&, const std::string& question, const std::string& caption,
                       std::function<void(bool)> answer)>
        ask;
    std::function<void(system_t&, const std::string& text, std::function<void()> on_close)> notice;
};
command_boxes_t& command_boxes();
// The interface's message boxes.
command_boxes_t interface_command_boxes();

} // namespace halvex::camp
