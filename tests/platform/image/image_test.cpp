#include "platform/image/image.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {
using namespace platform::image;

TEST(Image, PngRoundTripKeepsEveryPixelAndReportsItsSize)
{
    const int w = 3, h = 2;
    std::vector<std::uint8_t> rgba(w * h * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>(i * 11);
    auto png = encode_png(rgba.data(), w, h, w * 4);
    ASSERT_FALSE(png.empty());

    info_t info;
    ASSERT_TRUE(read_info(png.data(), png.size(), info));
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.kind, file_kind::png);

    image_t back;
    ASSERT_TRUE(decode(png.data(), png.size(), back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, rgba);
}

TEST(Image, Bmp32IsBottomUpWithTheStandardHeadersAndDecodesBack)
{
    // Two rows: top row blue, bottom row red (B, G, R, A bytes).
    const std::uint8_t bgra[] = {255, 0, 0, 255, 0, 0, 255, 255};
    auto bmp = encode_bmp32(bgra, 1, 2, 4);
    ASSERT_EQ(bmp.size(), 14u + 40u + 8u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    std::uint32_t file_size = 0, offset = 0, header = 0;
    std::memcpy(&file_size, &bmp[2], 4);
    std::memcpy(&offset, &bmp[10], 4);
    std::memcpy(&header, &bmp[14], 4);
    EXPECT_EQ(file_size, bmp.size());
    EXPECT_EQ(offset, 54u);
    EXPECT_EQ(header, 40u);
    // First stored row is the bottom one (red).
    EXPECT_EQ(bmp[54 + 2], 255);
    EXPECT_EQ(bmp[54 + 0], 0);

    image_t back;
    ASSERT_TRUE(decode(bmp.data(), bmp.size(), back));
    ASSERT_EQ(back.rgba.size(), 8u);
    EXPECT_EQ(back.rgba[2], 255); // top pixel blue
    EXPECT_EQ(back.rgba[4], 255); // bottom pixel red
}

TEST(Image, BrokenInputFailsCleanly)
{
    const std::uint8_t truncated_png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13};
    image_t out;
    std::string error;
    EXPECT_FALSE(decode(truncated_png, sizeof truncated_png, out, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(decode(nullptr, 0, out));
    info_t info;
    EXPECT_FALSE(read_info("garbage", 7, info));
    EXPECT_TRUE(encode_png(nullptr, 1, 1, 4).empty());
}

} // namespace
