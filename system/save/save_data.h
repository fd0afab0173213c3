#pragma once
// A save slot file: the "ZF" container (base/zip.h) around the unpacked content
//
//   208-byte header | u32 L1 | L1 bytes of script data | u32 L2 | L2 bytes of replay data
//
// (version 1 files end after the script data). The script data is the "SCR " variable block
// followed by the game records; the replay data is u32 1, u32 step count, u32 choice count n
// and n pairs of i32 (Result, Code). All words are little-endian.
#include "base/file.h"
#include "base/path.h"
#include "platform/win32/types.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace halvex::system {

inline constexpr std::uint32_t save_format_version = 5;
inline constexpr std::size_t save_header_size = 208;
// The ProductName of this program's saves.
inline constexpr const char* own_product = product_key;

struct save_header_t {
    std::uint32_t size = save_header_size; // the content's whole length once written
    std::uint32_t version = save_format_version;
    std::uint32_t valid = 0; // 1 for a saved game
    std::uint32_t ProductVer = 0;
    char ProductName[64] = {};
    char caption[64] = {};  // CP932, may hold text markup
    char filename[32] = {}; // the script to resume
    char label[32] = {};
};
static_assert(sizeof(save_header_t) == save_header_size);

// Copies at most the field's width - 1 bytes and a NUL.
template <std::size_t N> void set_header_text(char (&field)[N], std::string_view text)
{
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    for (std::size_t i = 0; i < N; ++i)
        field[i] = i < n ? text[i] : '\0';
}

// The record that saving fills and loading reads.
struct save_data_t {
    struct block_t {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    save_header_t header;
    std::vector<std::uint8_t> script_data;
    // The variable block, then the game records, inside script_data; not written to the file.
    std::vector<block_t> blocks;
    std::vector<std::uint8_t> replay_data;
};
// Room kept in script_data whenever it is cleared for new content.
inline constexpr std::size_t script_data_reserve = 2048;

// A fresh record: size 208, version 5, valid 0, empty texts and vectors.
void save_header_init(save_data_t& data);
// The program's product version in the header's form: bits 24-31 and 16-23 the first and second
// numbers, bits 0-15 the third; 0 without a version record.
std::uint32_t product_version_word();

// The content of a slot file (the header's size word set to its length).
std::vector<std::uint8_t> encode_save_content(const save_data_t& data);

// What the reader found in a content: the header and where the blocks lie, nothing copied.
struct save_layout_t {
    save_header_t header;
    std::span<const std::uint8_t> script_data;
    std::uint32_t variable_block_length = 0; // the "SCR " block's own length, 0 without one
    std::span<const std::uint8_t> replay_data;
};
// Checks everything the layout can tell before anything is taken: the size word, a known version,
// NUL-terminated texts, the product when `product` is not null, both lengths inside the content,
// the variable block's and the replay data's own sizes. False with the reason in `why`.
bool parse_save_content(std::span<const std::uint8_t> content, const char* product, save_layout_t& out,
                        std::string& why);

// A slot file's unpacked content, and its layout checked whole (the spans view `content`).
struct save_file_t {
    file_buffer_t content;
    save_layout_t layout;
};
// The unpacked content alone; false with the reason when the file is missing, not zipped, or
// its container is cut or damaged.
bool unpack_save_file(const wchar_t* path, file_buffer_t& content, std::string& why);
bool load_save_file(const wchar_t* path, const char* product, save_file_t& out, std::string& why);
// "saveload:<operation>: error. <path>: <why>"
void log_save_refusal(const char* operation, const wchar_t* path, const std::string& why);

// Writes the record through a temporary file; the old file stays when anything fails.
bool write_save_file(const wchar_t* path, const save_data_t& data, bool write_through);
// A fresh record filled from the file; false (the record fresh, after a log line naming the file
// and the reason) when it is missing, cut, damaged or not a save of this layout, or of a product
// other than `product` (null takes any).
bool read_save_file(const wchar_t* path, save_data_t& data, const char* product = own_product);
// The version word of a slot file, 0 when it cannot be read; writes no log line.
std::uint32_t read_save_version(const wchar_t* path);

} // namespace halvex::system
