// hvdl: converts between JSON sources and hvdl binary documents, and dumps a document.
//   hvdl encode <in.json> <out>   JSON (UTF-8) to hvdl (strings in CP932)
//   hvdl decode <in> <out.json>   hvdl to JSON
//   hvdl dump <in>                 one line per value with its offset and tag
// JSON forms for values that plain JSON lacks: {"$uint": n} an unsigned integer,
// {"$binary": "hex"} a binary, {"$string_hex": "hex"} a string whose bytes are not CP932.
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/format.h"
#include "hvlib/hvdl/read.h"
#include "hvlib/hvdl/writer.h"
#include "tools/hvdl/tool_io.h"

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

namespace {
using json = nlohmann::ordered_json;
using scope_t = hvdl_writer_t::scope_t;

struct tool_error {
    std::string message;
};

std::string to_hex(std::span<const std::uint8_t> bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

std::string from_hex(const std::string& hex, const std::string& where)
{
    auto nibble = [&](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw tool_error{where + ": not a hex digit: " + std::string(1, c)};
    };
    if (hex.size() % 2) throw tool_error{where + ": odd number of hex digits"};
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        out += static_cast<char>(nibble(hex[i]) << 4 | nibble(hex[i + 1]));
    return out;
}

std::string game_text(const std::string& utf8, const std::string& where)
{
    std::string cp932;
    if (!tool_io::utf8_to_cp932(utf8, cp932)) throw tool_error{where + ": text has no CP932 form: " + utf8};
    return cp932;
}

// A one-member object {"$uint"|"$binary"|"$string_hex": …}: writes it and says so.
bool encode_special(const json& j, scope_t& s, const std::string& where)
{
    if (!j.is_object() || j.size() != 1) return false;
    const auto it = j.begin();
    const std::string& key = it.key();
    const json& value = it.value();
    if (key == "$uint" && value.is_number_unsigned()) {
        s.put_uint64(value.get<std::uint64_t>());
    } else if (key == "$binary" && value.is_string()) {
        const std::string bytes = from_hex(value.get<std::string>(), where);
        s.put_binary(bytes.data(), bytes.data() + bytes.size());
    } else if (key == "$string_hex" && value.is_string()) {
        s.put_string(from_hex(value.get<std::string>(), where));
    } else {
        return false;
    }
    return true;
}

void encode(const json& j, scope_t& s, const std::string& where)
{
    switch (j.type()) {
    case json::value_t::null: s.write_null(); break;
    case json::value_t::boolean: s.put_bool(j.get<bool>()); break;
    case json::value_t::number_integer: s.put_int64(j.get<std::int64_t>()); break;
    case json::value_t::number_unsigned: {
        const auto v = j.get<std::uint64_t>();
        if (v <= std::uint64_t(INT64_MAX))
            s.put_int64(static_cast<std::int64_t>(v));
        else
            s.put_uint64(v);
        break;
    }
    case json::value_t::number_float: s.put_real(j.get<double>()); break;
    case json::value_t::string: s.put_string(game_text(j.get<std::string>(), where)); break;
    case json::value_t::array: {
        scope_t a = s.open_array();
        std::size_t i = 0;
        for (const json& e : j)
            encode(e, a, where + "[" + std::to_string(i++) + "]");
        break;
    }
    case json::value_t::object: {
        if (encode_special(j, s, where)) break;
        scope_t o = s.open_object();
        for (const auto& [key, value] : j.items()) {
            o.key(game_text(key, where));
            encode(value, o, where + "." + key);
        }
        break;
    }
    default: throw tool_error{where + ": value of a kind hvdl cannot hold"};
    }
}

std::vector<std::uint8_t> encode_document(const json& root)
{
    if (!root.is_array() &&
        !(root.is_object() && !root.contains("$uint") && !root.contains("$binary") && !root.contains("$string_hex")))
        throw tool_error{"the root must be an array or an object"};
    auto w = root.is_array() ? hvdl_writer_t::open_root_array() : hvdl_writer_t::open_root_object();
    if (root.is_array()) {
        std::size_t i = 0;
        for (const json& e : root) {
            // Built piecewise: g++ 12 warns falsely on "[" + std::to_string(...).
            std::string where = "[";
            where += std::to_string(i++);
            where += ']';
            encode(e, w, where);
        }
    } else {
        for (const auto& [key, value] : root.items()) {
            w.key(game_text(key, "root"));
            encode(value, w, key);
        }
    }
    return w.finish();
}

json decode_text(std::span<const std::uint8_t> bytes)
{
    const std::string raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string utf8;
    if (tool_io::cp932_to_utf8(raw, utf8)) return utf8;
    return json{{"$string_hex", to_hex(bytes)}};
}

json decode(const hvdl_node_t& node)
{
    if (node.is_array()) {
        json a = json::array();
        for (std::size_t i = 0; i < node.size(); ++i)
            a.push_back(decode(node[i]));
        return a;
    }
    if (node.is_object()) {
        json o = json::object();
        for (std::size_t i = 0; i < node.size(); ++i) {
            const json key =
                decode_text({reinterpret_cast<const std::uint8_t*>(node.key(i).data()), node.key(i).size()});
            const std::string k = key.is_string() ? key.get<std::string>() : key.dump();
            if (!o.contains(k)) o[k] = decode(node[i]);
        }
        return o;
    }
    switch (node.type()) {
    case hvdl::type_null: return nullptr;
    case hvdl::type_false: return false;
    case hvdl::type_true: return true;
    case hvdl::type_int: return *hvdl_read_i64(node);
    case hvdl::type_uint: return json{{"$uint", *hvdl_read_u64(node)}};
    case hvdl::type_real: return hvdl_read_real(node, 0);
    case hvdl::type_string: return decode_text(node.payload());
    case hvdl::type_binary: return json{{"$binary", to_hex(node.payload())}};
    default: return nullptr;
    }
}

// Walks the bytes on its own so that a broken document is shown up to the break.
class dumper_t {
public:
    explicit dumper_t(const std::string& bytes)
        : begin_(reinterpret_cast<const std::uint8_t*>(bytes.data())), p_(begin_), end_(begin_ + bytes.size())
    {
    }

    bool run()
    {
        if (p_ == end_) return line(0, "(empty)"), true;
        if (!value(*p_++, 0)) return false;
        if (p_ != end_) return fail(std::to_string(end_ - p_) + " bytes after the document");
        return true;
    }

private:
    void line(int depth, const std::string& text, const std::uint8_t* at = nullptr)
    {
        std::printf("%08zx  %*s%s\n", static_cast<std::size_t>((at ? at : p_) - begin_), depth * 2, "", text.c_str());
    }
    bool fail(const std::string& why)
    {
        line(0, "error: " + why);
        return false;
    }
    bool take(std::size_t n, std::uint64_t& v)
    {
        if (static_cast<std::size_t>(end_ - p_) < n) return false;
        v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v |= std::uint64_t(p_[i]) << (8 * i);
        p_ += n;
        return true;
    }

    bool value(std::uint8_t tag, int depth)
    {
        const std::uint8_t* at = p_ - 1;
        const int type = hvdl::tag_type(tag), size_class = hvdl::tag_class(tag);
        char head[32];
        std::snprintf(head, sizeof head, "%02x ", tag);
        if (size_class > 4) return fail("size class " + std::to_string(size_class));
        const unsigned n = hvdl::class_bytes(size_class);
        std::uint64_t v = 0;
        switch (type) {
        case hvdl::type_null: line(depth, std::string(head) + "null", at); return true;
        case hvdl::type_false: line(depth, std::string(head) + "false", at); return true;
        case hvdl::type_true: line(depth, std::string(head) + "true", at); return true;
        case hvdl::type_int:
        case hvdl::type_uint:
        case hvdl::type_real:
            if (!take(n, v)) return fail("payload past the end");
            line(depth,
                 std::string(head) +
                     (type == hvdl::type_int    ? "int "
                      : type == hvdl::type_uint ? "uint "
                                                : "real ") +
                     "0x" + to_hex({at + 1, n}),
                 at);
            return true;
        case hvdl::type_string:
        case hvdl::type_binary:
            if (!take(n, v) || v > static_cast<std::uint64_t>(end_ - p_)) return fail("length past the end");
            line(depth,
                 std::string(head) + (type == hvdl::type_string ? "string " : "binary ") + std::to_string(v) +
                     " bytes: " +
                     (type == hvdl::type_string ? decode_text({p_, static_cast<std::size_t>(v)}).dump()
                                                : to_hex({p_, static_cast<std::size_t>(v)})),
                 at);
            p_ += v;
            return true;
        case hvdl::type_array:
        case hvdl::type_object:
            line(depth, std::string(head) + (type == hvdl::type_array ? "array" : "object"), at);
            if (depth > 256) return fail("nested too deep");
            for (;;) {
                if (p_ >= end_) return fail("container not closed");
                std::uint8_t b = *p_;
                if (p_ == merged_) {
                    merged_ = nullptr;
                    b &= 0x7F;
                } else if (b & 0x80) {
                    line(depth, "end" + std::string(b == hvdl::end_byte ? "" : " (merged with the next tag)"));
                    if (b == hvdl::end_byte)
                        ++p_;
                    else
                        merged_ = p_;
                    return true;
                }
                ++p_;
                if (!value(b, depth + 1)) return false;
            }
        default: return fail("unknown type " + std::to_string(type));
        }
    }

    const std::uint8_t* begin_;
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    const std::uint8_t* merged_ = nullptr;
};

// Asked for, the usage goes to stdout and is no error.
int usage(bool asked = false)
{
    std::fprintf(asked ? stdout : stderr, "usage: hvdl encode <in.json> <out> | decode <in> <out.json> | dump <in>\n");
    return asked ? 0 : 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) return usage(true);
    if (argc < 3) return usage();
    const std::string command = argv[1];
    std::string input;
    if (!tool_io::read_file(argv[2], input)) return 1;
    try {
        if (command == "encode" && argc == 4) {
            const json root = json::parse(input);
            const std::vector<std::uint8_t> bytes = encode_document(root);
            return tool_io::write_file(argv[3], std::string(bytes.begin(), bytes.end())) ? 0 : 1;
        }
        if (command == "decode" && argc == 4) {
            const hvdl_result_t r = hvdl_deserialize(input.data(), input.data() + input.size());
            if (!r.ok()) throw tool_error{"not a well-formed hvdl document (try: hvdl dump)"};
            const auto* input_end = reinterpret_cast<const std::uint8_t*>(input.data() + input.size());
            if (r.end != input_end)
                throw tool_error{std::to_string(input_end - r.end) + " bytes after the document (try: hvdl dump)"};
            return tool_io::write_file(argv[3], decode(r.root).dump(2) + "\n") ? 0 : 1;
        }
        if (command == "dump" && argc == 3) return dumper_t(input).run() ? 0 : 1;
    } catch (const tool_error& e) {
        std::fprintf(stderr, "%s: error: %s\n", argv[2], e.message.c_str());
        return 1;
    } catch (const json::exception& e) {
        std::fprintf(stderr, "%s: error: %s\n", argv[2], e.what());
        return 1;
    }
    return usage();
}
