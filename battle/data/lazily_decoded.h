#pragma once
// The holder of every persistent game record: the decoded value that the game reads and
// changes, and the bytes of its stored form. A record is decoded only on first use after a
// load and encoded only when it changed since its bytes were made, so a record that was not
// touched is saved with exactly the bytes it was loaded with.
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/writer.h"

#include <cstdint>
#include <span>
#include <vector>

namespace halvex::data {

// Rises whenever any record's stored bytes change, so a saved object made from them can be
// reused while it stays the same.
std::uint64_t& stored_bytes_generation();

// Codec: static reset(T&), read(const hvdl_node_t& root, T&), write(scope, const T&); a
// codec whose stored root is an object says so with `static constexpr bool object_root`.
template <class T, class Codec> class lazily_decoded {
public:
    // The value, decoded from the stored bytes first when it is not yet.
    T& ensure_decoded()
    {
        if (!decoded_) {
            Codec::reset(value_);
            if (stored_valid_ && !stored_.empty()) Codec::read(hvdl_deserialize(stored_).root, value_);
            decoded_ = true;
        }
        return value_;
    }
    // The value for a change: the stored bytes become stale.
    T& edit()
    {
        ensure_decoded();
        mark_stale();
        return value_;
    }
    void mark_stale()
    {
        stored_valid_ = false;
        count_change();
    }

    const std::vector<std::uint8_t>& ensure_encoded()
    {
        if (stored_valid_) return stored_;
        ensure_decoded();
        auto root = object_root() ? hvdl_writer_t::open_root_object() : hvdl_writer_t::open_root_array();
        Codec::write(root, value_);
        stored_ = root.finish();
        stored_valid_ = true;
        ++stored_bytes_generation();
        return stored_;
    }
    // Bytes of a save, decoded on first use.
    void load_stored(std::span<const std::uint8_t> bytes)
    {
        stored_.assign(bytes.begin(), bytes.end());
        stored_valid_ = true;
        decoded_ = false;
        ++stored_bytes_generation();
        count_change();
    }
    // The reset of the game data: the reset value, decoded, its bytes stale.
    void reset()
    {
        Codec::reset(value_);
        decoded_ = true;
        stored_valid_ = false;
        count_change();
    }

    bool decoded() const { return decoded_; }
    bool stored_valid() const { return stored_valid_; }
    // Moves on with every change, load and reset of the value; never 0, so 0 can key "stale".
    std::uint32_t change_count() const { return change_count_; }

private:
    static constexpr bool object_root()
    {
        if constexpr (requires { Codec::object_root; })
            return Codec::object_root;
        else
            return false;
    }

    void count_change()
    {
        if (++change_count_ == 0) change_count_ = 1;
    }

    T value_{};
    bool decoded_ = false;
    std::uint32_t change_count_ = 1;
    std::vector<std::uint8_t> stored_;
    bool stored_valid_ = false;
};

} // namespace halvex::data
