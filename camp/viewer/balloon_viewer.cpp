#include "camp/viewer/balloon_viewer.h"

#include "battle/data/item.h"
#include "camp/widget/widgets.h"
#include "menu/widget/font_text.h"
#include "menu/widget/frame_box.h"

#include <cmath>

namespace halvex::camp {

float balloon_panel_t::line_y(int line)
{
    return std::nearbyint(float(line) * 7.0f + 16.25f);
}

std::shared_ptr<balloon_panel_t> balloon_panel_t::make(const battle::bt_text_t& title, const line_list_t& body)
{
    if (title.empty() && body.empty()) return nullptr;
    auto panel = std::make_shared<balloon_panel_t>();
    panel->parts.push_back(std::make_shared<widget::balloon_box_t>(
        widget::rect_t{left + inset, top + inset, left + width - inset, top + height - inset}));
    const auto add = [&](float x, int line, const battle::bt_text_t& text) {
        auto widget = make_text_widget(text_size, {left + x, top + line_y(line)}, -1, 1, text_colour);
        widget->set_text(text);
        panel->parts.push_back(std::move(widget));
        panel->texts.push_back(text);
    };
    if (!title.empty()) add(0, title_line, title);
    int line = body_line;
    for (const auto& text : body) {
        add(body_indent, line, text);
        line += line_advance;
    }
    return panel;
}

void balloon_panel_t::prepare(draw::state_t& state)
{
    for (const auto& part : parts)
        part->prepare(state);
}

void balloon_panel_t::draw(draw::state_t& state)
{
    for (const auto& part : parts)
        part->draw(state);
}

battle::bt_text_t item_balloon_title(const data::item_t& item)
{
    return data::format_item_name(item, {0, 5, 10, 3, 8, false, false, false});
}

std::shared_ptr<draw::node_t> text_balloon_viewer_t::describe_item_in_balloon(const data::item_t& item, bool)
{
    if (!item.is_name_known()) return balloon_panel_t::make(item_balloon_title(item), {});
    return balloon_panel_t::make(item_balloon_title(item), item_balloon_body(item));
}

line_list_t item_balloon_body(const data::item_t& item)
{
    line_list_t body;
    battle::bt_text_t text(data::item_t::description(item));
    if (text.empty()) text = battle::bt_text_get_sub(1, item.id, 1);
    if (!text.empty()) body.push_back(text);
    for (battle::bt_text_t& line : item_passive_lines(item))
        body.push_back(std::move(line));
    return body;
}

std::shared_ptr<draw::node_t> text_balloon_viewer_t::describe_command(std::int32_t id, const data::item_t*)
{
    const battle::bt_text_t help = battle::bt_text_get_sub(0, id, 1);
    if (help.empty()) return nullptr;
    return balloon_panel_t::make(battle::bt_text_get(0, id), {help});
}

std::shared_ptr<draw::node_t> text_balloon_viewer_t::show_ui_text(std::int32_t id)
{
    const battle::bt_text_t help = battle::bt_text_get_sub(0, id, 1);
    return balloon_panel_t::make(battle::bt_text_get(0, id), help.empty() ? line_list_t{} : line_list_t{help});
}

} // namespace halvex::camp
