#include "menu/widget/image_text.h"

#include "graphics/state/scopes.h"
#include "menu/widget/draw.h"
#include "menu/widget/image_box.h"
#include "menu/widget/image_table.h"

#include <algorithm>
#include <limits>

namespace halvex::widget {

image_text_t::image_text_t(std::int32_t font, D3DXVECTOR2 position, double alpha, float scale)
    : layout_seen_(stale(layout_revision())), color_seen_(stale(color_revision())),
      content_seen_(stale(content_revision())), table_(glyph_table(font)), kerning_(kerning_map(font))
{
    position_ = position;
    alpha_ = alpha;
    scale_ = scale;
    round_ = false;
}

image_text_t::~image_text_t() = default;

image_text_t::number_t& image_text_t::number_record()
{
    if (!number_) number_ = number_t{};
    return *number_;
}

image_text_t& image_text_t::set_number(std::uint32_t number)
{
    number_t& n = number_record();
    if (n.number != number) n.number = number, bump_content();
    return *this;
}

image_text_t& image_text_t::set_symbol_prefix()
{
    number_t& n = number_record();
    if (n.prefix != prefix_symbol) n.prefix = prefix_symbol, bump_content();
    return *this;
}

image_text_t& image_text_t::set_symbol_suffix()
{
    number_t& n = number_record();
    if (n.suffix != suffix_symbol) n.suffix = suffix_symbol, bump_content();
    return *this;
}

void image_text_t::rebuild_glyphs()
{
    if (number_) {
        codes_.clear();
        if (number_->prefix != -1) codes_.push_back(number_->prefix);
        const std::size_t first_digit = codes_.size();
        std::uint32_t n = number_->number;
        do {
            codes_.push_back(std::int32_t(n % 10));
            n /= 10;
        } while (n != 0);
        std::reverse(codes_.begin() + std::ptrdiff_t(first_digit), codes_.end());
        if (number_->suffix != -1) codes_.push_back(number_->suffix);
    }
    std::vector<glyph_t> glyphs;
    width_ = 0;
    top_ = std::numeric_limits<float>::max();
    bottom_ = -top_;
    std::int32_t previous = -1;
    for (const std::int32_t code : codes_) {
        const std::int32_t p = previous;
        previous = code;
        // Codes no record fills are skipped like codes past the table.
        if (code < 0 || std::size_t(code) >= table_->size() || (*table_)[std::size_t(code)].code == -1) continue;
        const charcodeinf_t::entry_t& e = (*table_)[std::size_t(code)];
        const imageinf_t* record = find_imageinf(e.image);
        if (record) {
            const float t = record->vertical_origin();
            top_ = std::min(top_, t);
            bottom_ = std::max(bottom_, t + record->source_bottom - record->source_top);
        }
        float k = 0;
        if (p >= 0) {
            const auto row = kerning_->find(std::uint16_t(p));
            if (row != kerning_->end()) {
                const auto pair = row->second.find(std::uint16_t(code));
                if (pair != row->second.end()) k = pair->second;
            }
        }
        auto box = std::make_shared<image_box_t>(record);
        box->set_round(round_);
        glyphs.push_back({k, e, std::move(box)});
        width_ += k + e.advance;
    }
    if (!glyphs.empty()) width_ += glyphs.back().entry.extent - glyphs.back().entry.advance;
    glyphs_ = std::move(glyphs);
}

void image_text_t::lay_out()
{
    if (glyphs_.empty()) return;
    const float x = position_.x;
    const float r = detail::round_even(x);
    // Off the pixel edge a little, so that whole-pixel snapping of the glyphs stays stable.
    const float base = r > x ? r - 0.15f : r + 0.15f;
    const float s = scale_;
    const auto& first = glyphs_.front().entry;
    const auto& last = glyphs_.back().entry;
    float pen;
    if (horizontal_ == -1)
        pen = base + s * first.offset;
    else if (horizontal_ == 0)
        pen = base - s * (width_ / 2 - (first.offset + last.offset) / 2);
    else
        pen = base - s * (width_ - last.offset);
    float y;
    if (vertical_ == -1)
        y = position_.y - s * top_;
    else if (vertical_ == 0)
        y = position_.y - s * ((bottom_ - top_) / 2 + top_);
    else if (vertical_ == 1)
        y = position_.y;
    else
        y = position_.y - s * bottom_;
    y = detail::round_even(y);
    for (auto& g : glyphs_) {
        const float gx = pen + s * g.kerning;
        g.box->set_position(gx, y).set_scale(s);
        pen = gx + s * g.entry.advance;
    }
}

void image_text_t::prepare(draw::state_t& state)
{
    if (content_seen_ != content_revision()) {
        content_seen_ = content_revision();
        layout_seen_ = stale(layout_revision());
        rebuild_glyphs();
    }
    if (layout_seen_ != layout_revision()) {
        layout_seen_ = layout_revision();
        color_seen_ = stale(color_revision());
        lay_out();
    }
    if (color_seen_ != color_revision()) {
        color_seen_ = color_revision();
        for (auto& g : glyphs_)
            g.box->set_color(color_).set_alpha(alpha_);
    }
    for (auto& g : glyphs_)
        g.box->prepare(state);
}

void image_text_t::draw(draw::state_t& state)
{
    if (round_) {
        for (auto& g : glyphs_)
            g.box->draw(state);
        return;
    }
    sampler_filter_guard_t linear(D3DTEXF_LINEAR);
    for (auto& g : glyphs_)
        g.box->draw(state);
}

} // namespace halvex::widget
