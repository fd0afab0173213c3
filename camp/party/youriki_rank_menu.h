#pragma once
// The youriki list (command 81) and its rank submenu: one row per youriki rank up to the
// valet's rank limit, with the skill the rank brings and whether it is acquired, within reach
// or out of reach, then a reset row and a back row. A reachable rank raises the valet straight
// to it, paying every rank passed (the youriki value is a threshold, never spent); the reset
// sets the rank back to 0 after a question. Every focused row previews its change in the
// balloon, the money panel and the youriki pop-up.
#include "camp/party/party_effect.h"
#include "camp/party/party_lists.h"
#include "camp/viewer/balloon_viewer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace halvex::info {
struct skillinf_t;
}

namespace halvex::camp {

namespace youriki_text {
inline constexpr std::int32_t back = 58, reset = 82, nothing_to_reset = 267;
inline constexpr std::int32_t reset_question = 265, reset_done = 266;
// The rank rows (a format of the rank's skill name): available, acquired, out of reach.
inline constexpr std::int32_t available_row = 268, acquired_row = 269, unreachable_row = 270;
// The refusals: an acquired rank, the youriki short, the money short.
inline constexpr std::int32_t acquired = 238, youriki_short = 239, money_short = 168;
} // namespace youriki_text

class youriki_menu_t : public menu_node_t, public buildup_effect_t {
public:
    // A row of the youriki list.
    class data_t : public base_valets_data_t {
    public:
        data_t(system_t* system, std::weak_ptr<itemlike_menu_t> list, std::int32_t valet)
            : base_valets_data_t(system, std::move(list), valet, party_row_kind::youriki)
        {
        }
        // The youriki value.
        hvdl_string_t sub_text() const override;
        // Yellow at the rank limit, white with a rank or the youriki for rank 1, else grey.
        std::uint32_t colour(bool enabled) const override;
        void party_describe(description_list_t& list, balloon_viewer_t* viewer) const override;
        // Opens the rank submenu beside the row.
        std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                           bool flag) const override;
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<data_t>(*this); }
    };

    class plugin_t : public party_list_plugin_t {
    public:
        explicit plugin_t(system_t* system);
        std::unique_ptr<itemlike_data_t> make_row(std::weak_ptr<itemlike_menu_t> list, std::int32_t valet) override;
    };

    // One rank row.
    struct skill_t {
        enum state_t : std::int32_t { available = 0, blocked = 1, acquired = 2, youriki_short = 3, money_short = 4 };
        std::int32_t skill_id = 0; // 0 when the valet has no skill for the rank
        const info::skillinf_t* skill = nullptr;
        std::int32_t state = available;
        std::int32_t target_rank = 0;
        std::int32_t ranks_to_go = 0; // ≤ 0 for acquired ranks
        std::int32_t youriki_needed = 0;
        // From the current rank; from rank 0 where that is below 1 (acquired or free ranks).
        std::int32_t price = 0;
    };

    // Beside the focused row of the menu on top, one row down.
    youriki_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path, const data_t& row);

    // The entries from the valet as it is now, then the widget.
    void build() override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;
    void on_focus(menu2::CMenu2Item* row, description_list_t& list) override;

    // Appends the preview of a rank change from `from` to `to`; `viewer` is the balloon viewer.
    void youriki_rank_preview(description_list_t& parts, balloon_viewer_t* viewer, std::int32_t from,
                              std::int32_t to) const;
    // The answer of the reset question.
    void reset_youriki_answered(bool yes);
    // Keeps the widgets while a box of this menu is up.
    void hold_menu_widgets();
    // Puts the held widgets in front again and describes the focused row anew; answers this
    // menu while it is open, else nothing. The boxes' closing runs it (youriki_apply_callback).
    std::shared_ptr<youriki_menu_t> apply_pending();

    std::int32_t valet() const { return row.valet; }

    description_list_t viewer_parts;
    std::vector<skill_t> entries;
    position_t position;
    data_t row;
    std::int32_t current_rank = 0;
    balloon_viewer_t::token_t figure_part;
    std::vector<widget_ptr> held_widgets;

    // Set by every build: false until its widget was filled, and the submenu being built.
    static bool youriki_list_built;
    static std::weak_ptr<youriki_menu_t> current_youriki_menu;

private:
    void fill(widget::menu::menu_t& widget);
    void decide_rank(const skill_t& entry, inputter::state_t& state);
    // A notice whose closing restores the widgets (and with `then_close` closes the menu).
    void notice(const std::string& text, bool then_close);
};

} // namespace halvex::camp
