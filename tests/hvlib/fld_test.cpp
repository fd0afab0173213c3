#include "base/log.h"
#include "base/path.h"
#include "hvlib/fld/fld.h"
#include "hvlib/hvdl/data_file.h"
#include "hvlib/hvdl/writer.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {
struct record_t {
    std::int32_t id;
    std::int32_t value;
    std::int32_t file_position;
};

struct key2_record_t {
    std::uint32_t low;
    std::uint32_t high;
};

struct number_in_file_order_t {
    void operator()(record_t* first, record_t* last) const
    {
        for (record_t* r = first; r != last; ++r)
            r->file_position = static_cast<std::int32_t>(r - first);
    }
};

void put_u32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>(v >> (8 * i));
}

template <class R> std::string records_bytes(const std::vector<R>& records)
{
    return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(R));
}

std::string fld1(const std::string& records, std::uint32_t element_size, std::uint32_t count)
{
    std::string s = "FLD1";
    put_u32(s, static_cast<std::uint32_t>(16 + records.size()));
    put_u32(s, element_size);
    put_u32(s, count);
    return s + records;
}

std::string fld0(const std::string& records)
{
    std::string s = "FLD0";
    put_u32(s, static_cast<std::uint32_t>(8 + records.size()));
    return s + records;
}

// A program folder of its own per test, with a data folder and a log file to read back.
class FldFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = testing_env::make_temp_dir("fld");
        std::filesystem::create_directories(dir_ + "/data");
        halvex::paths::set_program_folder(platform::wide_from_utf8(dir_));
        set_log_file_path(platform::wide_from_utf8(dir_ + "/test.log"));
    }
    void TearDown() override { set_log_file_path(L""); }

    void write_data(const std::string& name, const std::string& bytes)
    {
        testing_env::write_file_bytes(dir_ + "/data/" + name + ".dat", bytes);
    }
    std::string log_text() { return testing_env::read_file_bytes(dir_ + "/test.log"); }

    std::string dir_;
};

std::vector<std::int32_t> ids(halvex::fld_t<record_t, halvex::fld_less<1>, number_in_file_order_t>& t)
{
    std::vector<std::int32_t> out;
    for (const record_t& r : t)
        out.push_back(r.id);
    return out;
}
} // namespace

using unit_table_t = halvex::fld_t<record_t, halvex::fld_less<1>, number_in_file_order_t>;

TEST_F(FldFixture, UnsortedIdsLoadSortedStablyAfterThePostLoadOperation)
{
    write_data("btTest", fld1(records_bytes<record_t>({{30, 0, -1}, {10, 1, -1}, {20, 2, -1}, {10, 3, -1}}), 12, 4));
    unit_table_t table("btTest");
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(ids(table), (std::vector<std::int32_t>{10, 10, 20, 30}));
    EXPECT_EQ(table.begin()[0].value, 1) << "equal ids keep their file order";
    EXPECT_EQ(table.begin()[1].value, 3);
    EXPECT_EQ(table.begin()[3].file_position, 0) << "the post-load operation saw the records in file order";

    EXPECT_EQ(table.find(20)->value, 2);
    EXPECT_EQ(table.find(15), nullptr);
    EXPECT_EQ(table.lower_bound(15)->id, 20);
    EXPECT_EQ(table.lower_bound(99), table.end());
    const auto run = table.equal_range(10);
    EXPECT_EQ(run.second - run.first, 2);
}

TEST_F(FldFixture, UnloadThenAccessReadsTheFileAgain)
{
    write_data("btReload", fld1(records_bytes<record_t>({{1, 100, 0}}), 12, 1));
    unit_table_t table("btReload");
    EXPECT_EQ(table.find(1)->value, 100);
    write_data("btReload", fld1(records_bytes<record_t>({{1, 200, 0}, {2, 300, 0}}), 12, 2));
    EXPECT_EQ(table.find(1)->value, 100) << "a loaded table keeps its records until unloaded";
    table.unload();
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table.find(1)->value, 200);
    table.unload();
    table.unload(); // an unloaded table is left as it is
    EXPECT_EQ(table.size(), 2u);
}

// A file whose size is not what its header says (cut short, grown, or a count that does not fill
// it) is damaged: it is refused whole with one line naming it and the sizes, never read as the
// records that happen to fit.
TEST_F(FldFixture, BadFilesGiveOneLogLineAndAnEmptyTable)
{
    const std::string three = records_bytes<record_t>({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    const std::string whole = fld1(three, 12, 3); // 52 bytes
    struct row_t {
        const char* what;
        std::string bytes;
        const char* log;
        bool has_header = true;
    };
    const row_t rows[] = {
        {"wrong element size", fld1(three, 16, 2), "FldLoadFile: error: element size 16 != 12."},
        {"one record short", whole.substr(0, 40),
         "FldLoadFile: error: size mismatch: the header says 3 records of 12 bytes in 52 bytes, the file has 40."},
        {"one byte short", whole.substr(0, 51),
         "FldLoadFile: error: size mismatch: the header says 3 records of 12 bytes in 52 bytes, the file has 51."},
        {"one byte long", whole + "z",
         "FldLoadFile: error: size mismatch: the header says 3 records of 12 bytes in 52 bytes, the file has 53."},
        {"a count one short of the records", fld1(three, 12, 2),
         "FldLoadFile: error: size mismatch: the header says 2 records of 12 bytes in 52 bytes, the file has 52."},
        {"a count past the total", fld1(three, 12, 4),
         "FldLoadFile: error: size mismatch: the header says 4 records of 12 bytes in 52 bytes, the file has 52."},
        {"a huge count", fld1(three, 12, 0x40000000u),
         "FldLoadFile: error: size mismatch: the header says 1073741824 records of 12 bytes in 52 bytes"},
        {"FLD0 one byte short", fld0(three).substr(0, 43),
         "FldLoadFile: error: size mismatch: the header says 44 bytes, the file has 43."},
        {"FLD0 one byte long", fld0(three) + "z",
         "FldLoadFile: error: size mismatch: the header says 44 bytes, the file has 45."},
        {"no header, one byte short", three.substr(0, 35),
         "FldLoadFile: error: size mismatch: 35 bytes are no whole number of 12-byte records.", false},
        {"no header, one byte long", three + "z",
         "FldLoadFile: error: size mismatch: 37 bytes are no whole number of 12-byte records.", false},
        {"unknown magic", "FLD2" + three, "FldLoadFile: error: bad header."},
        {"shorter than a header", "FLD", "FldLoadFile: error: bad header."},
        {"total below the header", fld0("").replace(4, 4, std::string("\x04\0\0\0", 4)),
         "FldLoadFile: error: bad header."},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.what);
        write_data("btBad", row.bytes);
        unit_table_t table("btBad", row.has_header);
        EXPECT_TRUE(table.empty());
        EXPECT_EQ(table.find(1), nullptr);
        const std::string log = log_text();
        EXPECT_NE(log.find(row.log), std::string::npos) << "log was: " << log;
        EXPECT_NE(log.find("btBad.dat\"\r\n"), std::string::npos) << "the line names the file";
        EXPECT_EQ(log.find("FldLoadFile", log.find("FldLoadFile") + 1), std::string::npos) << "one line: " << log;
        std::filesystem::remove(dir_ + "/test.log");
    }
    unit_table_t missing("btMissing");
    EXPECT_TRUE(missing.empty());
}

// Where the header gives no count, the records are the whole records that fit: a short tail
// inside an FLD0 file's total is ignored without a word.
TEST_F(FldFixture, Fld0IgnoresAShortTailAndHeaderlessTablesKeepFileOrder)
{
    const std::string recs = records_bytes<record_t>({{5, 0, 0}, {4, 0, 0}});
    write_data("btZero", fld0(recs + "xyz"));
    unit_table_t zero("btZero");
    EXPECT_EQ(ids(zero), (std::vector<std::int32_t>{4, 5}));

    write_data("btRaw", recs);
    halvex::fld_t<record_t, halvex::fld_detail::no_operate> raw("btRaw", false);
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw.begin()[0].id, 5) << "file order is kept";
    EXPECT_EQ(log_text(), "") << "nothing to report";
}

TEST_F(FldFixture, Key2OrdersByTheSecondWordThenTheFirstAndDirtyTablesResort)
{
    write_data("btKey2", fld1(records_bytes<key2_record_t>({{1, 2}, {0xFFFFFFFFu, 1}, {0, 2}}), 8, 3));
    halvex::fld_t<key2_record_t, halvex::fld_less<2>> table("btKey2");
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table.begin()[0].low, 0xFFFFFFFFu);
    EXPECT_EQ(table.begin()[1].low, 0u);
    EXPECT_NE(table.find((std::uint64_t(2) << 32) | 1), nullptr);

    table.begin()[0].high = 9;
    table.mark_dirty();
    EXPECT_EQ(table.begin()[2].high, 9u) << "a dirty table is re-sorted before the next access";
}

TEST_F(FldFixture, DataFilesParseOrReport)
{
    auto w = hvdl_writer_t::open_root_object();
    w.key("speed").put_int(3);
    const auto bytes = w.finish();
    write_data("btMotion", std::string(bytes.begin(), bytes.end()));
    const hvdl_result_t ok = load_data_file("btMotion");
    ASSERT_TRUE(ok.ok());
    EXPECT_TRUE(ok.root.is_object());

    write_data("btBroken", std::string("\x08\x14", 2));
    EXPECT_EQ(load_data_file("btBroken").status, hvdl_result_t::status_empty);
    EXPECT_EQ(load_data_file("btNowhere").status, hvdl_result_t::status_empty);
    const std::string log = log_text();
    EXPECT_NE(log.find("can't deserialize. btBroken\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("can't load. btNowhere\r\n"), std::string::npos) << log;

    unit_table_t table("btUnit");
    hvdl_deserialize_error({"member \"speed\" is not an int"}, table);
    const std::string line = log_text().substr(log.size());
    EXPECT_NE(line.find("fld_test.cpp("), std::string::npos) << line;
    EXPECT_NE(line.find("): error: deserialize. member \"speed\" is not an int \"btUnit\"\r\n"), std::string::npos)
        << line;
}

TEST_F(FldFixture, ThreadsThatRaceToTheFirstAccessAllSeeTheWholeTable)
{
    std::vector<record_t> records;
    for (std::int32_t i = 0; i < 20000; ++i)
        records.push_back({20000 - i, i, 0});
    write_data("btRace", fld1(records_bytes(records), 12, 20000));
    for (int round = 0; round < 5; ++round) {
        unit_table_t table("btRace");
        std::vector<std::size_t> seen(8);
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < seen.size(); ++t)
            threads.emplace_back([&, t] { seen[t] = table.size(); });
        for (std::thread& t : threads)
            t.join();
        for (std::size_t t = 0; t < seen.size(); ++t)
            EXPECT_EQ(seen[t], 20000u) << "thread " << t << " read the table while it was still loading";
    }
}
