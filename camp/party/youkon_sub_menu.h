#pragma once
// The youkon submenu: distribute (the distribution grid), reset (every youkon
// point of the valet back to the pool) and back; and the party change confirmation that the
// reset and the grid share: a yes/no question naming the valet, the change made on yes, shown
// and reported.
#include "camp/node/menu_node.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace halvex::camp {

namespace youkon_sub_text {
inline constexpr std::int32_t distribute = 77, reset = 76, back = 58;
// The refusal of a reset without youkon.
inline constexpr std::int32_t nothing_to_reset = 229;
} // namespace youkon_sub_text

class youkon_sub_menu_t : public menu_node_t {
public:
    // Beside the focused row of the menu on top (40 units to the left of the usual place).
    youkon_sub_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path, std::int32_t valet);

    void build() override;
    // The widget's rows: distribute, reset (grey without youkon) and back (the widget's fill).
    void fill_rows(widget::menu::menu_t& widget, layout_pair_t& pair);
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;
    void on_focus(menu2::CMenu2Item* row, description_list_t& list) override;
    // What a row describes: the reset's previews, the distribute row's figure and pop-up, the
    // back row's help.
    void describe_value(std::int64_t value, description_list_t& list);

    std::int32_t valet;
    position_t position;
};

// The question text: UI text `question` with the valet's name as its one argument, filled
// only where the text's conversions fit (else the raw text, with a warning logged).
std::string party_question_text(std::int32_t question, std::int32_t valet);

// Asks the question; on yes runs `change`, shows the valet's figure and youkon pop-up beside the
// change report, then refreshes `menu` when the report closes (or closes it at once with
// `close_after`); on no refreshes it (or, with `close_after`, has the pointer glide back to its
// cursor when the option is on). Plays "se001".
void confirm_party_change(std::int32_t question, const std::shared_ptr<menu_node_t>& menu, std::int32_t valet,
                          std::function<void()> change, bool close_after);

// The reset: "ef098", the valet's youkon values 1-3 back to the pool within btConfig 179 (the
// points above it are lost), the values shared with the spoofer family.
void reset_valet_youkon(std::int32_t valet);

} // namespace halvex::camp
