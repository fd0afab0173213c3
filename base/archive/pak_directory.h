#pragma once
// The PAK archive layout (little-endian):
//   header (32 bytes): "HPK1", u32 version 1, u32 entry count, u32 flags 0,
//                      u64 directory offset, u32 directory packed size, u32 directory size
//   directory: raw deflate of the entries, each
//              u16 name length, name (CP932, backslash-separated, relative to the program
//              folder), u64 data offset, u32 packed size, u32 size, u32 CRC-32, u8 method
//   method 0 stores the bytes, 1 is raw deflate.
// These parsers take byte ranges and trust nothing in them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace halvex::archive {

inline constexpr std::size_t pak_header_size = 32;
inline constexpr std::uint32_t pak_version = 1;
inline constexpr std::uint8_t pak_stored = 0;
inline constexpr std::uint8_t pak_deflated = 1;

struct pak_header_t {
    std::uint32_t version = pak_version;
    std::uint32_t entry_count = 0;
    std::uint32_t flags = 0;
    std::uint64_t directory_offset = 0;
    std::uint32_t directory_packed_size = 0;
    std::uint32_t directory_size = 0;
};

struct pak_entry_t {
    std::string name; // as stored
    std::uint64_t offset = 0;
    std::uint32_t packed_size = 0;
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
    std::uint8_t method = pak_stored;
};

// Reads the header of an archive of `file_size` bytes. False with a reason on any lie.
bool parse_pak_header(const std::uint8_t* bytes, std::size_t size, std::uint64_t file_size, pak_header_t& out,
                      std::string& error);
// Inflates and reads the directory; every entry must lie inside the file's data area.
bool parse_pak_directory(const std::uint8_t* packed, std::size_t packed_size, const pak_header_t& header,
                         std::uint64_t file_size, std::vector<pak_entry_t>& out, std::string& error);
// Header and directory of a whole archive held in memory.
bool parse_pak_archive(const std::uint8_t* bytes, std::size_t size, std::vector<pak_entry_t>& out, std::string& error);

// The lookup key of a name: halvex::names::key of the name without leading separators and
// ".\" parts.
std::string pak_key(std::string_view name);

// Writing (the pakmaker tool and tests): the archive bytes for these files.
struct pak_source_t {
    std::string name;  // name inside the archive
    std::string bytes; // contents
    bool compress = true;
};
std::string build_pak(const std::vector<pak_source_t>& files);

} // namespace halvex::archive
