#include "base/path.h"
#include "hvlib/fld/fld.h"
#include "hvlib/hvdl/data_file.h"
#include "hvlib/hvdl/read.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {
#pragma pack(push, 1)
struct tool_unit_t {
    std::int32_t id;
    std::int8_t level;
    std::uint8_t pad;
    std::uint16_t flags;
    float speed;
    char name[12];
};
#pragma pack(pop)
static_assert(sizeof(tool_unit_t) == 24);

// A program folder whose data folder holds what the build made from the fixtures.
void use_built_data()
{
    const std::string dir = testing_env::make_temp_dir("tools");
    std::filesystem::create_directories(dir + "/data");
    for (const char* name : {"btToolUnit.dat", "btToolMotion.dat"})
        std::filesystem::copy_file(testing_env::binary_dir() + "/tests/hvlib/" + name, dir + "/data/" + name);
    halvex::paths::set_program_folder(platform::wide_from_utf8(dir));
}
} // namespace

TEST(Tools, FldmakeTableLoadsSortedWithEveryFieldInPlace)
{
    use_built_data();
    halvex::fld_t<tool_unit_t> table("btToolUnit");
    ASSERT_EQ(table.size(), 3u);
    const tool_unit_t* goblin = table.find(300);
    ASSERT_NE(goblin, nullptr);
    EXPECT_EQ(goblin->level, -1);
    EXPECT_EQ(goblin->flags, 65535);
    EXPECT_EQ(goblin->speed, 1.5f);
    EXPECT_STREQ(goblin->name, "\x83\x53\x83\x75\x83\x8a\x83\x93") << "source text is stored as CP932";
    EXPECT_EQ(table.begin()->id, 100);
    EXPECT_EQ(table.begin()->speed, 0.25f);
    EXPECT_EQ(table.find(200)->level, 127);
    EXPECT_EQ(table.find(200)->name[0], '\0') << "fields a row leaves out are zero";
}

TEST(Tools, HvdlToolDocumentReadsBack)
{
    use_built_data();
    const hvdl_result_t doc = load_data_file("btToolMotion");
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(doc.root.key(0), "walk") << "members keep the source's order";
    EXPECT_EQ(hvdl_node_to_int(doc.root["walk"][2]).value, 3);
    EXPECT_EQ(*hvdl_node_to_string(doc.root["name"]), "\x95\xe0\x82\xab");
    EXPECT_EQ(hvdl_read_real(doc.root["weight"], 0), 0.1);
    EXPECT_EQ(hvdl_read_u32(doc.root["mask"]), 4294967295u);
    const auto raw = hvdl_read_binary(doc.root["raw"]);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->size(), 2u);
}

TEST(Tools, FldmakeRefusesTablesItCannotWriteExactly)
{
    const std::string dir = testing_env::make_temp_dir("fldmake");
    const std::string head = R"({"record_size": 8, "fields": [{"name": "id", "type": "i32", "offset": 0}, )";
    struct row_t {
        const char* what;
        std::string table;
        const char* message;
    };
    const row_t rows[] = {
        {"value out of range", head + R"({"name": "b", "type": "u8", "offset": 4}], "records": [[1, 256]]})",
         "out of range for u8"},
        {"overlapping fields", head + R"({"name": "b", "type": "u16", "offset": 3}], "records": []})", "overlap"},
        {"field past the record", head + R"({"name": "b", "type": "i64", "offset": 4}], "records": []})",
         "ends past the record size"},
        {"text too long", head + R"({"name": "b", "type": "char[4]", "offset": 4}], "records": [[1, "abcd"]]})",
         "does not fit"},
        {"text past its field", head + R"({"name": "b", "type": "text[4]", "offset": 4}], "records": [[1, "abcde"]]})",
         "does not fit"},
        {"unknown field", head + R"({"name": "b", "type": "u8", "offset": 4}], "records": [{"c": 1}]})",
         "no field \"c\""},
        {"not JSON", "{", "parse error"},
        {"real too large for f32", head + R"({"name": "b", "type": "f32", "offset": 4}], "records": [[1, 1e40]]})",
         "1e+40 is out of range for f32"},
        {"a named bit set by number", head + R"({"name": "b", "type": "u8", "offset": 4, "bits": {"mode": [4, 2]}}],
            "records": [[1, 48]]})",
         "set the bits \"mode\" by name"},
        {"a value wider than its bits", head + R"({"name": "b", "type": "u8", "offset": 4, "bits": {"mode": [4, 2]}}],
            "records": [[1, {"mode": 4}]]})",
         "does not fit the bits \"mode\""},
        {"bits the field does not name", head + R"({"name": "b", "type": "u8", "offset": 4, "bits": {"mode": 4}}],
            "records": [[1, {"side": 1}]]})",
         "no bits \"side\""},
        {"bits past the field", head + R"({"name": "b", "type": "u8", "offset": 4, "bits": {"mode": [7, 2]}}],
            "records": []})",
         "lie outside the field"},
        {"bits on a real", head + R"({"name": "b", "type": "f32", "offset": 4, "bits": {"mode": 1}}], "records": []})",
         "only integer fields name bits"},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.what);
        testing_env::write_file_bytes(dir + "/t.json", row.table);
        const std::string command = testing_env::binary_dir() + "/tools/fldmake/fldmake " + dir + "/t.json " + dir +
                                    "/t.dat 2> " + dir + "/err.txt";
        EXPECT_NE(std::system(command.c_str()), 0);
        EXPECT_NE(testing_env::read_file_bytes(dir + "/err.txt").find(row.message), std::string::npos)
            << testing_env::read_file_bytes(dir + "/err.txt");
        EXPECT_FALSE(std::filesystem::exists(dir + "/t.dat")) << "nothing is written for a refused table";
    }
}

TEST(Tools, HvdlDecodeThenEncodeGivesTheSameBytes)
{
    const std::string dir = testing_env::make_temp_dir("hvdl_tool");
    const std::string tool = testing_env::binary_dir() + "/tools/hvdl/hvdl";
    const std::string built = testing_env::binary_dir() + "/tests/hvlib/btToolMotion.dat";
    ASSERT_EQ(std::system((tool + " decode " + built + " " + dir + "/m.json").c_str()), 0);
    ASSERT_EQ(std::system((tool + " encode " + dir + "/m.json " + dir + "/m.dat").c_str()), 0);
    EXPECT_EQ(testing_env::read_file_bytes(dir + "/m.dat"), testing_env::read_file_bytes(built));
    EXPECT_NE(testing_env::read_file_bytes(dir + "/m.json").find("\"$uint\": 4294967295"), std::string::npos)
        << "unsigned values keep their kind through JSON";

    testing_env::write_file_bytes(dir + "/broken.dat", std::string("\x08\x14", 2));
    EXPECT_NE(std::system((tool + " decode " + dir + "/broken.dat " + dir + "/b.json 2> /dev/null").c_str()), 0);
    EXPECT_NE(std::system((tool + " dump " + dir + "/broken.dat > " + dir + "/dump.txt").c_str()), 0);
    EXPECT_NE(testing_env::read_file_bytes(dir + "/dump.txt").find("error: payload past the end"), std::string::npos)
        << "the dump shows where the document breaks";
}

namespace {
struct tool_run_t {
    int status = -1; // the wait status: 0 for exit code 0
    std::string out, err;
};

// Runs "<tool> <arguments>" from the build's tools folder with its output captured.
tool_run_t run_tool(const std::string& tool, const std::string& arguments)
{
    static const std::string dir = testing_env::make_temp_dir("tool_runs");
    const std::string command = testing_env::binary_dir() + "/tools/" + tool + "/" + tool + " " + arguments + " > " +
                                dir + "/out.txt 2> " + dir + "/err.txt";
    tool_run_t r;
    r.status = std::system(command.c_str());
    r.out = testing_env::read_file_bytes(dir + "/out.txt");
    r.err = testing_env::read_file_bytes(dir + "/err.txt");
    return r;
}
} // namespace

TEST(Tools, EveryToolAnswersHelpOnStdoutAndSucceeds)
{
    for (const char* tool : {"pakmaker", "fldmake", "hvdl", "soundgen", "spritemake"}) {
        SCOPED_TRACE(tool);
        const tool_run_t r = run_tool(tool, "--help");
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("usage:"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

TEST(Tools, EachToolNamesWhatIsWrongWithItsInputAndFails)
{
    const std::string dir = testing_env::make_temp_dir("bad_tool_input");
    const std::string units = testing_env::source_dir() + "/tests/fixtures/hvlib/tool_units.json";
    const std::string built_units = testing_env::binary_dir() + "/tests/hvlib/btToolUnit.dat";
    const std::string units_bytes = testing_env::read_file_bytes(built_units);
    testing_env::write_file_bytes(dir + "/cut.dat", units_bytes.substr(0, units_bytes.size() - 4));
    testing_env::write_file_bytes(dir + "/longer.dat", units_bytes + std::string(24, '\0'));
    testing_env::write_file_bytes(
        dir + "/trailing.dat",
        testing_env::read_file_bytes(testing_env::binary_dir() + "/tests/hvlib/btToolMotion.dat") + "xy");
    testing_env::write_file_bytes(dir + "/broken.pak", "no archive here, only enough text for a header......");
    testing_env::write_file_bytes(dir + "/bad.list", "no tab on this line\n");
    struct row_t {
        const char* what;
        const char* tool;
        std::string arguments;
        std::string message;
        std::string not_written; // a file the tool must not leave behind
    };
    const row_t rows[] = {
        {"pakmaker create of a missing folder", "pakmaker", "create " + dir + "/missing " + dir + "/m.pak",
         dir + "/missing is not a folder: No such file or directory", dir + "/m.pak"},
        {"pakmaker list of a broken archive", "pakmaker", "list " + dir + "/broken.pak",
         dir + "/broken.pak is not a readable archive", ""},
        {"pakmaker pack of a broken list", "pakmaker", "pack " + dir + "/bad.list " + dir + "/p.pak",
         "line 1: expected name<TAB>file", dir + "/p.pak"},
        {"fldmake of a missing table", "fldmake", dir + "/none.json " + dir + "/none.dat",
         dir + "/none.json: error: cannot read the file", dir + "/none.dat"},
        {"fldmake dump of a cut file", "fldmake", "dump " + units + " " + dir + "/cut.dat",
         "the header gives 88 bytes, the file has 84", ""},
        {"fldmake dump of a file with more records than counted", "fldmake",
         "dump " + units + " " + dir + "/longer.dat", "the header gives 88 bytes, the file has 112", ""},
        {"hvdl decode with bytes after the document", "hvdl", "decode " + dir + "/trailing.dat " + dir + "/t.json",
         "2 bytes after the document", dir + "/t.json"},
        {"hvdl dump with bytes after the document", "hvdl", "dump " + dir + "/trailing.dat", "", ""},
        {"soundgen with a word for a number", "soundgen", "wav " + dir + "/s.wav abc 1 440",
         "<seconds per note> must be a number from 0.001 to 600, not \"abc\"", dir + "/s.wav"},
        {"soundgen with a huge length", "soundgen", "wav " + dir + "/s.wav 600 1 440,440,440,440,440,440,440",
         "at most 3600 are made", dir + "/s.wav"},
        {"soundgen with an unknown kind", "soundgen", "mp3 " + dir + "/s.mp3 1 1 440",
         "the kind must be wav or ogg, not \"mp3\"", dir + "/s.mp3"},
        {"soundgen with a note above half the rate", "soundgen", "wav " + dir + "/s.wav 1 1 30000 44100",
         "each <hz> must be a number from 1 to 22050", dir + "/s.wav"},
        {"spritemake of a missing description", "spritemake", "build " + dir + "/none.txt " + dir + "/x.spr",
         "cannot read", dir + "/x.spr"},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.what);
        const tool_run_t r = run_tool(row.tool, row.arguments);
        EXPECT_NE(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        if (!row.not_written.empty()) {
            EXPECT_FALSE(std::filesystem::exists(row.not_written)) << "nothing is written for refused input";
        }
    }
    const tool_run_t dump = run_tool("hvdl", "dump " + dir + "/trailing.dat");
    EXPECT_NE(dump.out.find("error: 2 bytes after the document"), std::string::npos) << dump.out;
}

TEST(Tools, FldmakeDumpReadsATableBackAsItsSource)
{
    const std::string dir = testing_env::make_temp_dir("fld_dump");
    const std::string units = testing_env::source_dir() + "/tests/fixtures/hvlib/tool_units.json";
    const tool_run_t r =
        run_tool("fldmake", "dump " + units + " " + testing_env::binary_dir() + "/tests/hvlib/btToolUnit.dat");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(R"("name": "ゴブリン")"), std::string::npos) << "text comes back as UTF-8:\n" << r.out;
    EXPECT_NE(r.out.find(R"("level": -1)"), std::string::npos) << "signed fields keep their sign";
    EXPECT_NE(r.out.find(R"("flags": 65535)"), std::string::npos);
    // The dump is itself a table: building it again gives the same file.
    testing_env::write_file_bytes(dir + "/again.json", r.out);
    ASSERT_EQ(run_tool("fldmake", dir + "/again.json " + dir + "/again.dat").status, 0);
    EXPECT_EQ(testing_env::read_file_bytes(dir + "/again.dat"),
              testing_env::read_file_bytes(testing_env::binary_dir() + "/tests/hvlib/btToolUnit.dat"));
}

TEST(Tools, FldmakeWritesAndDumpsOpenFloatsAsNan)
{
    const std::string dir = testing_env::make_temp_dir("fldmake_nan");
    testing_env::write_file_bytes(dir + "/t.json", R"({"format": "none", "record_size": 12, "fields": [
        {"name": "a", "type": "f32", "offset": 0}, {"name": "b", "type": "f64", "offset": 4}],
        "records": [["nan", 1.5]]})");
    const tool_run_t made = run_tool("fldmake", dir + "/t.json " + dir + "/t.dat");
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string bytes = testing_env::read_file_bytes(dir + "/t.dat");
    ASSERT_EQ(bytes.size(), 12u);
    float a = 0;
    std::memcpy(&a, bytes.data(), 4);
    EXPECT_TRUE(std::isnan(a));
    const tool_run_t dumped = run_tool("fldmake", "dump " + dir + "/t.json " + dir + "/t.dat");
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    EXPECT_NE(dumped.out.find("\"nan\""), std::string::npos) << dumped.out;
}

TEST(Tools, FldmakeSetsAndDumpsNamedBits)
{
    const std::string dir = testing_env::make_temp_dir("fldmake_bits");
    testing_env::write_file_bytes(dir + "/t.json", R"({"format": "none", "record_size": 4, "fields": [
        {"name": "flags", "type": "u32", "offset": 0, "bits": {"mode": [4, 2], "line": 6}}],
        "records": [[{"value": 4097, "mode": 3}], [1], [{"line": 1}]]})");
    const tool_run_t made = run_tool("fldmake", dir + "/t.json " + dir + "/t.dat");
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string bytes = testing_env::read_file_bytes(dir + "/t.dat");
    ASSERT_EQ(bytes.size(), 12u);
    std::uint32_t v[3] = {};
    std::memcpy(v, bytes.data(), 12);
    EXPECT_EQ(v[0], 0x1031u);
    EXPECT_EQ(v[1], 1u);
    EXPECT_EQ(v[2], 0x40u);
    const tool_run_t dumped = run_tool("fldmake", "dump " + dir + "/t.json " + dir + "/t.dat");
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    testing_env::write_file_bytes(dir + "/again.json", dumped.out);
    ASSERT_EQ(run_tool("fldmake", dir + "/again.json " + dir + "/again.dat").status, 0);
    EXPECT_EQ(testing_env::read_file_bytes(dir + "/again.dat"), bytes) << "the dump names the bits it set:\n"
                                                                       << dumped.out;
    EXPECT_NE(dumped.out.find(R"("mode": 3)"), std::string::npos) << dumped.out;
}
