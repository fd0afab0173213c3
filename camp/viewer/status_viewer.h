#pragma once
// The status panel: a framed panel at the right of the canvas with the player's
// level and experience and, for the two party members (10 and 20), their name, four status
// values and three worn items. Item menus preview an equipment change on it: while a menu holds
// the previews that make_status_viewers answers, the new values stand beside the old ones in
// colour. A menu may underline one status row of a member while it holds the request.
#include "battle/camp_io/io.h"
#include "battle/data/item.h"
#include "camp/facility/viewers.h"
#include "core/advancer/node.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace halvex::camp {

namespace status_text {
inline constexpr std::int32_t arrow = 20, hidden_value = 31, empty_slot = 160, name = 370, level = 371,
                              best_level = 277, next_exp = 373, status_first = 377;
} // namespace status_text

namespace status_colour {
inline constexpr std::uint32_t gain = 0x6AB5FF, loss = 0xFF796A, underline = 0xFF6E69F1;
} // namespace status_colour

// The layout values (canvas units).
namespace status_layout {
inline constexpr float line = 20.0f, width = 246.0f, left = 970.0f, top = 127.0f;
inline constexpr float number_x = 94.0f, arrow_x = 119.0f, new_value_x = 170.0f, best_x = 17.0f;
} // namespace status_layout

class status_panel_t : public status_viewer_t, public advancer::node_t {
public:
    // One preview of a member's status with an item (what make_status_viewers hands out).
    struct equipment_t {
        std::int32_t serial = 0;
        std::int32_t unit = 0;
        status_view_t status;
    };

    // A member's block of the panel.
    struct block_t {
        std::int32_t unit = 0;
        std::int32_t shown_serial = -1;
        // Held weakly: the menu's dropping it is what withdraws the preview.
        std::weak_ptr<equipment_t> shown;
        std::deque<std::weak_ptr<equipment_t>> previews;
        std::vector<std::weak_ptr<remarkable_t>> remarkables;
        std::int32_t underlined = 4;
        bool values_shown = true;
        // The newest live preview (expired ones dropped from the newest end), or null.
        std::shared_ptr<equipment_t> newest_preview();
        // The newest live underline's row, 4 without one.
        std::int32_t underline_row();
    };

    // One text as laid out (canvas units inside the panel), for what the panel shows.
    struct placed_t {
        std::string text;
        float x = 0, y = 0;
        std::int32_t align = -1;
    };

    // The panel's bottom: 517, or 547 with signed variables 15 and 16 both set.
    static float panel_bottom();

    status_panel_t(system_t* system);
    ~status_panel_t() override;

    void refresh() override { rebuild(); }
    std::int32_t shown_member() override;
    void attach_remark(const std::shared_ptr<remarkable_t>& remark, std::int32_t character) override;
    void advance(const advancer::input_gate_t& gate) override;

    // The whole panel again.
    void rebuild();
    // Appends an underline request to the member's block (10 or 20).
    void add_remarkable(std::int32_t unit, const std::shared_ptr<remarkable_t>& token);
    // Pushes a preview onto its member's block.
    void add_preview(const std::shared_ptr<equipment_t>& preview);
    block_t* block_of(std::int32_t unit);

    const std::vector<placed_t>& placed() const { return placed_; }
    // The underlines drawn, as rows' y positions.
    const std::vector<float>& underlines() const { return underlines_; }
    std::array<block_t, 2> blocks;
    std::vector<data::item_t> equipment_list;
    std::int32_t rebuilds = 0;

private:
    void add_text(const std::string& text, float x, float y, std::int32_t align);
    void build_block(block_t& block, float y);

    std::vector<std::shared_ptr<draw::node_t>> previous_widgets_, current_widgets_;
    std::vector<placed_t> placed_;
    std::vector<float> underlines_;
    bool first_build_ = true;
    bool registered_ = false;
};

// The per-member preview map that the item menus fill for the item under the cursor.
struct equip_preview_entry_t {
    data::item_t item;
    std::uint32_t flags = 0;
    // -1 none (the status without the item), 0 clear, 1 equip, 2 equip with the plus value 0.
    std::int32_t state = -1;
    bool has_item = false;
};
using equip_preview_map_t = std::unordered_map<std::int32_t, equip_preview_entry_t>;
equip_preview_map_t& equip_preview_map();
void equip_preview_set(std::int32_t unit, const data::item_t& item, std::int32_t state);
void equip_preview_clear(std::int32_t unit);
void equip_preview_set_party(bool first, bool second, const data::item_t& item, std::int32_t state);

// The party members (10, and 20 when the party has two) that can wear the item, with its
// equipment kind (item types 7, 8, 9 -> 0, 1, 2; others 3).
std::vector<std::pair<std::int32_t, std::int32_t>> equip_targets_for_item(const data::item_t& item);

using status_previews_t = std::shared_ptr<std::vector<std::shared_ptr<status_panel_t::equipment_t>>>;
// Makes the previews of the map's entries for units 10 and 20 on the system's status panel and
// rebuilds it; empty without a panel.
status_previews_t make_status_viewers(system_t* system, const equip_preview_map_t& map);
// The equipment preview of an item row: the members that can wear it, previewed with it (or
// without it, for the member who wears it, unless `as_worn`: the refinery's raised weapon);
// null when the item is no equipment or no panel exists.
status_previews_t preview_equipment(system_t* system, const data::item_t& item, bool as_worn = false);

} // namespace halvex::camp
