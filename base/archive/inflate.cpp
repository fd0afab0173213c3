#include "base/archive/inflate.h"

#include <climits>
#include <zlib.h>

namespace halvex::archive {

long long inflate_into(const void* packed, std::size_t packed_size, void* out, std::size_t size, std::string& error)
{
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        error = "inflateInit2 failed";
        return -1;
    }
    const auto* in = static_cast<const Bytef*>(packed);
    auto* dst = static_cast<Bytef*>(out);
    std::size_t in_left = packed_size;
    std::size_t out_left = size;
    int rc = Z_OK;
    while (out_left > 0) {
        const uInt in_chunk = static_cast<uInt>(std::min<std::size_t>(in_left, UINT_MAX));
        const uInt out_chunk = static_cast<uInt>(std::min<std::size_t>(out_left, UINT_MAX));
        z.next_in = const_cast<Bytef*>(in);
        z.avail_in = in_chunk;
        z.next_out = dst;
        z.avail_out = out_chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        const std::size_t used = in_chunk - z.avail_in;
        const std::size_t made = out_chunk - z.avail_out;
        in += used;
        in_left -= used;
        dst += made;
        out_left -= made;
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK) {
            error = z.msg ? z.msg : "inflate failed (" + std::to_string(rc) + ")";
            inflateEnd(&z);
            return -1;
        }
        if (used == 0 && made == 0) {
            if (in_left == 0) break; // the input ran out
            error = "inflate made no progress";
            inflateEnd(&z);
            return -1;
        }
    }
    inflateEnd(&z);
    return static_cast<long long>(size - out_left);
}

bool inflate_exact(const void* packed, std::size_t packed_size, std::size_t size, std::string& out, std::string& error)
{
    // One extra byte shows a stream that holds more than it claims.
    out.assign(size + 1, '\0');
    const long long made = inflate_into(packed, packed_size, out.data(), size + 1, error);
    if (made < 0) return false;
    if (static_cast<std::size_t>(made) != size) {
        error = static_cast<std::size_t>(made) < size ? "stream ends early" : "stream is longer than stated";
        return false;
    }
    out.resize(size);
    return true;
}

bool inflate_whole(const void* packed, std::size_t packed_size, void* out, std::size_t size, std::string& error)
{
    error.clear();
    if (packed_size > UINT_MAX || size > UINT_MAX) {
        error = "too large";
        return false;
    }
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        error = "inflateInit2 failed";
        return false;
    }
    z.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(packed));
    z.avail_in = static_cast<uInt>(packed_size);
    z.next_out = static_cast<Bytef*>(out);
    z.avail_out = static_cast<uInt>(size);
    int rc = inflate(&z, Z_FINISH);
    std::size_t made = size - z.avail_out;
    if (rc == Z_BUF_ERROR && z.avail_out == 0) {
        // The buffer is full before the end mark: one byte more shows whether the stream goes on.
        Bytef probe = 0;
        z.next_out = &probe;
        z.avail_out = 1;
        rc = inflate(&z, Z_FINISH);
        if (z.avail_out == 0) ++made;
    }
    if (made > size)
        error = "stream is longer than stated";
    else if (rc != Z_STREAM_END && rc != Z_BUF_ERROR)
        error = z.msg ? z.msg : "inflate failed (" + std::to_string(rc) + ")";
    else if (rc != Z_STREAM_END || made < size)
        error = "stream ends early";
    else if (z.avail_in != 0)
        error = "bytes follow the stream's end";
    inflateEnd(&z);
    return error.empty();
}

std::string deflate_raw(const void* bytes, std::size_t size, int level)
{
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&z, static_cast<uLong>(size)), '\0');
    z.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(bytes));
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

} // namespace halvex::archive
