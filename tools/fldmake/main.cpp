// fldmake: writes an FLD record file from a JSON table, and reads one back.
//   fldmake <table.json> <out.dat>
//   fldmake dump <table.json> <in.dat>   the file's records as the table's JSON (to stdout)
// The table:
//   {
//     "format": "FLD1",          "FLD1" (default), "FLD0" or "none" (records only)
//     "record_size": 12,
//     "fields": [ {"name": "id", "type": "i32", "offset": 0}, ... ],
//     "records": [ [1, 2.5, "text"], {"id": 2}, ... ]
//   }
// Field types: i8 u8 i16 u16 i32 u32 i64 u64 f32 f64 (or "nan" for an open value), char[N] (UTF-8 source text stored as
// CP932, NUL-padded, at most N - 1 bytes), text[N] (the same, but a text of N bytes fills the field with
// no NUL) and bytes[N] (hex). A record is an array of
// values in field order or an object by field name; bytes no field covers are zero.
// An integer field may name bit ranges that carry more than one meaning, so that they are never set
// by number by mistake: "bits": {"side_mode": [4, 2], "line_check": 6} (first bit, width; width 1
// when only the bit is given). Such a field takes a number whose named bits are clear, or an object
// {"value": number, "side_mode": 2, ...}; the dump writes the object form when a named bit is set.
#include "tools/hvdl/tool_io.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {
using json = nlohmann::ordered_json;

struct tool_error {
    explicit tool_error(std::string why, std::string at = {}) : message(std::move(why)), file(std::move(at)) {}
    std::string message;
    std::string file; // the file at fault when it is not the table
};

struct bit_range_t {
    std::string name;
    unsigned first = 0, width = 1;
    std::uint64_t mask() const { return ((width >= 64 ? ~0ull : (1ull << width) - 1)) << first; }
};

struct field_t {
    std::string name;
    std::string type; // base type: i8 … f64, char, text, bytes
    std::size_t offset = 0;
    std::size_t size = 0;
    std::vector<bit_range_t> bits;

    bool is_integer() const { return type[0] == 'i' || type[0] == 'u'; }
    std::uint64_t named_mask() const
    {
        std::uint64_t m = 0;
        for (const bit_range_t& b : bits)
            m |= b.mask();
        return m;
    }
};

std::vector<bit_range_t> parse_bits(const json& j, const field_t& f)
{
    std::vector<bit_range_t> out;
    if (!f.is_integer()) throw tool_error{"field \"" + f.name + "\": only integer fields name bits"};
    std::uint64_t taken = 0;
    for (const auto& item : j.items()) {
        bit_range_t b{item.key()};
        if (b.name == "value") throw tool_error{"field \"" + f.name + "\": \"value\" is no bit name"};
        const json& v = item.value();
        if (v.is_array() && v.size() == 2)
            b.first = v[0].get<unsigned>(), b.width = v[1].get<unsigned>();
        else
            b.first = v.get<unsigned>();
        if (b.width == 0 || b.first + b.width > f.size * 8)
            throw tool_error{"field \"" + f.name + "\": the bits \"" + b.name + "\" lie outside the field"};
        if (taken & b.mask()) throw tool_error{"field \"" + f.name + "\": the bits \"" + b.name + "\" overlap"};
        taken |= b.mask();
        out.push_back(b);
    }
    return out;
}

field_t parse_field(const json& j, std::size_t record_size)
{
    field_t f;
    f.name = j.at("name").get<std::string>();
    const std::string type = j.at("type").get<std::string>();
    f.offset = j.at("offset").get<std::size_t>();
    static const struct {
        const char* name;
        std::size_t size;
    } scalars[] = {{"i8", 1},  {"u8", 1},  {"i16", 2}, {"u16", 2}, {"i32", 4},
                   {"u32", 4}, {"i64", 8}, {"u64", 8}, {"f32", 4}, {"f64", 8}};
    for (const auto& s : scalars)
        if (type == s.name) f.type = s.name, f.size = s.size;
    for (const char* array : {"char", "text", "bytes"}) {
        const std::string prefix = std::string(array) + "[";
        if (type.starts_with(prefix) && type.ends_with("]")) {
            f.type = array;
            f.size = std::strtoul(type.c_str() + prefix.size(), nullptr, 10);
        }
    }
    if (f.type.empty() || f.size == 0) throw tool_error{"field \"" + f.name + "\": unknown type " + type};
    if (f.offset + f.size > record_size)
        throw tool_error{"field \"" + f.name + "\" ends past the record size " + std::to_string(record_size)};
    if (j.contains("bits")) f.bits = parse_bits(j.at("bits"), f);
    return f;
}

template <class T> void store(std::uint8_t* at, T v)
{
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof v);
    // Records are little-endian whatever the build machine.
    if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof v);
    std::memcpy(at, bytes, sizeof v);
}

void put_integer(std::uint8_t* at, const field_t& f, const json& v, const std::string& where)
{
    if (!v.is_number_integer()) throw tool_error{where + ": an integer is expected"};
    const bool is_signed = f.type[0] == 'i';
    const unsigned bits = static_cast<unsigned>(f.size * 8);
    if (is_signed) {
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(INT64_MAX))
            throw tool_error{where + ": out of range for " + f.type};
        const std::int64_t n = v.get<std::int64_t>();
        if (bits < 64 && (n < -(std::int64_t(1) << (bits - 1)) || n >= (std::int64_t(1) << (bits - 1))))
            throw tool_error{where + ": " + std::to_string(n) + " is out of range for " + f.type};
        for (std::size_t i = 0; i < f.size; ++i)
            at[i] = static_cast<std::uint8_t>(std::uint64_t(n) >> (8 * i));
    } else {
        if (!v.is_number_unsigned()) throw tool_error{where + ": a negative value for " + f.type};
        const std::uint64_t n = v.get<std::uint64_t>();
        if (bits < 64 && n >= (std::uint64_t(1) << bits))
            throw tool_error{where + ": " + std::to_string(n) + " is out of range for " + f.type};
        for (std::size_t i = 0; i < f.size; ++i)
            at[i] = static_cast<std::uint8_t>(n >> (8 * i));
    }
}

// A field with named bits: the plain number (its named bits clear) with the named values put in.
json merge_bits(const field_t& f, const json& v, const std::string& where)
{
    const json plain = v.is_object() ? v.value("value", json(0)) : v;
    if (!plain.is_number_integer()) throw tool_error{where + ": an integer is expected"};
    std::uint64_t n =
        plain.is_number_unsigned() ? plain.get<std::uint64_t>() : std::uint64_t(plain.get<std::int64_t>());
    for (const bit_range_t& b : f.bits)
        if (n & b.mask()) throw tool_error{where + ": set the bits \"" + b.name + "\" by name, not by number"};
    if (v.is_object())
        for (const auto& item : v.items()) {
            if (item.key() == "value") continue;
            const auto b =
                std::find_if(f.bits.begin(), f.bits.end(), [&](const auto& x) { return x.name == item.key(); });
            if (b == f.bits.end()) throw tool_error{where + ": no bits \"" + item.key() + "\""};
            if (!item.value().is_number_unsigned() || (b->width < 64 && item.value().get<std::uint64_t>() >> b->width))
                throw tool_error{where + ": " + item.value().dump() + " does not fit the bits \"" + b->name + "\""};
            n |= item.value().get<std::uint64_t>() << b->first;
        }
    const bool is_signed = f.type[0] == 'i';
    if (!is_signed) return n;
    const unsigned shift = static_cast<unsigned>(64 - 8 * f.size);
    return static_cast<std::int64_t>(n << shift) >> shift;
}

void put_value(std::uint8_t* record, const field_t& f, const json& v, const std::string& where)
{
    std::uint8_t* at = record + f.offset;
    if (!f.bits.empty()) return put_integer(at, f, merge_bits(f, v, where), where);
    if ((f.type == "f32" || f.type == "f64") && v == "nan") {
        if (f.type == "f32")
            store(at, std::numeric_limits<float>::quiet_NaN());
        else
            store(at, std::numeric_limits<double>::quiet_NaN());
    } else if (f.type == "f32" || f.type == "f64") {
        if (!v.is_number()) throw tool_error{where + ": a number is expected"};
        const double d = v.get<double>();
        if (!std::isfinite(d) || (f.type == "f32" && !std::isfinite(static_cast<float>(d))))
            throw tool_error{where + ": " + v.dump() + " is out of range for " + f.type};
        if (f.type == "f32")
            store(at, static_cast<float>(d));
        else
            store(at, d);
    } else if (f.type == "char" || f.type == "text") {
        if (!v.is_string()) throw tool_error{where + ": a text is expected"};
        std::string text;
        if (!tool_io::utf8_to_cp932(v.get<std::string>(), text))
            throw tool_error{where + ": the text has no CP932 form"};
        if (text.size() + (f.type == "char" ? 1 : 0) > f.size)
            throw tool_error{where + ": the text does not fit " + std::to_string(f.size) + " bytes"};
        std::memcpy(at, text.data(), text.size());
    } else if (f.type == "bytes") {
        if (!v.is_string() || v.get<std::string>().size() != f.size * 2)
            throw tool_error{where + ": " + std::to_string(f.size * 2) + " hex digits are expected"};
        const std::string hex = v.get<std::string>();
        for (std::size_t i = 0; i < f.size; ++i) {
            const std::string pair = hex.substr(i * 2, 2);
            char* end = nullptr;
            at[i] = static_cast<std::uint8_t>(std::strtoul(pair.c_str(), &end, 16));
            if (end != pair.c_str() + 2) throw tool_error{where + ": not hex: " + pair};
        }
    } else {
        put_integer(at, f, v, where);
    }
}

struct layout_t {
    std::string format;
    std::size_t record_size = 0;
    std::vector<field_t> fields;
};

layout_t parse_layout(const json& table)
{
    layout_t l;
    l.format = table.value("format", std::string("FLD1"));
    if (l.format != "FLD1" && l.format != "FLD0" && l.format != "none") throw tool_error{"unknown format " + l.format};
    l.record_size = table.at("record_size").get<std::size_t>();
    if (l.record_size == 0) throw tool_error{"record_size must be positive"};
    std::vector<int> owner(l.record_size, -1);
    for (const json& j : table.at("fields")) {
        l.fields.push_back(parse_field(j, l.record_size));
        const field_t& f = l.fields.back();
        for (std::size_t i = f.offset; i < f.offset + f.size; ++i) {
            if (owner[i] >= 0)
                throw tool_error{"fields \"" + l.fields[owner[i]].name + "\" and \"" + f.name + "\" overlap"};
            owner[i] = static_cast<int>(l.fields.size() - 1);
        }
    }
    return l;
}

std::string build(const json& table)
{
    const auto [format, record_size, fields] = parse_layout(table);

    const json& rows = table.at("records");
    std::string records(rows.size() * record_size, '\0');
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto* record = reinterpret_cast<std::uint8_t*>(records.data() + r * record_size);
        const json& row = rows[r];
        const std::string where = "record " + std::to_string(r);
        if (row.is_array()) {
            if (row.size() > fields.size()) throw tool_error{where + ": more values than fields"};
            for (std::size_t i = 0; i < row.size(); ++i)
                put_value(record, fields[i], row[i], where + " field \"" + fields[i].name + "\"");
        } else if (row.is_object()) {
            for (const auto& item : row.items()) {
                const auto f =
                    std::find_if(fields.begin(), fields.end(), [&](const field_t& x) { return x.name == item.key(); });
                if (f == fields.end()) throw tool_error{where + ": no field \"" + item.key() + "\""};
                put_value(record, *f, item.value(), where + " field \"" + f->name + "\"");
            }
        } else {
            throw tool_error{where + ": an array or an object is expected"};
        }
    }

    std::string header;
    auto put_u32 = [&](std::uint64_t v) {
        if (v > 0xFFFFFFFFu) throw tool_error{"the table is too large for an FLD file"};
        for (int i = 0; i < 4; ++i)
            header += static_cast<char>(v >> (8 * i));
    };
    if (format == "FLD0") {
        header = "FLD0";
        put_u32(8 + records.size());
    } else if (format == "FLD1") {
        header = "FLD1";
        put_u32(16 + records.size());
        put_u32(record_size);
        put_u32(rows.size());
    }
    return header + records;
}

std::uint64_t load_le(const std::uint8_t* at, std::size_t n)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i)
        v |= std::uint64_t(at[i]) << (8 * i);
    return v;
}

json get_value(const std::uint8_t* record, const field_t& f, const std::string& where)
{
    const std::uint8_t* at = record + f.offset;
    if (f.type == "char" || f.type == "text") {
        std::string text(reinterpret_cast<const char*>(at), f.size);
        text.resize(std::min(text.find('\0'), text.size()));
        std::string utf8;
        if (!tool_io::cp932_to_utf8(text, utf8)) throw tool_error{where + ": the text is not CP932"};
        return utf8;
    }
    if (f.type == "bytes") {
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        for (std::size_t i = 0; i < f.size; ++i)
            hex += {digits[at[i] >> 4], digits[at[i] & 15]};
        return hex;
    }
    const std::uint64_t bits = load_le(at, f.size);
    if (f.type == "f32" || f.type == "f64") {
        const double d =
            f.type == "f32" ? double(std::bit_cast<float>(std::uint32_t(bits))) : std::bit_cast<double>(bits);
        if (std::isnan(d)) return "nan";
        if (!std::isfinite(d)) throw tool_error{where + ": not a finite number"};
        return d;
    }
    const auto as_field = [&](std::uint64_t n) -> json {
        if (f.type[0] == 'u') return n;
        const unsigned shift = static_cast<unsigned>(64 - 8 * f.size);
        return static_cast<std::int64_t>(n << shift) >> shift;
    };
    if (!(bits & f.named_mask())) return as_field(bits);
    json out = json::object();
    if (bits & ~f.named_mask()) out["value"] = as_field(bits & ~f.named_mask());
    for (const bit_range_t& b : f.bits)
        if (bits & b.mask()) out[b.name] = (bits & b.mask()) >> b.first;
    return out;
}

// The records of an FLD file in the table's layout: the table with its records replaced.
json read_back(const json& table, const std::string& bytes, const std::string& file)
{
    const auto [format, record_size, fields] = parse_layout(table);
    auto fail = [&](const std::string& why) { return tool_error{why, file}; };
    auto u32 = [&](std::size_t at) { return load_le(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, 4); };
    std::size_t header = 0;
    if (format != "none") {
        header = format == "FLD1" ? 16 : 8;
        if (bytes.size() < header || bytes.compare(0, 4, format) != 0) throw fail("not an " + format + " file");
        if (u32(4) != bytes.size())
            throw fail("the header gives " + std::to_string(u32(4)) + " bytes, the file has " +
                       std::to_string(bytes.size()));
    }
    const std::size_t body = bytes.size() - header;
    if (format == "FLD1") {
        if (u32(8) != record_size)
            throw fail("records of " + std::to_string(u32(8)) + " bytes, the table has " + std::to_string(record_size));
        if (u32(12) * record_size != body)
            throw fail("the header counts " + std::to_string(u32(12)) + " records, the file holds " +
                       std::to_string(body) + " bytes of them");
    }
    if (body % record_size)
        throw fail(std::to_string(body) + " bytes of records are not whole records of " + std::to_string(record_size));
    json out = table;
    out["records"] = json::array();
    for (std::size_t r = 0; r < body / record_size; ++r) {
        const auto* record = reinterpret_cast<const std::uint8_t*>(bytes.data() + header + r * record_size);
        json row = json::object();
        for (const field_t& f : fields) {
            try {
                row[f.name] = get_value(record, f, "record " + std::to_string(r) + " field \"" + f.name + "\"");
            } catch (tool_error& e) {
                e.file = file;
                throw;
            }
        }
        out["records"].push_back(std::move(row));
    }
    return out;
}

// Asked for, the usage goes to stdout and is no error.
int usage(bool asked)
{
    std::fprintf(asked ? stdout : stderr, "usage: fldmake <table.json> <out.dat>\n"
                                          "       fldmake dump <table.json> <in.dat>\n");
    return asked ? 0 : 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) return usage(true);
    const bool dump = argc == 4 && std::strcmp(argv[1], "dump") == 0;
    if (argc != 3 && !dump) return usage(false);
    const char* table_file = argv[dump ? 2 : 1];
    std::string source;
    if (!tool_io::read_file(table_file, source)) return 1;
    try {
        const json table = json::parse(source);
        if (!dump) return tool_io::write_file(argv[2], build(table)) ? 0 : 1;
        std::string bytes;
        if (!tool_io::read_file(argv[3], bytes)) return 1;
        std::printf("%s\n", read_back(table, bytes, argv[3]).dump(2).c_str());
        return 0;
    } catch (const tool_error& e) {
        std::fprintf(stderr, "%s: error: %s\n", e.file.empty() ? table_file : e.file.c_str(), e.message.c_str());
    } catch (const json::exception& e) {
        std::fprintf(stderr, "%s: error: %s\n", table_file, e.what());
    }
    return 1;
}
