#include "platform/image/image.h"

#include <cstring>

// The stb headers are third-party code compiled into this file only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#include <stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform::image {
namespace {

file_kind sniff(const std::uint8_t* p, std::size_t n)
{
    if (n >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0) return file_kind::png;
    if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return file_kind::jpg;
    if (n >= 2 && p[0] == 'B' && p[1] == 'M') return file_kind::bmp;
    // TGA has no magic; stb decides by its header checks.
    return file_kind::tga;
}

void append_bytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

bool fits_int(std::size_t length)
{
    return length > 0 && length <= 0x7FFFFFFF;
}

std::uint32_t le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// A bitmap may keep bytes of its own between its headers and its pixels, which its pixel offset
// skips; stb refuses such a gap in an uncompressed bitmap of 16 bits or more, so it is cut out.
std::vector<std::uint8_t> without_bitmap_gap(const std::uint8_t* p, std::size_t n)
{
    if (n < 54 || sniff(p, n) != file_kind::bmp) return {};
    const std::uint64_t offset = le32(p + 10), headers = 14 + std::uint64_t(le32(p + 14));
    const unsigned bits = p[28] | p[29] << 8;
    if (bits < 16 || le32(p + 30) != 0 || offset <= headers || offset > n || headers < 54) return {};
    std::vector<std::uint8_t> out(p, p + headers);
    out.insert(out.end(), p + offset, p + n);
    for (int i = 0; i < 4; ++i)
        out[10 + std::size_t(i)] = std::uint8_t(headers >> (8 * i));
    return out;
}

} // namespace

bool decode(const void* bytes, std::size_t length, image_t& out, std::string* error)
{
    out = image_t{};
    if (!bytes || !fits_int(length)) {
        if (error) *error = "empty picture";
        return false;
    }
    const std::vector<std::uint8_t> closed = without_bitmap_gap(static_cast<const std::uint8_t*>(bytes), length);
    if (!closed.empty()) {
        bytes = closed.data();
        length = closed.size();
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), static_cast<int>(length), &w, &h, &channels, 4);
    if (!pixels) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable picture";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

bool read_info(const void* bytes, std::size_t length, info_t& out)
{
    out = info_t{};
    if (!bytes || !fits_int(length)) return false;
    auto* p = static_cast<const std::uint8_t*>(bytes);
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(p, static_cast<int>(length), &w, &h, &channels)) return false;
    out.width = w;
    out.height = h;
    out.channels = channels;
    out.bits_per_pixel = channels * 8;
    out.kind = sniff(p, length);
    return true;
}

std::vector<std::uint8_t> encode_png(const std::uint8_t* rgba, int width, int height, int stride)
{
    std::vector<std::uint8_t> out;
    if (!rgba || width <= 0 || height <= 0) return out;
    if (!stbi_write_png_to_func(append_bytes, &out, width, height, 4, rgba, stride)) out.clear();
    return out;
}

std::vector<std::uint8_t> encode_bmp32(const std::uint8_t* bgra, int width, int height, int stride)
{
    std::vector<std::uint8_t> out;
    if (!bgra || width <= 0 || height <= 0) return out;
    const std::uint32_t row = static_cast<std::uint32_t>(width) * 4;
    const std::uint32_t image_size = row * static_cast<std::uint32_t>(height);
    const std::uint32_t offset = 14 + 40;
    out.resize(offset + image_size);
    auto put16 = [&](std::size_t at, std::uint16_t v) {
        out[at] = v & 0xFF;
        out[at + 1] = v >> 8;
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = (v >> (8 * i)) & 0xFF;
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, offset + image_size);
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height)); // positive: rows bottom-up
    put16(26, 1);
    put16(28, 32);
    put32(30, 0); // BI_RGB
    put32(34, image_size);
    put32(38, 2835); // 72 dpi
    put32(42, 2835);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = bgra + static_cast<std::size_t>(height - 1 - y) * stride;
        std::memcpy(out.data() + offset + static_cast<std::size_t>(y) * row, src, row);
    }
    return out;
}

} // namespace platform::image
