#include "hvlib/hvdl/document.h"

#include "hvlib/hvdl/format.h"

#include <cstring>
#include <unordered_map>

namespace hvdl {

// One value. Children of a container lie at [first, first + count) of the document's node
// and key pools; payloads are offsets into the document's bytes. Small and flat, so a
// document full of tiny values costs a few times its size, not dozens.
struct node_data_t {
    std::uint8_t kind = hvdl_node_t::kind_none;
    std::uint8_t type = 0;
    std::uint32_t payload = 0;
    std::uint32_t payload_size = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct document_t {
    std::vector<std::uint8_t> bytes;    // the document's own bytes, copied or moved in
    std::shared_ptr<const void> keeper; // or this keeps the caller's buffer alive
    const std::uint8_t* data = nullptr; // whichever of the two holds the parsed bytes
    std::size_t size = 0;
    std::vector<node_data_t> nodes;
    std::vector<hvdl_string_t> keys; // member keys; empty for array elements
    node_data_t root;
};

namespace {
// Deep enough for any record; shallow enough that the recursive walks stay far from the
// end of the stack, sanitizer builds included.
constexpr int max_depth = 256;

class parser_t {
public:
    explicit parser_t(document_t& doc) : doc_(doc), begin_(doc.data), p_(begin_), end_(begin_ + doc.size)
    {
        // Every value takes at least one byte and most take several: a quarter of the byte
        // count holds the nodes of ordinary documents without growing.
        const std::size_t guess = doc.size / 4 + 1;
        doc.nodes.reserve(guess);
        doc.keys.reserve(guess);
    }

    bool parse_root()
    {
        const std::uint8_t tag = *p_++;
        if (tag & 0x80) return false;
        return parse_value(tag, doc_.root, 0);
    }
    std::size_t position() const { return static_cast<std::size_t>(p_ - begin_); }

private:
    bool read_number(int size_class, std::uint64_t& out)
    {
        const unsigned n = class_bytes(size_class);
        if (static_cast<std::size_t>(end_ - p_) < n) return false;
        out = 0;
        for (unsigned i = 0; i < n; ++i)
            out |= std::uint64_t(p_[i]) << (8 * i);
        p_ += n;
        return true;
    }

    bool scalar(node_data_t& node, int type, std::size_t size)
    {
        if (static_cast<std::size_t>(end_ - p_) < size) return false;
        node.kind = hvdl_node_t::kind_scalar;
        node.type = static_cast<std::uint8_t>(type);
        node.payload = static_cast<std::uint32_t>(p_ - begin_);
        node.payload_size = static_cast<std::uint32_t>(size);
        p_ += size;
        return true;
    }

    // The tag of the next element of an open container, or false at its end (or on
    // running out of bytes: `failed_`).
    bool next_tag(std::uint8_t& tag)
    {
        if (p_ >= end_) {
            failed_ = true;
            return false;
        }
        const std::uint8_t b = *p_;
        if (p_ == merged_) {
            merged_ = nullptr;
            tag = b & 0x7F;
            ++p_;
            return true;
        }
        if (b & 0x80) {
            // A lone end byte is consumed; a merged one stays for the parent to read as a tag.
            if (b == end_byte)
                ++p_;
            else
                merged_ = p_;
            return false;
        }
        tag = b;
        ++p_;
        return true;
    }

    bool parse_container(int type, node_data_t& node, int depth)
    {
        node.kind = static_cast<std::uint8_t>(type == type_array ? hvdl_node_t::kind_array : hvdl_node_t::kind_object);
        node.type = static_cast<std::uint8_t>(type);
        // Children gather on the scratch stacks above `mark` (a nested container takes its
        // own off before this one goes on), then move to the pools in one piece.
        const std::size_t mark = scratch_nodes_.size();
        std::uint8_t child_tag = 0;
        while (next_tag(child_tag)) {
            hvdl_string_t key;
            if (type == type_object) {
                node_data_t key_node;
                if (tag_type(child_tag) != type_string || !parse_value(child_tag, key_node, depth + 1)) return false;
                key = shared_key(key_node);
                if (!next_tag(child_tag)) return false; // a key without a value
            }
            node_data_t child;
            if (!parse_value(child_tag, child, depth + 1)) return false;
            scratch_nodes_.push_back(child);
            scratch_keys_.push_back(std::move(key));
        }
        if (failed_) return false;
        node.first = static_cast<std::uint32_t>(doc_.nodes.size());
        node.count = static_cast<std::uint32_t>(scratch_nodes_.size() - mark);
        doc_.nodes.insert(doc_.nodes.end(), scratch_nodes_.begin() + static_cast<std::ptrdiff_t>(mark),
                          scratch_nodes_.end());
        doc_.keys.insert(doc_.keys.end(),
                         std::make_move_iterator(scratch_keys_.begin() + static_cast<std::ptrdiff_t>(mark)),
                         std::make_move_iterator(scratch_keys_.end()));
        scratch_nodes_.resize(mark);
        scratch_keys_.resize(mark);
        return true;
    }

    // Records repeat their member names: one shared string per distinct name, so a key
    // costs a lookup, not an allocation.
    hvdl_string_t shared_key(const node_data_t& key_node)
    {
        const std::string_view text(reinterpret_cast<const char*>(begin_ + key_node.payload), key_node.payload_size);
        auto [it, added] = key_cache_.try_emplace(text);
        if (added) it->second = hvdl_string_t(text);
        return it->second;
    }

    bool parse_value(std::uint8_t tag, node_data_t& node, int depth)
    {
        const int type = tag_type(tag);
        const int size_class = tag_class(tag);
        if (size_class > 4) return false;
        switch (type) {
        case type_null:
        case type_false:
        case type_true: return size_class == 0 && scalar(node, type, 0);
        case type_int:
        case type_uint: return scalar(node, type, class_bytes(size_class));
        case type_real:
            if (size_class != 0 && size_class != 3 && size_class != 4) return false;
            return scalar(node, type, class_bytes(size_class));
        case type_string:
        case type_binary: {
            std::uint64_t length = 0;
            if (!read_number(size_class, length)) return false;
            if (length > static_cast<std::uint64_t>(end_ - p_)) return false;
            return scalar(node, type, static_cast<std::size_t>(length));
        }
        case type_array:
        case type_object:
            if (size_class != 0 || depth >= max_depth) return false;
            return parse_container(type, node, depth);
        default: return false; // type 0, dictionary references, 12-15
        }
    }

    document_t& doc_;
    const std::uint8_t* begin_;
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    const std::uint8_t* merged_ = nullptr;
    bool failed_ = false;
    std::vector<node_data_t> scratch_nodes_;
    std::vector<hvdl_string_t> scratch_keys_;
    std::unordered_map<std::string_view, hvdl_string_t> key_cache_; // views into the document
};

hvdl_result_t parse(std::shared_ptr<document_t> doc, const std::uint8_t* caller_begin)
{
    hvdl_result_t result;
    result.end = caller_begin;
    if (doc->size == 0) return result;
    // Offsets are 32-bit, like every file length the program handles.
    if (doc->size > 0xFFFFFFFFu) {
        result.status = hvdl_result_t::status_malformed;
        return result;
    }
    parser_t parser(*doc);
    if (!parser.parse_root()) {
        result.status = hvdl_result_t::status_malformed;
        return result;
    }
    // A document of a few big payloads used little of the guess: give the rest back.
    if (doc->nodes.size() < doc->nodes.capacity() / 2) {
        doc->nodes.shrink_to_fit();
        doc->keys.shrink_to_fit();
    }
    result.end = caller_begin + parser.position();
    result.status = hvdl_result_t::status_ok;
    const node_data_t* root = &doc->root;
    result.owner = std::move(doc);
    result.root = hvdl_node_t(result.owner, root);
    return result;
}
} // namespace
} // namespace hvdl

using hvdl::node_data_t;

int hvdl_node_t::kind() const
{
    return node_ ? int(node_->kind) : int(kind_none);
}
int hvdl_node_t::type() const
{
    return node_ && node_->kind == kind_scalar ? node_->type : 0;
}

std::size_t hvdl_node_t::size() const
{
    return node_ ? node_->count : 0;
}

hvdl_node_t hvdl_node_t::operator[](std::size_t index) const
{
    if (!node_ || index >= node_->count) return {};
    return {document_, &document_->nodes[node_->first + index]};
}

hvdl_node_t hvdl_node_t::operator[](std::string_view key) const
{
    if (!node_ || node_->kind != kind_object) return {};
    for (std::uint32_t i = node_->first; i < node_->first + node_->count; ++i)
        if (document_->keys[i].view() == key) return {document_, &document_->nodes[i]};
    return {};
}

hvdl_node_t hvdl_node_t::operator[](const hvdl_string_t& key) const
{
    if (!node_ || node_->kind != kind_object) return {};
    const std::uint32_t hash = key.hash();
    for (std::uint32_t i = node_->first; i < node_->first + node_->count; ++i) {
        const hvdl_string_t& k = document_->keys[i];
        if (k.hash() == hash && k == key) return {document_, &document_->nodes[i]};
    }
    return {};
}

hvdl_string_t hvdl_node_t::key(std::size_t index) const
{
    if (!node_ || node_->kind != kind_object || index >= node_->count) return {};
    return document_->keys[node_->first + index];
}

std::span<const std::uint8_t> hvdl_node_t::payload() const
{
    if (!node_ || node_->kind != kind_scalar) return {};
    return {document_->data + node_->payload, node_->payload_size};
}

namespace {
// The input range, or an empty one for null or reversed pointers.
std::pair<const std::uint8_t*, std::size_t> range_of(const void* begin, const void* end)
{
    const auto* b = static_cast<const std::uint8_t*>(begin);
    const auto* e = static_cast<const std::uint8_t*>(end);
    if (!b || !e || e <= b) return {b, 0};
    return {b, static_cast<std::size_t>(e - b)};
}
} // namespace

hvdl_result_t hvdl_deserialize(const void* begin, const void* end, int)
{
    const auto [b, size] = range_of(begin, end);
    auto doc = std::make_shared<hvdl::document_t>();
    if (size <= 0xFFFFFFFFu) doc->bytes.assign(b, b + size);
    doc->data = doc->bytes.data();
    doc->size = size;
    return hvdl::parse(std::move(doc), b);
}

hvdl_result_t hvdl_deserialize(std::vector<std::uint8_t>&& bytes)
{
    auto doc = std::make_shared<hvdl::document_t>();
    doc->bytes = std::move(bytes);
    doc->data = doc->bytes.data();
    doc->size = doc->bytes.size();
    const std::uint8_t* begin = doc->data;
    return hvdl::parse(std::move(doc), begin);
}

hvdl_result_t hvdl_deserialize_kept(std::shared_ptr<const void> keeper, const void* begin, const void* end)
{
    const auto [b, size] = range_of(begin, end);
    auto doc = std::make_shared<hvdl::document_t>();
    doc->keeper = std::move(keeper);
    doc->data = b;
    doc->size = size;
    return hvdl::parse(std::move(doc), b);
}

any::CAny hvdl_to_value(const hvdl_node_t& node)
{
    using any::CAny;
    switch (node.kind()) {
    case hvdl_node_t::kind_array: {
        CAny::array_t values;
        values.reserve(node.size());
        for (std::size_t i = 0; i < node.size(); ++i)
            values.push_back(hvdl_to_value(node[i]));
        return CAny(std::move(values));
    }
    case hvdl_node_t::kind_object: {
        CAny::object_t members;
        for (std::size_t i = 0; i < node.size(); ++i) {
            const hvdl_string_t key = node.key(i);
            members.try_emplace(std::string(key.data(), key.size()), hvdl_to_value(node[i]));
        }
        return CAny(std::move(members));
    }
    case hvdl_node_t::kind_scalar: break;
    default: return {};
    }
    const auto payload = node.payload();
    std::uint64_t raw = 0;
    for (std::size_t i = 0; i < payload.size() && i < 8; ++i)
        raw |= std::uint64_t(payload[i]) << (8 * i);
    switch (node.type()) {
    case hvdl::type_false: return CAny(false);
    case hvdl::type_true: return CAny(true);
    case hvdl::type_int: {
        // Sign-extend from the payload width.
        const unsigned bits = static_cast<unsigned>(payload.size()) * 8;
        std::int64_t v = bits == 0 ? 0 : static_cast<std::int64_t>(raw << (64 - bits)) >> (64 - bits);
        return CAny(static_cast<long long>(v));
    }
    case hvdl::type_uint: return CAny(static_cast<unsigned long long>(raw));
    case hvdl::type_real:
        if (payload.size() == 4) {
            float f;
            std::uint32_t w = static_cast<std::uint32_t>(raw);
            std::memcpy(&f, &w, 4);
            return CAny(f);
        }
        if (payload.size() == 8) {
            double d;
            std::memcpy(&d, &raw, 8);
            return CAny(d);
        }
        return CAny(0.0f);
    case hvdl::type_string: return CAny(std::string(reinterpret_cast<const char*>(payload.data()), payload.size()));
    case hvdl::type_binary: return CAny::hold(std::vector<std::uint8_t>(payload.begin(), payload.end()));
    default: return {};
    }
}
