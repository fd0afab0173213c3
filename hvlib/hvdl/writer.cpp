#include "hvlib/hvdl/writer.h"

#include "hvlib/hvdl/format.h"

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
} // namespace

scope_t::scope_t(std::unique_ptr<state_t> owner) : owner_(std::move(owner)), state_(owner_.get()), active_(true) {}

scope_t::scope_t(scope_t&& other) noexcept
    : owner_(std::move(other.owner_)), state_(other.state_), active_(other.active_)
{
    other.active_ = false;
    other.state_ = nullptr;
}

void scope_t::close()
{
    if (!active_) return;
    state_->bytes.push_back(hvdl::end_byte);
    state_->after_close = true;
    active_ = false;
}

void scope_t::put_tag(int type, int size_class)
{
    const std::uint8_t tag = hvdl::make_tag(type, size_class);
    if (state_->after_close) {
        state_->bytes.back() = static_cast<std::uint8_t>(hvdl::end_byte | tag);
        state_->after_close = false;
    } else {
        state_->bytes.push_back(tag);
    }
}

void scope_t::put_le(std::uint64_t value, int size_class)
{
    for (unsigned i = 0; i < hvdl::class_bytes(size_class); ++i)
        state_->bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void scope_t::put_length(int type, std::size_t length)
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
    put_tag(type, size_class);
    put_le(length, size_class);
}

scope_t scope_t::open(int type, const std::string_view* key)
{
    if (key) put_string(*key);
    put_tag(type, 0);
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
    put_tag(hvdl::type_null, 0);
    return *this;
}

scope_t& scope_t::put_bool(bool value)
{
    put_tag(value ? hvdl::type_true : hvdl::type_false, 0);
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
    put_tag(hvdl::type_int, size_class);
    put_le(static_cast<std::uint64_t>(value), size_class);
    return *this;
}

scope_t& scope_t::put_uint64(std::uint64_t value)
{
    const int size_class = unsigned_class(value);
    put_tag(hvdl::type_uint, size_class);
    put_le(value, size_class);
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
        put_tag(hvdl::type_real, 3);
        put_le(bits, 3);
    } else {
        std::uint64_t bits;
        std::memcpy(&bits, &value, 8);
        put_tag(hvdl::type_real, 4);
        put_le(bits, 4);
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
    put_tag(hvdl::type_real, 3);
    put_le(bits, 3);
    return *this;
}

scope_t& scope_t::put_string(const char* chars, std::size_t length)
{
    if (!chars) length = 0;
    put_length(hvdl::type_string, length);
    if (length) state_->bytes.insert(state_->bytes.end(), chars, chars + length);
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
    put_length(hvdl::type_binary, length);
    if (length) state_->bytes.insert(state_->bytes.end(), b, e);
    return *this;
}

hvdl_writer_t::root_t::root_t(int type) : scope_t(std::make_unique<state_t>())
{
    put_tag(type, 0);
}

std::vector<std::uint8_t> hvdl_writer_t::root_t::finish()
{
    if (!state_) return {};
    close();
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
