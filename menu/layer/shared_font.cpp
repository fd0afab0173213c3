#include "menu/layer/shared_font.h"

#include "base/registry.h"
#include "graphics/texture/texture.h"

#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

namespace menu2 {
namespace {

// Debian's families: DejaVu (fonts-dejavu-core) and IPA (fonts-ipafont-gothic, -mincho).
const char* const default_candidates[4][2] = {
    {"DejaVu Sans", "DejaVu Sans"},
    {"IPAexGothic;IPAGothic", "IPAGothic"},
    {"IPAPGothic", "IPAPGothic"},
    {"IPAexMincho;IPAPMincho;IPAMincho", "IPAPMincho;IPAMincho"},
};

struct kind_style_t {
    BYTE charset, pitch;
    DWORD flags;
};
constexpr kind_style_t kind_styles[4] = {{0, 0, 0}, {128, 0, 0}, {128, 2, 3}, {128, 2, 3}};

std::array<std::array<FontDesc, 4>, 4> build_templates()
{
    std::array<std::array<FontDesc, 4>, 4> t{};
    for (int kind = 0; kind < 4; ++kind) {
        const std::string faces[2] = {find_installed_font(FontCandidates(kind, true)),
                                      find_installed_font(FontCandidates(kind, false))};
        for (int variant = 0; variant < 4; ++variant) {
            FontDesc d{}; // every LOGFONT field not set below is 0
            d.logfont.lfWeight = variant % 2 ? 700 : 400;
            d.logfont.lfQuality = variant < 2 ? 4 : 3; // antialiased, non-antialiased
            d.logfont.lfCharSet = kind_styles[kind].charset;
            d.logfont.lfPitchAndFamily = kind_styles[kind].pitch;
            const std::string& face = faces[variant < 2 ? 0 : 1];
            std::strncpy(d.logfont.lfFaceName, face.c_str(), sizeof d.logfont.lfFaceName - 1);
            d.scale = 0.0f;
            d.flags = kind_styles[kind].flags;
            t[kind][variant] = d;
        }
    }
    return t;
}

std::mutex& shared_font_lock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

std::vector<std::string> FontCandidates(int kind, bool antialiased)
{
    std::vector<std::string> out;
    if (kind < 0 || kind > 3) return out;
    const std::string name = "Kind" + std::to_string(kind) + (antialiased ? "" : "Plain");
    char buffer[512] = {};
    DWORD size = 0;
    std::string list = default_candidates[kind][antialiased ? 0 : 1];
    if (registry_read_default("font", name.c_str(), buffer, sizeof buffer - 1, &size) && buffer[0])
        list = std::string(buffer, strnlen(buffer, sizeof buffer));
    std::size_t at = 0;
    while (at <= list.size()) {
        const std::size_t end = std::min(list.find(';', at), list.size());
        if (end > at) out.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

const FontDesc& FontTemplate(int kind, int variant)
{
    // Decided once: which faces are installed does not change during a run.
    static const auto templates = build_templates();
    return templates[std::size_t(kind)][std::size_t(variant)];
}

} // namespace menu2

std::shared_ptr<D3DFont> get_shared_font_by_desc(const shared_font_desc& desc)
{
    if (desc.kind < 0 || desc.kind > 3) return {};
    std::lock_guard guard(menu2::shared_font_lock());
    const int variant = (desc.antialiased ? 0 : 2) + (desc.bold ? 1 : 0);
    FontDesc record = menu2::FontTemplate(desc.kind, variant);
    record.flags = (record.flags & 3) | DWORD(desc.extra_flags);
    if (!std::isnan(desc.scale))
        record.scale = desc.scale;
    else if (desc.kind == 2)
        record.scale = 0.35f;
    record.logfont.lfHeight = desc.size;
    D3DFont* font = nullptr;
    if (FAILED(D3D_CreateFont(record, desc.level, &font)) || !font) return {};
    return std::shared_ptr<D3DFont>(font, smart_ptr::releaser_t{});
}

std::shared_ptr<D3DFont> get_shared_font(std::int32_t size, std::int32_t kind, BYTE bold, std::int32_t level,
                                         float scale)
{
    shared_font_desc d;
    d.size = size;
    d.kind = kind;
    d.bold = bold;
    d.level = level;
    d.scale = scale;
    d.antialiased = 1;
    d.extra_flags = 0;
    return get_shared_font_by_desc(d);
}
