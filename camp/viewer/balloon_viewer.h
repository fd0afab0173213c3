#pragma once
// The camp's description balloon along the bottom of the canvas. Every menu of a facility shares
// the facility's one viewer: a menu keeps it visible by holding a show token, may dim it and blur
// what lies behind it by holding a backdrop, and posts contents (text lines and rules), each kept
// while its poster holds the content's token. The newest held content is shown, built one frame
// after it changed; the balloon's opacity eases toward the newest backdrop's.
#include "camp/viewer/balloon_contents.h"
#include "camp/viewer/base_viewer.h"
#include "core/advancer/node.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct D3DFont_UserIcon;

namespace halvex::widget {
class balloon_box_t;
}

namespace halvex::camp {

// Keeps what it holds alive while a menu holds it among its description widgets; draws nothing.
class held_token_t : public draw::node_t {
public:
    explicit held_token_t(std::vector<std::shared_ptr<void>> held) : held(std::move(held)) {}
    void draw(draw::state_t&) override {}
    std::vector<std::shared_ptr<void>> held;
};
// A token holding `held` (its empty elements left out); null when all are empty.
std::shared_ptr<draw::node_t> hold_token(std::vector<std::shared_ptr<void>> held);

class balloon_viewer_t : public base_viewer_t, public advancer::node_t {
public:
    using content_t = balloon_contents_t::content_t;
    using token_t = std::shared_ptr<draw::node_t>;

    // The icon image of glyph codes in the balloon's texts.
    static constexpr std::int32_t icon_image_id = 1013;
    static constexpr std::int32_t advance_order = 0x7ffffffb;
    // The balloon area on the canvas: 896 x 144 at (192, 560).
    static constexpr float left = 192, top = 560, width = 896, height = 144;
    // The battle configuration reals of the two backdrops' opacities.
    static constexpr int backdrop_alpha_config[2] = {217, 218};

    // Shown while held; releasing the last one hides the balloon at once.
    class show_t {
    public:
        explicit show_t(std::weak_ptr<balloon_viewer_t> viewer) : viewer(std::move(viewer)) {}
        ~show_t();
        show_t(const show_t&) = delete;
        show_t& operator=(const show_t&) = delete;
        std::weak_ptr<balloon_viewer_t> viewer;
    };
    // The balloon's opacity while held; the newest live one rules.
    class sheer_t {
    public:
        sheer_t(std::weak_ptr<balloon_viewer_t> viewer, double alpha) : viewer(std::move(viewer)), alpha(alpha) {}
        ~sheer_t();
        sheer_t(const sheer_t&) = delete;
        sheer_t& operator=(const sheer_t&) = delete;
        std::weak_ptr<balloon_viewer_t> viewer;
        double alpha;
    };
    // Blurs what lies behind the balloon while held.
    class bokeh_t {
    public:
        explicit bokeh_t(const std::shared_ptr<widget::balloon_box_t>& box);
        ~bokeh_t();
        bokeh_t(const bokeh_t&) = delete;
        bokeh_t& operator=(const bokeh_t&) = delete;
        std::weak_ptr<widget::balloon_box_t> box;
    };
    // What make_backdrop hands out: a sheer and the blur.
    class backdrop_t : public draw::node_t {
    public:
        void draw(draw::state_t&) override {}
        std::shared_ptr<sheer_t> sheer;
        std::shared_ptr<bokeh_t> blur;
    };

    // Made with make_pre_shared (the facility's make_balloon_viewer); `system` may be null.
    explicit balloon_viewer_t(system_t* system);
    ~balloon_viewer_t() override;

    std::shared_ptr<show_t> show();
    // `variant` false while an item-like or lower menu is open, true while a described row asks
    // for a backdrop.
    std::shared_ptr<backdrop_t> make_backdrop(bool variant);

    content_t begin_content();
    // The token a menu keeps while the content is to be shown.
    static token_t token(const content_t& content);
    // Adds the text at quarter line `line` and answers the line after it; `align` -1 starts the
    // text at `indent` (steps of 10 units), 1 ends it there.
    int add_text(const content_t& content, int line, int align, std::string_view text, bool split, bool tags,
                 double indent);
    int add_left_text(double indent, const content_t& content, int line, std::string_view text, bool split, bool tags)
    {
        return add_text(content, line, -1, text, split, tags, indent);
    }
    int add_right_text(double indent, const content_t& content, int line, std::string_view text)
    {
        return add_text(content, line, 1, text, false, false, indent);
    }
    void add_under_line(const content_t& content, int line, double from, double to, float width);
    // Texts added while an icon is pushed take it for their glyph codes.
    void push_icon_font(std::shared_ptr<D3DFont_UserIcon> icon) { icon_stack.push_back(std::move(icon)); }
    void pop_icon_font()
    {
        if (!icon_stack.empty()) icon_stack.pop_back();
    }

    // A title on line 1 and the body, split into its lines, from line 5.
    token_t show_texts(std::string_view title, std::string_view body, bool title_tags, bool body_tags);
    // Group 0 text `id`: its first text as the title, its second as the body.
    token_t show_ui_text(std::int32_t id);

    void advance(const advancer::input_gate_t& gate) override;

    // The opacity the balloon eases toward: the newest live sheer's, or 1.
    double target_alpha() const { return target_alpha_; }
    const std::shared_ptr<widget::balloon_box_t>& balloon() const { return balloon_; }
    const balloon_contents_t& contents() const { return contents_; }
    const balloon_contents_t::widget_list_t& widgets() const { return widgets_; }
    bool in_dungeon() const { return in_dungeon_; }
    const std::shared_ptr<D3DFont_UserIcon>& icon_image() const { return icon_image_; }

private:
    void update_sheer();

    std::weak_ptr<show_t> show_token_;
    std::weak_ptr<bokeh_t> blur_;
    std::vector<std::weak_ptr<sheer_t>> sheers_;
    double target_alpha_ = 1.0;
    bool pending_show_ = true;
    std::shared_ptr<D3DFont_UserIcon> icon_image_;
    balloon_contents_t contents_;
    balloon_contents_t::widget_list_t widgets_;
    std::shared_ptr<widget::balloon_box_t> balloon_;
    bool in_dungeon_ = false;
    std::vector<std::shared_ptr<D3DFont_UserIcon>> icon_stack;
};

} // namespace halvex::camp
