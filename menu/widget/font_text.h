#pragma once
// One string drawn with a device font at a position, aligned around it, optionally with a drop
// shadow or an outline drawn first in an edge colour; an edged text is drawn into a picture
// of its own when it changes and as that picture otherwise. The font's pixel size follows the
// vertical scale of the transform the text is drawn under; fonts are shared between texts
// through a cache in one block that lives while any font text does.
#include "base/object.h"
#include "base/string.h"
#include "core/draw/node.h"
#include "menu/widget/base.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct D3DFont;
struct D3DFont_UserIcon;

namespace halvex::graphic {
class text_picture_t;
}

namespace halvex::widget {

class font_text_t : public draw::node_t,
                    public noncopyable,
                    public writable_position_t<font_text_t>,
                    public writable_align_t<font_text_t>,
                    public writable_color_t<font_text_t> {
public:
    // Shared by every live font text: the last transform's decomposition and the font cache
    // (pixel size -> style -> normal and variant font, held weakly). The transform is kept as a
    // copy, so that the bone a decoration rewrites in place is not held by the last text drawn.
    struct data_t {
        graphic::matrix_t transform = graphic::identity_matrix();
        D3DXVECTOR3 translation{0, 0, 0};
        D3DXVECTOR3 scale{1, 1, 1};
        D3DXQUATERNION rotation{0, 0, 0, 1};
        float vertical_scale = 1.0f;
        std::unordered_map<std::uint32_t, std::unordered_map<std::int32_t, std::array<std::weak_ptr<D3DFont>, 2>>>
            fonts;
        // The live block, or a new one.
        static std::shared_ptr<data_t> shared();
    };

    enum edge_mode_t : std::int32_t { no_edge = 0, drop_shadow = 1, thin_outline = 2, thick_outline = 3 };

    // Alignment: horizontal -1 left, 0 centre, else right; vertical -1 top, 0 middle,
    // 1 a little above the bottom, else bottom.
    font_text_t(std::uint32_t nominal_size, D3DXVECTOR2 position, std::uint32_t color, double alpha = 1.0);
    ~font_text_t() override;

    font_text_t& set_text(basic_string_t<char> text);
    // printf rules; a result longer than 4095 bytes is cut after its last whole character.
    font_text_t& set_format(const char* format, ...);
    font_text_t& set_user_icon(std::shared_ptr<D3DFont_UserIcon> icon);

    // Plain options: they move no counter. Style and variant apply when a font is next chosen,
    // the edge at every draw, the flags at every layout and draw.
    font_text_t& set_style(std::int32_t style) { return style_ = style, *this; }
    font_text_t& set_variant(bool variant) { return variant_ = variant, *this; }
    font_text_t& set_edge_mode(std::int32_t mode) { return edge_mode_ = mode, *this; }
    font_text_t& set_edge_color(std::uint32_t color) { return edge_color_ = color, *this; }
    font_text_t& set_flags(std::uint32_t flags) { return flags_ = flags, *this; }

    void prepare(draw::state_t& state) override;
    void draw(draw::state_t& state) override;

    const basic_string_t<char>& text() const { return text_; }
    std::uint32_t flags() const { return flags_; }
    std::int32_t edge_mode() const { return edge_mode_; }
    std::uint32_t edge_color() const { return edge_color_; }
    const std::shared_ptr<D3DFont_UserIcon>& user_icon() const { return user_icon_; }
    std::uint32_t pixel_size() const { return pixel_size_; }
    const std::shared_ptr<D3DFont>& font() const { return font_; }
    float draw_offset_x() const { return offset_x_; }
    float draw_offset_y() const { return offset_y_; }

private:
    void refresh_transform(const draw::state_t& state);
    void choose_font();
    void lay_out();
    // Draws the edge passes at `offsets` (around the origin) and the text at the origin (x, y)
    // through the picture, making it anew when what it shows changed. False when no picture
    // could be made (nothing was drawn).
    bool draw_edged(D3DFont& font, float x, float y, std::uint32_t colour, std::uint32_t edge, std::uint32_t flags,
                    const std::vector<float>& offsets);

    // What the picture shows: it is made again when any of it changes.
    struct picture_key_t {
        std::string text;
        std::shared_ptr<D3DFont> font;
        float scale_x = 0, scale_y = 0;
        std::uint32_t colour = 0, edge = 0, flags = 0;
        std::int32_t edge_mode = 0;
    };

    std::shared_ptr<data_t> data_;
    bool transform_dirty_ = true;
    std::uint32_t layout_seen_, content_seen_;
    std::uint32_t nominal_size_;
    std::int32_t style_ = 0;
    bool variant_ = false;
    std::int32_t edge_mode_ = no_edge;
    std::uint32_t edge_color_ = 0xFF000000;
    std::uint32_t flags_ = 0x10C00;
    basic_string_t<char> text_;
    float offset_x_ = 0, offset_y_ = 0;
    std::uint32_t pixel_size_ = 0; // of the held font
    std::shared_ptr<D3DFont> font_;
    std::shared_ptr<D3DFont_UserIcon> user_icon_;
    std::unique_ptr<graphic::text_picture_t> picture_; // made at the first edged draw
    picture_key_t picture_key_;
};

namespace detail {

// The pixel size for a nominal size under a vertical scale: |size x scale| rounded, at least 1.
std::uint32_t font_pixel_size(std::uint32_t nominal, float vertical_scale);
// The draw offset for a measured text (w x h pixels) in a font of `font_size` pixels.
void font_text_offset(std::int32_t horizontal, std::int32_t vertical, int w, int h, int font_size, float& x, float& y);
// The alpha of the edge passes for a text alpha byte in an edge mode; 0 draws no edge.
int edge_alpha(std::int32_t mode, int font_size, int text_alpha);
// The edge offsets of a mode for a font size, scaled for that size (empty: no edge).
const std::vector<float>& edge_offsets(std::int32_t mode, int font_size);
// The factor the kernels are scaled by for a font size.
float edge_scale(int font_size);
// Cuts a CP932 text to at most `limit` bytes without splitting a two-byte character.
std::size_t whole_character_prefix(const char* text, std::size_t length, std::size_t limit);

} // namespace detail

} // namespace halvex::widget
