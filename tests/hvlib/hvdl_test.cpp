#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/read.h"
#include "hvlib/hvdl/writer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using bytes_t = std::vector<std::uint8_t>;

namespace {
std::string hex(const bytes_t& b)
{
    std::string s;
    char buf[4];
    for (std::uint8_t c : b) {
        std::snprintf(buf, sizeof buf, "%02x ", c);
        s += buf;
    }
    if (!s.empty()) s.pop_back();
    return s;
}

hvdl_result_t parse(const bytes_t& b)
{
    return hvdl_deserialize(b.data(), b.data() + b.size());
}
} // namespace

TEST(HvdlWriter, ThreeNestedArraysMergeEachEndWithTheNextOpening)
{
    auto w = hvdl_writer_t::open_root_array();
    {
        auto a = w.open_array();
        a.put_int(1).put_int(2);
    }
    {
        auto b = w.open_array();
        b.put_int(3);
    }
    {
        auto c = w.open_array();
        c.put_int(0);
    }
    EXPECT_EQ(hex(w.finish()), "08 08 14 01 14 02 88 14 03 88 04 80 80");
}

TEST(HvdlWriter, SmallestSizeClassForEachValue)
{
    struct row_t {
        const char* what;
        void (*write)(hvdl_writer_t::scope_t&);
        const char* bytes; // without the root's 08 ... 80
    };
    const row_t rows[] = {
        {"int 0", [](auto& s) { s.put_int(0); }, "04"},
        {"int -128", [](auto& s) { s.put_int(-128); }, "14 80"},
        {"int 128", [](auto& s) { s.put_int(128); }, "24 80 00"},
        {"int -32769", [](auto& s) { s.put_int(-32769); }, "34 ff 7f ff ff"},
        {"int64 2^32", [](auto& s) { s.put_int64(1LL << 32); }, "44 00 00 00 00 01 00 00 00"},
        {"int64 small", [](auto& s) { s.put_int64(-1); }, "14 ff"},
        {"uint 255", [](auto& s) { s.put_uint(255); }, "15 ff"},
        {"uint 65536", [](auto& s) { s.put_uint(65536); }, "35 00 00 01 00"},
        {"uint64 high word", [](auto& s) { s.put_uint64(0x100000000ull); }, "45 00 00 00 00 01 00 00 00"},
        {"real integral", [](auto& s) { s.put_real(3.0); }, "14 03"},
        {"real as float", [](auto& s) { s.put_real(0.5); }, "36 00 00 00 3f"},
        {"real as double", [](auto& s) { s.put_real(0.1); }, "46 9a 99 99 99 99 99 b9 3f"},
        {"real infinity", [](auto& s) { s.put_real(INFINITY); }, "36 00 00 80 7f"},
        {"real beyond int64", [](auto& s) { s.put_real(std::ldexp(1.0, 70)); }, "36 00 00 80 62"},
        {"float integral", [](auto& s) { s.put_float(-2.0f); }, "14 fe"},
        {"float", [](auto& s) { s.put_float(1.5f); }, "36 00 00 c0 3f"},
        {"empty string", [](auto& s) { s.put_string(""); }, "07"},
        {"null string", [](auto& s) { s.put_string(nullptr, 5); }, "07"},
        {"null engine string", [](auto& s) { s.put_string(hvdl_string_t()); }, "07"},
        {"engine string", [](auto& s) { s.put_string(hvdl_string_t("ab")); }, "17 02 61 62"},
        {"string", [](auto& s) { s.put_string("ab"); }, "17 02 61 62"},
        {"null, bools", [](auto& s) { s.write_null().put_bool(false).put_bool(true); }, "01 02 03"},
        {"binary",
         [](auto& s) {
             const std::uint8_t b[] = {9, 8};
             s.put_binary(b, b + 2);
         },
         "1a 02 09 08"},
        {"string uint64", [](auto& s) { s.put_string_uint64("k", 2); }, "17 01 6b 15 02"},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.what);
        auto w = hvdl_writer_t::open_root_array();
        row.write(w);
        EXPECT_EQ(hex(w.finish()), std::string("08 ") + row.bytes + " 80");
    }
}

TEST(HvdlWriter, LongStringUsesATwoByteLength)
{
    auto w = hvdl_writer_t::open_root_array();
    w.put_string(std::string(300, 'x'));
    const bytes_t b = w.finish();
    ASSERT_EQ(b.size(), 1 + 3 + 300 + 1u);
    EXPECT_EQ(b[1], 0x27);
    EXPECT_EQ(b[2], 300 & 0xFF);
    EXPECT_EQ(b[3], 300 >> 8);
}

TEST(HvdlWriter, RoomMadeAheadIsNotOutput)
{
    auto reserved = hvdl_writer_t::open_root_array();
    reserved.reserve(1000);
    EXPECT_EQ(hex(reserved.finish()), "08 80");

    // An end merged with the next tag just before the output grows, and a finished writer
    // gives nothing more.
    auto w = hvdl_writer_t::open_root_array();
    w.open_array().close();
    const bytes_t payload(300, 0x5A);
    w.put_binary(payload.data(), payload.data() + payload.size());
    const bytes_t b = w.finish();
    ASSERT_EQ(b.size(), 2 + 3 + 300 + 1u);
    EXPECT_EQ(hex(bytes_t(b.begin(), b.begin() + 5)), "08 08 aa 2c 01");
    EXPECT_EQ(bytes_t(b.begin() + 5, b.end() - 1), payload);
    EXPECT_EQ(b.back(), 0x80);
    EXPECT_TRUE(w.finish().empty());
}

TEST(HvdlReader, ReadsAHandMadeObjectWithMergedEndTags)
{
    // {"a": [1, -2], "b": {"c": "hi"}, "d": true} and two trailing bytes
    const bytes_t fixed = {0x09, 0x17, 0x01, 'a',  0x08, 0x14, 0x01, 0x14, 0xfe,           // "a": [1, -2
                           0x97, 0x01, 'b',  0x09, 0x17, 0x01, 'c',  0x17, 0x02, 'h', 'i', // ], "b": {"c": "hi"
                           0x97, 0x01, 'd',  0x03, 0x80, 0xAA, 0xBB};                      // }, "d": true }
    const hvdl_result_t r = parse(fixed);
    ASSERT_EQ(r.status, hvdl_result_t::status_ok);
    EXPECT_EQ(r.end, fixed.data() + fixed.size() - 2) << "parsing stops at the root's end byte";
    const hvdl_node_t root = r.root;
    ASSERT_EQ(root.kind(), hvdl_node_t::kind_object);
    ASSERT_EQ(root.size(), 3u);
    EXPECT_EQ(root.key(1), "b");
    EXPECT_EQ(hvdl_node_to_int(root["a"][1]).value, -2);
    EXPECT_EQ(*hvdl_node_to_string(root["b"]["c"]), "hi");
    EXPECT_TRUE(hvdl_node_to_bool(root["d"]).value);
    EXPECT_TRUE(root[hvdl_string_t("b")].is_object()) << "engine-string keys find members too";
    EXPECT_FALSE(root[hvdl_string_t("bb")]);
    EXPECT_FALSE(root["missing"]);
    EXPECT_FALSE(root["a"][2]);
}

TEST(HvdlReader, EmptyInputGivesANodeThatIsNoContainer)
{
    const bytes_t none;
    const hvdl_result_t r = parse(none);
    EXPECT_EQ(r.status, hvdl_result_t::status_empty);
    EXPECT_FALSE(r.root.is_array());
    EXPECT_FALSE(r.root.is_object());
}

TEST(HvdlReader, MalformedDocumentsFailCleanly)
{
    struct row_t {
        const char* what;
        bytes_t bytes;
    };
    const row_t rows[] = {
        {"unclosed array", {0x08, 0x14, 0x01}},
        {"payload past the end", {0x08, 0x34, 0x01, 0x02}},
        {"string length past the end", {0x08, 0x17, 0x05, 'a', 0x80}},
        {"64-bit length past the end", {0x08, 0x47, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x80}},
        {"type 0", {0x08, 0x00, 0x80}},
        {"dictionary reference", {0x08, 0x1b, 0x00, 0x80}},
        {"type 12", {0x08, 0x0c, 0x80}},
        {"size class 5", {0x08, 0x54, 0x80}},
        {"real of one byte", {0x08, 0x16, 0x00, 0x80}},
        {"object key not a string", {0x09, 0x14, 0x01, 0x14, 0x02, 0x80}},
        {"object key without value", {0x09, 0x17, 0x01, 'k', 0x80}},
        {"root starts with an end", {0x80}},
        {"true with payload", {0x08, 0x13, 0x00, 0x80}},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.what);
        const hvdl_result_t r = parse(row.bytes);
        EXPECT_EQ(r.status, hvdl_result_t::status_malformed);
        EXPECT_FALSE(r.root);
    }
}

TEST(HvdlReader, NestingBeyondTheLimitIsRefusedAndWithinItRead)
{
    bytes_t deep(100000, 0x08);
    EXPECT_EQ(parse(deep).status, hvdl_result_t::status_malformed);
    bytes_t ok(200, 0x08);
    ok.insert(ok.end(), 200, 0x80);
    EXPECT_EQ(parse(ok).status, hvdl_result_t::status_ok);
}

TEST(HvdlReader, ViewsOutliveTheCallersBufferAndTheResult)
{
    hvdl_node_t kept;
    {
        auto w = hvdl_writer_t::open_root_object();
        w.key("name").put_string("slime");
        bytes_t b = w.finish();
        const hvdl_result_t r = parse(b);
        kept = r.root["name"];
        std::fill(b.begin(), b.end(), 0);
    }
    EXPECT_EQ(*hvdl_node_to_string(kept), "slime");
}

TEST(HvdlReader, DocumentsParsedWithoutACopyKeepTheirBytesUntilTheLastViewGoes)
{
    auto w = hvdl_writer_t::open_root_array();
    for (int i = 0; i < 3; ++i) {
        auto unit = w.open_object();
        unit.key("name").put_string("slime" + std::to_string(i));
        unit.key("hp").put_int(10 + i);
    }
    const bytes_t made = w.finish();

    // A buffer the caller keeps alive through a keeper the document holds.
    auto kept = std::make_shared<bytes_t>(made);
    std::weak_ptr<bytes_t> watch = kept;
    hvdl_node_t name;
    {
        const hvdl_result_t r = hvdl_deserialize_kept(kept, kept->data(), kept->data() + kept->size());
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.end, kept->data() + kept->size()) << "the end points into the kept buffer";
        const std::uint8_t* text = r.root[2]["name"].payload().data();
        EXPECT_TRUE(text > kept->data() && text < kept->data() + kept->size()) << "payloads are read in place";
        name = r.root[2]["name"];
        kept.reset();
    }
    ASSERT_FALSE(watch.expired()) << "a view still reads the buffer";
    EXPECT_EQ(*hvdl_node_to_string(name), "slime2");
    name = {};
    EXPECT_TRUE(watch.expired()) << "the last view released the buffer";

    // Bytes moved in: the same tree, read from the moved buffer.
    bytes_t moved = made;
    const std::uint8_t* data = moved.data();
    const hvdl_result_t r = hvdl_deserialize(std::move(moved));
    ASSERT_TRUE(r.ok());
    const std::uint8_t* text = r.root[1]["name"].payload().data();
    EXPECT_TRUE(text > data && text < data + made.size()) << "payloads are read from the moved buffer";
    EXPECT_EQ(hvdl_node_to_int(r.root[1]["hp"]).value, 11);
    EXPECT_EQ(hvdl_to_value(r).size(), 3u);

    // Broken input through either path fails and lets go of the buffer.
    auto broken = std::make_shared<bytes_t>(made.begin(), made.end() - 1);
    watch = broken;
    EXPECT_EQ(hvdl_deserialize_kept(broken, broken->data(), broken->data() + broken->size()).status,
              hvdl_result_t::status_malformed);
    broken.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(hvdl_deserialize(bytes_t(made.begin(), made.end() - 1)).status, hvdl_result_t::status_malformed);
    EXPECT_EQ(hvdl_deserialize(bytes_t()).status, hvdl_result_t::status_empty);
}

TEST(HvdlReader, TypedReaders)
{
    auto w = hvdl_writer_t::open_root_array();
    w.put_int(-5);             // 0
    w.put_uint(4000000000u);   // 1
    w.put_real(2.75);          // 2
    w.put_string(" 42abc");    // 3
    w.put_bool(true);          // 4
    w.write_null();            // 5
    w.put_int64(-(1LL << 40)); // 6
    w.put_real(0.1);           // 7
    w.open_array().put_int(1); // 8 (closed at once)
    w.put_uint64(~0ull);       // 9
    w.put_string("x");         // 10
    const bytes_t b = w.finish();
    const hvdl_result_t r = parse(b);
    ASSERT_TRUE(r.ok());
    const hvdl_node_t n = r.root;

    EXPECT_EQ(hvdl_node_to_int(n[0]).value, -5);
    EXPECT_EQ(hvdl_node_to_int(n[1]).value, static_cast<std::int32_t>(4000000000u)) << "lenient: low 32 bits";
    EXPECT_EQ(hvdl_node_to_int(n[2]).value, 2) << "reals truncate";
    EXPECT_EQ(hvdl_node_to_int(n[3]).value, 42) << "strings through their text";
    EXPECT_FALSE(hvdl_node_to_int(n[5]).valid);
    EXPECT_FALSE(hvdl_node_to_int(n[8]).valid) << "containers are not numbers";
    EXPECT_FALSE(hvdl_node_to_int(n[10]).valid);
    EXPECT_EQ(hvdl_node_to_int_or(n[99], 7), 7);
    EXPECT_EQ(hvdl_node_to_uint_or(n[1], 0), 4000000000u);

    EXPECT_EQ(hvdl_read_i32(n[0]), -5);
    EXPECT_FALSE(hvdl_read_i32(n[1])) << "strict: an unsigned value above the i32 range";
    EXPECT_FALSE(hvdl_read_i32(n[2])) << "strict: a real is not an integer";
    EXPECT_EQ(hvdl_read_u32(n[1]), 4000000000u);
    EXPECT_FALSE(hvdl_read_u32(n[0]));
    EXPECT_EQ(hvdl_read_i64(n[6]), -(1LL << 40));
    EXPECT_FALSE(hvdl_read_i64(n[9]));
    EXPECT_EQ(hvdl_read_u64(n[9]), ~0ull);
    std::int64_t var = 99;
    EXPECT_FALSE(data_value_try_read_i64(n[3], var));
    EXPECT_EQ(var, 99) << "left unchanged";
    EXPECT_TRUE(data_value_try_read_i64(n[0], var));
    EXPECT_EQ(var, -5);

    EXPECT_EQ(hvdl_read_real(n[2], 0), 2.75);
    EXPECT_EQ(hvdl_read_real(n[7], 0), 0.1);
    EXPECT_EQ(hvdl_read_real(n[0], 0), -5.0);
    EXPECT_EQ(hvdl_read_real(n[3], 0), 42.0);
    EXPECT_EQ(hvdl_read_real(n[4], 1.5), 1.5);
    EXPECT_EQ(hvdl_node_to_float_or(n[7], 0), 0.1f);
    EXPECT_EQ(hvdl_node_to_float_or(n[8], -1), -1.0f);

    EXPECT_TRUE(hvdl_node_to_bool(n[4]).value);
    EXPECT_TRUE(hvdl_node_to_bool(n[0]).value);
    EXPECT_FALSE(hvdl_node_to_bool(n[3]).valid);

    EXPECT_EQ(*hvdl_node_to_string(n[0]), "-5");
    EXPECT_EQ(*hvdl_node_to_string(n[7]), "0.1");
    EXPECT_EQ(*hvdl_node_to_string(n[4]), "true");
    EXPECT_EQ(*hvdl_node_to_string(n[5]), "");
    EXPECT_FALSE(hvdl_node_to_string(n[8]));
    EXPECT_EQ(hvdl_node_to_string_or(n[8], "dflt"), "dflt");
}

TEST(HvdlReader, TreeConvertsToTaggedValues)
{
    auto w = hvdl_writer_t::open_root_object();
    {
        auto a = w.open_array("list");
        a.put_int(1).put_real(0.1).put_real(0.5).write_null().put_string("s");
    }
    w.key("flag").put_bool(true);
    const bytes_t b = w.finish();
    const any::CAny v = hvdl_to_value(parse(b));
    ASSERT_EQ(v.tag(), any::CAny::tag_object);
    const any::CAny& list = v["list"];
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].int64_value(), 1);
    EXPECT_EQ(*list[1].held<double>(), 0.1);
    EXPECT_EQ(list[2].real_value(), 0.5f);
    EXPECT_TRUE(list[3].empty());
    EXPECT_EQ(list[4].string_value(), "s");
    EXPECT_TRUE(v["flag"].bool_value());
}
