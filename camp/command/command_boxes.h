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

// The question and notice boxes of the camp menus: the interface's message boxes unless a test
// installs its own.
class command_boxes_t {
public:
    virtual void ask(system_t& system, const std::string& question, const std::string& caption,
                     std::function<void(bool)> answer) = 0;
    virtual void notice(system_t& system, const std::string& text, std::function<void()> on_close) = 0;

protected:
    ~command_boxes_t() = default;
};
// The interface's message boxes, the default; a test double that keeps one of them derives.
class interface_command_boxes_t : public command_boxes_t {
public:
    void ask(system_t& system, const std::string& question, const std::string& caption,
             std::function<void(bool)> answer) override;
    void notice(system_t& system, const std::string& text, std::function<void()> on_close) override;
};
// The caller keeps it alive; null puts the interface's boxes back.
void set_command_boxes(command_boxes_t* boxes);
command_boxes_t& command_boxes_in_use();

} // namespace halvex::camp
