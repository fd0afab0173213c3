#include "camp/viewer/balloon_contents.h"

#include "base/numeric.h"
#include "camp/widget/widgets.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "menu/widget/font_text.h"
#include "menu/widget/line.h"

namespace halvex::camp {

std::vector<balloon_piece_t> split_balloon_text(std::string_view text)
{
    std::vector<balloon_piece_t> pieces;
    if (text.empty()) return pieces;
    // The separators are single bytes below 0x40, which no trail byte of a two-byte character
    // is, so the text is scanned as it stands, without a round trip through wide text.
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c != '\r' && c != '\n' && c != '/') continue;
        pieces.push_back({std::string(text.substr(from, at - from)), c == '\n' ? 1 : 4});
        if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
        from = at + 1;
    }
    pieces.push_back({std::string(text.substr(from)), 4});
    return pieces;
}

namespace {

// The canvas y of quarter line `line`: 7 units each below a top margin of 16.25.
double balloon_line_y(int line)
{
    return double(line) * 2800.0 / 100.0 * 0.25 + 20.0 - 3.75;
}

} // namespace

void balloon_contents_t::text_part_t::build(draw::has_children_t& root, widget_list_t& widgets) const
{
    const D3DXVECTOR2 at{round_half_even(float(indent * 20.0 * 0.5)), round_half_even(float(balloon_line_y(line)))};
    auto widget = make_text_widget(20, at, align, 1, colour);
    widget->set_text(text);
    widget->set_user_icon(style.icon);
    // The camp's texts carry colour spans ("[rrggbb]" ... "[]") whether or not they ask for tags:
    // the drawer reads the spans only under its tag flag, so it is always set.
    std::uint32_t flags = (widget->flags() & ~0x800u) | font_colour_tags;
    (void)tags;
    widget->set_flags(flags);
    if (style.in_dungeon) widget->set_edge_mode(widget::font_text_t::thick_outline).set_edge_color(0xFFF0F1DA);
    root.add_child(widget);
    widgets.push_back(std::move(widget));
}

void balloon_contents_t::under_line_part_t::build(draw::has_children_t& root, widget_list_t& widgets) const
{
    const canvas_metrics_t& canvas = canvas_metrics();
    const double s = canvas.scale > 0 ? canvas.scale : 1.0;
    const double ox = canvas.rect.left / s, oy = canvas.rect.top / s;
    const float x1 = round_half_even(float(from * 10.0 - ox)), x2 = round_half_even(float(to * 10.0 - ox));
    const float y = round_half_even(float(balloon_line_y(line) - oy + 4.0));
    auto widget = make_line_widget({x1, y}, {x2, y}, colour, float(width * s));
    root.add_child(widget);
    widgets.push_back(std::move(widget));
}

int balloon_contents_t::add_text(const content_t& content, int line, int align, std::string_view text, bool split,
                                 bool tags, double indent, const text_style_t& style)
{
    if (!content.entry) return line;
    const auto add = [&](std::string piece, int advance) {
        auto part = std::make_shared<text_part_t>();
        part->indent = indent;
        part->line = line;
        part->align = align;
        part->text = std::move(piece);
        part->advance = advance;
        part->tags = tags;
        part->style = style;
        content.entry->parts.push_back(std::move(part));
        line += advance;
    };
    if (!split) {
        add(std::string(text), 4);
        return line;
    }
    for (balloon_piece_t& piece : split_balloon_text(text))
        add(std::move(piece.text), piece.advance);
    return line;
}

void balloon_contents_t::add_under_line(const content_t& content, int line, double from, double to, float width)
{
    if (!content.entry) return;
    auto part = std::make_shared<under_line_part_t>();
    part->from = from;
    part->to = to;
    part->line = line;
    part->width = width;
    content.entry->parts.push_back(std::move(part));
}

balloon_contents_t::content_t balloon_contents_t::begin_content()
{
    for (auto it = entries.begin(); it != entries.end();)
        it = it->second.token.expired() ? entries.erase(it) : std::next(it);
    if (++serial_counter == 0) serial_counter = 1;
    content_t content{std::make_shared<int>(0), nullptr};
    const int key = entries.empty() ? 0 : entries.rbegin()->first + 1;
    entry_t& entry = entries[key];
    entry.token = content.token;
    entry.serial = serial_counter;
    content.entry = &entry;
    return content;
}

bool balloon_contents_t::step()
{
    while (!entries.empty() && entries.rbegin()->second.token.expired())
        entries.erase(std::prev(entries.end()));
    const std::uint32_t serial = entries.empty() ? 0 : entries.rbegin()->second.serial;
    if (serial != shown_serial) {
        shown_serial = serial;
        countdown = 2;
    }
    if (countdown <= 0) return false;
    return --countdown == 0;
}

const balloon_contents_t::entry_t* balloon_contents_t::top() const
{
    return entries.empty() ? nullptr : &entries.rbegin()->second;
}

} // namespace halvex::camp
