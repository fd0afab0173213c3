#pragma once
// Short texts handed out in rotating buffers, and printf into fixed caller buffers.
#include <cstddef>
#include <cstdint>
#include <string>

// A copy of the text in the next of 32 rotating strings ("" for empty); valid until
// 32 further calls.
const char* rotating_c_str(const std::string& text);

// printf (with the Windows forms) into a caller buffer of 1024 / 4096 bytes; the text is
// cut to fit. Returns the length written.
int format_text(char* buffer, const char* format, ...);
int format_text4096(char* buffer, const char* format, ...);

// "512byte", "3KB", "1.50MB", "2.00GB" … (1024 per step; two decimals from the remainder
// of the last division). `size` is the buffer's size in bytes.
const char* format_byte_size(std::uint64_t bytes, char* buffer, std::size_t size = 32);
// format_byte_size of |n| with "-" for negatives, in one of four 32-byte buffers of the
// calling thread (valid for the next three calls on that thread).
const char* byte_size_text(std::int64_t bytes);
