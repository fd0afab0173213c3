#pragma once
// What the balloon shows: contents posted by the menus, each kept while its poster holds the
// token, the newest held one on top; and the splitting of a text into the balloon's lines.
#include "core/draw/node.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct D3DFont_UserIcon;

namespace halvex::camp {

// One line of a balloon text and how far (in quarter lines) the next one starts below it.
struct balloon_piece_t {
    std::string text;
    int advance = 4;
    bool operator==(const balloon_piece_t&) const = default;
};
// Splits at "\r\n", "\r", "\n" and "/". A lone line feed advances one quarter line, every other
// separator a whole line (4); what follows the last separator is the last piece, also when it
// is empty. An empty text gives no pieces.
std::vector<balloon_piece_t> split_balloon_text(std::string_view text);

class balloon_contents_t {
public:
    using widget_list_t = std::vector<std::shared_ptr<draw::node_t>>;
    // A piece of a content; immutable once added. It makes its widgets under the balloon's root.
    class part_t {
    public:
        virtual ~part_t() = default;
        virtual void build(draw::has_children_t& root, widget_list_t& widgets) const = 0;
    };
    struct entry_t {
        std::vector<std::shared_ptr<const part_t>> parts;
        std::weak_ptr<int> token;
        std::uint32_t serial = 0;
    };
    // The poster keeps `token` while the content is to be shown; `entry` takes the parts.
    struct content_t {
        std::shared_ptr<int> token;
        entry_t* entry = nullptr;
    };

    // What every text of a content shares: the glyph icons (the pushed one, else the viewer's)
    // and whether it is drawn in the dungeon (edged to stand out over the floor).
    struct text_style_t {
        std::shared_ptr<D3DFont_UserIcon> icon;
        bool in_dungeon = false;
    };
    // A text at `indent` (steps of 10 units) on quarter line `line`; `align` -1 starts it at
    // the indent, 1 ends it there. `tags` turns on the angle-bracket glyph tags.
    struct text_part_t : part_t {
        double indent = 0;
        int line = 0;
        int align = -1;
        std::string text;
        int advance = 4;
        std::uint32_t colour = 0xFF000000;
        bool tags = false;
        text_style_t style;
        void build(draw::has_children_t& root, widget_list_t& widgets) const override;
    };
    // A rule under quarter line `line` from `from` to `to` (steps of 10 units), `width` pixels
    // at scale 1.
    struct under_line_part_t : part_t {
        double from = 0, to = 0;
        int line = 0;
        float width = 1;
        std::uint32_t colour = 0xFF4937EC;
        void build(draw::has_children_t& root, widget_list_t& widgets) const override;
    };

    // Appends the text to the content, split into its lines or whole, and answers the quarter
    // line after it; a content without an entry takes nothing and answers `line`.
    static int add_text(const content_t& content, int line, int align, std::string_view text, bool split, bool tags,
                        double indent, const text_style_t& style);
    static void add_under_line(const content_t& content, int line, double from, double to, float width);

    // Drops the contents no longer held and opens a new one on top.
    content_t begin_content();
    // One frame: drops the top contents no longer held and notes a change of the top; true when
    // the shown widgets are to be rebuilt now, the frame after the change was seen, so that every
    // part posted in the frame of the change is there.
    bool step();
    // The content on top, or null.
    const entry_t* top() const;

    std::map<int, entry_t> entries;
    // Never 0 once a content was begun: it goes from the largest value to 1.
    std::uint32_t serial_counter = 0;
    // The serial whose widgets are shown; 0 for none.
    std::uint32_t shown_serial = 0;
    int countdown = 0;
};

} // namespace halvex::camp
