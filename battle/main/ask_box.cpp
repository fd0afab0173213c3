#include "battle/main/ask_box.h"

#include "battle/system/system.h"
#include "graphics/input/di_application.h"

#include <utility>

namespace halvex::battle {

namespace {

using stand_in_box_t = Interface::interface_t::stand_in_box_t;

class box_t : public inputter::node_t, public suicider::node_t {
public:
    explicit box_t(std::function<void(bool)> answer) : answer_(std::move(answer)) {}

    void input(inputter::state_t& state) override
    {
        if (!state.accepts_input) return;
        // The confirm key or a left click answers yes, the menu key or a right click no.
        const bool yes = is_key_triggered(DIK_RETURN) || is_button_triggered(0);
        if (!yes && !is_key_triggered(DIK_ESCAPE) && !is_button_triggered(1)) return;
        state.accepts_input = 0;
        // The caller of this input holds the box until it returns.
        kill();
        if (answer_) std::exchange(answer_, {})(yes);
    }

private:
    std::function<void(bool)> answer_;
};

// `shown` is the facade's stand-in of the box.
std::weak_ptr<void> open_box(system_t& system, Interface::node_ptr shown, std::function<void(bool)> answer)
{
    auto box = std::make_shared<box_t>(std::move(answer));
    system.suiciders.add(box);
    system.interface->secondary_container.push(shown);
    // Served before the main node, so the box takes the keys while it is open.
    system.input_stack_push(box);
    return std::static_pointer_cast<inputter::node_t>(box);
}

} // namespace

std::weak_ptr<void> notice_box(system_t& system, const std::string& text)
{
    if (auto* boxes = system.interface->boxes) return boxes->notice(text, {});
    return open_box(system, system.interface->stand_in_box(stand_in_box_t::notice, text), {});
}

std::weak_ptr<void> manual_box(system_t& system)
{
    if (auto* boxes = system.interface->boxes) return boxes->manual({});
    return open_box(system, system.interface->stand_in_box(stand_in_box_t::guide, {}), {});
}

std::weak_ptr<void> log_window_box(system_t& system, std::int32_t offset)
{
    if (auto* boxes = system.interface->boxes) return boxes->log_window(offset, {});
    return open_box(system, system.interface->stand_in_log(offset), {});
}

std::weak_ptr<void> query_box(system_t& system, const std::string& question, const std::string& caption,
                              std::function<void(bool)> answer)
{
    if (auto* boxes = system.interface->boxes) return boxes->query(question, caption, std::move(answer));
    const std::string shown = caption.empty() ? question : caption + "\n" + question;
    return open_box(system, system.interface->stand_in_box(stand_in_box_t::query, shown), std::move(answer));
}

Interface::node_ptr join_leaves(Interface::interface_t& iface, Interface::lane_t& container)
{
    return container.push(iface.join_leaves());
}

std::weak_ptr<void> ask_with_hooks(system_t& system, const Interface::node_ptr& node, const std::string& question,
                                   const std::string& caption, answer_hook_t on_answer, open_hook_t while_open)
{
    std::weak_ptr<core::core_t> weak_system = system.self();
    auto answer = [weak_system, node, on_answer, while_open](bool yes) {
        const auto core = weak_system.lock();
        if (!core) return;
        auto& s = static_cast<system_t&>(*core);
        auto& iface = *s.interface;
        if (yes) {
            // The battle log shows until it is closed; what the box opened goes on while it shows.
            std::weak_ptr<void> wait;
            if (iface.boxes)
                wait = iface.boxes->log_window(0, {});
            else
                wait = iface.secondary_container.push(iface.stand_in_log_newest());
            const auto joined = join_leaves(iface, iface.secondary_container);
            if (while_open) while_open(joined, wait);
            if (on_answer) on_answer(joined);
            return;
        }
        if (on_answer) on_answer(join_leaves(iface, iface.secondary_container));
    };
    const auto box = query_box(system, question, caption, std::move(answer));
    if (!box.expired()) {
        system.interface->secondary_container.push(system.interface->play_se("se001", 1.0f));
        if (while_open) while_open(node, box);
    }
    return box;
}

} // namespace halvex::battle
