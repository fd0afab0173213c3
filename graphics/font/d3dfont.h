#pragma once
// Fonts drawn through the device: glyphs rendered by FreeType on first use into a shared
// glyph sheet texture, text markup ("{xx}" icon cells by hex code, "[RRGGBB]" colour spans
// closed by "[]", backslash escapes), multi-offset draws for edges, measuring, user icons.
#include "platform/d3d9/d3d9.h"
#include "platform/font/font.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct D3DTexture;
class state_saver_t;
namespace halvex::graphic {
class texture_t;
}

// The font record: LOGFONTA, a float scale and a flags word (68 bytes).
struct FontDesc {
    LOGFONTA logfont;
    float scale = 1.0f;
    DWORD flags = 0;
};
static_assert(sizeof(FontDesc) == 68, "the font record is 68 bytes");

// Flags of D3DFont::flags.
constexpr DWORD font_align_mask = 0x7;      // 0 left, 1 centre, 2 right of x
constexpr DWORD font_single_colour = 0x100; // every character in the given colour, tags ignored
constexpr DWORD font_no_icons = 0x200;      // "{xx}" cells are not drawn
constexpr DWORD font_measuring = 0x10000;
constexpr DWORD font_colour_tags = 0x2000000; // interpret "[RRGGBB]" spans

// An icon sheet embedded in text: glyph code (i) is cell (i mod count) of row (i / count),
// the rows wrapping round the sheet's height. Pictures may stand for single codes ahead of
// the cells; an icon of pictures alone leaves the other codes to the global sheet.
struct D3DFont_UserIcon {
    D3DTexture* texture = nullptr;
    int cell_width = 1;
    int cell_height = 1;
    int cell_count = 0; // cells in a row
    struct picture_t {
        std::shared_ptr<halvex::graphic::texture_t> texture;
        float left = 0, top = 0, right = 0, bottom = 0; // in picture pixels; NaN: the picture's edge
    };
    std::map<int, picture_t> pictures;
    D3DFont_UserIcon() = default;
    ~D3DFont_UserIcon();
    D3DFont_UserIcon(const D3DFont_UserIcon&) = delete;
    D3DFont_UserIcon& operator=(const D3DFont_UserIcon&) = delete;
    // Loads the strip; the cell size is the picture size over the count (1 × 1 on failure).
    bool Load(const char* path, int count);
};

// The process-wide icon strips by cell count, cleared when the last font goes.
std::shared_ptr<D3DFont_UserIcon> default_user_icon(int cell_count, const char* path);
// The global icon record used when a draw has no icon strip: {path, div_x, div_y, size}.
bool load_user_icon(const char* path, int div_x, int div_y, int size);
void release_user_icon();
// A copy of the global icon record, taken under the font lock: the loaded texture's name ("" when
// none is loaded) and the three numbers.
struct user_icon_info_t {
    std::string path;
    int div_x = 16, div_y = 16, size = 16;
};
user_icon_info_t user_icon_info();

struct glyph_sheet_t;

struct D3DFont {
    LONG count = 1;
    FontDesc desc;
    int size = 0; // S: pixels
    DWORD flags = 0;
    D3DCOLOR colour = 0xFFFFFFFF;
    D3DCOLOR colour2 = 0;
    float scale_x = 1.0f, scale_y = 1.0f;
    std::shared_ptr<D3DFont_UserIcon> user_icon;

    struct draw_params_t {
        const char* text = nullptr; // CP932 with markup
        const char* end = nullptr;  // null: up to the NUL
        float x = 0, y = 0;
        D3DCOLOR colour = 0xFFFFFFFF;
        DWORD flags = 0;
        const RECT* clip = nullptr;     // draw only inside (null: everywhere)
        const float* offsets = nullptr; // (x, y) pairs: the text is drawn at each
        int offset_count = 0;
        D3DCOLOR colour_after = 0; // out: the colour in force after the text
        // Into a picture of its own (cleared to nothing): the colour blends as usual while the
        // alpha gathers the coverage, so that the picture drawn later with (ONE, INVSRCALPHA)
        // gives what the draws themselves would have given.
        bool into_picture = false;
    };

    // Draws the text once at (x, y).
    static HRESULT Draw(D3DFont* font, const char* text, float x, float y, D3DCOLOR colour);
    // Draws the text at each of `count` (x, y) offsets in one call.
    static HRESULT Draw(D3DFont* font, const char* text, const float* offsets, int count, D3DCOLOR colour);
    HRESULT Draw(draw_params_t& params);
    // The pixels a draw would touch (empty when it draws nothing); the clip is not applied.
    RECT DrawBounds(const draw_params_t& params);
    // Whole-pixel width and height of the text with its markup (lines by '\n').
    SIZE Measure(const char* begin, const char* end, DWORD flags) const;
    // Puts the glyph of a code point on the glyph sheet; false when the face has none.
    bool RenderGlyph(char32_t code_point);
    void AddRef();
    // Unlinks the font from the font list and frees it with the last reference.
    void Release();

    std::shared_ptr<glyph_sheet_t> sheet;

private:
    friend HRESULT D3D_CreateFont(const FontDesc& desc, int level, D3DFont** out);
    D3DFont() = default;
    ~D3DFont();
};

// Creates a font for the record (height made positive, width half the height when 0).
HRESULT D3D_CreateFont(const FontDesc& desc, int level, D3DFont** out);
// How text quads blend: over the target, into a picture (see draw_params_t::into_picture), or
// a finished picture over the target.
enum class text_blend_t { over, into_picture, picture_over };
// The states a text quad draws with (screen vertices, point sampling, no depth), saved in `states`.
void set_text_states(state_saver_t& states, text_blend_t blend);
std::size_t font_list_size();
// Drops the glyph sheets kept for reuse after their last font went (with the device).
void release_kept_glyph_sheets();

// The first installed face of the list, testing all but the last; the last otherwise.
// Names are CP932; the Japanese system faces map onto installed CJK fonts.
std::string find_installed_font(const std::vector<std::string>& faces);
// Vertical pixel offset of the face's glyph tops at the record's size (cached per face and size).
int font_top_offset(const LOGFONTA& logfont);
FontDesc default_message_font();
FontDesc gothic_font_description(int size);
// The text without colour tags, bracket and brace tags and backslash escapes; line breaks stay.
std::string strip_text_markup(const char* text, DWORD flags = 0);
