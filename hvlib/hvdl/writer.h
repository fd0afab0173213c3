#pragma once
// Writing hvdl documents. Every value goes in the smallest size class that holds it, and a
// tag that directly follows a container's end byte is merged into it (128 | tag), so a
// close followed by a value costs one byte.
#include "hvlib/hvdl/string.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class hvdl_writer_t {
public:
    // Owned by the root writer. The dictionary slot is never used: strings go inline.
    struct state_t {
        bool has_dictionary = false;
        // Grown ahead of the writes, so that a value goes in with plain stores after one room
        // check; the output is its first `used` bytes.
        std::vector<std::uint8_t> bytes;
        std::size_t used = 0;
        bool after_close = false;
    };

    // One open container. Destroying an active scope closes it.
    class scope_t {
    public:
        scope_t(scope_t&& other) noexcept;
        scope_t& operator=(scope_t&&) = delete;
        scope_t(const scope_t&) = delete;
        ~scope_t() { close(); }

        // Appends the end byte once; later calls do nothing.
        void close();
        // Room for `bytes` more bytes of output, so that large writes do not regrow it.
        void reserve(std::size_t bytes);
        bool active() const { return active_; }

        // A member key of an open object (a type-7 string).
        template <class Text> scope_t& key(const Text& name) { return put_string(name); }

        scope_t open_array();
        scope_t open_array(std::string_view key);
        scope_t open_object();
        scope_t open_object(std::string_view key);

        scope_t& write_null();
        scope_t& put_bool(bool value);
        scope_t& put_int(std::int32_t value);
        scope_t& put_uint(std::uint32_t value);
        scope_t& put_int64(std::int64_t value);
        scope_t& put_uint64(std::uint64_t value);
        // Integral values go as integers; others as a float when that is exact (or the value
        // is not finite), else as a double.
        scope_t& put_real(double value);
        scope_t& put_float(float value);
        // A null pointer writes the empty string.
        scope_t& put_string(const char* chars, std::size_t length);
        scope_t& put_string(std::string_view text) { return put_string(text.data(), text.size()); }
        // An engine string; the null string is written as "".
        scope_t& put_string(const hvdl_string_t& text) { return put_string(text.data(), text.size()); }
        scope_t& put_string(const std::string& text) { return put_string(text.data(), text.size()); }
        scope_t& put_string(const char* text) { return put_string(std::string_view(text ? text : "")); }
        scope_t& put_string_uint64(std::string_view text, std::uint64_t value);
        scope_t& put_binary(const void* begin, const void* end);

    protected:
        scope_t(std::unique_ptr<state_t> owner);
        scope_t(state_t* state) : state_(state), active_(true) {}

        scope_t open(int type, const std::string_view* key);

        std::unique_ptr<state_t> owner_;
        state_t* state_ = nullptr;
        bool active_ = false;
    };

    // The root writer: an open array or object that owns the writer state.
    class root_t : public scope_t {
    public:
        // Closes the root if still open and moves the bytes out.
        std::vector<std::uint8_t> finish();

    private:
        friend class hvdl_writer_t;
        root_t(int type);
    };

    static root_t open_root_array();
    static root_t open_root_object();
};
