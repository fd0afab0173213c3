#include "base/archive/pak_directory.h"

#include "base/archive/inflate.h"
#include "base/name.h"

#include <cstring>
#include <zlib.h>

namespace halvex::archive {
namespace {

// Smallest directory entry: u16 + one name byte + u64 + 3 × u32 + u8.
constexpr std::size_t min_entry_size = 2 + 1 + 8 + 4 + 4 + 4 + 1;
// A directory larger than this is not believed.
constexpr std::uint32_t max_directory_size = 256u << 20;

std::uint16_t u16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t u32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint64_t u64(const std::uint8_t* p)
{
    return std::uint64_t(u32(p)) | (std::uint64_t(u32(p + 4)) << 32);
}

void put16(std::string& s, std::uint16_t v)
{
    s += static_cast<char>(v);
    s += static_cast<char>(v >> 8);
}
void put32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>(v >> (8 * i));
}
void put64(std::string& s, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        s += static_cast<char>(v >> (8 * i));
}

} // namespace

bool parse_pak_header(const std::uint8_t* bytes, std::size_t size, std::uint64_t file_size, pak_header_t& out,
                      std::string& error)
{
    if (!bytes || size < pak_header_size || file_size < pak_header_size) {
        error = "file shorter than the header";
        return false;
    }
    if (std::memcmp(bytes, "HPK1", 4) != 0) {
        error = "not an archive (bad magic)";
        return false;
    }
    out.version = u32(bytes + 4);
    out.entry_count = u32(bytes + 8);
    out.flags = u32(bytes + 12);
    out.directory_offset = u64(bytes + 16);
    out.directory_packed_size = u32(bytes + 24);
    out.directory_size = u32(bytes + 28);
    if (out.version != pak_version) {
        error = "unknown version " + std::to_string(out.version);
        return false;
    }
    if (out.directory_offset < pak_header_size || out.directory_offset > file_size ||
        out.directory_packed_size > file_size - out.directory_offset) {
        error = "directory lies outside the file";
        return false;
    }
    // Deflate expands at most about 1032 times: a larger claim is a lie, and believing it
    // would allocate for it.
    if (out.directory_size > max_directory_size ||
        std::uint64_t(out.directory_size) > std::uint64_t(out.directory_packed_size) * 1032 + 64 ||
        std::uint64_t(out.entry_count) * min_entry_size > out.directory_size) {
        error = "directory sizes do not match the entry count";
        return false;
    }
    return true;
}

bool parse_pak_directory(const std::uint8_t* packed, std::size_t packed_size, const pak_header_t& header,
                         std::uint64_t file_size, std::vector<pak_entry_t>& out, std::string& error)
{
    out.clear();
    std::string plain;
    if (!inflate_exact(packed, packed_size, header.directory_size, plain, error)) {
        error = "directory: " + error;
        return false;
    }
    const auto* p = reinterpret_cast<const std::uint8_t*>(plain.data());
    const std::size_t n = plain.size();
    std::size_t at = 0;
    out.reserve(header.entry_count);
    for (std::uint32_t i = 0; i < header.entry_count; ++i) {
        if (n - at < 2) {
            error = "directory entry " + std::to_string(i) + " is cut off";
            return false;
        }
        const std::size_t name_length = u16(p + at);
        if (name_length == 0 || n - at - 2 < name_length + 21) {
            error = "directory entry " + std::to_string(i) + " is cut off";
            return false;
        }
        pak_entry_t e;
        e.name.assign(reinterpret_cast<const char*>(p + at + 2), name_length);
        const std::uint8_t* f = p + at + 2 + name_length;
        e.offset = u64(f);
        e.packed_size = u32(f + 8);
        e.size = u32(f + 12);
        e.crc = u32(f + 16);
        e.method = f[20];
        at += 2 + name_length + 21;
        if (e.offset < pak_header_size || e.offset > file_size || e.packed_size > file_size - e.offset) {
            error = "entry \"" + e.name + "\" points past the end of the file";
            return false;
        }
        if (e.method > pak_deflated || (e.method == pak_stored && e.packed_size != e.size)) {
            error = "entry \"" + e.name + "\" has a bad method or size";
            return false;
        }
        if (e.name.find('\0') != std::string::npos) {
            error = "entry " + std::to_string(i) + " has a bad name";
            return false;
        }
        out.push_back(std::move(e));
    }
    if (at != n) {
        error = "directory has " + std::to_string(n - at) + " bytes after its last entry";
        return false;
    }
    return true;
}

bool parse_pak_archive(const std::uint8_t* bytes, std::size_t size, std::vector<pak_entry_t>& out, std::string& error)
{
    pak_header_t header;
    if (!parse_pak_header(bytes, size, size, header, error)) return false;
    return parse_pak_directory(bytes + header.directory_offset, header.directory_packed_size, header, size, out, error);
}

std::string pak_key(std::string_view name)
{
    std::size_t i = 0;
    while (i < name.size() && (name[i] == '\\' || name[i] == '/'))
        ++i;
    while (i + 1 < name.size() && name[i] == '.' && (name[i + 1] == '\\' || name[i + 1] == '/')) {
        i += 2;
        while (i < name.size() && (name[i] == '\\' || name[i] == '/'))
            ++i;
    }
    return halvex::names::key(name.substr(i));
}

std::string build_pak(const std::vector<pak_source_t>& files)
{
    std::string out(pak_header_size, '\0');
    std::string directory;
    for (const pak_source_t& f : files) {
        const std::uint64_t offset = out.size();
        std::uint8_t method = pak_stored;
        std::string stored = f.bytes;
        if (f.compress && !f.bytes.empty()) {
            std::string packed = deflate_raw(f.bytes.data(), f.bytes.size(), Z_DEFAULT_COMPRESSION);
            if (packed.size() < f.bytes.size()) {
                stored = std::move(packed);
                method = pak_deflated;
            }
        }
        out += stored;
        const std::string name = f.name.substr(0, 0xFFFF);
        put16(directory, static_cast<std::uint16_t>(name.size()));
        directory += name;
        put64(directory, offset);
        put32(directory, static_cast<std::uint32_t>(stored.size()));
        put32(directory, static_cast<std::uint32_t>(f.bytes.size()));
        put32(directory, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(f.bytes.data()),
                                                          static_cast<uInt>(f.bytes.size()))));
        directory += static_cast<char>(method);
    }
    const std::uint64_t directory_offset = out.size();
    const std::string packed_directory = deflate_raw(directory.data(), directory.size(), Z_BEST_COMPRESSION);
    out += packed_directory;
    std::string header = "HPK1";
    put32(header, pak_version);
    put32(header, static_cast<std::uint32_t>(files.size()));
    put32(header, 0);
    put64(header, directory_offset);
    put32(header, static_cast<std::uint32_t>(packed_directory.size()));
    put32(header, static_cast<std::uint32_t>(directory.size()));
    out.replace(0, pak_header_size, header);
    return out;
}

} // namespace halvex::archive
