#include "menu/balloon/balloon.h"

#include "base/path.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "graphics/state/state_saver.h"
#include "graphics/texture/texture.h"
#include "platform/win32/text.h"

#include <algorithm>
#include <vector>

namespace {

// The global list. Set aside once destroyed at exit, so balloons going later leave it alone.
struct balloon_list_t {
    std::vector<CBalloon*> balloons;
    // The copy a frame's drawing walks, kept so that its room is not asked for every frame.
    std::vector<CBalloon*> walked;
    ~balloon_list_t() { gone = true; }
    static inline bool gone = false;
};

balloon_list_t* lists()
{
    if (balloon_list_t::gone) return nullptr;
    static balloon_list_t list;
    return &list;
}

std::vector<CBalloon*>* live_list()
{
    auto* l = lists();
    return l ? &l->balloons : nullptr;
}

void draw_cell(D3DTexture* picture, float left, float top, float right, float bottom, int column, int row, int columns,
               int rows, int cw, int ch, DWORD colour, bool flip = false)
{
    const float x0 = float(column * cw), y0 = float(row * ch), x1 = float((column + columns) * cw),
                y1 = float((row + rows) * ch);
    const float dest[4] = {left, top, right, bottom};
    const float src[4] = {x0, flip ? y1 : y0, x1, flip ? y0 : y1};
    D3DTexture::DrawRect(picture, dest, src, colour);
}

// One text line: a shadow (unless black), the text, and the text again at a quarter of its alpha.
void draw_line(D3DFont* font, const std::string& line, int x, int y, DWORD colour)
{
    if ((colour & 0xFFFFFF) != 0) D3DFont::Draw(font, line.c_str(), float(x + 1), float(y + 1), 0xFF000000);
    D3DFont::Draw(font, line.c_str(), float(x), float(y), colour);
    const DWORD alpha = colour >> 24;
    if (alpha >= 4) D3DFont::Draw(font, line.c_str(), float(x), float(y), ((alpha / 4) << 24) | (colour & 0xFFFFFF));
}

bool breaks_line(char c, int slash_is_text)
{
    return c == '\n' || (c == '/' && !slash_is_text);
}

} // namespace

CBalloon::CBalloon()
{
    if (auto* list = live_list()) list->push_back(this);
}

CBalloon::~CBalloon()
{
    if (icon) icon->Release();
    if (picture) picture->Release();
    if (font) font->Release();
    if (auto* list = live_list()) list->erase(std::remove(list->begin(), list->end(), this), list->end());
}

int CBalloon::cell_width() const
{
    return picture ? int(picture->image_width) / 4 : 0;
}

int CBalloon::cell_height() const
{
    return picture ? int(picture->image_height) / 4 : 0;
}

bool CBalloon::LoadPicture()
{
    const char* path = ResourcePath(resource_path_table, resource_kind::picture, "balloon");
    if (!path) return false;
    const std::string copy = path;
    // Menu pictures keep their full size whatever the texture quality setting.
    const int saved = texture_downscale;
    texture_downscale = 1;
    const HRESULT hr = D3D_LoadTexture(copy.c_str(), &picture);
    texture_downscale = std::max(saved, 1);
    if (FAILED(hr)) picture = nullptr;
    return picture != nullptr;
}

void CBalloon::CountLines(const char* text)
{
    widest = 0;
    line_count = 1;
    int width = 0;
    for (const char* p = text; *p;) {
        if (*p == '[') {
            const char* close = p;
            while (*close && *close != ']')
                ++close;
            p = *close ? close + 1 : close;
            continue;
        }
        if (breaks_line(*p, slash_is_text)) {
            widest = std::max(widest, width);
            width = 0;
            ++line_count;
            ++p;
            continue;
        }
        const int step = IsDBCSLeadByteEx(932, BYTE(*p)) && p[1] ? 2 : 1;
        width += step;
        p += step;
    }
    widest = std::max(widest, width);
}

void CBalloon::Move()
{
    const int ch = cell_height();
    const int height = rect.bottom - rect.top;
    const int dx = anchor_x - rect.right / 2;
    int dy;
    if (flags & flag_centred)
        dy = anchor_y - rect.bottom / 2;
    else if (anchor_y < height) // no room above: below the anchor
        dy = anchor_y + ch + line_height + (no_tail ? ch : -ch);
    else
        dy = anchor_y - height + (no_tail ? ch : -ch);
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

int CBalloon::Draw()
{
    flags |= flag_drawn;
    if (callback && callback(this, 1, nullptr, user)) return 1;
    state_saver_t states;
    // The quads and the text set their vertex format and texture: both are put back too.
    states.save_fvf();
    states.save_texture(0);
    states.sampler(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    states.sampler(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    states.sampler(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    states.sampler(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    states.render(D3DRS_ALPHABLENDENABLE, 1);
    states.render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    states.render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

    const RECT kept = rect;
    if (!(flags & flag_not_pushed_inside)) {
        const RECT& v = visible_screen_rect;
        auto shift = [&](int dx, int dy) { rect.left += dx, rect.right += dx, rect.top += dy, rect.bottom += dy; };
        if (rect.left < v.left) shift(v.left - rect.left, 0);
        if (rect.right > v.right) shift(v.right - rect.right, 0);
        if (rect.top < v.top) shift(0, v.top - rect.top);
        if (rect.bottom > v.bottom) shift(0, v.bottom - rect.bottom);
    }
    const int cw = cell_width(), ch = cell_height();
    const float l = float(rect.left), t = float(rect.top), r = float(rect.right), b = float(rect.bottom);
    if (picture && !(flags & flag_no_frame)) {
        draw_cell(picture, l, t, l + cw, t + ch, 0, 0, 1, 1, cw, ch, tint);
        draw_cell(picture, r - cw, t, r, t + ch, 2, 0, 1, 1, cw, ch, tint);
        draw_cell(picture, l, b - ch, l + cw, b, 0, 2, 1, 1, cw, ch, tint);
        draw_cell(picture, r - cw, b - ch, r, b, 2, 2, 1, 1, cw, ch, tint);
        draw_cell(picture, l + cw, t, r - cw, t + ch, 1, 0, 1, 1, cw, ch, tint);
        draw_cell(picture, l + cw, b - ch, r - cw, b, 1, 2, 1, 1, cw, ch, tint);
        draw_cell(picture, l, t + ch, l + cw, b - ch, 0, 1, 1, 1, cw, ch, tint);
        draw_cell(picture, r - cw, t + ch, r, b - ch, 2, 1, 1, 1, cw, ch, tint);
        draw_cell(picture, l + cw, t + ch, r - cw, b - ch, 1, 1, 1, 1, cw, ch, tint);
        if (!no_tail) {
            const float tx = float(anchor_x - cw / 2);
            const bool up = (flags & flag_tail_up) || (anchor_y < rect.top && !(flags & flag_tail_never_up));
            if (up)
                draw_cell(picture, tx, t - 1 - 2 * ch, tx + cw, t - 1, 3, 0, 1, 2, cw, ch, tint, true);
            else
                draw_cell(picture, tx, b - ch, tx + cw, b + ch, 3, 0, 1, 2, cw, ch, tint);
        }
    }
    POINT origin{rect.left + (icon ? 5 : 1) * cw, rect.top + ch};
    if (text_switch >= 0 && font) {
        state_saver_t text_states;
        text_states.render(D3DRS_ZENABLE, 0);
        text_states.render(D3DRS_ALPHATESTENABLE, 1);
        text_states.render(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        text_states.render(D3DRS_ALPHAREF, 0);
        text_states.sampler(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        text_states.sampler(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        int y = origin.y;
        if (has_title) {
            draw_line(font, title, origin.x, y, 0xFF40C0FF);
            y += line_height;
        }
        std::string line;
        for (const char* p = body.c_str();; ++p) {
            if (*p && !breaks_line(*p, slash_is_text)) {
                // A trail byte may be '/'; keep a lead byte and its trail together.
                if (IsDBCSLeadByteEx(932, BYTE(*p)) && p[1]) line += *p++;
                line += *p;
                continue;
            }
            if (!line.empty()) {
                draw_line(font, line, origin.x, y, 0xFF000000);
                y += line_height;
                line.clear();
            }
            if (!*p) break;
        }
    }
    if (icon) {
        const float il = float(rect.left + cw), ib = float(rect.bottom - int(ch * 1.4));
        const float dest[4] = {il, ib - 4.0f * ch, il + 4.0f * cw, ib};
        D3DTexture::DrawRect(icon, dest, nullptr, 0xFFFFFFFF);
    }
    states.restore();
    if (callback) callback(this, 2, &origin, user);
    rect = kept;
    return 1;
}

CBalloon* NewBalloon(int anchor_x, int anchor_y, int unused, const char* text)
{
    auto* b = new CBalloon();
    if (!b->LoadPicture()) {
        delete b;
        return nullptr;
    }
    b->unused = unused;
    if (!text) text = "";
    FontDesc desc = default_message_font();
    desc.logfont.lfHeight = ui_font_size;
    desc.logfont.lfWeight = 700;
    if (FAILED(D3D_CreateFont(desc, 0, &b->font))) b->font = nullptr;
    if (b->font) b->font->flags |= font_colour_tags;
    b->CountLines(text);
    b->body = text;
    b->anchor_x = anchor_x;
    b->anchor_y = anchor_y;
    b->flags = 0;
    // The widest line's bytes of the text without spans and breaks give the box's width.
    int text_width = 0, text_height = 0;
    if (b->font) {
        std::string flat;
        for (const char* p = text; *p; ++p) {
            if (*p == '[') {
                while (*p && *p != ']')
                    ++p;
                if (!*p) break;
                continue;
            }
            if (!breaks_line(*p, b->slash_is_text)) flat += *p;
        }
        flat.resize(std::min<std::size_t>(flat.size(), std::size_t(b->widest)));
        const SIZE size = b->font->Measure(flat.data(), flat.data() + flat.size(), 0);
        text_width = int(size.cx);
        text_height = size.cy > 0 ? int(size.cy) : b->font->size;
    }
    b->line_height = int(text_height * 1.2);
    const int cw = b->cell_width(), ch = b->cell_height();
    b->rect = RECT{0, 0, text_width + (b->icon ? 6 : 2) * cw,
                   (b->line_count + (b->has_title ? 1 : 0)) * b->line_height + 2 * ch};
    b->Move();
    b->text_switch = 0;
    b->text_extra = 0;
    b->one = 1;
    b->callback = nullptr;
    return b;
}

CBalloon* CreateBalloon(int anchor_x, int anchor_y, int body_width, int body_height, CBalloon::callback_t callback,
                        void* user, int flags)
{
    auto* b = new CBalloon();
    if (!b->LoadPicture()) {
        delete b;
        return nullptr;
    }
    b->anchor_x = anchor_x;
    b->anchor_y = anchor_y;
    b->widest = body_width;
    b->line_count = body_height;
    b->line_height = 1;
    b->flags = flags;
    const int cw = b->cell_width(), ch = b->cell_height();
    b->rect = RECT{0, 0, body_width + 2 * cw, body_height + ((flags & CBalloon::flag_centred) ? 2 : 3) * ch};
    b->Move();
    b->text_switch = 0;
    b->text_extra = 0;
    b->one = 1;
    b->callback = callback;
    b->user = user;
    if (callback && callback(b, 0, nullptr, user)) {
        delete b;
        return nullptr;
    }
    return b;
}

void MoveBalloon(CBalloon* balloon)
{
    if (balloon) balloon->Move();
}

int DrawBalloon(CBalloon* balloon)
{
    return balloon ? balloon->Draw() : 1;
}

void DrawBalloons()
{
    auto* lists_now = lists();
    if (!lists_now || lists_now->balloons.empty()) return;
    std::vector<CBalloon*>* list = &lists_now->balloons;
    state_saver_t states;
    states.render(D3DRS_ZENABLE, 0);
    states.render(D3DRS_ZWRITEENABLE, 1);
    states.render(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    states.render(D3DRS_ALPHATESTENABLE, 1);
    states.render(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    states.render(D3DRS_ALPHAREF, 1);
    states.sampler(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    states.sampler(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    // A callback may delete balloons: walk a copy and draw only those still listed. The copy
    // is taken out of its keeping while walked, so a drawing that draws the balloons again
    // walks a copy of its own.
    std::vector<CBalloon*> copy = std::move(lists_now->walked);
    copy.assign(list->begin(), list->end());
    for (CBalloon* b : copy) {
        if (std::find(list->begin(), list->end(), b) == list->end()) continue;
        if (b->flags & (CBalloon::flag_drawn | CBalloon::flag_hidden)) continue;
        b->Draw();
    }
    copy.clear();
    lists_now->walked = std::move(copy);
}

void ResetBalloons()
{
    if (auto* list = live_list())
        for (CBalloon* b : *list)
            b->flags &= ~CBalloon::flag_drawn;
}

std::size_t BalloonCount()
{
    auto* list = live_list();
    return list ? list->size() : 0;
}

CBalloon* BalloonAt(std::size_t index)
{
    auto* list = live_list();
    return list && index < list->size() ? (*list)[index] : nullptr;
}
