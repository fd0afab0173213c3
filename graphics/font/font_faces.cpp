#include "graphics/font/font_faces.h"

#include "base/text.h"
#include "graphics/font/d3dfont.h"
#include "platform/font/font.h"
#include "platform/win32/file.h"
#include "platform/win32/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

namespace halvex::graphic {

const std::vector<std::string>& gothic_families()
{
    static const std::vector<std::string> f = {"IPAexGothic",      "IPAGothic", "IPAPGothic",
                                               "Noto Sans CJK JP", "VL Gothic", "DejaVu Sans"};
    return f;
}

const std::vector<std::string>& mincho_families()
{
    static const std::vector<std::string> f = {"IPAexMincho", "IPAMincho", "IPAPMincho", "Noto Serif CJK JP",
                                               "DejaVu Serif"};
    return f;
}

std::string installed_family(const std::string& face_cp932)
{
    const std::string face = platform::utf8_from_wide(to_wide(face_cp932));
    if (!face.empty() && platform::font::family_installed(face)) return face;
    const bool mincho = face.find("明朝") != std::string::npos || face.find("Mincho") != std::string::npos ||
                        face.find("mincho") != std::string::npos;
    const bool japanese_face = mincho || face.find("ゴシック") != std::string::npos ||
                               face.find("Gothic") != std::string::npos || face.find("メイリオ") != std::string::npos ||
                               face.find("Meiryo") != std::string::npos || face.find("游") != std::string::npos ||
                               face.find("MS ") == 0 || face.find("ＭＳ") == 0;
    if (!japanese_face) return "";
    for (const std::string& f : mincho ? mincho_families() : gothic_families())
        if (platform::font::family_installed(f)) return f;
    return "";
}

} // namespace halvex::graphic

std::string find_installed_font(const std::vector<std::string>& faces)
{
    if (faces.empty()) return "";
    for (std::size_t i = 0; i + 1 < faces.size(); ++i)
        if (!halvex::graphic::installed_family(faces[i]).empty()) return faces[i];
    return faces.back();
}

int font_top_offset(const LOGFONTA& logfont)
{
    static std::mutex cache_lock;
    static std::map<std::string, int> cache;
    const int height = std::max(1, int(std::abs(logfont.lfHeight)));
    const std::string key =
        std::string(logfont.lfFaceName, strnlen(logfont.lfFaceName, LF_FACESIZE)) + "|" + std::to_string(height);
    std::lock_guard lock(cache_lock);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::string family = halvex::graphic::installed_family(key.substr(0, key.find('|')));
    if (family.empty()) family = halvex::graphic::gothic_families().front();
    int index = 0;
    const std::string file = platform::font::match_file(family, logfont.lfWeight >= 600, false, &index);
    int offset = 0;
    if (auto face = platform::font::face_t::open(file, index, height, false)) {
        // The gap between the line's top and the tallest glyph top: ascender − em size, at least 0.
        offset = std::max(0, face->ascender() - height);
    }
    cache[key] = offset;
    return offset;
}

FontDesc gothic_font_description(int size)
{
    FontDesc d;
    d.logfont.lfHeight = size;
    d.logfont.lfWeight = FW_NORMAL;
    d.logfont.lfCharSet = SHIFTJIS_CHARSET;
    d.logfont.lfQuality = ANTIALIASED_QUALITY;
    d.logfont.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    const std::string face = to_multibyte(L"ＭＳ ゴシック");
    std::strncpy(d.logfont.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return d;
}

FontDesc default_message_font()
{
    return gothic_font_description(24);
}
