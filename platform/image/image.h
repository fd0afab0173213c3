#pragma once
// Picture files in memory: decoding PNG, JPEG, BMP and TGA into 32-bit pixels, reading a
// file's size and kind without decoding it, and writing PNG and BMP files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::image {

// The kinds of picture file, numbered as the Direct3D image file formats are.
enum class file_kind : int { bmp = 0, jpg = 1, tga = 2, png = 3, unknown = -1 };

// Decoded pixels, rows top to bottom, each pixel R, G, B, A bytes.
struct image_t {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct info_t {
    int width = 0;
    int height = 0;
    int channels = 0; // 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA
    int bits_per_pixel = 0;
    file_kind kind = file_kind::unknown;
};

// Decodes a whole picture file. On failure returns false and names the reason.
bool decode(const void* bytes, std::size_t length, image_t& out, std::string* error = nullptr);
// Reads size, channels and kind from the file's header (the first bytes are enough).
bool read_info(const void* bytes, std::size_t length, info_t& out);

// A PNG file of the pixels (rows top to bottom, `stride` bytes apart, RGBA bytes).
std::vector<std::uint8_t> encode_png(const std::uint8_t* rgba, int width, int height, int stride);
// A 32-bit BMP file (14-byte file header, 40-byte info header, bottom-up rows of B, G, R, A).
// `bgra` holds rows top to bottom, `stride` bytes apart, each pixel B, G, R, A bytes.
std::vector<std::uint8_t> encode_bmp32(const std::uint8_t* bgra, int width, int height, int stride);

} // namespace platform::image
