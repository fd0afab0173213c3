#pragma once
// The least balloon viewer: a speech balloon along the bottom of the canvas, beside the camp's
// lists, with a title line and body lines. It names the focused item and, once its name is known,
// gives its description and one line per effect of its passive skills, or shows a command's help. The party menus
// replace it with the viewer that keeps contents by token and eases its opacity.
#include "battle/text/bt_text.h"
#include "camp/describe/passive_lines.h"
#include "camp/facility/viewers.h"
#include "core/draw/node.h"

#include <memory>
#include <vector>

namespace halvex::camp {

// A balloon box with its texts, drawn in order; the panel owns them.
class balloon_panel_t : public draw::node_t {
public:
    // The balloon area in canvas units, and the inset of the balloon's frame within it.
    static constexpr float left = 192, top = 560, width = 896, height = 144, inset = 4;
    // The title on line 1; body lines from line 5, four quarter lines apart, indented by 20.
    static constexpr int title_line = 1, body_line = 5, line_advance = 4;
    static constexpr float body_indent = 20;
    static constexpr std::uint32_t text_size = 20, text_colour = 0xFF000000;

    // Null when there is nothing to show.
    static std::shared_ptr<balloon_panel_t> make(const battle::bt_text_t& title, const line_list_t& body);
    // The canvas y of a text on quarter line `line` (7 units each, below a 16.25 top margin).
    static float line_y(int line);

    void prepare(draw::state_t& state) override;
    void draw(draw::state_t& state) override;

    // The balloon box first, then the texts in line order.
    std::vector<std::shared_ptr<draw::node_t>> parts;
    line_list_t texts;
};

class text_balloon_viewer_t : public balloon_viewer_t {
public:
    using balloon_viewer_t::balloon_viewer_t;
    std::shared_ptr<draw::node_t> describe_item_in_balloon(const data::item_t& item, bool flag) override;
    // The command's name and its help (text 1 of its entry); null when it has no help.
    std::shared_ptr<draw::node_t> describe_command(std::int32_t id, const data::item_t* item) override;
    std::shared_ptr<draw::node_t> show_ui_text(std::int32_t id) override;
};

// The title of an item's description: its display name without the equipper's glyph.
battle::bt_text_t item_balloon_title(const data::item_t& item);
// Under a known item's title: its own description, or the help of its name, then its passives.
line_list_t item_balloon_body(const data::item_t& item);

} // namespace halvex::camp
