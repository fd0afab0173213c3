#include "base/zip.h"

#include "base/archive/inflate.h"
#include "base/file.h"
#include "base/log.h"
#include "platform/win32/memory.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <zlib.h>

namespace {
void put16(unsigned char* p, unsigned v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
DWORD get32(const unsigned char* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

// Deflate cannot expand data by more than this factor, so a larger claim is a lie.
constexpr std::uint64_t max_deflate_ratio = 1032;
} // namespace

void* ByteToZip(int level, const void* bytes, DWORD length, DWORD* out_length)
{
    if (out_length) *out_length = 0;
    z_stream z{};
    int rc = deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK) {
        log_printf("ByteToZip:_CZip::flush: error. %s(%d)", z.msg ? z.msg : "deflateInit2", rc);
        return nullptr;
    }
    const uLong bound = deflateBound(&z, length);
    auto* out = static_cast<unsigned char*>(LocalAlloc(LMEM_FIXED, zf_header_size + bound));
    if (!out) {
        log_printf("ByteToZip:LocalAlloc: error. %lu", static_cast<unsigned long>(errno));
        deflateEnd(&z);
        return nullptr;
    }
    z.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(bytes));
    z.avail_in = length;
    z.next_out = out + zf_header_size;
    z.avail_out = static_cast<uInt>(bound);
    rc = deflate(&z, Z_FINISH);
    if (rc != Z_STREAM_END) {
        log_printf("ByteToZip:_CZip::flush: error. %s(%d)", z.msg ? z.msg : "deflate", rc);
        deflateEnd(&z);
        LocalFree(out);
        return nullptr;
    }
    const DWORD packed = static_cast<DWORD>(z.total_out);
    deflateEnd(&z);
    put16(out, 0x465A);
    put16(out + 2, 1);
    put32(out + 4, length);
    put32(out + 8, packed);
    if (out_length) *out_length = zf_header_size + packed;
    return out;
}

void* ZipToByte(const void* container, DWORD length, DWORD* out_length, bool whole)
{
    if (out_length) *out_length = 0;
    const auto* in = static_cast<const unsigned char*>(container);
    if (!in || length < zf_header_size) {
        log_printf("ZipToByte: error: shorter than the header. %lu", static_cast<unsigned long>(length));
        return nullptr;
    }
    // The magic and version words are not tested: only the lengths matter.
    const DWORD unpacked = get32(in + 4);
    const DWORD packed = get32(in + 8);
    if (packed > length - zf_header_size || std::uint64_t(unpacked) > std::uint64_t(packed) * max_deflate_ratio + 64) {
        log_printf("ZipToByte: error: header lengths do not match the data. %lu %lu %lu",
                   static_cast<unsigned long>(unpacked), static_cast<unsigned long>(packed),
                   static_cast<unsigned long>(length));
        return nullptr;
    }
    void* out = LocalAlloc(LMEM_FIXED, unpacked);
    if (!out) {
        log_printf("ZipToByte:LocalAlloc: error. %lu", static_cast<unsigned long>(errno));
        return nullptr;
    }
    std::string error;
    if (whole && (packed != length - zf_header_size ||
                  !halvex::archive::inflate_whole(in + zf_header_size, packed, out, unpacked, error))) {
        if (error.empty()) error = "bytes follow the stream";
        log_printf("ZipToByte:_CZip::flush: error. %s(%d)", error.c_str(), Z_DATA_ERROR);
        LocalFree(out);
        return nullptr;
    }
    const long long made =
        whole ? unpacked : halvex::archive::inflate_into(in + zf_header_size, packed, out, unpacked, error);
    if (made != static_cast<long long>(unpacked)) {
        if (made >= 0) error = "data ends early";
        log_printf("ZipToByte:_CZip::flush: error. %s(%d)", error.c_str(), made < 0 ? Z_DATA_ERROR : Z_BUF_ERROR);
        LocalFree(out);
        return nullptr;
    }
    if (out_length) *out_length = unpacked;
    return out;
}

int SaveZippedFile(const wchar_t* path, const void* bytes, DWORD length, bool write_through)
{
    DWORD size = 0;
    void* zipped = ByteToZip(Z_DEFAULT_COMPRESSION, bytes, length, &size);
    if (!zipped) return 0;
    const int ok = SaveBuffer(path, zipped, size, write_through);
    LocalFree(zipped);
    return ok;
}
