#pragma once
// The first menu of every facility: the facility lists its commands and says which are
// enabled; this menu decides what each does. It opens the item and party lists, the lower
// menu, the configuration and the record menu, switches the player, opens the system layer's
// save and load menus (or ends a script's camp with the choice), and suspends the adventure
// with an interrupt save and a return to the title.
#include "camp/command/command_boxes.h"
#include "camp/facility/facility.h"
#include "camp/node/menu_node.h"
#include "core/inputter/node.h"

#include <cstdint>
#include <memory>
#include <string>

namespace halvex::camp {

// A command's id is also its group-0 text id and its row value (negated while disabled).
namespace command_id {
inline constexpr std::int32_t items = 48, belongings = 49, lower = 50, skills = 51, devil = 52;
inline constexpr std::int32_t switch_player = 54, load = 55, save = 56, suspend = 57, leave = 58;
inline constexpr std::int32_t refine = 59, shop_sells = 60, shop_buys = 61, entrust = 62, withdraw = 63;
inline constexpr std::int32_t delivery = 64, shortcuts = 65, exchange = 68, buildup = 69, youkon = 74;
inline constexpr std::int32_t repos = 80, youriki = 81, configuration = 89, records = 100;
inline constexpr std::int32_t appraise = 118, summon = 119, transfer = 121;
} // namespace command_id

// The sub-texts of a command's entry: its label, its help in the balloon, its refusal.
namespace command_text {
inline constexpr int label = 0, help = 1, refusal = 3;
// The suspend's question, its caption and the notice before the title.
inline constexpr std::int32_t suspend_question = 45, suspend_caption = 46, suspend_notice = 47;
// The interrupt save's caption: the floor's name filled into 156, else 34.
inline constexpr std::int32_t interrupt_caption = 34, interrupt_floor_caption = 156;
} // namespace command_text

// The tools and the skill that the commands 118, 119 and 121 stand for.
namespace command_tool {
inline constexpr std::int32_t appraise = 0x6200008, summon = 0x1000002C, transfer = 0x620001F;
} // namespace command_tool

class command_menu_t : public menu_node_t, public command_menu_mark_t {
public:
    command_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path);
    ~command_menu_t() override;

    // The facility's lists are gathered again and its rows listed anew.
    void build() override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;
    // The focused command's help in the facility's balloon; a grey row's negative value finds
    // no text, so its balloon is empty.
    void on_focus(menu2::CMenu2Item* row, description_list_t& list) override;

    // One row of the facility's list: +id enabled, -id grey. In the dungeon the leave command
    // is the widget's close button instead, and left out while disabled.
    static void add_command(widget::menu::menu_t& widget, io_t* io, std::int32_t id, bool enabled,
                            std::uint32_t colour);
    // The answer to the suspend question.
    void suspend(bool yes);
    // Closes every camp menu and hands control to "return_title" of the scripts (the restart
    // command when no script takes it).
    void return_title();

private:
    void refuse(std::int64_t value);
    void open_lower_menu(inputter::state_t& state);
    void save_or_load(std::int32_t id, inputter::state_t& state);
    void ask_suspend(inputter::state_t& state);
    // The dungeon's interrupt save; false when it was due and could not be written.
    bool write_interrupt_save();

    std::shared_ptr<void> show_token_;
};

// Whether the party has more than one player character.
bool several_players();
// The interrupt save's caption: text 156 filled with the floor's name, or text 34 when the
// floor has no name. The texts are data: a conversion that does not fit stays as written.
std::string interrupt_save_caption(const char* floor_name);

} // namespace halvex::camp
