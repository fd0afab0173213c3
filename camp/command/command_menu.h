#pragma once
// The facility's command menu in its least form: it lists the facility's commands, opens the
// bag, the lower menu of what lies underfoot, the trade, refinery, storage and delivery lists,
// the skill, devil, repos and shortcut lists and the record menu, switches the player, opens the
// configuration, ends a script's camp with a save or load choice, asks before leaving the camp
// and cancels. The commands of lists not built yet play "se003".
#include "camp/facility/facility.h"
#include "camp/node/menu_node.h"
#include "core/inputter/node.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace halvex::camp {

namespace command_id {
inline constexpr std::int32_t lower = 50;
inline constexpr std::int32_t skills = 51, devil = 52, shortcuts = 65, repos = 80, records = 100;
inline constexpr std::int32_t switch_player = 54;
inline constexpr std::int32_t load = 55;
inline constexpr std::int32_t save = 56;
inline constexpr std::int32_t leave = 57;
inline constexpr std::int32_t cancel = 58;
inline constexpr std::int32_t configuration = 89;
// The leave question, its caption and the notice before the way back.
inline constexpr std::int32_t leave_question = 45, leave_caption = 46, leave_notice = 47;
} // namespace command_id

class command_menu_t : public menu_node_t, public command_menu_mark_t {
public:
    command_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path);

    void build() override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;
    // The focused command's help in the balloon, when the facility shows help.
    void on_focus(menu2::CMenu2Item* row, description_list_t& list) override;
    // The lower menu of what the facility took over from the floor; "se003" when nothing lies
    // there or no menu could be made.
    void open_lower_lists(inputter::state_t& state);
    // After the leave question's yes: the notice, whose closing leaves the camp.
    void on_leave_answer(bool yes, const inputter::state_t& state);

    // Keeps the balloon shown while the menu lives, in the facilities that show help.
    std::shared_ptr<void> balloon_show;
};

// The command list callback: the facility's commands as rows of `widget`.
void fill_command_rows(widget::menu::menu_t& widget, io_t& io, facilitator_t& facility);
// The row callback: +id enabled, -id disabled (grey); the dungeon's cancel command is the
// widget's corner button, and left out when disabled.
command_row_t command_row_callback(widget::menu::menu_t& widget, io_t& io);

// Closes the camp's menus and hands control back to the scripts: "return_title" of the
// "battle" script, else the top script's; when no script takes it, the restart command is
// posted to the main window. Runs once.
class leave_callback_t {
public:
    leave_callback_t(std::shared_ptr<menu_node_t> node, const inputter::state_t& state)
        : node_(std::move(node)), state_(state)
    {
    }
    void operator()();

private:
    std::shared_ptr<menu_node_t> node_;
    inputter::state_t state_;
};

// Forwards the leave question's answer to the command menu.
class answer_callback_t {
public:
    answer_callback_t(std::weak_ptr<command_menu_t> menu, const inputter::state_t& state)
        : menu_(std::move(menu)), state_(state)
    {
    }
    void operator()(bool yes) const;

private:
    std::weak_ptr<command_menu_t> menu_;
    inputter::state_t state_;
};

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

// The question and notice boxes the command menu shows; tests replace them.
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
