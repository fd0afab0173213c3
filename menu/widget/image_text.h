#pragma once
// An unsigned number shown as a row of picture glyphs of a picture font, optionally with a
// symbol before and after it, laid out with per-glyph advances and pairwise kerning, aligned
// around its position and scaled as a whole. Each glyph is an image box.
#include "base/object.h"
#include "core/draw/node.h"
#include "menu/widget/base.h"
#include "menu/widget/charcode_table.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace halvex::widget {

class image_box_t;

class image_text_t : public draw::node_t,
                     public noncopyable,
                     public writable_position_t<image_text_t>,
                     public writable_scale_t<image_text_t, float>,
                     public writable_align_t<image_text_t>,
                     public writable_color_t<image_text_t>,
                     public writable_round_t<image_text_t> {
public:
    // Codes after the digits 0 to 9.
    static constexpr std::int32_t prefix_symbol = 10, suffix_symbol = 11;

    struct glyph_t {
        float kerning = 0; // applied before the glyph
        charcodeinf_t::entry_t entry;
        std::shared_ptr<image_box_t> box;
    };

    // Alignment: horizontal -1 left, 0 centre, else right; vertical -1 top, 0 middle, 1 on the
    // position, else bottom.
    image_text_t(std::int32_t font, D3DXVECTOR2 position, double alpha = 1.0, float scale = 1.0f);
    ~image_text_t() override;

    image_text_t& set_number(std::uint32_t number);
    image_text_t& set_symbol_prefix();
    image_text_t& set_symbol_suffix();

    void prepare(draw::state_t& state) override;
    void draw(draw::state_t& state) override;

    const std::vector<std::int32_t>& codes() const { return codes_; }
    const std::vector<glyph_t>& glyphs() const { return glyphs_; }
    float text_width() const { return width_; }

private:
    struct number_t {
        std::uint32_t number = std::uint32_t(-1);
        std::int32_t prefix = -1, suffix = -1; // -1: none
    };
    number_t& number_record();
    void rebuild_glyphs();
    void lay_out();

    std::uint32_t layout_seen_, color_seen_, content_seen_;
    std::shared_ptr<const glyph_table_t> table_;
    std::shared_ptr<const kerning_map_t> kerning_;
    std::vector<std::int32_t> codes_;
    std::optional<number_t> number_;
    float width_ = 0, top_ = 0, bottom_ = 0; // laid-out width, smallest glyph top, largest bottom
    std::vector<glyph_t> glyphs_;
};

} // namespace halvex::widget
