// Drawing the save and load menus: the panel with its lines, title, prompt and bin; the cells
// with their marks, thumbnails, outlined texts and badges; the tabs and the command items; the
// dragged cell under the pointer.
#include "base/log.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "graphics/state/scopes.h"
#include "graphics/state/state_saver.h"
#include "graphics/texture/texture.h"
#include "menu/layer/appearance.h"
#include "menu/layer/grid_menu.h"
#include "menu/layer/input_services.h"
#include "system/slots/slot_menu.h"
#include "system/slots/slot_texts.h"

namespace halvex::system {
namespace {

constexpr D3DCOLOR source_mark = 0x64C0FF00;
constexpr D3DCOLOR target_mark = 0xA0FF0000;
constexpr D3DCOLOR current_mark = 0x6400FFA0;
constexpr D3DCOLOR highlight_fill = 0xA0000000;
constexpr D3DCOLOR reading_lines = 0xFF9B7979;
constexpr D3DCOLOR writing_lines = 0xFF72869E;
constexpr D3DCOLOR prompt_colour = 0xFFC8FFFF;
constexpr D3DCOLOR page_label_colour = 0xFF7FF4FF;
constexpr D3DCOLOR disabled_text = 0xFF7F7F7F;
constexpr D3DCOLOR disabled_outline = 0xFF303030;
constexpr D3DCOLOR black = 0xFF000000;
// Black as an item's edge word, whose 0 means no edge.
constexpr D3DCOLOR black_edge = 0x000001;

// Per text of a cell: its colour and its outline (0: none).
constexpr D3DCOLOR cell_text_colours[5] = {0xFFFFFFFF, 0xFFC0FFC0, 0xFFFFFFFF, 0xFFFFFF80, 0xFFFFFF80};
constexpr D3DCOLOR cell_outline_colours[5] = {black, black, black, 0, black};

D3DCOLOR halved(D3DCOLOR c)
{
    return menu2::CMenu2Item::Dimmed(c);
}

// An untextured rectangle in its colour and alpha.
void fill(float l, float t, float r, float b, D3DCOLOR colour)
{
    state_saver_t flat;
    flat.render(D3DRS_ALPHABLENDENABLE, TRUE);
    flat.stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    flat.stage(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    flat.stage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    flat.stage(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    const float dest[4] = {l, t, r, b};
    D3DTexture::DrawRect(nullptr, dest, nullptr, colour);
}

// A picture tinted by the colour, its alpha times the colour's.
void modulated(state_saver_t& states)
{
    states.render(D3DRS_ALPHABLENDENABLE, TRUE);
    save_and_modulate_stage(states);
}

// A mark added to what is below it.
void fill_additive(float l, float t, float r, float b, D3DCOLOR colour)
{
    state_saver_t add;
    add.render(D3DRS_ALPHABLENDENABLE, TRUE);
    add.render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    add.render(D3DRS_DESTBLEND, D3DBLEND_ONE);
    fill(l, t, r, b, colour);
}

void draw_picture(D3DTexture* t, float x, float y, float scale, D3DCOLOR colour = 0xFFFFFFFF)
{
    if (!t) return;
    state_saver_t states;
    modulated(states);
    const float dest[4] = {x, y, x + float(t->image_width) * scale, y + float(t->image_height) * scale};
    D3DTexture::DrawRect(t, dest, nullptr, colour);
}

// The outline's copies: four two pixels out, then the eight one-pixel neighbours.
constexpr float outline_steps[12][2] = {{-2, 0}, {2, 0},  {0, -2}, {0, 2},  {-1, -1}, {0, -1},
                                        {1, -1}, {-1, 0}, {1, 0},  {-1, 1}, {0, 1},   {1, 1}};

// The text with its outline in a third of the outline colour's alpha: every copy of the
// outline goes in one draw, the text in a second.
void draw_outlined(D3DFont* font, const std::string& text, float x, float y, D3DCOLOR colour, D3DCOLOR outline,
                   int copies = 12, int first = 0)
{
    if (!font || text.empty()) return;
    if (outline != 0) {
        float at[24];
        for (int i = 0; i < copies; ++i) {
            at[i * 2] = x + outline_steps[first + i][0];
            at[i * 2 + 1] = y + outline_steps[first + i][1];
        }
        const D3DCOLOR third = ((outline >> 24) / 3) << 24 | (outline & 0xFFFFFF);
        D3DFont::Draw(font, text.c_str(), at, copies, third);
    }
    D3DFont::Draw(font, text.c_str(), x, y, colour);
}

D3DTexture* load_picture(const char* name)
{
    D3DTexture* t = menu2::LoadMenuTexture(name);
    if (!t) log_printf("saveload: the picture %s: error. It cannot be loaded; its place stays empty.", name);
    return t;
}

} // namespace

void save_load_menu2_t::load_pictures()
{
    const auto take = [](const char* name) {
        D3DTexture* t = load_picture(name);
        return t ? texture_ref(t, smart_ptr::releaser_t{}) : texture_ref{};
    };
    static const char* const mode_names[] = {"load", "save", "import_src", "export_src", "export_dest"};
    new_picture_ = take("new");
    quick_picture_ = take("quick");
    title_picture_ = take(mode_names[kind_ >= 0 && kind_ <= 4 ? kind_ : 0]);
    if (!other_product_) {
        bin_picture_ = take("bin");
        if (bin_picture_)
            layout_.bin_rect(float(bin_picture_->image_width), float(bin_picture_->image_height), bin_rect_);
    }
}

const save_load_menu2_t::texture_ref& save_load_menu2_t::empty_thumbnail()
{
    if (!empty_thumbnail_tried_) {
        empty_thumbnail_tried_ = true;
        if (D3DTexture* t = load_picture("thumbnail_empty")) empty_thumbnail_ = texture_ref(t, smart_ptr::releaser_t{});
    }
    return empty_thumbnail_;
}

void save_load_menu2_t::draw_frame_lines() const
{
    const D3DCOLOR c = writes_ ? writing_lines : reading_lines;
    const slot_layout_t& l = layout_;
    const float gx = l.grid_x, gy = l.grid_y, gw = float(l.grid_width), gh = float(l.grid_height);
    const float divider = float(int(gw * 0.5f + gx + 0.5f));
    fill(divider, float(int(gy + 0.5f)), divider + 1, float(int(gy + gh + 0.5f)), c);
    for (int row = 0; row < 5; ++row) {
        const float y = float(int(float(row * l.cell_height) + gy + 0.5f));
        fill(float(int(gx + 1)), y, gx + gw, y + 1, c);
    }
    for (int tab = 0; tab < l.page_count; ++tab) {
        const float x = float(int(float(tab * l.tab_width) + l.tabs_x + 0.5f));
        fill(x, float(int(l.tabs_y + 1)), x + 1, l.tabs_y + float(l.tab_height), c);
    }
}

void save_load_menu2_t::draw_panel(bool stencil_only) const
{
    if (stencil_only) return;
    state_saver_t states;
    states.render(D3DRS_ZWRITEENABLE, FALSE);
    states.render(D3DRS_ALPHATESTENABLE, TRUE);
    states.render(D3DRS_ALPHAREF, 0);
    states.render(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    draw_frame_lines();
    if (panel_) {
        if (const auto font = panel_->GetFont())
            draw_outlined(font.get(), slot_texts::page_label, float(layout_.panel_x) + layout_.margin, layout_.tabs_y,
                          page_label_colour, black);
    }
    draw_picture(title_picture_.get(), title_.x, title_.y, layout_.scale);
    if (D3DFont* font = fonts_[font_prompt].get(); font && !prompt_.empty()) {
        const float w = float(font->Measure(prompt_.data(), prompt_.data() + prompt_.size(), 0).cx);
        // Only the eight one-pixel neighbours, in black.
        draw_outlined(font, prompt_, float(int(layout_.prompt_centre_x - w * 0.5f)), layout_.prompt_y, prompt_colour,
                      black, 8, 4);
    }
    if (bin_picture_) {
        state_saver_t picture;
        modulated(picture);
        const float dest[4] = {bin_rect_[0], bin_rect_[1], bin_rect_[2], bin_rect_[3]};
        D3DTexture::DrawRect(bin_picture_.get(), dest, nullptr, 0xFFFFFFFF);
    }
    if (panel_) draw_dragged_slot(*panel_);
}

void save_load_menu2_t::draw_dragged_slot(const menu2::CMenu2& menu) const
{
    if (drag_.slot < 0 || !menu.focused) return;
    const slot_record_t* r = record(drag_.slot);
    POINT p{0, 0};
    if (!r || !pointer(p)) return;
    draw_slot_cell(float(p.x) + drag_.grab_x, float(p.y) + drag_.grab_y, r->drawn_width, r->drawn_height, 0, *r, true,
                   nullptr);
}

void save_load_menu2_t::draw_slot_item(const menu2::CMenu2Item::SDrawParam& p)
{
    if (!p.item) return;
    const auto it = records_.find(p.item->GetUserInt());
    if (it == records_.end()) return;
    slot_record_t& r = it->second;
    r.drawn_x = p.x;
    r.drawn_y = p.y;
    r.drawn_width = p.width;
    r.drawn_height = p.height;
    const D3DCOLOR given = p.item->colours[p.state < 0 || p.state > 2 ? 0 : p.state];
    draw_slot_cell(p.x, p.y, p.width, p.height, p.state, r, false, r.enabled ? nullptr : &given);
}

void save_load_menu2_t::draw_slot_cell(float x, float y, float w, float h, int state, const slot_record_t& r,
                                       bool highlight, const D3DCOLOR* colour) const
{
    const bool disabled = state >= 2;
    if (highlight) {
        fill(x, y, x + w, y + h, highlight_fill);
    } else if (r.slot >= 0 && (r.slot == source_slot_ || r.slot == target_slot_ || r.slot == load_target_)) {
        const D3DCOLOR mark = r.slot == target_slot_ ? target_mark : source_mark;
        fill_additive(x, y, x + w, y + h, disabled ? halved(mark) : mark);
    }

    const slot_layout_t& l = layout_;
    if (D3DTexture* t = r.thumbnail.get()) {
        const float tx = x + float(l.cell_width - l.thumbnail_width) - l.margin, ty = y + l.margin;
        const float dest[4] = {tx, ty, tx + float(l.thumbnail_width), ty + float(l.thumbnail_height)};
        const bool faded = !r.enabled && (r.used || r.enabled || highlight || drag_.slot >= 0);
        const DWORD alpha = faded ? 0x66 : 0xFF;
        const DWORD grey = highlight ? 0x7F : 0xFF;
        state_saver_t sampling;
        modulated(sampling);
        const DWORD filter = r.mosaic ? D3DTEXF_POINT : D3DTEXF_LINEAR;
        sampling.sampler(0, D3DSAMP_MINFILTER, filter);
        sampling.sampler(0, D3DSAMP_MAGFILTER, filter);
        sampling.sampler(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        sampling.sampler(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        sampling.sampler(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        D3DTexture::DrawRect(t, dest, nullptr, alpha << 24 | grey << 16 | grey << 8 | grey);
    }

    static constexpr font_index text_fonts[text_count] = {font_number, font_caption, font_thumbnail_caption, font_date,
                                                          font_label};
    for (int i = 0; i < text_count; ++i) {
        const text_t& t = r.texts[std::size_t(i)];
        if (t.text.empty()) continue;
        D3DCOLOR c = disabled ? disabled_text : cell_text_colours[i];
        const D3DCOLOR outline = disabled ? disabled_outline : cell_outline_colours[i];
        if (colour) c = *colour;
        draw_outlined(fonts_[std::size_t(text_fonts[i])].get(), t.text, float(int(x + t.x)), float(int(y + t.y)), c,
                      outline);
    }

    if (D3DTexture* badge = r.badge_picture.get()) {
        const float bh = float(badge->image_height) * l.scale;
        draw_picture(badge, x + l.margin, y + l.margin + float(l.thumbnail_height) - bh, l.scale);
    }
}

void save_load_menu2_t::draw_tab_item(const menu2::CMenu2& menu, const menu2::CMenu2Item::SDrawParam& p) const
{
    if (!p.item) return;
    const int page = p.item->GetUserInt();
    const int source_page = source_slot_ < 0               ? -1
                            : source_slot_ < user_slot_end ? source_slot_ / 10
                            : source_slot_ < 110           ? 10
                                                           : 11;
    if (page == source_page)
        fill_additive(p.x, p.y, p.x + p.width, p.y + p.height, source_mark);
    else if (page == current_page_)
        fill_additive(p.x, p.y, p.x + p.width, p.y + p.height, current_mark);
    const D3DCOLOR edge = page == current_page_ ? 0x000000 : p.item->edge_colour;
    (void)menu;
    menu2::CMenu2Item::SDrawParam centred = p;
    const std::string& text = p.item->text;
    if (p.font) {
        const SIZE s = p.font->Measure(text.data(), text.data() + text.size(), 0);
        centred.x = p.x + (p.width - float(s.cx)) * 0.5f;
        centred.y = p.y + (p.height - float(s.cy)) * 0.5f;
    }
    const D3DCOLOR colour = p.item->colours[p.state < 0 || p.state > 2 ? 0 : p.state];
    draw_outlined(p.font, text, float(int(centred.x)), float(int(centred.y)), colour,
                  page == current_page_ ? black : (edge ? (0xFF000000 | edge) : 0));
}

void save_load_menu2_t::draw_command_item(const menu2::CMenu2& menu, const menu2::CMenu2Item::SDrawParam& p) const
{
    if (!p.item) return;
    const int id = p.item->GetUserInt();
    const bool is_lit = id == command_mode_ || (id == command_copy && command_mode_ == command_copy_target) ||
                        (id == command_move && command_mode_ == command_move_target);
    const D3DCOLOR colour = p.item->colours[p.state < 0 || p.state > 2 ? 0 : p.state];
    if (is_lit) {
        fill_additive(p.x, p.y, p.x + p.width, p.y + p.height, p.state >= 2 ? halved(current_mark) : current_mark);
        menu2::CMenu2::DrawItemText(p, p.font, colour, black_edge, nullptr, p.item->text.c_str(), -1);
        return;
    }
    (void)menu;
    menu2::CMenu2::DrawItemText(p, p.font, colour, p.item->edge_colour, nullptr, p.item->text.c_str(), -1);
}

} // namespace halvex::system
