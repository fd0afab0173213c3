#include "hvlib/any.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace any {
namespace {
const CAny& empty_value()
{
    static const CAny empty;
    return empty;
}

// Integer text (leading blanks, optional sign, digits); trailing text is ignored.
bool parse_integer(const std::string& text, std::int64_t& out)
{
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '+') ++p;
    const char* end = text.c_str() + text.size();
    return std::from_chars(p, end, out).ec == std::errc();
}

std::int64_t truncate_to_int64(double v)
{
    // Out-of-range and NaN saturate instead of being undefined.
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}
} // namespace

CAny::CAny(double v)
{
    const float f = static_cast<float>(v);
    if (static_cast<double>(f) == v || std::isnan(v)) {
        tag_ = tag_real;
        payload_.i = 0;
        payload_.f = f;
    } else {
        payload_.p = new typed_holder_t<double>(v);
        tag_ = tag_holder;
    }
}

CAny::CAny(std::string text) : tag_(tag_string)
{
    payload_.p = new std::string(std::move(text));
}
CAny::CAny(array_t values) : tag_(tag_array)
{
    payload_.p = new array_t(std::move(values));
}
CAny::CAny(object_t members) : tag_(tag_object)
{
    payload_.p = new object_t(std::move(members));
}

CAny::CAny(const CAny& other) : tag_(other.tag_)
{
    switch (tag_) {
    case tag_string: payload_.p = new std::string(other.string_value()); break;
    case tag_array: payload_.p = new array_t(other.array_value()); break;
    case tag_object: payload_.p = new object_t(other.object_value()); break;
    case tag_holder: payload_.p = other.holder()->clone().release(); break;
    default: payload_ = other.payload_; break;
    }
}

CAny::CAny(CAny&& other) noexcept : tag_(other.tag_), payload_(other.payload_)
{
    other.tag_ = tag_empty;
    other.payload_.i = 0;
}

CAny& CAny::operator=(const CAny& other)
{
    if (this != &other) *this = CAny(other);
    return *this;
}

CAny& CAny::operator=(CAny&& other) noexcept
{
    if (this != &other) {
        reset();
        tag_ = other.tag_;
        payload_ = other.payload_;
        other.tag_ = tag_empty;
        other.payload_.i = 0;
    }
    return *this;
}

void CAny::reset() noexcept
{
    switch (tag_) {
    case tag_string: delete static_cast<std::string*>(payload_.p); break;
    case tag_array: delete static_cast<array_t*>(payload_.p); break;
    case tag_object: delete static_cast<object_t*>(payload_.p); break;
    case tag_holder: delete static_cast<holder_t*>(payload_.p); break;
    default: break;
    }
    tag_ = tag_empty;
    payload_.i = 0;
}

const CAny& CAny::operator[](const std::string& key) const
{
    if (tag_ != tag_object) return empty_value();
    const auto it = object_value().find(key);
    return it == object_value().end() ? empty_value() : it->second;
}

const CAny& CAny::operator[](std::size_t index) const
{
    if (tag_ != tag_array || index >= array_value().size()) return empty_value();
    return array_value()[index];
}

std::size_t CAny::size() const
{
    if (tag_ == tag_array) return array_value().size();
    if (tag_ == tag_object) return object_value().size();
    return 0;
}

CAny CAny::as_bool() const
{
    switch (tag_) {
    case tag_bool: return *this;
    case tag_int64:
    case tag_uint64: return CAny(payload_.u != 0);
    case tag_real: return CAny(payload_.f >= 0.5f);
    case tag_string: {
        const std::string& s = string_value();
        if (s == "true") return CAny(true);
        if (s == "false") return CAny(false);
        std::int64_t n = 0;
        if (parse_integer(s, n)) return CAny(n != 0);
        return *this;
    }
    case tag_holder:
        if (const bool* b = held<bool>()) return CAny(*b);
        if (const double* d = held<double>()) return CAny(*d >= 0.5);
        return *this;
    default: return *this;
    }
}

CAny CAny::as_float() const
{
    switch (tag_) {
    case tag_bool: return CAny(payload_.b ? 1.0f : 0.0f);
    case tag_int64: return CAny(static_cast<float>(payload_.i));
    case tag_uint64: return CAny(static_cast<float>(payload_.u));
    case tag_real: return *this;
    case tag_string: return CAny(static_cast<float>(std::atof(string_value().c_str())));
    case tag_holder:
        if (const double* d = held<double>()) return CAny(static_cast<float>(*d));
        return *this;
    default: return *this;
    }
}

CAny CAny::as_int64() const
{
    switch (tag_) {
    case tag_bool: return CAny(static_cast<long long>(payload_.b ? 1 : 0));
    case tag_int64: return *this;
    case tag_uint64: return CAny(static_cast<long long>(payload_.u));
    case tag_real: return CAny(static_cast<long long>(truncate_to_int64(payload_.f)));
    case tag_string: {
        std::int64_t n = 0;
        if (parse_integer(string_value(), n)) return CAny(static_cast<long long>(n));
        return *this;
    }
    case tag_holder:
        if (const double* d = held<double>()) return CAny(static_cast<long long>(truncate_to_int64(*d)));
        return *this;
    default: return *this;
    }
}

} // namespace any

std::string hvdl_value_to_text(const any::CAny& value)
{
    using any::CAny;
    char buffer[64];
    switch (value.tag()) {
    case CAny::tag_bool: return value.bool_value() ? "true" : "false";
    case CAny::tag_int64: return std::to_string(value.int64_value());
    case CAny::tag_uint64: return std::to_string(value.uint64_value());
    case CAny::tag_real: {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value.real_value());
        return std::string(buffer, r.ptr);
    }
    case CAny::tag_string: return value.string_value();
    case CAny::tag_holder:
        if (const double* d = value.held<double>()) {
            const auto r = std::to_chars(buffer, buffer + sizeof buffer, *d);
            return std::string(buffer, r.ptr);
        }
        return {};
    default: return {};
    }
}
