#pragma once
// The hvdl tagged binary value format: one tag byte per value, low four bits the type,
// bits 4-6 the size class (0 no payload; 1-4: 1, 2, 4 or 8 little-endian bytes of payload
// or length). A tag with bit 7 set is the end byte of the enclosing container merged with
// the tag that follows it.
#include <cstdint>

namespace hvdl {
enum type_t : std::uint8_t {
    type_null = 1,
    type_false = 2,
    type_true = 3,
    type_int = 4,
    type_uint = 5,
    type_real = 6,
    type_string = 7,
    type_array = 8,
    type_object = 9,
    type_binary = 10,
    type_dictionary_string = 11, // needs a dictionary, which this format never carries
};
constexpr std::uint8_t end_byte = 0x80;
constexpr std::uint8_t make_tag(int type, int size_class)
{
    return std::uint8_t(size_class << 4 | type);
}
constexpr int tag_type(std::uint8_t tag)
{
    return tag & 0x0F;
}
constexpr int tag_class(std::uint8_t tag)
{
    return (tag >> 4) & 0x07;
}
constexpr unsigned class_bytes(int size_class)
{
    return size_class == 0 ? 0u : 1u << (size_class - 1);
}
} // namespace hvdl
