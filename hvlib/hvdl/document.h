#pragma once
// Reading hvdl documents into a tree of views. The parsed document keeps its bytes alive (its
// own copy, bytes moved into it, or the caller's buffer through a keeper it holds), so views
// stay valid for as long as any of them (or the result) lives.
#include "hvlib/any.h"
#include "hvlib/hvdl/string.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace hvdl {
struct document_t;
struct node_data_t;
} // namespace hvdl

// A view of one value of a parsed document. Kinds: 0 none (missing, or empty input),
// 1 array, 2 object, 3 scalar.
class hvdl_node_t {
public:
    enum kind_t { kind_none = 0, kind_array = 1, kind_object = 2, kind_scalar = 3 };

    hvdl_node_t() = default;
    hvdl_node_t(std::shared_ptr<const hvdl::document_t> document, const hvdl::node_data_t* node)
        : document_(std::move(document)), node_(node)
    {
    }

    int kind() const;
    bool is_array() const { return kind() == kind_array; }
    bool is_object() const { return kind() == kind_object; }
    bool is_scalar() const { return kind() == kind_scalar; }
    explicit operator bool() const { return kind() != kind_none; }

    // Elements of an array or members of an object.
    std::size_t size() const;
    // Element (array) or member value (object) by position; a none node past the end.
    hvdl_node_t operator[](std::size_t index) const;
    hvdl_node_t operator[](int index) const { return index < 0 ? hvdl_node_t() : (*this)[std::size_t(index)]; }
    // Member by key; a none node when missing or when this is not an object.
    hvdl_node_t operator[](std::string_view key) const;
    hvdl_node_t operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    // The same with an engine string, compared by its cached hash first.
    hvdl_node_t operator[](const hvdl_string_t& key) const;
    // The key of member `index` of an object; empty otherwise.
    hvdl_string_t key(std::size_t index) const;

    // Scalars: the type nibble of the tag (0 for other kinds) and the payload bytes (the
    // number's little-endian bytes, or a string's or binary's content).
    int type() const;
    std::span<const std::uint8_t> payload() const;

private:
    std::shared_ptr<const hvdl::document_t> document_;
    const hvdl::node_data_t* node_ = nullptr;
};

// Result of a parse. Status: 0 empty input, 1 malformed or truncated, 2 success. `end`
// points just past the root value in the caller's buffer (the root's end, not the buffer's).
struct hvdl_result_t {
    enum status_t { status_empty = 0, status_malformed = 1, status_ok = 2 };

    const std::uint8_t* end = nullptr;
    int status = status_empty;
    std::shared_ptr<const hvdl::document_t> owner;
    hvdl_node_t root;

    bool ok() const { return status == status_ok; }
};

// Parses a copy of the document in [begin, end). Malformed input (lengths past the end,
// unknown types or size classes, dictionary references, nesting deeper than 256 levels)
// gives status 1 and a none root.
hvdl_result_t hvdl_deserialize(const void* begin, const void* end, int flag = 0);
inline hvdl_result_t hvdl_deserialize(std::span<const std::uint8_t> bytes)
{
    return hvdl_deserialize(bytes.data(), bytes.data() + bytes.size());
}
// The same without a copy: the document takes the bytes over.
hvdl_result_t hvdl_deserialize(std::vector<std::uint8_t>&& bytes);
// The same without a copy for a buffer that `keeper` keeps alive and unchanged; the document
// holds the keeper for as long as it lives.
hvdl_result_t hvdl_deserialize_kept(std::shared_ptr<const void> keeper, const void* begin, const void* end);

// The whole tree as tagged values: arrays, objects (first of equal keys wins), null as
// empty, integers, floats as reals, doubles that a float cannot hold and binaries in holders.
any::CAny hvdl_to_value(const hvdl_node_t& node);
inline any::CAny hvdl_to_value(const hvdl_result_t& result)
{
    return hvdl_to_value(result.root);
}
