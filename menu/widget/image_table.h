#pragma once
// The image table "btImage": every picture a widget shows is named by an image id and described
// by one 64-byte record (its file, the rectangle of the file that is the picture, and its
// origin). Pictures become file textures for image boxes, or icon strips for font text.
#include "graphics/font/d3dfont.h"
#include "hvlib/fld/fld.h"

#include <cstdint>
#include <memory>
#include <string>

namespace halvex {

namespace graphic {
class texture_t;
}

struct imageinf_t {
    std::int32_t id;    // the table's sort key
    std::int32_t glyph; // the code by which text markup shows this picture as an inline icon
    float origin_x;     // left edge relative to the position; NaN centres horizontally
    float origin_y;     // top edge relative to the position; NaN centres vertically
    float source_left, source_top;
    float source_right;  // NaN: the usable width of the loaded texture
    float source_bottom; // NaN: the usable height of the loaded texture
    char file[32];       // NUL-terminated unless the name fills all 32 bytes

    using fld_less = halvex::fld_less<1>;

    // The file name, never read past the record.
    std::string file_name() const;
    // The top edge relative to the position: origin y, or minus half the source height.
    float vertical_origin() const;
};
static_assert(sizeof(imageinf_t) == 64, "btImage records are 64 bytes");

using imageinf_table_t = fld_t<imageinf_t, imageinf_t::fld_less, fld_detail::no_operate>;
imageinf_table_t& imageinf_table();

// The record with this id, or null. Pointers stay valid until the table is unloaded.
const imageinf_t* find_imageinf(std::int32_t id);

// The picture's file texture: a name starting with "..\sprite\" is taken from the sprite folder
// without the prefix, any other from the picture folder.
std::shared_ptr<graphic::texture_t> make_image_texture(const imageinf_t& record);
// The resource path make_image_texture loads.
std::string image_texture_path(const imageinf_t& record);

// Unloads "btImage" and "btChCode" and drops everything built from them (picture-font glyph
// tables and kerning, the menu button's pictures); the next use loads them again. For the
// scenario's reset of the data model.
void unload_picture_tables();

// An icon strip of the record's picture with (source right - source left) cells; empty when no
// record has the id.
std::shared_ptr<D3DFont_UserIcon> make_user_icon(std::int32_t id);

// The pictures of the records that carry a glyph code, as an icon that fonts draw the codes
// "{xx}" with; codes no record carries fall to the global icon sheet. Built on first use and
// kept until the tables are unloaded.
std::shared_ptr<D3DFont_UserIcon> glyph_pictures();
// Draws with the font, lending it the glyph pictures unless it holds an icon of its own.
HRESULT draw_with_glyph_pictures(D3DFont& font, D3DFont::draw_params_t& params);

} // namespace halvex
