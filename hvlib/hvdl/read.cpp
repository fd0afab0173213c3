#include "hvlib/hvdl/read.h"

#include "hvlib/hvdl/format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {
// A scalar number as read from its payload.
struct number_t {
    enum kind_t { none, signed_int, unsigned_int, real } kind = none;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double r = 0;
};

std::uint64_t little_endian(std::span<const std::uint8_t> p)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < p.size() && i < 8; ++i)
        v |= std::uint64_t(p[i]) << (8 * i);
    return v;
}

number_t number_of(const hvdl_node_t& node)
{
    number_t n;
    const auto p = node.payload();
    const std::uint64_t raw = little_endian(p);
    switch (node.type()) {
    case hvdl::type_int: {
        const unsigned bits = static_cast<unsigned>(p.size()) * 8;
        n.kind = number_t::signed_int;
        n.i = bits == 0 ? 0 : static_cast<std::int64_t>(raw << (64 - bits)) >> (64 - bits);
        break;
    }
    case hvdl::type_uint:
        n.kind = number_t::unsigned_int;
        n.u = raw;
        break;
    case hvdl::type_real:
        n.kind = number_t::real;
        if (p.size() == 4) {
            float f;
            const std::uint32_t w = static_cast<std::uint32_t>(raw);
            std::memcpy(&f, &w, 4);
            n.r = f;
        } else if (p.size() == 8) {
            std::memcpy(&n.r, &raw, 8);
        }
        break;
    default: break;
    }
    return n;
}

std::string_view text_of(const hvdl_node_t& node)
{
    const auto p = node.payload();
    return {reinterpret_cast<const char*>(p.data()), p.size()};
}

// Decimal integer text: leading blanks, an optional sign, digits; the rest is ignored.
bool parse_int(std::string_view text, std::int64_t& out)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < text.size() && text[i] == '+') ++i;
    return std::from_chars(text.data() + i, text.data() + text.size(), out).ec == std::errc();
}

bool parse_real(std::string_view text, double& out)
{
    const std::string copy(text);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    return end != copy.c_str();
}

std::int64_t saturating_truncate(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// Any number or integer text, as a 64-bit pattern (lenient readers take its low bits).
bool lenient_int64(const hvdl_node_t& node, std::int64_t& out)
{
    const number_t n = number_of(node);
    switch (n.kind) {
    case number_t::signed_int: out = n.i; return true;
    case number_t::unsigned_int: out = static_cast<std::int64_t>(n.u); return true;
    case number_t::real: out = saturating_truncate(n.r); return true;
    default: break;
    }
    return node.type() == hvdl::type_string && parse_int(text_of(node), out);
}
} // namespace

hvdl_value_t<std::int32_t> hvdl_node_to_int(const hvdl_node_t& node)
{
    std::int64_t v = 0;
    if (!lenient_int64(node, v)) return {};
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(v)), true};
}

std::int32_t hvdl_node_to_int_or(const hvdl_node_t& node, std::int32_t def)
{
    const auto v = hvdl_node_to_int(node);
    return v.valid ? v.value : def;
}

std::uint32_t hvdl_node_to_uint_or(const hvdl_node_t& node, std::uint32_t def)
{
    std::int64_t v = 0;
    return lenient_int64(node, v) ? static_cast<std::uint32_t>(v) : def;
}

std::optional<std::int64_t> hvdl_read_i64(const hvdl_node_t& node)
{
    const number_t n = number_of(node);
    if (n.kind == number_t::signed_int) return n.i;
    if (n.kind == number_t::unsigned_int && n.u <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return static_cast<std::int64_t>(n.u);
    return std::nullopt;
}

std::optional<std::uint64_t> hvdl_read_u64(const hvdl_node_t& node)
{
    const number_t n = number_of(node);
    if (n.kind == number_t::unsigned_int) return n.u;
    if (n.kind == number_t::signed_int && n.i >= 0) return static_cast<std::uint64_t>(n.i);
    return std::nullopt;
}

std::optional<std::int32_t> hvdl_read_i32(const hvdl_node_t& node)
{
    const auto v = hvdl_read_i64(node);
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

std::optional<std::uint32_t> hvdl_read_u32(const hvdl_node_t& node)
{
    const auto v = hvdl_read_u64(node);
    if (!v || *v > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(*v);
}

bool data_value_try_read_i64(const hvdl_node_t& node, std::int64_t& variable)
{
    const auto v = hvdl_read_i64(node);
    if (v) variable = *v;
    return v.has_value();
}

namespace {
bool real_of(const hvdl_node_t& node, double& out)
{
    const number_t n = number_of(node);
    switch (n.kind) {
    case number_t::signed_int: out = static_cast<double>(n.i); return true;
    case number_t::unsigned_int: out = static_cast<double>(n.u); return true;
    case number_t::real: out = n.r; return true;
    default: break;
    }
    return node.type() == hvdl::type_string && parse_real(text_of(node), out);
}
} // namespace

double hvdl_read_real(const hvdl_node_t& node, double def)
{
    double r = 0;
    return real_of(node, r) ? r : def;
}

float hvdl_node_to_float_or(const hvdl_node_t& node, float def)
{
    double r = 0;
    return real_of(node, r) ? static_cast<float>(r) : def;
}

hvdl_value_t<bool> hvdl_node_to_bool(const hvdl_node_t& node)
{
    switch (node.type()) {
    case hvdl::type_false: return {false, true};
    case hvdl::type_true: return {true, true};
    default: break;
    }
    const number_t n = number_of(node);
    switch (n.kind) {
    case number_t::signed_int: return {n.i != 0, true};
    case number_t::unsigned_int: return {n.u != 0, true};
    case number_t::real: return {n.r != 0, true};
    default: return {};
    }
}

std::optional<hvdl_string_t> hvdl_node_to_string(const hvdl_node_t& node)
{
    if (!node.is_scalar()) return std::nullopt;
    char buffer[64];
    const number_t n = number_of(node);
    std::to_chars_result r{buffer, {}};
    switch (node.type()) {
    case hvdl::type_null: return hvdl_string_t();
    case hvdl::type_false: return hvdl_string_t("false", 5);
    case hvdl::type_true: return hvdl_string_t("true", 4);
    case hvdl::type_string:
    case hvdl::type_binary: {
        const auto t = text_of(node);
        return hvdl_string_t(t.data(), t.size());
    }
    case hvdl::type_int: r = std::to_chars(buffer, buffer + sizeof buffer, n.i); break;
    case hvdl::type_uint: r = std::to_chars(buffer, buffer + sizeof buffer, n.u); break;
    case hvdl::type_real:
        r = node.payload().size() == 4 ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(n.r))
                                       : std::to_chars(buffer, buffer + sizeof buffer, n.r);
        break;
    default: return std::nullopt;
    }
    return hvdl_string_t(buffer, static_cast<std::size_t>(r.ptr - buffer));
}

hvdl_string_t hvdl_node_to_string_or(const hvdl_node_t& node, const hvdl_string_t& def)
{
    auto s = hvdl_node_to_string(node);
    return s ? *s : def;
}

std::optional<std::span<const std::uint8_t>> hvdl_read_binary(const hvdl_node_t& node)
{
    if (node.type() != hvdl::type_binary) return std::nullopt;
    return node.payload();
}
