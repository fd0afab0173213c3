#pragma once
// The battle's boxes as the interface shows them: the message boxes in the battle's core and the
// cockpit's log history window.
#include "battle/system/interface.h"

namespace halvex::Interface {

class implement_t;

class battle_boxes_t final : public boxes_t {
public:
    explicit battle_boxes_t(implement_t& implement) : implement_(implement) {}

    std::weak_ptr<void> notice(const std::string& text, std::function<void()> on_close) override;
    std::weak_ptr<void> query(const std::string& question, const std::string& yes_label,
                              std::function<void(bool)> on_answer) override;
    std::weak_ptr<void> log_window(int at_top, std::function<void()> on_close) override;
    std::weak_ptr<void> manual(std::function<void()> on_close) override;

private:
    implement_t& implement_;
};

} // namespace halvex::Interface
