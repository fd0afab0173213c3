#pragma once
// Fonts: GDI's LOGFONTA record, finding installed families through fontconfig, and glyphs
// rendered by FreeType as 8-bit coverage.
#include "platform/win32/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int LF_FACESIZE = 32;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;

// GDI's font record (60 bytes); the face name is CP932 text.
struct LOGFONTA {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};
static_assert(sizeof(LOGFONTA) == 60, "LOGFONTA keeps GDI's layout");

namespace platform::font {

// True when fontconfig knows a family of exactly this name (UTF-8).
bool family_installed(const std::string& family);
// The file (and face index) fontconfig picks for a family, weight and slant; "" when none.
std::string match_file(const std::string& family, bool bold, bool italic, int* face_index);

// One style of an installed family, as the font chooser lists it (UTF-8 names).
struct family_style_t {
    std::string family;
    std::string style;
    int weight = 400; // 100..900, as GDI weights
    bool slanted = false;
};
// Every style of the scalable families, vertical-writing ("@") families left out, sorted by
// family and weight.
std::vector<family_style_t> list_family_styles();

struct glyph_t {
    int width = 0; // coverage bitmap size
    int height = 0;
    int left = 0; // bitmap offset from the pen position; top is above the baseline
    int top = 0;
    int advance = 0; // pen advance in whole pixels
    std::vector<std::uint8_t> coverage;
};

// A face at one pixel size.
class face_t {
public:
    ~face_t();
    // Null, with the reason, when the file cannot be opened as a font.
    static std::unique_ptr<face_t> open(const std::string& file, int index, int pixel_size, bool synthetic_bold,
                                        std::string* error = nullptr);
    // False when the face has no glyph for the code point (a box or nothing is drawn then).
    bool render(char32_t code_point, glyph_t& out);
    int ascender() const { return ascender_; }
    int descender() const { return descender_; } // negative: below the baseline
    int line_height() const { return line_height_; }
    int pixel_size() const { return pixel_size_; }

private:
    face_t() = default;
    struct impl_t;
    std::unique_ptr<impl_t> impl_;
    int ascender_ = 0, descender_ = 0, line_height_ = 0, pixel_size_ = 0;
    bool bold_ = false;
};

} // namespace platform::font
