// The image table and the character-code table: lookups at and between the ids, names that fill
// their field, the sprite prefix, user icons, glyph tables and kerning with bad records, and the
// sample tables the build makes.
#include "base/path.h"
#include "graphics/font/d3dfont.h"
#include "graphics/texture/texture.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"
#include "widget_fixture.h"

#include <limits>

namespace {

using namespace widget_test;
using halvex::find_imageinf;
const float nan = std::numeric_limits<float>::quiet_NaN();

class Tables : public WidgetTest {};

TEST_F(Tables, ImagesAreFoundByIdOnlyAtTheirOwnId)
{
    // Written out of order: the table sorts them.
    write_images(
        {image(30, "c", 0, 0, 1, 1, 0, 0), image(10, "a", 0, 0, 1, 1, 0, 0), image(20, "b", 0, 0, 1, 1, 0, 0)});
    const struct {
        std::int32_t id;
        const char* file; // null: none
    } cases[] = {{10, "a"},
                 {30, "c"},
                 {20, "b"},
                 {5, nullptr},
                 {15, nullptr},
                 {31, nullptr},
                 {std::numeric_limits<std::int32_t>::min(), nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const halvex::imageinf_t* r = find_imageinf(c.id);
        if (!c.file) {
            EXPECT_EQ(r, nullptr);
            continue;
        }
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->file_name(), c.file);
    }
}

TEST_F(Tables, AMissingOrBrokenImageTableFindsNothing)
{
    EXPECT_EQ(find_imageinf(1), nullptr) << "no file";
    EXPECT_EQ(halvex::make_user_icon(1), nullptr);
    testing_env::write_file_bytes(dir_ + "/data/btImage.dat", "FLD1 not a table");
    forget_tables();
    EXPECT_EQ(find_imageinf(1), nullptr);
}

TEST_F(Tables, ANameFillingAll32BytesIsReadWithoutRunningPastTheRecord)
{
    const char* full = "widget\\a_name_of_exactly_32_byte"; // 32 characters, no terminator
    ASSERT_EQ(std::strlen(full), 32u);
    // The next record's id (0x41414141, "AAAA") would follow the name in memory.
    write_images({image(1, full, 0, 0, 4, 4, 0, 0), image(0x41414141, "x", 0, 0, 4, 4, 0, 0)});
    const halvex::imageinf_t* r = find_imageinf(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->file_name(), full);
    EXPECT_NE(find_imageinf(0x41414141), nullptr) << "the rest of the table works";
}

TEST_F(Tables, TheSpritePrefixTakesThePictureFromTheSpriteFolder)
{
    write_images({image(1, "..\\SPRITE\\marker.png", 0, 0, nan, nan, 0, 0),
                  image(2, "marker.png", 0, 0, nan, nan, 0, 0), image(3, "..\\sprite", 0, 0, 1, 1, 0, 0)});
    const std::string sprite = halvex::image_texture_path(*find_imageinf(1));
    EXPECT_NE(sprite.find("sprite"), std::string::npos) << sprite;
    EXPECT_EQ(sprite.find("SPRITE"), std::string::npos) << "the prefix is dropped: " << sprite;
    EXPECT_NE(sprite.find("marker.png"), std::string::npos);
    const std::string picture = halvex::image_texture_path(*find_imageinf(2));
    EXPECT_NE(picture.find("bmp"), std::string::npos) << picture;
    EXPECT_NE(halvex::image_texture_path(*find_imageinf(3)).find("bmp"), std::string::npos)
        << "the prefix alone, without its last separator, is a picture name";
}

TEST_F(Tables, APictureInUseIsFoundByNameUntilTheProgramFolderChanges)
{
    write_images({image(1, "marker.png", 0, 0, 4, 4, 0, 0), image(2, "other.png", 0, 0, 4, 4, 0, 0)});
    auto first = halvex::make_image_texture(*find_imageinf(1));
    ASSERT_TRUE(first);
    EXPECT_EQ(halvex::make_image_texture(*find_imageinf(1)), first) << "the picture in use is handed out again";
    auto other =
        std::dynamic_pointer_cast<halvex::graphic::file_texture_t>(halvex::make_image_texture(*find_imageinf(2)));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->path(), halvex::image_texture_path(*find_imageinf(2))) << "another name builds its own path";

    const std::string moved = testing_env::make_temp_dir("widget_moved");
    halvex::paths::set_program_folder(platform::wide_from_utf8(moved));
    auto after =
        std::dynamic_pointer_cast<halvex::graphic::file_texture_t>(halvex::make_image_texture(*find_imageinf(1)));
    ASSERT_TRUE(after);
    EXPECT_NE(after, first) << "a new program folder builds the path again";
    EXPECT_NE(after->path().find("widget_moved"), std::string::npos) << after->path();
    halvex::paths::set_program_folder(platform::wide_from_utf8(dir_));
}

TEST_F(Tables, UserIconsHaveOneCellPerSourcePixelOfWidth)
{
    open_device(16, 16);
    write_images({image(3000, "widget\\icons", 0, 0, 20, 20, 0, 0), image(3001, "widget\\icons", 0, 0, nan, 8, 0, 0),
                  image(3002, "widget\\missing", 0, 0, 4, 4, 0, 0)});
    auto icon = halvex::make_user_icon(3000);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->cell_count, 20);
    EXPECT_EQ(icon->cell_width, 16) << "a 320-pixel strip in 20 cells";
    auto open_width = halvex::make_user_icon(3001);
    ASSERT_TRUE(open_width);
    EXPECT_EQ(open_width->cell_count, 0) << "an open width gives no cells";
    auto missing = halvex::make_user_icon(3002);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->cell_width, 1) << "a missing picture gives a 1 x 1 cell";
    EXPECT_EQ(halvex::make_user_icon(9999), nullptr);
}

TEST_F(Tables, GlyphCodesOfTheRecordsDrawTheirPicturesInText)
{
    open_device(64, 32);
    write_picture(dir_ + "/bmp/widget/blue.png", 8, 8, 0xFF0000FF);
    write_picture(dir_ + "/bmp/widget/green.png", 8, 8, 0xFF00FF00);
    auto with_glyph = [](halvex::imageinf_t r, std::int32_t code) {
        r.glyph = code;
        return r;
    };
    write_images({with_glyph(image(1, "widget\\blue", 0, 0, 8, 8, 0, 0), 0),
                  with_glyph(image(2, "widget\\green", 1, 1, nan, nan, 0, 0), 0x40),
                  with_glyph(image(3, "widget\\blue", 0, 0, 8, 8, 0, 0), 0x40),
                  with_glyph(image(4, "widget\\blue", 1, 1, 7, 7, 0, 0), 0x41)});
    auto pictures = halvex::glyph_pictures();
    ASSERT_TRUE(pictures);
    ASSERT_EQ(pictures->pictures.size(), 2u) << "code 0 is every record's default and names no picture";
    EXPECT_EQ(pictures->pictures.at(0x40).left, 1.0f) << "a code carried twice is the first record's, by id";
    EXPECT_EQ(halvex::glyph_pictures(), pictures) << "built once";

    D3DFont* font = nullptr;
    ASSERT_EQ(D3D_CreateFont(gothic_font_description(16), 0, &font), S_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    D3DFont::draw_params_t p;
    p.text = "{40}{41}";
    EXPECT_EQ(halvex::draw_with_glyph_pictures(*font, p), S_OK);
    EXPECT_EQ(font->user_icon, nullptr) << "the pictures are only lent";
    const auto at = [&](int x) {
        const int y = font->size / 2 + (font->Measure("x", nullptr, 0).cy - font->size) / 2;
        return pixels()[std::size_t(y) * 64 + std::size_t(x)];
    };
    EXPECT_EQ(at(font->size / 2), 0xFF00FF00u);
    EXPECT_EQ(at(font->size + font->size / 2), 0xFF0000FFu);
    font->Release();

    write_images({with_glyph(image(1, "widget\\green", 0, 0, 8, 8, 0, 0), 0x41)});
    EXPECT_NE(halvex::glyph_pictures(), pictures) << "unloading the tables drops the pictures";
    EXPECT_EQ(halvex::glyph_pictures()->pictures.count(0x40), 0u);
}

TEST_F(Tables, GlyphsOfAFontComeFromAllItsRecordsAndBadCodesAreSkipped)
{
    write_charcodes({
        charcodes(1, {glyph(0, 100, 0, 10, 11), glyph(2, 102, 1, 12, 13), kerning(1, 2, -3)}),
        charcodes(2, {glyph(0, 200, 0, 5, 5)}),
        charcodes(1, {glyph(1, 101, 0, 9, 9), glyph(0x7FFFFFFF, 1, 0, 0, 0), glyph(-7, 1, 0, 0, 0), kerning(0, 0, 5),
                      glyph(0x10000, 1, 0, 0, 0), kerning(2, 1, 4)}),
    });
    auto glyphs = halvex::widget::glyph_table(1);
    ASSERT_EQ(glyphs->size(), 3u) << "codes 0 to 2; the huge code did not size the table";
    EXPECT_EQ((*glyphs)[0].image, 100);
    EXPECT_EQ((*glyphs)[1].image, 101);
    EXPECT_EQ((*glyphs)[2].advance, 12);
    const std::string log = log_text();
    EXPECT_NE(log.find("btChCode: font 1: glyph code 2147483647 skipped"), std::string::npos) << log;
    EXPECT_NE(log.find("glyph code -7 skipped"), std::string::npos) << log;
    EXPECT_NE(log.find("glyph code 65536 skipped"), std::string::npos) << log;

    auto kern = halvex::widget::kerning_map(1);
    EXPECT_EQ(kern->size(), 2u) << "the empty pair (0, 0) is ignored";
    EXPECT_EQ(kern->at(1).at(2), -3);
    EXPECT_EQ(kern->at(2).at(1), 4);
    EXPECT_EQ(halvex::widget::glyph_table(2)->size(), 1u);
    EXPECT_TRUE(halvex::widget::kerning_map(2)->empty());
    EXPECT_TRUE(halvex::widget::glyph_table(3)->empty()) << "an unknown font";
    EXPECT_EQ(halvex::widget::glyph_table(1), glyphs) << "built once and kept";
}

TEST_F(Tables, TheSampleTablesHoldTheButtonTheDigitsAndTheSpritePicture)
{
    use_sample_tables();
    for (std::int32_t id : {1021, 1022, 1023, 2000, 2011, 3000, 4000, 4002, 5000})
        EXPECT_NE(find_imageinf(id), nullptr) << id;
    EXPECT_TRUE(std::isnan(find_imageinf(4000)->source_right)) << "an open source edge";
    EXPECT_TRUE(std::isnan(find_imageinf(4002)->origin_x)) << "an open origin";
    auto glyphs = halvex::widget::glyph_table(1);
    ASSERT_EQ(glyphs->size(), 12u);
    for (std::int32_t code = 0; code < 12; ++code)
        EXPECT_EQ((*glyphs)[std::size_t(code)].image, 2000 + code);
    EXPECT_EQ(halvex::widget::kerning_map(1)->at(1).at(1), -2);
    EXPECT_NE(halvex::image_texture_path(*find_imageinf(5000)).find("sprite"), std::string::npos);
}

} // namespace
