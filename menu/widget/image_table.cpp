#include "menu/widget/image_table.h"

#include "base/name.h"
#include "base/path.h"
#include "graphics/font/d3dfont.h"
#include "graphics/texture/texture.h"
#include "menu/widget/charcode_table.h"
#include "menu/widget/menu.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace halvex {

namespace {
constexpr std::string_view sprite_prefix = "..\\sprite\\";

std::shared_ptr<D3DFont_UserIcon>& glyph_picture_icon()
{
    static std::shared_ptr<D3DFont_UserIcon> icon;
    return icon;
}
} // namespace

std::string imageinf_t::file_name() const
{
    const std::string_view all(file, sizeof file);
    return std::string(all.substr(0, all.find('\0')));
}

float imageinf_t::vertical_origin() const
{
    return std::isnan(origin_y) ? (source_bottom - source_top) * -0.5f : origin_y;
}

imageinf_table_t& imageinf_table()
{
    static imageinf_table_t table("btImage");
    return table;
}

const imageinf_t* find_imageinf(std::int32_t id)
{
    return imageinf_table().find(id);
}

std::string image_texture_path(const imageinf_t& record)
{
    const std::string name = record.file_name();
    const bool sprite = names::starts_with(name, sprite_prefix);
    const char* path =
        sprite ? ResourcePath(resource_path_table, resource_kind::sprite, name.c_str() + sprite_prefix.size())
               : ResourcePath(resource_path_table, resource_kind::picture, name.c_str());
    return path ? std::string(path) : std::string();
}

std::shared_ptr<graphic::texture_t> make_image_texture(const imageinf_t& record)
{
    // Glyph rows take their pictures again whenever they are rebuilt: a picture still in use is
    // found by its file name before a path is built and the folders are asked again.
    struct known_t {
        std::uint64_t folder_revision = 0;
        std::weak_ptr<graphic::texture_t> texture;
    };
    static std::mutex lock;
    static std::map<std::string, known_t, std::less<>> known;
    const std::string_view all(record.file, sizeof record.file);
    const std::string_view name = all.substr(0, all.find('\0'));
    const std::uint64_t revision = paths::program_folder_revision();
    std::lock_guard guard(lock);
    auto found = known.find(name);
    if (found != known.end() && found->second.folder_revision == revision)
        if (auto texture = found->second.texture.lock()) return texture;
    auto texture = graphic::make_file_texture(image_texture_path(record));
    if (found == known.end()) found = known.emplace(std::string(name), known_t{}).first;
    found->second = {revision, texture};
    return texture;
}

void unload_picture_tables()
{
    imageinf_table().unload();
    charcodeinf_table().unload();
    widget::forget_picture_fonts();
    widget::menu::forget_button_images();
    glyph_picture_icon().reset();
}

std::shared_ptr<D3DFont_UserIcon> make_user_icon(std::int32_t id)
{
    const imageinf_t* record = find_imageinf(id);
    if (!record) return {};
    const float width = record->source_right - record->source_left;
    // NaN or out-of-range widths give no cells rather than an undefined conversion.
    const int cells = width >= 0.0f && width < 65536.0f ? int(width) : 0;
    const std::string name = record->file_name();
    const char* path = ResourcePath(resource_path_table, resource_kind::picture, name.c_str());
    auto icon = std::make_shared<D3DFont_UserIcon>();
    icon->Load(path ? path : "", cells);
    return icon;
}

std::shared_ptr<D3DFont_UserIcon> glyph_pictures()
{
    std::shared_ptr<D3DFont_UserIcon>& icon = glyph_picture_icon();
    if (icon) return icon;
    icon = std::make_shared<D3DFont_UserIcon>();
    for (const imageinf_t& record : imageinf_table()) {
        // Code 0 is what every record carries by default and what a name without a picture
        // is written with, so it names no picture.
        if (record.glyph <= 0 || icon->pictures.count(record.glyph)) continue;
        icon->pictures[record.glyph] = {make_image_texture(record), record.source_left, record.source_top,
                                        record.source_right, record.source_bottom};
    }
    return icon;
}

HRESULT draw_with_glyph_pictures(D3DFont& font, D3DFont::draw_params_t& params)
{
    if (font.user_icon) return font.Draw(params);
    font.user_icon = glyph_pictures();
    const HRESULT hr = font.Draw(params);
    font.user_icon.reset();
    return hr;
}

} // namespace halvex
