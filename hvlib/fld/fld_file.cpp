#include "hvlib/fld/fld_file.h"

#include "base/file.h"
#include "base/log.h"
#include "base/path.h"

#include <cstring>

namespace {
std::uint32_t read_u32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
} // namespace

fld_elements_t fld_elements(void* image, std::size_t size, std::size_t element_size, const char* name)
{
    auto* bytes = static_cast<std::uint8_t*>(image);
    const bool fld0 = bytes && size >= 8 && std::memcmp(bytes, "FLD0", 4) == 0;
    const bool fld1 = bytes && size >= 16 && std::memcmp(bytes, "FLD1", 4) == 0;
    const std::size_t header = fld1 ? 16 : 8;
    const std::uint32_t total = (fld0 || fld1) ? read_u32(bytes + 4) : 0;
    if ((!fld0 && !fld1) || element_size == 0 || total < header) {
        log_printf("FldLoadFile: error: bad header. \"%s\"", name);
        return {};
    }
    // A file cut short or grown by a byte is damaged: its records are not what the header says.
    if (fld0) {
        if (total != size) {
            log_printf("FldLoadFile: error: size mismatch: the header says %u bytes, the file has %zu. \"%s\"", total,
                       size, name);
            return {};
        }
        // The header gives no count: a short tail after the last whole record is ignored.
        return {bytes + header, (total - header) / element_size, true};
    }

    const std::uint32_t stored_size = read_u32(bytes + 8);
    const std::uint32_t count = read_u32(bytes + 12);
    if (stored_size != element_size) {
        log_printf("FldLoadFile: error: element size %u != %u. \"%s\"", stored_size,
                   static_cast<unsigned>(element_size), name);
        return {};
    }
    if (header + std::uint64_t(stored_size) * count != total || total != size) {
        log_printf("FldLoadFile: error: size mismatch: the header says %u records of %u bytes in %u bytes, the file "
                   "has %zu. \"%s\"",
                   count, stored_size, total, size, name);
        return {};
    }
    return {bytes + header, count, true};
}

fld_file_t FldLoadFile(const char* name, bool has_header, std::size_t record_size)
{
    fld_file_t file;
    const char* path = ResourcePath(resource_path_table, resource_kind::data, name ? name : "");
    if (!path || record_size == 0) return file;
    fld_image_ptr image = halvex::load_file(path);
    const std::size_t size = image.size();
    if (!image || size == 0) return file;
    std::uint8_t* bytes = image.data();
    if (!has_header) {
        if (size % record_size != 0) {
            log_printf("FldLoadFile: error: size mismatch: %zu bytes are no whole number of %zu-byte records. \"%s\"",
                       size, record_size, path);
            return file;
        }
        file.first = bytes;
        file.end = bytes + size;
    } else {
        const fld_elements_t e = fld_elements(bytes, size, record_size, path);
        if (!e.ok) return file;
        file.first = e.first;
        file.end = e.first + e.count * record_size;
    }
    file.image = std::move(image);
    return file;
}
