#pragma once
// Typed readers of hvdl element nodes. Each answers {value, valid} or a default. Containers
// and missing nodes read as invalid. Lenient readers take any number (cast to the low 32
// bits, reals truncated) and strings through their decimal text; strict readers (hvdl_read_*
// of a fixed width) accept only integers that fit.
#include "hvlib/hvdl/document.h"

#include <cstdint>
#include <optional>
#include <span>

template <class T> struct hvdl_value_t {
    T value{};
    bool valid = false;
    explicit operator bool() const { return valid; }
};

hvdl_value_t<std::int32_t> hvdl_node_to_int(const hvdl_node_t& node);
std::int32_t hvdl_node_to_int_or(const hvdl_node_t& node, std::int32_t def);
std::uint32_t hvdl_node_to_uint_or(const hvdl_node_t& node, std::uint32_t def);

std::optional<std::int32_t> hvdl_read_i32(const hvdl_node_t& node);
std::optional<std::uint32_t> hvdl_read_u32(const hvdl_node_t& node);
std::optional<std::int64_t> hvdl_read_i64(const hvdl_node_t& node);
inline std::optional<std::int64_t> hvdl_read_int64(const hvdl_node_t& node)
{
    return hvdl_read_i64(node);
}
// Leaves `variable` unchanged when the node holds no 64-bit integer.
bool data_value_try_read_i64(const hvdl_node_t& node, std::int64_t& variable);
// Unsigned 64-bit integers (the battle snapshot's string/uint64 pairs).
std::optional<std::uint64_t> hvdl_read_u64(const hvdl_node_t& node);

// Float and double payloads, integers converted, strings through their text.
double hvdl_read_real(const hvdl_node_t& node, double def);
float hvdl_node_to_float_or(const hvdl_node_t& node, float def);

// False and true; integers and reals by being non-zero.
hvdl_value_t<bool> hvdl_node_to_bool(const hvdl_node_t& node);

// The text form of any scalar: strings as they are, numbers in decimal, "true"/"false",
// null as the empty string, a binary's bytes.
std::optional<hvdl_string_t> hvdl_node_to_string(const hvdl_node_t& node);
hvdl_string_t hvdl_node_to_string_or(const hvdl_node_t& node, const hvdl_string_t& def);

// The bytes of a binary value (the save object's record members).
std::optional<std::span<const std::uint8_t>> hvdl_read_binary(const hvdl_node_t& node);
