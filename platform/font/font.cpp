#include "platform/font/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <tuple>

namespace platform::font {
namespace {

std::mutex lock;

FcConfig* config()
{
    static FcConfig* c = [] {
        FcInit();
        // Frees fontconfig's caches at exit, so leak checks see only our own.
        std::atexit(FcFini);
        return FcConfigGetCurrent();
    }();
    return c;
}

FT_Library library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l)) l = nullptr;
        return l;
    }();
    return lib;
}

} // namespace

struct face_t::impl_t {
    FT_Face face = nullptr;
};

bool family_installed(const std::string& family)
{
    std::lock_guard guard(lock);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(config(), pattern, objects);
    const bool found = set && set->nfont > 0;
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

std::vector<family_style_t> list_family_styles()
{
    std::vector<family_style_t> out;
    std::lock_guard guard(lock);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet* set = FcFontList(config(), pattern, objects);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* family = nullptr;
        FcChar8* style = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || !family || family[0] == '@') continue;
        family_style_t entry;
        entry.family = reinterpret_cast<const char*>(family);
        if (FcPatternGetString(font, FC_STYLE, 0, &style) == FcResultMatch && style)
            entry.style = reinterpret_cast<const char*>(style);
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        entry.weight = std::clamp(FcWeightToOpenType(weight), 100, 900);
        entry.slanted = slant != FC_SLANT_ROMAN;
        out.push_back(std::move(entry));
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::sort(out.begin(), out.end(), [](const family_style_t& a, const family_style_t& b) {
        return std::tie(a.family, a.weight, a.slanted, a.style) < std::tie(b.family, b.weight, b.slanted, b.style);
    });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const family_style_t& a, const family_style_t& b) {
                              return a.family == b.family && a.style == b.style;
                          }),
              out.end());
    return out;
}

std::string match_file(const std::string& family, bool bold, bool italic, int* face_index)
{
    std::lock_guard guard(lock);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config(), pattern, &result);
    std::string file;
    if (match) {
        FcChar8* path = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<const char*>(path);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        if (face_index) *face_index = index;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

face_t::~face_t()
{
    std::lock_guard guard(lock);
    if (impl_ && impl_->face) FT_Done_Face(impl_->face);
}

std::unique_ptr<face_t> face_t::open(const std::string& file, int index, int pixel_size, bool synthetic_bold,
                                     std::string* error)
{
    std::lock_guard guard(lock);
    if (!library()) {
        if (error) *error = "FreeType did not start";
        return nullptr;
    }
    if (pixel_size <= 0 || pixel_size > 1024) {
        if (error) *error = "bad pixel size";
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library(), file.c_str(), index, &face) || !face) {
        if (error) *error = "cannot open font file " + file;
        return nullptr;
    }
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixel_size))) {
        FT_Done_Face(face);
        if (error) *error = "font has no size " + std::to_string(pixel_size);
        return nullptr;
    }
    std::unique_ptr<face_t> result(new face_t());
    result->impl_ = std::make_unique<impl_t>();
    result->impl_->face = face;
    result->pixel_size_ = pixel_size;
    result->bold_ = synthetic_bold;
    result->ascender_ = int((face->size->metrics.ascender + 63) >> 6);
    result->descender_ = int(face->size->metrics.descender >> 6);
    result->line_height_ = int((face->size->metrics.height + 63) >> 6);
    return result;
}

bool face_t::render(char32_t code_point, glyph_t& out)
{
    std::lock_guard guard(lock);
    out = glyph_t{};
    FT_Face face = impl_->face;
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code_point));
    if (index == 0) return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT)) return false;
    if (bold_ && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Embolden(&face->glyph->outline, FT_Pos(pixel_size_ * 2)); // 1/32 of the size, in 26.6
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    out.width = int(bm.width);
    out.height = int(bm.rows);
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    out.advance = int((face->glyph->advance.x + 63) >> 6);
    out.coverage.resize(std::size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.coverage[std::size_t(y) * out.width], bm.buffer + std::ptrdiff_t(y) * bm.pitch,
                    std::size_t(out.width));
    return true;
}

} // namespace platform::font
