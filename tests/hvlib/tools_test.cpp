#include "base/path.h"
#include "hvlib/fld/fld.h"
#include "hvlib/hvdl/data_file.h"
#include "hvlib/hvdl/read.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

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

TEST(tools, fldmake_table_loads_sorted_with_every_field_in_place)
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

TEST(tools, hvdl_tool_document_reads_back)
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

TEST(tools, fldmake_refuses_tables_it_cannot_write_exactly)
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
        {"unknown field", head + R"({"name": "b", "type": "u8", "offset": 4}], "records": [{"c": 1}]})",
         "no field \"c\""},
        {"not JSON", "{", "parse error"},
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

TEST(tools, hvdl_decode_then_encode_gives_the_same_bytes)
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
