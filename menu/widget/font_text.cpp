#include "menu/widget/font_text.h"

#include "base/format.h"
#include "base/name.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "graphics/font/text_picture.h"
#include "graphics/state/state_saver.h"
#include "menu/layer/shared_font.h"
#include "menu/widget/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <map>
#include <numbers>
#include <string_view>
#include <utility>

namespace halvex::widget {

namespace detail {

namespace {

// One edge kernel: offsets around the text, the weight of each pass and the gamma applied to
// the text's alpha, with its offsets scaled per size key (the last two keys answer at once).
struct kernel_t {
    std::vector<float> offsets; // x, y pairs
    float weight = 1;
    float gamma = 1;
    std::map<int, std::vector<float>> scaled;
    int recent_key[2] = {-1, -1};
    const std::vector<float>* recent[2] = {nullptr, nullptr};

    kernel_t(std::vector<float> o, float w) : offsets(std::move(o)), weight(w)
    {
        gamma = float(std::pow(double(offsets.size() / 2), 0.25));
    }
    std::size_t count() const { return offsets.size() / 2; }

    const std::vector<float>& for_size(int size)
    {
        const int s = std::max(size, 1);
        const int key = int(std::nearbyint(float(s) * 20.0f / 24.0f));
        if (recent[0] && recent_key[0] == key) return *recent[0];
        if (recent[1] && recent_key[1] == key) {
            std::swap(recent[0], recent[1]);
            std::swap(recent_key[0], recent_key[1]);
            return *recent[0];
        }
        auto [it, made] = scaled.try_emplace(key);
        if (made) {
            const float factor = edge_scale(s);
            it->second = offsets;
            for (float& v : it->second)
                v *= factor;
        }
        recent[1] = recent[0], recent_key[1] = recent_key[0];
        recent[0] = &it->second, recent_key[0] = key;
        return it->second;
    }
};

std::vector<float> small_ring()
{
    return {0, -1, 0, 1, -1, 0, 1, 0, -0.71f, -0.71f, 0.71f, -0.71f, -0.71f, 0.71f, 0.71f, 0.71f};
}

kernel_t& shadow_kernel()
{
    static kernel_t k({-0.75f, -0.75f, 0.9f, 0.45f, 0.45f, 0.9f, 0.9f, 0.9f, 1.5f, 1.5f}, float(1 / std::sqrt(5.0)));
    return k;
}

kernel_t& thin_small_kernel()
{
    static kernel_t k(small_ring(), float(1.5 / std::sqrt(8.0)));
    return k;
}

kernel_t& thin_large_kernel()
{
    static kernel_t k({-0.92f, -0.38f, 0.92f, -0.38f, -0.92f, 0.38f, 0.92f, 0.38f, -0.38f, -0.92f, 0.38f, -0.92f,
                       -0.38f, 0.92f, 0.38f, 0.92f},
                      float(1 / std::sqrt(8.0)));
    return k;
}

kernel_t& thick_small_kernel()
{
    static kernel_t k(
        [] {
            std::vector<float> o = small_ring();
            const float more[] = {-1.61f,  -0.665f, 1.61f,  -0.665f, -1.61f,  0.665f, 1.61f,  0.665f,
                                  -0.665f, -1.61f,  0.665f, -1.61f,  -0.665f, 1.61f,  0.665f, 1.61f};
            o.insert(o.end(), std::begin(more), std::end(more));
            return o;
        }(),
        float(1.5 / std::sqrt(16.0)));
    return k;
}

// Rings of radius 1.67 to 3.67 whose points lie about 1.3 pixels apart, a little wider outwards.
kernel_t& thick_large_kernel()
{
    static kernel_t k(
        [] {
            std::vector<float> o;
            float spacing = 1.308997f;
            for (int i = 0;; ++i) {
                const float r = 1.6666667f + float(i) * 0.6666667f;
                if (r > 4.0f) break;
                const int n = int(std::nearbyint(2.0f * std::numbers::pi_v<float> * r / spacing));
                for (int j = 0; j < n; ++j) {
                    const float a =
                        -std::numbers::pi_v<float> / float(n) + float(j) * 2.0f * std::numbers::pi_v<float> / float(n);
                    o.push_back(r * std::cos(a));
                    o.push_back(r * std::sin(a));
                }
                spacing *= 1.1f;
            }
            return o;
        }(),
        0.0f);
    k.weight = float(1 / std::sqrt(double(k.count())));
    return k;
}

kernel_t* kernel_for(std::int32_t mode, int font_size)
{
    switch (mode) {
    case font_text_t::drop_shadow: return &shadow_kernel();
    case font_text_t::thin_outline: return font_size <= 24 ? &thin_small_kernel() : &thin_large_kernel();
    case font_text_t::thick_outline: return font_size <= 24 ? &thick_small_kernel() : &thick_large_kernel();
    default: return nullptr;
    }
}

} // namespace

std::uint32_t font_pixel_size(std::uint32_t nominal, float vertical_scale)
{
    const double v = std::fabs(std::nearbyint(double(nominal) * double(vertical_scale)));
    if (!(v >= 1.0)) return 1; // also NaN
    return v > 4096.0 ? 4096u : std::uint32_t(v);
}

void font_text_offset(std::int32_t horizontal, std::int32_t vertical, int w, int h, int font_size, float& x, float& y)
{
    x = horizontal == -1 ? 0.0f : horizontal == 0 ? -float(w) / 2 : -float(w);
    const float q = float(font_size) * 0.25f, t = float(h) * 0.625f;
    y = vertical == -1 ? -q : vertical == 0 ? -(q + t * 0.45f) : vertical == 1 ? -(q + t * 0.8f) : -(q + t);
    x = round_even(x);
    y = round_even(y);
}

float edge_scale(int font_size)
{
    const int s = std::max(font_size, 1);
    const float key = std::nearbyint(float(s) * 20.0f / 24.0f);
    return std::max(std::clamp(2.0f - float(s - 20) * 0.25f, 1.0f, 2.0f), key / 20.0f);
}

int edge_alpha(std::int32_t mode, int font_size, int a)
{
    const kernel_t* k = kernel_for(mode, font_size);
    if (!k || a <= 0) return 0;
    const double g = a < 255 ? std::pow(double(a) / 255.0, double(k->gamma)) : 1.0;
    const double e = double(a) * g * double(k->weight);
    return std::clamp(int(e), 0, 255);
}

const std::vector<float>& edge_offsets(std::int32_t mode, int font_size)
{
    static const std::vector<float> none;
    kernel_t* k = kernel_for(mode, font_size);
    return k ? k->for_size(font_size) : none;
}

std::size_t whole_character_prefix(const char* text, std::size_t length, std::size_t limit)
{
    if (length <= limit) return length;
    std::size_t i = 0;
    while (i < limit) {
        const std::size_t step = names::is_lead_byte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + step > limit) break;
        i += step;
    }
    return i;
}

} // namespace detail

namespace {
constexpr std::size_t format_limit = 4095; // the 4096-byte buffer with its terminator
}

std::shared_ptr<font_text_t::data_t> font_text_t::data_t::shared()
{
    static std::weak_ptr<data_t> live;
    if (auto d = live.lock()) return d;
    auto d = std::make_shared<data_t>();
    live = d;
    return d;
}

font_text_t::font_text_t(std::uint32_t nominal_size, D3DXVECTOR2 position, std::uint32_t color, double alpha)
    : data_(data_t::shared()), layout_seen_(stale(layout_revision())), content_seen_(stale(content_revision())),
      nominal_size_(nominal_size)
{
    position_ = position;
    color_ = color;
    alpha_ = alpha;
}

font_text_t::~font_text_t() = default;

bool font_text_t::draw_edged(D3DFont& f, float x, float y, std::uint32_t c, std::uint32_t edge, std::uint32_t flags,
                             const std::vector<float>& offsets)
{
    // Icons stay out of the picture: their pictures may load or change after it was made.
    // They are not part of the edge, so such a text keeps only its edge in the picture.
    const bool icons = std::strchr(text_.c_str(), '{') != nullptr;
    if (!picture_) picture_ = std::make_unique<graphic::text_picture_t>();
    const bool same = picture_->ready() && picture_key_.font == font_ && picture_key_.scale_x == f.scale_x &&
                      picture_key_.scale_y == f.scale_y && picture_key_.colour == c && picture_key_.edge == edge &&
                      picture_key_.flags == flags && picture_key_.edge_mode == edge_mode_ &&
                      std::string_view(picture_key_.text) == std::string_view(text_.c_str());
    if (!same) {
        picture_key_ = picture_key_t{};
        static std::vector<float> at; // main thread only
        at.assign(offsets.begin(), offsets.end());
        D3DFont::draw_params_t edge_pass;
        edge_pass.text = text_.c_str();
        edge_pass.colour = edge;
        edge_pass.flags = flags | font_single_colour | font_no_icons;
        edge_pass.offsets = at.data();
        edge_pass.offset_count = int(at.size() / 2);
        edge_pass.into_picture = true;
        D3DFont::draw_params_t text_pass;
        text_pass.text = text_.c_str();
        text_pass.colour = c;
        text_pass.flags = flags;
        text_pass.into_picture = true;
        RECT bounds = f.DrawBounds(edge_pass);
        if (!icons) {
            const RECT t = f.DrawBounds(text_pass);
            if (t.right > t.left && t.bottom > t.top)
                bounds = bounds.right > bounds.left
                             ? RECT{std::min(bounds.left, t.left), std::min(bounds.top, t.top),
                                    std::max(bounds.right, t.right), std::max(bounds.bottom, t.bottom)}
                             : t;
        }
        if (picture_->begin(bounds)) {
            const POINT origin = picture_->origin();
            for (std::size_t i = 0; i < at.size(); i += 2)
                at[i] += float(origin.x), at[i + 1] += float(origin.y);
            f.flags = edge_pass.flags;
            f.Draw(edge_pass);
            if (!icons) {
                text_pass.x = float(origin.x), text_pass.y = float(origin.y);
                f.flags = flags;
                f.Draw(text_pass);
            }
            picture_->end();
        }
        if (!picture_->ready()) return false;
        picture_key_ =
            picture_key_t{std::string(text_.c_str()), font_, f.scale_x, f.scale_y, c, edge, flags, edge_mode_};
    }
    picture_->draw(x, y);
    if (icons) {
        f.flags = flags;
        f.colour = c;
        D3DFont::Draw(&f, text_.c_str(), x, y, c);
    }
    return true;
}

font_text_t& font_text_t::set_text(basic_string_t<char> text)
{
    if (std::string_view(text.c_str()) != std::string_view(text_.c_str())) {
        text_ = std::move(text);
        bump_content();
    }
    return *this;
}

font_text_t& font_text_t::set_format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = format ? halvex::vformat(format, args) : std::string();
    va_end(args);
    out.resize(detail::whole_character_prefix(out.data(), out.size(), format_limit));
    return set_text(basic_string_t<char>(out));
}

font_text_t& font_text_t::set_user_icon(std::shared_ptr<D3DFont_UserIcon> icon)
{
    if (icon != user_icon_) {
        user_icon_ = std::move(icon);
        bump_layout();
    }
    return *this;
}

void font_text_t::refresh_transform(const draw::state_t& state)
{
    data_t& d = *data_;
    const graphic::shared_matrix& t = state.transform ? state.transform : identity_matrix_handle();
    // Texts drawn under the transform the block already took apart reuse its vertical scale.
    const bool same = std::memcmp(t.get(), &d.transform, sizeof(graphic::matrix_t)) == 0;
    if (same && !transform_dirty_) return;
    transform_dirty_ = false;
    d.transform = *t;
    d.vertical_scale = 1.0f;
    if (!graphic::matrix_ptr::decompose(t, &d.scale, &d.rotation, &d.translation)) return;
    D3DXQuaternionNormalize(&d.rotation, &d.rotation);
    const D3DXQUATERNION& q = d.rotation;
    if (q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1) {
        d.vertical_scale = d.scale.y;
        return;
    }
    const D3DXQUATERNION inverse(-q.x, -q.y, -q.z, q.w);
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &inverse);
    D3DXVECTOR3 v;
    D3DXVec3TransformNormal(&v, &d.scale, &m);
    d.vertical_scale = v.y;
}

void font_text_t::choose_font()
{
    const std::uint32_t size = detail::font_pixel_size(nominal_size_, data_->vertical_scale);
    if (font_ && pixel_size_ != size) font_.reset();
    if (font_) return;
    auto& slot = data_->fonts[size][style_][variant_ ? 1 : 0];
    font_ = slot.lock();
    if (!font_) {
        shared_font_desc desc;
        desc.size = std::int32_t(size);
        desc.kind = style_ == 1 ? 1 : style_ == 2 ? 3 : 2;
        desc.bold = variant_ ? 1 : 0;
        desc.antialiased = 1;
        desc.level = display_scale < 1.35 ? 0x200 : 0x400;
        // The kind's default scale would shrink the glyphs below the pixel size chosen above
        // (the device font multiplies its height by a positive scale); 0 keeps them at it.
        desc.scale = 0.0f;
        font_ = get_shared_font_by_desc(desc);
        slot = font_;
    }
    pixel_size_ = size;
    layout_seen_ = stale(layout_revision());
}

void font_text_t::lay_out()
{
    layout_seen_ = layout_revision();
    content_seen_ = content_revision();
    offset_x_ = offset_y_ = 0;
    D3DFont& f = *font_;
    auto lent = std::exchange(f.user_icon, user_icon_);
    f.flags = flags_ & ~DWORD(7);
    const SIZE s = f.Measure(text_.c_str(), text_.c_str() + text_.size(), f.flags);
    detail::font_text_offset(horizontal_, vertical_, int(s.cx), int(s.cy), f.size, offset_x_, offset_y_);
    f.user_icon = std::move(lent);
}

void font_text_t::prepare(draw::state_t& state)
{
    refresh_transform(state);
    choose_font();
    if (font_ && (layout_seen_ != layout_revision() || content_seen_ != content_revision())) lay_out();
}

void font_text_t::draw(draw::state_t& state)
{
    if (transform_dirty_ || layout_seen_ != layout_revision() || content_seen_ != content_revision()) prepare(state);
    const std::uint32_t c = detail::effective_color(color_, alpha_, state.alpha);
    if (detail::invisible(c) || !font_ || text_.empty()) return;
    state_saver_t saver;
    saver.save_texture(0);
    saver.save_fvf();
    D3DFont& f = *font_;
    auto lent = std::exchange(f.user_icon, user_icon_);
    D3DXVECTOR2 p = position_;
    if (!detail::is_identity(state)) D3DXVec2TransformCoord(&p, &position_, state.transform.get());
    const float x = std::trunc(detail::round_even(p.x + offset_x_));
    const float y = std::trunc(detail::round_even(p.y + offset_y_));
    const DWORD flags = flags_ & ~DWORD(7);
    const DWORD saved_flags = f.flags & ~DWORD(7);
    const D3DCOLOR saved_color = f.colour;
    const int a = int(c >> 24);
    bool drawn = false;
    if (edge_mode_ != no_edge && (edge_color_ >> 24) != 0) {
        const int ea = detail::edge_alpha(edge_mode_, f.size, a);
        const std::vector<float>& kernel = detail::edge_offsets(edge_mode_, f.size);
        if (ea > 0 && !kernel.empty()) {
            const D3DCOLOR edge = (edge_color_ & 0x00FFFFFFu) | D3DCOLOR(ea) << 24;
            drawn = draw_edged(f, x, y, c, edge, flags, kernel);
            if (!drawn) {
                // No picture: the passes straight onto the target.
                static std::vector<float> at; // main thread only
                at.resize(kernel.size());
                for (std::size_t i = 0; i < kernel.size(); i += 2)
                    at[i] = x + kernel[i], at[i + 1] = y + kernel[i + 1];
                f.flags = flags | 0x300;
                f.colour = edge;
                D3DFont::Draw(&f, text_.c_str(), at.data(), int(at.size() / 2), edge);
            }
        }
    }
    if (!drawn) {
        f.flags = flags;
        f.colour = c;
        D3DFont::Draw(&f, text_.c_str(), x, y, c);
    }
    f.flags = saved_flags;
    f.colour = saved_color;
    f.user_icon = std::move(lent);
}

} // namespace halvex::widget
