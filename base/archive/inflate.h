#pragma once
// Raw deflate streams (no zlib header), as the archives and the save container hold them.
#include <cstddef>
#include <cstdint>
#include <string>

namespace halvex::archive {
// Inflates exactly `size` bytes from `packed`; false with a reason when the stream is
// broken, ends early, or holds more than `size` bytes.
bool inflate_exact(const void* packed, std::size_t packed_size, std::size_t size, std::string& out, std::string& error);
// Inflates into `out` (room for `size` bytes); stops once `limit` bytes are produced.
// Returns the bytes produced, or -1 with a reason.
long long inflate_into(const void* packed, std::size_t packed_size, void* out, std::size_t size, std::string& error);
// Inflates into `out` (room for `size` bytes, below 4 GiB); true only when the stream makes
// exactly `size` bytes and ends at its last packed byte, false with a reason otherwise.
bool inflate_whole(const void* packed, std::size_t packed_size, void* out, std::size_t size, std::string& error);
std::string deflate_raw(const void* bytes, std::size_t size, int level);
} // namespace halvex::archive
