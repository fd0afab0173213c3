#include "golden/golden.h"
#include "graphics/device/application.h"
#include "platform/image/image.h"
#include "save_folder.h"
#include "system/save/thumbnail.h"

using namespace halvex::system;
using namespace save_testing;

namespace {

class Thumbnail : public save_folder_test {
protected:
    void SetUp() override
    {
        save_folder_test::SetUp();
        ASSERT_TRUE(D3DApplication::Create(nullptr, 64, 64)) << "no headless device: " << d3d9_last_error();
    }
    void TearDown() override
    {
        for (D3DTexture* t : made)
            t->Release();
        D3DApplication::Release();
        save_folder_test::TearDown();
    }
    // A picture of w × h pixels: colour bands across, a ramp down, a checker in blue.
    texture_from_memory_t picture(UINT w, UINT h)
    {
        texture_from_memory_t record;
        EXPECT_EQ(D3D_CreateTexture(w, h, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &record.texture), S_OK);
        made.push_back(record.texture);
        D3DLOCKED_RECT locked{};
        record.texture->texture->LockRect(0, &locked, nullptr, 0);
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                const std::uint32_t argb =
                    0xFF000000u | (x * 8 / w * 32) << 16 | (y * 255 / h) << 8 | (((x / 4 + y / 4) & 1) ? 0xC0 : 0x20);
                std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &argb, 4);
            }
        record.texture->texture->UnlockRect(0);
        record.image_width = w;
        record.image_height = h;
        return record;
    }
    // The pixels of a loaded texture's top level, as 0xAARRGGBB.
    std::vector<std::uint32_t> pixels_of(const texture_from_memory_t& t, UINT& w, UINT& h)
    {
        made.push_back(t.texture);
        D3DSURFACE_DESC desc{};
        t.texture->texture->GetLevelDesc(0, &desc);
        w = desc.Width, h = desc.Height;
        D3DLOCKED_RECT locked{};
        t.texture->texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
        const UINT bytes = d3d_format_bytes(desc.Format);
        std::vector<std::uint32_t> out;
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
                out.push_back(d3d_pixel_to_argb(desc.Format, static_cast<const std::uint8_t*>(locked.pBits) +
                                                                 y * locked.Pitch + x * bytes));
        t.texture->texture->UnlockRect(0);
        return out;
    }
    std::vector<D3DTexture*> made;
};

TEST_F(Thumbnail, APictureWrittenForASlotReadsBackWithItsCaptionAndMark)
{
    const texture_from_memory_t shot = picture(64, 48);
    ASSERT_EQ(save_slot_thumbnail(4, &shot, true, "{Bell/reading} of the [ff8080]harbour[]\r\n"), thumbnail_written);
    const bytes_t file = read_bytes(slot_path(4, L".bmp"));
    ASSERT_NE(native(slot_path(4, L".bmp")).find("save005.bmp"), std::string::npos);

    // An ordinary bitmap reader skips the block and shows the picture.
    platform::image::image_t plain;
    ASSERT_TRUE(platform::image::decode(file.data(), file.size(), plain));
    std::vector<std::uint32_t> argb;
    for (std::size_t i = 0; i < plain.rgba.size(); i += 4)
        argb.push_back(std::uint32_t(plain.rgba[i + 3]) << 24 | plain.rgba[i] << 16 | plain.rgba[i + 1] << 8 |
                       plain.rgba[i + 2]);
    EXPECT_TRUE(golden::matches("save_thumbnail", argb, plain.width, plain.height));

    texture_from_memory_t loaded;
    bool mosaic = false;
    std::string caption;
    ASSERT_EQ(load_slot_thumbnail(user_kind::save, 4, loaded, mosaic, caption), thumbnail_loaded);
    EXPECT_EQ(caption, "Bell of the harbour") << "ruby reading, colour tags and line breaks are not shown";
    EXPECT_TRUE(mosaic);
    EXPECT_EQ(loaded.image_width, 64u);
    EXPECT_EQ(loaded.image_height, 36u) << "the drawn part keeps the canvas's 16:9";
    UINT w = 0, h = 0;
    const std::vector<std::uint32_t> back = pixels_of(loaded, w, h);
    ASSERT_EQ(w, 64u);
    ASSERT_EQ(h, 48u);
    EXPECT_TRUE(golden::matches("save_thumbnail", back, int(w), int(h))) << "the texture holds the same picture";
}

TEST_F(Thumbnail, APictureOfAnotherSlotOrDamagedIsNotShown)
{
    const texture_from_memory_t shot = picture(32, 32);
    ASSERT_EQ(save_slot_thumbnail(7, &shot, false, "seven"), thumbnail_written);
    const bytes_t seven = read_bytes(slot_path(7, L".bmp"));
    texture_from_memory_t loaded;
    bool mosaic = true;
    std::string caption = "left over";

    write_bytes(slot_path(4, L".bmp"), seven);
    EXPECT_EQ(load_slot_thumbnail(user_kind::save, 4, loaded, mosaic, caption), thumbnail_not_loaded);
    EXPECT_EQ(caption, "") << "slot 7's picture is not slot 4's";
    EXPECT_EQ(loaded.texture, nullptr);

    bytes_t flipped = seven;
    const long long at = thumbnail_block_offset(flipped);
    ASSERT_GT(at, 0);
    flipped[std::size_t(at) + 20] ^= 1; // a caption byte
    write_bytes(slot_path(7, L".bmp"), flipped);
    EXPECT_EQ(load_slot_thumbnail(user_kind::save, 7, loaded, mosaic, caption), thumbnail_not_loaded);
    write_bytes(slot_path(7, L".bmp"), bytes_t(seven.begin(), seven.begin() + 60));
    EXPECT_EQ(load_slot_thumbnail(user_kind::save, 7, loaded, mosaic, caption), thumbnail_not_loaded)
        << "a block past the file's end";
    EXPECT_EQ(load_slot_thumbnail(user_kind::save, 9, loaded, mosaic, caption), thumbnail_not_loaded) << "no file";

    // Renumbering stamps a picture of its old slot and drops any other.
    write_bytes(slot_path(7, L".bmp"), seven);
    EXPECT_TRUE(restamp_slot_thumbnail(slot_path(7, L".bmp").c_str(), 2, 7));
    EXPECT_TRUE(thumbnail_block_valid(read_bytes(slot_path(7, L".bmp")), 2));
    EXPECT_TRUE(restamp_slot_thumbnail(slot_path(7, L".bmp").c_str(), 3, 7));
    EXPECT_FALSE(exists(slot_path(7, L".bmp"))) << "stamped for slot 2, not 7: deleted";
    EXPECT_TRUE(restamp_slot_thumbnail(slot_path(7, L".bmp").c_str(), 3, 7)) << "nothing to renumber";

    EXPECT_TRUE(delete_slot_thumbnail(4));
    EXPECT_FALSE(exists(slot_path(4, L".bmp")));
    EXPECT_TRUE(delete_slot_thumbnail(4)) << "already gone";
}

TEST_F(Thumbnail, AWideCanvasShotAndBadBitmapsLeaveNoFile)
{
    const texture_from_memory_t shot = picture(640, 480);
    ASSERT_EQ(save_slot_thumbnail(0, &shot, false, nullptr), thumbnail_written);
    texture_from_memory_t loaded;
    bool mosaic = true;
    std::string caption = "x";
    ASSERT_EQ(load_slot_thumbnail(user_kind::save, 0, loaded, mosaic, caption), thumbnail_loaded);
    made.push_back(loaded.texture);
    EXPECT_EQ(loaded.image_height, 360u);
    EXPECT_EQ(caption, "");
    EXPECT_FALSE(mosaic);

    EXPECT_EQ(save_slot_thumbnail(0, nullptr, false, "gone"), thumbnail_not_written);
    EXPECT_FALSE(exists(slot_path(0, L".bmp"))) << "no picture: the old one goes";
    bytes_t tiny(54, 0);
    EXPECT_FALSE(write_thumbnail_file(slot_path(1, L".bmp").c_str(), 1, "x", tiny, false));
    bytes_t lying = platform::image::encode_bmp32(std::vector<std::uint8_t>(16, 9).data(), 2, 2, 8);
    lying[10] = 0xFF, lying[11] = 0xFF; // pixels past the end
    EXPECT_FALSE(write_thumbnail_file(slot_path(1, L".bmp").c_str(), 1, "x", lying, false));
    EXPECT_FALSE(exists(slot_path(1, L".bmp")));
}

TEST(ThumbnailCaption, MarkupIsDroppedByShiftJisCharacters)
{
    struct case_t {
        const char* what;
        std::string text, shown;
    } cases[] = {
        {"ruby, text, colour span, line break", "{A/B}C[ff0000]D[]\r\n", "ACD"},
        {"a code in braces goes", "a{02}b", "ab"},
        {"an open brace with a slash keeps the base only", "x{base/reading", "xbase"},
        {"an open brace without a slash: only the brace goes", "x{rest", "xrest"},
        {"an open bracket drops the rest", "keep[ff00", "keep"},
        // 0x5B ('[') and 0x7B ('{') as trail bytes of two-byte characters are not markup.
        {"trail bytes are not markup", "\x83\x5B\x83\x7B", "\x83\x5B\x83\x7B"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(display_caption(c.text), c.shown);
    }
}

} // namespace
