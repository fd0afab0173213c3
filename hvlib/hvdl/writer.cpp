#include "hvlib/hvdl/writer.h"

#include "hvlib/hvdl/format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using scope_t = hvdl_writer_t::scope_t;

namespace {
int unsigned_class(std::uint64_t v)
{
    if (v == 0) return 0;
    if (v <= 0xFF) return 1;
    if (v <= 0xFFFF) return 2;
    if (v <= 0xFFFFFFFFu) return 3;
    return 4;
}

int signed_class(std::int64_t v)
{
    if (v == 0) return 0;
    if (v >= -128 && v <= 127) return 1;
    if (v >= -32768 && v <= 32767) return 2;
    if (v >= INT32_MIN && v <= INT32_MAX) return 3;
    return 4;
}
using state_t = hvdl_writer_t::state_t;

// Out of line, so that `append` stays small enough to inline into every write.
[[gnu::noinline]] void grow(state_t& s, std::size_t count)
{
    s.bytes.resize(std::max(s.used + count, 2 * s.bytes.size() + 64));
}

// Room for `count` more bytes at the end of the output.
inline std::uint8_t* append(state_t& s, std::size_t count)
{
    if (s.bytes.size() - s.used < count) grow(s, count);
    std::uint8_t* at = s.bytes.data() + s.used;
    s.used += count;
    return at;
}

// The tag (merged into a preceding end byte) and its little-endian payload.
inline void put_tag(state_t& s, int type, int size_class, std::uint64_t payload = 0)
{
    const std::uint8_t tag = hvdl::make_tag(type, size_class);
    const unsigned payload_bytes = hvdl::class_bytes(size_class);
    std::uint8_t* at = nullptr;
    if (s.after_close) {
        s.bytes[s.used - 1] = static_cast<std::uint8_t>(hvdl::end_byte | tag);
        s.after_close = false;
        at = append(s, payload_bytes);
    } else {
        at = append(s, 1 + payload_bytes);
        *at++ = tag;
    }
    for (unsigned i = 0; i < payload_bytes; ++i)
        at[i] = static_cast<std::uint8_t>(payload >> (8 * i));
}

// A string or binary: the length in the smallest class, then the bytes.
inline void put_bytes(state_t& s, int type, const void* bytes, std::size_t length)
{
    int size_class = 0;
    if (length == 0)
        size_class = 0;
    else if (length < 0x100)
        size_class = 1;
    else if (length < 0x10000)
        size_class = 2;
    else if (length <= 0xFFFFFFFFu)
        size_class = 3;
    else
        size_class = 4;
    put_tag(s, type, size_class, length);
    if (length) std::memcpy(append(s, length), bytes, length);
}
} // namespace

scope_t::scope_t(std::unique_ptr<state_t> owner) : owner_(std::move(owner)), state_(owner_.get()), active_(true) {}

scope_t::scope_t(scope_t&& other) noexcept
    : owner_(std::move(other.owner_)), state_(other.state_), active_(other.active_)
{
    other.active_ = false;
    other.state_ = nullptr;
}

void scope_t::reserve(std::size_t bytes)
{
    if (state_->bytes.size() - state_->used < bytes) state_->bytes.resize(state_->used + bytes);
}

void scope_t::close()
{
    if (!active_) return;
    *append(*state_, 1) = hvdl::end_byte;
    state_->after_close = true;
    active_ = false;
}

scope_t scope_t::open(int type, const std::string_view* key)
{
    if (key) put_string(*key);
    put_tag(*state_, type, 0);
    return scope_t(state_);
}

scope_t scope_t::open_array()
{
    return open(hvdl::type_array, nullptr);
}
scope_t scope_t::open_array(std::string_view key)
{
    return open(hvdl::type_array, &key);
}
scope_t scope_t::open_object()
{
    return open(hvdl::type_object, nullptr);
}
scope_t scope_t::open_object(std::string_view key)
{
    return open(hvdl::type_object, &key);
}

scope_t& scope_t::write_null()
{
    put_tag(*state_, hvdl::type_null, 0);
    return *this;
}

scope_t& scope_t::put_bool(bool value)
{
    put_tag(*state_, value ? hvdl::type_true : hvdl::type_false, 0);
    return *this;
}

scope_t& scope_t::put_int(std::int32_t value)
{
    return put_int64(value);
}

scope_t& scope_t::put_uint(std::uint32_t value)
{
    return put_uint64(value);
}

scope_t& scope_t::put_int64(std::int64_t value)
{
    const int size_class = signed_class(value);
    put_tag(*state_, hvdl::type_int, size_class, static_cast<std::uint64_t>(value));
    return *this;
}

scope_t& scope_t::put_uint64(std::uint64_t value)
{
    const int size_class = unsigned_class(value);
    put_tag(*state_, hvdl::type_uint, size_class, value);
    return *this;
}

scope_t& scope_t::put_real(double value)
{
    // Values outside the 64-bit range are not integral for this purpose (the conversion
    // would be undefined).
    if (std::isfinite(value) && value >= -9223372036854775808.0 && value < 9223372036854775808.0 &&
        value == static_cast<double>(static_cast<std::int64_t>(value)))
        return put_int64(static_cast<std::int64_t>(value));
    const float f = static_cast<float>(value);
    if (!std::isfinite(value) || static_cast<double>(f) == value) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        put_tag(*state_, hvdl::type_real, 3, bits);
    } else {
        std::uint64_t bits;
        std::memcpy(&bits, &value, 8);
        put_tag(*state_, hvdl::type_real, 4, bits);
    }
    return *this;
}

scope_t& scope_t::put_float(float value)
{
    if (std::isfinite(value) && value >= -2147483648.0f && value < 2147483648.0f &&
        value == static_cast<float>(static_cast<std::int32_t>(value)))
        return put_int(static_cast<std::int32_t>(value));
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    put_tag(*state_, hvdl::type_real, 3, bits);
    return *this;
}

scope_t& scope_t::put_string(const char* chars, std::size_t length)
{
    if (!chars) length = 0;
    put_bytes(*state_, hvdl::type_string, chars, length);
    return *this;
}

scope_t& scope_t::put_string_uint64(std::string_view text, std::uint64_t value)
{
    put_string(text);
    return put_uint64(value);
}

scope_t& scope_t::put_binary(const void* begin, const void* end)
{
    const auto* b = static_cast<const std::uint8_t*>(begin);
    const auto* e = static_cast<const std::uint8_t*>(end);
    const std::size_t length = b && e > b ? static_cast<std::size_t>(e - b) : 0;
    put_bytes(*state_, hvdl::type_binary, b, length);
    return *this;
}

hvdl_writer_t::root_t::root_t(int type) : scope_t(std::make_unique<state_t>())
{
    put_tag(*state_, type, 0);
}

std::vector<std::uint8_t> hvdl_writer_t::root_t::finish()
{
    if (!state_) return {};
    close();
    state_->bytes.resize(state_->used);
    state_->used = 0;
    state_->after_close = false;
    return std::move(state_->bytes);
}

hvdl_writer_t::root_t hvdl_writer_t::open_root_array()
{
    return root_t(hvdl::type_array);
}
hvdl_writer_t::root_t hvdl_writer_t::open_root_object()
{
    return root_t(hvdl::type_object);
}
