#pragma once
// Slot thumbnails: a bitmap file beside the slot file ("save005.bmp" for slot 4) with a
// 132-byte information block between the bitmap's headers and its pixels, whose pixel offset
// skips it, so that ordinary bitmap readers still show the picture. The block:
//
//   "QMSS" | u32 132 | u32 version 2 | u32 slot | u32 flags (bit 0 mosaic) |
//   char[108] caption (NUL-terminated, zeros after) | u32 CRC-32 of the 128 bytes before it
//
// ties the picture to its slot, so that a picture of another slot, or a damaged one, is ignored.
#include "graphics/texture/texture.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace halvex::system {

inline constexpr std::size_t thumbnail_block_size = 132;
inline constexpr std::size_t thumbnail_caption_limit = 106;

// Results of saving and loading a thumbnail.
inline constexpr int thumbnail_written = 0;
inline constexpr int thumbnail_not_written = 2;
inline constexpr int thumbnail_loaded = 0;
inline constexpr int thumbnail_not_loaded = 1;

// The block's offset in a bitmap file, -1 when the headers place it outside the file.
long long thumbnail_block_offset(std::span<const std::uint8_t> file);
// Whether the file's block is whole and belongs to the slot (magic, length, version, slot, CRC).
bool thumbnail_block_valid(std::span<const std::uint8_t> file, int slot);

// Writes the slot's picture (path kind 1) from a texture; without one the old picture goes.
int save_slot_thumbnail(int slot, const texture_from_memory_t* texture, bool mosaic, const char* caption);
// The bitmap with the block put before its pixels, written through a temporary file. False, and
// no file left, when the bitmap is too short or its pixel offset lies outside it.
bool write_thumbnail_file(const wchar_t* path, int slot, const char* caption, std::span<const std::uint8_t> bitmap,
                          bool mosaic);
// The slot's picture as a texture whose drawn height keeps the canvas's 16:9 ratio, with its
// caption as the menus show it and its mosaic mark. The caller releases the texture.
int load_slot_thumbnail(int path_kind, int slot, texture_from_memory_t& texture, bool& mosaic, std::string& caption);
// Stamps the picture at `path` for `new_slot`; a picture that does not belong to `old_slot`, or
// is damaged, is deleted instead. False when the file cannot be read, is too short or cannot be
// written back.
bool restamp_slot_thumbnail(const wchar_t* path, int new_slot, int old_slot);
// True when the slot's picture is gone or was not there.
bool delete_slot_thumbnail(int slot);

// The caption without ruby readings, codes in braces, colour tags and line breaks, read by
// Shift-JIS characters so that a trail byte never counts as markup.
std::string display_caption(std::string_view text);

} // namespace halvex::system
