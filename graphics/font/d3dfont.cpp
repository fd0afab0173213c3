#include "graphics/font/d3dfont.h"

#include "base/ascii.h"
#include "base/log.h"
#include "base/text.h"
#include "graphics/device/application.h"
#include "graphics/font/font_faces.h"
#include "graphics/state/state_saver.h"
#include "graphics/texture/screen_vertex.h"
#include "graphics/texture/texture.h"
#include "platform/win32/file.h"
#include "platform/win32/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <list>
#include <unordered_map>

namespace {

constexpr UINT sheet_size = 1024;

std::recursive_mutex& font_lock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::list<D3DFont*>& font_list()
{
    static std::list<D3DFont*> list;
    return list;
}

std::map<int, std::shared_ptr<D3DFont_UserIcon>>& default_icons()
{
    static std::map<int, std::shared_ptr<D3DFont_UserIcon>> icons;
    return icons;
}

struct global_icon_t {
    std::shared_ptr<D3DFont_UserIcon> icon;
    int div_x = 16, div_y = 16, size = 16;
};
// Never destroyed: a sheet a script left loaded would otherwise be released at exit after
// the texture list it unlinks itself from is gone.
global_icon_t& global_icon = *new global_icon_t;

bool hex_digits(const std::vector<char32_t>& s, std::size_t at, std::size_t n, unsigned& value)
{
    if (at + n > s.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = s[at + i];
        unsigned d;
        if (c >= U'0' && c <= U'9')
            d = unsigned(c - U'0');
        else if (c >= U'a' && c <= U'f')
            d = unsigned(c - U'a' + 10);
        else if (c >= U'A' && c <= U'F')
            d = unsigned(c - U'A' + 10);
        else
            return false;
        value = value * 16 + d;
    }
    return true;
}

struct item_t {
    enum kind_t { glyph, icon, newline } kind;
    char32_t code = 0; // code point, or the icon cell
    D3DCOLOR colour = 0;
};

// Decodes CP932 text into code points, as the system conversion does, without a heap
// allocation once `out` has grown: ASCII and half-width katakana directly, double-byte
// characters one at a time (each too short to need the heap).
void decode_cp932(const char* begin, const char* end, std::vector<char32_t>& out)
{
    out.clear();
    for (const char* p = begin; p < end;) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            out.push_back(c);
            ++p;
            continue;
        }
        if (c >= 0xA1 && c <= 0xDF) {
            out.push_back(char32_t(0xFF61 + (c - 0xA1)));
            ++p;
            continue;
        }
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        const int length = lead && end - p >= 2 ? 2 : 1;
        wchar_t wide[3] = {};
        const int got = MultiByteToWideChar(CP_SHIFT_JIS, 0, p, length, wide, 3);
        if (got >= 1 && wide[0] != L'\xFFFD') {
            for (int i = 0; i < got; ++i)
                out.push_back(char32_t(wide[i]));
            p += length;
        } else {
            // Undecodable: one replacement for the first byte, then on from the next.
            out.push_back(U'\xFFFD');
            ++p;
        }
    }
}

// Buffers that a text's draw or measure reuses, so that a warm draw allocates nothing.
struct text_scratch_t {
    std::vector<char32_t> codes;
    std::vector<item_t> items;
    std::vector<int> line_widths;
    std::vector<halvex::graphic::screen_vertex_t> text_quads, icon_quads;
    std::vector<D3DTexture*> icon_textures; // one per icon quad
};

text_scratch_t& text_scratch()
{
    thread_local text_scratch_t scratch;
    return scratch;
}

// Splits marked-up text into glyphs, icon cells and line breaks with their colours.
void parse(const char* begin, const char* end, DWORD flags, D3DCOLOR base, D3DCOLOR& after, text_scratch_t& scratch)
{
    decode_cp932(begin, end, scratch.codes);
    const std::vector<char32_t>& text = scratch.codes;
    std::vector<item_t>& items = scratch.items;
    items.clear();
    // A single-colour pass still reads the tags as markup, so that its glyphs lie where those
    // of the coloured pass do; only the colours are ignored.
    const bool tags = (flags & (font_colour_tags | font_single_colour)) != 0;
    D3DCOLOR colour = base;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        unsigned v = 0;
        if (c == U'\\' && i + 1 < text.size()) {
            items.push_back({item_t::glyph, text[++i], colour});
        } else if (c == U'\n') {
            items.push_back({item_t::newline, 0, colour});
        } else if (c == U'\r') {
        } else if (c == U'{' && hex_digits(text, i + 1, 2, v) && i + 3 < text.size() && text[i + 3] == U'}') {
            if (!(flags & font_no_icons)) items.push_back({item_t::icon, char32_t(v), colour});
            i += 3;
        } else if (tags && c == U'[' && i + 1 < text.size() && text[i + 1] == U']') {
            colour = base;
            i += 1;
        } else if (tags && c == U'[' && hex_digits(text, i + 1, 6, v) && i + 7 < text.size() && text[i + 7] == U']') {
            colour = (base & 0xFF000000u) | v;
            i += 7;
        } else {
            items.push_back({item_t::glyph, c, colour});
        }
    }
    after = colour;
}

void add_quad(std::vector<halvex::graphic::screen_vertex_t>& out, float x0, float y0, float x1, float y1, float u0,
              float v0, float u1, float v1, D3DCOLOR c)
{
    const halvex::graphic::screen_vertex_t a{x0 - 0.5f, y0 - 0.5f, quad_depth, 1, c, u0, v0},
        b{x1 - 0.5f, y0 - 0.5f, quad_depth, 1, c, u1, v0}, d{x1 - 0.5f, y1 - 0.5f, quad_depth, 1, c, u1, v1},
        e{x0 - 0.5f, y1 - 0.5f, quad_depth, 1, c, u0, v1};
    out.insert(out.end(), {a, b, d, a, d, e});
}

} // namespace

// Glyphs of one face at one size, packed in shelves on one texture, shared by equal fonts.
struct glyph_sheet_t {
    struct entry_t {
        bool present = false;
        int x = 0, y = 0, width = 0, height = 0, left = 0, top = 0, advance = 0;
    };
    std::unique_ptr<platform::font::face_t> face;
    D3DTexture* texture = nullptr;
    std::unordered_map<char32_t, entry_t> glyphs;
    int shelf_x = 1, shelf_y = 1, shelf_height = 0;
    bool full_logged = false;

    ~glyph_sheet_t()
    {
        if (texture) texture->Release();
    }

    const entry_t* find(char32_t c) const
    {
        auto it = glyphs.find(c);
        return it == glyphs.end() ? nullptr : &it->second;
    }

    // Renders missing glyphs into the texture with one lock of the rows they land on, so that
    // only those rows go to the device.
    void ensure(const std::vector<item_t>& items)
    {
        std::vector<char32_t> missing;
        for (const item_t& it : items)
            if (it.kind == item_t::glyph && !glyphs.count(it.code) &&
                std::find(missing.begin(), missing.end(), it.code) == missing.end())
                missing.push_back(it.code);
        if (missing.empty() || !texture || !texture->texture) return;
        // Placed first, so that the lock knows its rows.
        std::vector<std::pair<entry_t, platform::font::glyph_t>> placed(missing.size());
        const int was_x = shelf_x, was_y = shelf_y, was_height = shelf_height;
        int top = int(sheet_size), bottom = 0;
        for (std::size_t i = 0; i < missing.size(); ++i) {
            entry_t& e = placed[i].first;
            platform::font::glyph_t& g = placed[i].second;
            if (!face->render(missing[i], g)) continue;
            e.present = true;
            e.left = g.left, e.top = g.top, e.advance = g.advance, e.width = g.width, e.height = g.height;
            if (shelf_x + g.width + 1 > int(sheet_size)) {
                shelf_x = 1;
                shelf_y += shelf_height + 1;
                shelf_height = 0;
            }
            if (shelf_y + g.height + 1 > int(sheet_size)) {
                if (!full_logged) log_printf("D3DFont::RenderGlyph: warning: glyph sheet full");
                full_logged = true;
                e.width = e.height = 0;
                continue;
            }
            e.x = shelf_x, e.y = shelf_y;
            top = std::min(top, e.y);
            bottom = std::max(bottom, e.y + g.height);
            shelf_x += g.width + 1;
            shelf_height = std::max(shelf_height, g.height);
        }
        // Glyphs that failed, or found no room, are remembered as they are: tried once.
        D3DLOCKED_RECT lr;
        const RECT rows{0, top, LONG(sheet_size), bottom};
        const bool draws = top < bottom;
        if (draws && FAILED(texture->texture->LockRect(0, &lr, &rows, 0))) {
            shelf_x = was_x, shelf_y = was_y, shelf_height = was_height;
            return;
        }
        for (std::size_t i = 0; i < missing.size(); ++i) {
            const entry_t& e = placed[i].first;
            const platform::font::glyph_t& g = placed[i].second;
            for (int y = 0; y < e.height; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lr.pBits) +
                                                             std::ptrdiff_t(e.y - top + y) * lr.Pitch) +
                            e.x;
                for (int x = 0; x < e.width; ++x)
                    row[x] = (std::uint32_t(g.coverage[std::size_t(y) * g.width + x]) << 24) | 0x00FFFFFFu;
            }
            glyphs[missing[i]] = e;
        }
        if (draws) texture->texture->UnlockRect(0);
    }
};

namespace {
std::map<std::string, std::weak_ptr<glyph_sheet_t>>& sheets()
{
    static std::map<std::string, std::weak_ptr<glyph_sheet_t>> map;
    return map;
}

// Sheets whose last font has gone, oldest first. A font of the same face and size made again
// soon after (a menu opened and closed over and over) takes its sheet back with the face open
// and the glyphs rendered, instead of opening the face and clearing a new 4 MB texture each
// time. A few are kept; the device's release drops them.
constexpr std::size_t kept_sheet_limit = 4;

std::deque<std::shared_ptr<glyph_sheet_t>>& kept_sheets()
{
    static std::deque<std::shared_ptr<glyph_sheet_t>> kept;
    return kept;
}

void keep_sheet(std::shared_ptr<glyph_sheet_t> sheet)
{
    auto& kept = kept_sheets();
    kept.push_back(std::move(sheet));
    if (kept.size() > kept_sheet_limit) kept.pop_front();
}
} // namespace

D3DFont_UserIcon::~D3DFont_UserIcon()
{
    if (texture) texture->Release();
}

bool D3DFont_UserIcon::Load(const char* path, int count)
{
    if (texture) texture->Release();
    texture = nullptr;
    cell_count = std::max(0, count);
    cell_width = cell_height = 1;
    if (FAILED(D3D_LoadTexture(path, &texture)) || !texture || count <= 0) return false;
    cell_width = std::max(1, int(texture->image_width) / count);
    cell_height = std::max(1, int(texture->image_height));
    return true;
}

std::shared_ptr<D3DFont_UserIcon> default_user_icon(int cell_count, const char* path)
{
    std::lock_guard lock(font_lock());
    auto& icon = default_icons()[cell_count];
    if (!icon) {
        icon = std::make_shared<D3DFont_UserIcon>();
        icon->Load(path, cell_count);
    }
    return icon;
}

bool load_user_icon(const char* path, int div_x, int div_y, int size)
{
    std::lock_guard lock(font_lock());
    auto icon = std::make_shared<D3DFont_UserIcon>();
    const bool ok = icon->Load(path, std::max(1, div_x));
    if (ok && div_y > 0) icon->cell_height = std::max(1, int(icon->texture->image_height) / div_y);
    global_icon = {ok ? icon : nullptr, div_x, div_y, size};
    return ok;
}

void release_user_icon()
{
    std::lock_guard lock(font_lock());
    global_icon = {nullptr, 16, 16, 16};
}

user_icon_info_t user_icon_info()
{
    std::lock_guard lock(font_lock());
    user_icon_info_t info{{}, global_icon.div_x, global_icon.div_y, global_icon.size};
    if (global_icon.icon && global_icon.icon->texture) info.path = global_icon.icon->texture->name;
    return info;
}

HRESULT D3D_CreateFont(const FontDesc& desc_in, int, D3DFont** out)
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    FontDesc desc = desc_in;
    desc.logfont.lfHeight = std::abs(desc.logfont.lfHeight);
    if (desc.logfont.lfHeight == 0) desc.logfont.lfHeight = 16;
    if (desc.logfont.lfWidth == 0) desc.logfont.lfWidth = desc.logfont.lfHeight / 2;
    const float scale = desc.scale > 0 ? desc.scale : 1.0f;
    const int size = std::max(1, int(std::lround(desc.logfont.lfHeight * scale)));
    const bool bold = desc.logfont.lfWeight >= 600;
    std::string face(desc.logfont.lfFaceName, strnlen(desc.logfont.lfFaceName, LF_FACESIZE));
    std::string family = halvex::graphic::installed_family(face);
    if (family.empty()) family = halvex::graphic::gothic_families().front();

    std::lock_guard lock(font_lock());
    const std::string key = family + "|" + std::to_string(size) + (bold ? "|b" : "");
    std::shared_ptr<glyph_sheet_t> sheet = sheets()[key].lock();
    if (sheet) {
        std::erase(kept_sheets(), sheet);
    } else {
        int index = 0;
        const std::string file = platform::font::match_file(family, bold, desc.logfont.lfItalic != 0, &index);
        std::string error;
        auto f = file.empty() ? nullptr : platform::font::face_t::open(file, index, size, bold, &error);
        if (!f) {
            log_printf("%s: %s \"%s\"", "D3D_CreateFont", error.empty() ? "no font file" : error.c_str(),
                       family.c_str());
            return E_FAIL;
        }
        sheet = std::make_shared<glyph_sheet_t>();
        sheet->face = std::move(f);
        if (FAILED(D3D_CreateTexture(sheet_size, sheet_size, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &sheet->texture))) {
            log_printf("%s: %s", "D3D_CreateFont", "no glyph sheet texture");
            return E_FAIL;
        }
        sheets()[key] = sheet;
    }
    auto* font = new D3DFont();
    font->desc = desc;
    font->size = size;
    font->flags = desc.flags;
    font->sheet = sheet;
    font_list().push_back(font);
    *out = font;
    return S_OK;
}

std::size_t font_list_size()
{
    std::lock_guard lock(font_lock());
    return font_list().size();
}

D3DFont::~D3DFont() = default;

void D3DFont::AddRef()
{
    std::lock_guard lock(font_lock());
    ++count;
}

void D3DFont::Release()
{
    std::lock_guard lock(font_lock());
    if (--count > 0) return;
    font_list().remove(this);
    if (font_list().empty()) default_icons().clear();
    // A sheet whose texture went with its device is of no use to a later font.
    if (sheet && sheet.use_count() == 1 && sheet->texture && sheet->texture->texture) keep_sheet(std::move(sheet));
    delete this;
}

void release_kept_glyph_sheets()
{
    std::lock_guard lock(font_lock());
    kept_sheets().clear();
}

bool D3DFont::RenderGlyph(char32_t code_point)
{
    std::lock_guard lock(font_lock());
    sheet->ensure({item_t{item_t::glyph, code_point, 0}});
    const auto* e = sheet->find(code_point);
    return e && e->present;
}

SIZE D3DFont::Measure(const char* begin, const char* end, DWORD measure_flags) const
{
    SIZE s{0, 0};
    if (!begin) return s;
    if (!end) end = begin + std::strlen(begin);
    D3DCOLOR after;
    text_scratch_t& scratch = text_scratch();
    parse(begin, end, measure_flags | font_measuring, colour, after, scratch);
    const std::vector<item_t>& items = scratch.items;
    std::lock_guard lock(font_lock());
    sheet->ensure(items);
    const int line = sheet->face->line_height();
    int width = 0, lines = 1;
    for (const item_t& it : items) {
        if (it.kind == item_t::newline) {
            s.cx = std::max<LONG>(s.cx, width);
            width = 0;
            ++lines;
        } else if (it.kind == item_t::icon) {
            width += size;
        } else if (const auto* e = sheet->find(it.code)) {
            width += e->advance;
        }
    }
    s.cx = std::max<LONG>(s.cx, width);
    s.cy = lines * line;
    return s;
}

namespace {

// Where a glyph code's picture lies: a texture and its texture coordinates.
struct icon_cell_t {
    D3DTexture* texture = nullptr;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// Picture pixels of a texture to texture coordinates, through the usable part of its surface.
void set_cell_rect(icon_cell_t& cell, const D3DTexture& t, float left, float top, float right, float bottom)
{
    const float su = t.image_width && t.surface_width
                         ? float(t.usable_width) / (float(t.image_width) * float(t.surface_width))
                         : 0.0f;
    const float sv = t.image_height && t.surface_height
                         ? float(t.usable_height) / (float(t.image_height) * float(t.surface_height))
                         : 0.0f;
    cell.u0 = left * su, cell.v0 = top * sv, cell.u1 = right * su, cell.v1 = bottom * sv;
}

// A code's picture of the text's own icon, else its cell of the own sheet when that has a
// picture, else its cell of the global sheet. False when none shows it.
bool find_icon_cell(const D3DFont_UserIcon* own, const D3DFont_UserIcon* global, int code, icon_cell_t& cell)
{
    if (own) {
        if (auto it = own->pictures.find(code); it != own->pictures.end() && it->second.texture) {
            const D3DFont_UserIcon::picture_t& p = it->second;
            D3DTexture* t = p.texture->prepare();
            if (t && t->texture) {
                cell.texture = t;
                set_cell_rect(cell, *t, p.left, p.top, std::isnan(p.right) ? float(t->image_width) : p.right,
                              std::isnan(p.bottom) ? float(t->image_height) : p.bottom);
                return true;
            }
        }
    }
    const D3DFont_UserIcon* sheet = own && own->texture ? own : global;
    if (!sheet || !sheet->texture || !sheet->texture->texture || sheet->cell_count <= 0) return false;
    const int cw = std::max(1, sheet->cell_width), ch = std::max(1, sheet->cell_height);
    const int rows = std::max(1, int(sheet->texture->image_height) / ch);
    const int column = code % sheet->cell_count, row = (code / sheet->cell_count) % rows;
    cell.texture = sheet->texture;
    set_cell_rect(cell, *sheet->texture, float(column * cw), float(row * ch), float((column + 1) * cw),
                  float((row + 1) * ch));
    return true;
}

// The glyph and icon quads of the parsed text at each offset of the draw.
void build_quads(const D3DFont& font, const D3DFont::draw_params_t& p, const D3DFont_UserIcon* own,
                 const D3DFont_UserIcon* global, text_scratch_t& scratch)
{
    const std::vector<item_t>& items = scratch.items;
    // Line widths for the alignment.
    std::vector<int>& widths = scratch.line_widths;
    widths.assign(1, 0);
    for (const item_t& it : items) {
        if (it.kind == item_t::newline)
            widths.push_back(0);
        else if (it.kind == item_t::icon)
            widths.back() += font.size;
        else if (const auto* e = font.sheet->find(it.code))
            widths.back() += e->advance;
    }
    const DWORD align = p.flags & font_align_mask;
    const float single[2] = {p.x, p.y};
    const float* offsets = p.offsets ? p.offsets : single;
    const int offset_count = p.offsets ? p.offset_count : 1;
    std::vector<halvex::graphic::screen_vertex_t>& text_quads = scratch.text_quads;
    std::vector<halvex::graphic::screen_vertex_t>& icon_quads = scratch.icon_quads;
    text_quads.clear();
    icon_quads.clear();
    scratch.icon_textures.clear();
    const float su = 1.0f / sheet_size;
    const int ascender = font.sheet->face->ascender(), line = font.sheet->face->line_height();
    for (int o = 0; o < offset_count; ++o) {
        const float ox = offsets[o * 2], oy = offsets[o * 2 + 1];
        std::size_t line_index = 0;
        auto line_start = [&] {
            const int w = widths[line_index];
            return ox - (align == 1 ? w / 2.0f : align == 2 ? float(w) : 0.0f);
        };
        float pen = line_start(), base = oy + ascender;
        for (const item_t& it : items) {
            const D3DCOLOR c = (p.flags & font_single_colour) ? p.colour : it.colour;
            if (it.kind == item_t::newline) {
                ++line_index;
                pen = line_start();
                base += line * font.scale_y;
                continue;
            }
            if (it.kind == item_t::icon) {
                if (icon_cell_t cell; find_icon_cell(own, global, int(it.code), cell)) {
                    const float top = base - ascender + (line - font.size) / 2.0f;
                    add_quad(icon_quads, pen, top, pen + font.size * font.scale_x, top + font.size * font.scale_y,
                             cell.u0, cell.v0, cell.u1, cell.v1, c);
                    scratch.icon_textures.push_back(cell.texture);
                }
                pen += font.size * font.scale_x;
                continue;
            }
            const auto* e = font.sheet->find(it.code);
            if (!e) continue;
            if (e->width > 0 && e->height > 0) {
                const float x0 = std::floor(pen + e->left * font.scale_x),
                            y0 = std::floor(base - e->top * font.scale_y);
                add_quad(text_quads, x0, y0, x0 + e->width * font.scale_x, y0 + e->height * font.scale_y, e->x * su,
                         e->y * su, (e->x + e->width) * su, (e->y + e->height) * su, c);
            }
            pen += e->advance * font.scale_x;
        }
    }
}

// Draws the quads with the text's states, and puts the states back.
HRESULT draw_quads(IDirect3DDevice9* d, const glyph_sheet_t& sheet, const RECT* clip, text_blend_t blend,
                   const text_scratch_t& scratch)
{
    state_saver_t states(d);
    set_text_states(states, blend);
    // A clip rectangle cuts the text with the scissor test.
    if (clip) {
        states.render(D3DRS_SCISSORTESTENABLE, TRUE);
        states.scissor_rect(*clip);
    }
    // All glyphs of the text in one draw, then its icons in one draw per run of one texture.
    HRESULT hr = S_OK;
    const auto& text_quads = scratch.text_quads;
    const auto& icon_quads = scratch.icon_quads;
    const auto& icon_textures = scratch.icon_textures;
    if (!text_quads.empty() && sheet.texture && sheet.texture->texture &&
        SUCCEEDED(d->SetTexture(0, sheet.texture->texture)))
        hr = d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(text_quads.size() / 3), text_quads.data(),
                                sizeof(halvex::graphic::screen_vertex_t));
    for (std::size_t first = 0; first < icon_textures.size();) {
        std::size_t last = first + 1;
        while (last < icon_textures.size() && icon_textures[last] == icon_textures[first])
            ++last;
        if (SUCCEEDED(d->SetTexture(0, icon_textures[first]->texture)))
            d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT((last - first) * 2), icon_quads.data() + first * 6,
                               sizeof(halvex::graphic::screen_vertex_t));
        first = last;
    }
    return hr;
}

} // namespace

HRESULT D3DFont::Draw(D3DFont* font, const char* text, float x, float y, D3DCOLOR c)
{
    if (!font) return E_INVALIDARG;
    draw_params_t p;
    p.text = text;
    p.x = x, p.y = y, p.colour = c, p.flags = font->flags;
    return font->Draw(p);
}

HRESULT D3DFont::Draw(D3DFont* font, const char* text, const float* offsets, int count, D3DCOLOR c)
{
    if (!font) return E_INVALIDARG;
    draw_params_t p;
    p.text = text;
    p.colour = c, p.flags = font->flags, p.offsets = offsets, p.offset_count = count;
    return font->Draw(p);
}

HRESULT D3DFont::Draw(draw_params_t& p)
{
    IDirect3DDevice9* d = scope_device();
    if (!d || !p.text) return E_FAIL;
    const char* end = p.end ? p.end : p.text + std::strlen(p.text);
    text_scratch_t& scratch = text_scratch();
    parse(p.text, end, p.flags, p.colour, p.colour_after, scratch);
    colour = p.colour_after;
    std::lock_guard lock(font_lock());
    sheet->ensure(scratch.items);
    build_quads(*this, p, user_icon.get(), global_icon.icon.get(), scratch);
    if (scratch.text_quads.empty() && scratch.icon_quads.empty()) return S_OK;
    return draw_quads(d, *sheet, p.clip, p.into_picture ? text_blend_t::into_picture : text_blend_t::over, scratch);
}

RECT D3DFont::DrawBounds(const draw_params_t& p)
{
    RECT r{0, 0, 0, 0};
    if (!p.text) return r;
    const char* end = p.end ? p.end : p.text + std::strlen(p.text);
    text_scratch_t& scratch = text_scratch();
    D3DCOLOR after;
    parse(p.text, end, p.flags, p.colour, after, scratch);
    std::lock_guard lock(font_lock());
    sheet->ensure(scratch.items);
    build_quads(*this, p, user_icon.get(), global_icon.icon.get(), scratch);
    float left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (const auto* quads : {&scratch.text_quads, &scratch.icon_quads})
        for (const halvex::graphic::screen_vertex_t& v : *quads) {
            // The vertices sit half a pixel up and left of the pixel edges.
            const float x = v.x + 0.5f, y = v.y + 0.5f;
            left = any ? std::min(left, x) : x, right = any ? std::max(right, x) : x;
            top = any ? std::min(top, y) : y, bottom = any ? std::max(bottom, y) : y;
            any = true;
        }
    if (any && right > left && bottom > top)
        r = RECT{LONG(std::floor(left)), LONG(std::floor(top)), LONG(std::ceil(right)), LONG(std::ceil(bottom))};
    return r;
}

void set_text_states(state_saver_t& states, text_blend_t blend)
{
    states.render(D3DRS_ALPHABLENDENABLE, TRUE);
    states.render(D3DRS_SRCBLEND, blend == text_blend_t::picture_over ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
    states.render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    if (blend == text_blend_t::into_picture) {
        states.render(D3DRS_BLENDOP, D3DBLENDOP_ADD);
        states.render(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
        states.render(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
        states.render(D3DRS_DESTBLENDALPHA, D3DBLEND_INVSRCALPHA);
        states.render(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);
        states.render(D3DRS_SCISSORTESTENABLE, FALSE);
        states.render(D3DRS_COLORWRITEENABLE, 0xF);
    }
    states.render(D3DRS_ALPHATESTENABLE, FALSE);
    states.render(D3DRS_ZENABLE, FALSE);
    states.render(D3DRS_CULLMODE, D3DCULL_NONE);
    states.render(D3DRS_LIGHTING, FALSE);
    states.fvf(halvex::graphic::screen_vertex_t::fvf);
    states.sampler(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    states.sampler(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    states.save_texture(0);
    // A picture holds its colour already weighed by its alpha: it is drawn as it stands.
    const DWORD op = blend == text_blend_t::picture_over ? D3DTOP_SELECTARG1 : D3DTOP_MODULATE;
    states.stage(0, D3DTSS_COLOROP, op);
    states.stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    states.stage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    states.stage(0, D3DTSS_ALPHAOP, op);
    states.stage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    states.stage(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    states.stage(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    states.stage(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

std::string strip_text_markup(const char* text, DWORD)
{
    std::string out;
    if (!text) return out;
    const std::size_t n = std::strlen(text);
    auto hex = [&](std::size_t at, std::size_t count) {
        if (at + count > n) return false;
        for (std::size_t i = 0; i < count; ++i)
            if (!halvex::ascii_is_xdigit(text[at + i])) return false;
        return true;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A CP932 lead byte carries its trail byte along (which may look like '\\' or '[').
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            out += text[i];
            if (i + 1 < n) out += text[++i];
            continue;
        }
        if (c == '\\' && i + 1 < n) {
            out += text[++i];
        } else if (c == '[' && i + 1 < n && text[i + 1] == ']') {
            i += 1;
        } else if (c == '[' && hex(i + 1, 6) && i + 7 < n && text[i + 7] == ']') {
            i += 7;
        } else if (c == '{' && hex(i + 1, 2) && i + 3 < n && text[i + 3] == '}') {
            i += 3;
        } else {
            out += char(c);
        }
    }
    return out;
}
