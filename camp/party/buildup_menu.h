#pragma once
// The build-up list (command 69) and its level submenu: the player spends money to raise a
// valet's level. The list shows each valet with its level; a row opens, beside it, one row for
// every number of levels the money pays for (the largest first) and a back row. Choosing n pays
// the summed price of the next n levels, raises the valet, plays the party change effect and
// reports what changed. While the list lives, the balloon describes valets in their build-up
// view.
#include "camp/itemlike/itemlike.h"
#include "camp/party/party_effect.h"
#include "camp/party/party_lists.h"
#include "camp/viewer/balloon_viewer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::camp {

namespace buildup_menu_text {
inline constexpr std::int32_t levels_row = 176, back = 58, money_short = 168, at_cap = 241;
} // namespace buildup_menu_text

class buildup_menu_t : public itemlike_submenu_t, public buildup_effect_t {
public:
    // A row of the build-up list.
    class data_t : public base_valets_data_t {
    public:
        data_t(system_t* system, std::weak_ptr<itemlike_menu_t> list, std::int32_t valet)
            : base_valets_data_t(system, std::move(list), valet, party_row_kind::buildup)
        {
        }
        // The level the valet's experience reaches; empty without a level record.
        hvdl_string_t sub_text() const override;
        // White below the valet level cap, else grey.
        std::uint32_t colour(bool enabled) const override;
        // The valet's figure and the price of its next level on the money panel.
        void party_describe(description_list_t& list, balloon_viewer_t* viewer) const override;
        // Opens the level submenu beside the row.
        std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                           bool flag) const override;
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<data_t>(*this); }
    };

    class plugin_t : public party_list_plugin_t {
    public:
        // Asks for the build-up view of the valet descriptions while it lives.
        explicit plugin_t(system_t* system);
        std::unique_ptr<itemlike_data_t> make_row(std::weak_ptr<itemlike_menu_t> list, std::int32_t valet) override;

        std::shared_ptr<bool> buildup_view = std::make_shared<bool>(true);
    };

    buildup_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path, const data_t& row);

    // The cost list the money pays for now, then the widget.
    void build() override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;
    void on_focus(menu2::CMenu2Item* row, description_list_t& list) override;

    std::int32_t valet() const { return source ? source->valet : 0; }

    description_list_t viewer_parts;
    // Element n the price of n more levels, as far as the money goes; element 0 is 0.
    std::vector<std::int32_t> cost_list;
    position_t position;
    const data_t* source = nullptr;
    balloon_viewer_t::token_t figure_part;

    // Set by every build: whether it offered a build-up step, and the submenu being built.
    static bool buildup_offered;
    static std::weak_ptr<buildup_menu_t> current_buildup_menu;

private:
    void fill(widget::menu::menu_t& widget);
    void decide_levels(std::int32_t n, inputter::state_t& state);
    // Carries the build-up out once its notice (if any) closed.
    void carry_out(std::int32_t n);
};

} // namespace halvex::camp
