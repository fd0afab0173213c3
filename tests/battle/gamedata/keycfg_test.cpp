// The key configuration: defaults and their overlap records, the key binding file (user
// file 910) written and read back, short and malformed files, key names, reserved keys and
// the conflict checks.
#include "battle/battle_fixture.h"
#include "battle/keycfg/keycfg.h"
#include "battle/text/bt_text_table.h"
#include "graphics/input/di_application.h"
#include "hvlib/hvdl/document.h"

#include <filesystem>

using namespace halvex::data;
using binding_t = KEYCFG::binding_t;

namespace {

struct row_t {
    std::int32_t group;
    std::uint32_t index;
    std::int32_t value;
};

// A key binding file from its three columns, each as long as the caller makes it.
std::vector<std::uint8_t> columns(const std::vector<std::int32_t>& a, const std::vector<std::uint32_t>& b,
                                  const std::vector<std::int32_t>& c)
{
    auto root = hvdl_writer_t::open_root_array();
    {
        auto col = root.open_array();
        for (auto v : a)
            col.put_int(v);
    }
    {
        auto col = root.open_array();
        for (auto v : b)
            col.put_uint(v);
    }
    {
        auto col = root.open_array();
        for (auto v : c)
            col.put_int(v);
    }
    return root.finish();
}

std::vector<std::uint8_t> rows(const std::vector<row_t>& list)
{
    std::vector<std::int32_t> a, c;
    std::vector<std::uint32_t> b;
    for (const row_t& r : list) {
        a.push_back(r.group);
        b.push_back(r.index);
        c.push_back(r.value);
    }
    return columns(a, b, c);
}

std::int32_t value(int key, int pad_code = 0)
{
    return std::int32_t(std::uint32_t(key) | std::uint32_t(std::uint8_t(pad_code)) << 8);
}

// Every binding's stored value in slot order, with the fixed keys: equal configurations
// give equal lists.
std::vector<std::int32_t> contents(const KEYCFG& c)
{
    std::vector<std::int32_t> out(c.fixed_keys.begin(), c.fixed_keys.end());
    c.for_each_slot([&](int, int, bool, const binding_t& b) { out.push_back(b.value()); });
    return out;
}

std::size_t records(const KEYCFG& c)
{
    std::size_t n = 0;
    c.for_each_slot(
        [&](int, int, bool, const binding_t& b) { n += b.keyboard_overlaps.size() + b.pad_overlaps.size(); });
    return n;
}

} // namespace

class KeyConfigTest : public battle_fixture {
protected:
    void SetUp() override
    {
        battle_fixture::SetUp();
        path_ = platform::native_path(key_config_path().c_str());
        std::filesystem::remove_all(path_);
        texts_ = halvex::battle::bt_text_table_t::sample();
        halvex::battle::set_bt_text_source(&texts_);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(path_);
        halvex::battle::set_bt_text_source(nullptr);
        battle_fixture::TearDown();
    }
    void write_file(const std::vector<std::uint8_t>& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
        testing_env::write_file_bytes(path_, std::string(bytes.begin(), bytes.end()));
    }
    // Loads the file written before; `log_line` holds what the load logged.
    KEYCFG load()
    {
        const std::size_t mark = log_text().size();
        KEYCFG c;
        c.load();
        log_line = log_text().substr(mark);
        return c;
    }

    std::string path_;
    std::string log_line;
    halvex::battle::bt_text_table_t texts_;
};

TEST_F(KeyConfigTest, WithoutAFileTheDefaultsLoadAndShareSpaceBetweenCodes3And6)
{
    KEYCFG c = load();
    EXPECT_EQ(contents(c), contents(KEYCFG::make_defaults()));
    EXPECT_EQ(log_line, "") << "a first run has no file; that is no error";

    EXPECT_EQ(c.command1.key, DIK_LCONTROL);
    EXPECT_EQ(c.command1.pad, 2) << "pad button 1 is stored as 2";
    EXPECT_EQ(c.pairs[0][0].key, DIK_SPACE);
    EXPECT_EQ(c.pair_of(7)->at(1).key, DIK_HOME);
    EXPECT_EQ(c.numbered[9].key, DIK_0);

    binding_t& three = c.pair_of(3)->at(0);
    binding_t& six = c.pair_of(6)->at(0);
    ASSERT_EQ(three.keyboard_overlaps.size(), 1u);
    ASSERT_EQ(three.pad_overlaps.size(), 1u);
    ASSERT_EQ(six.keyboard_overlaps.size(), 1u);
    EXPECT_EQ(three.keyboard_overlaps[0], six.keyboard_overlaps[0]) << "one record held by both bindings";
    EXPECT_EQ(three.pad_overlaps[0], six.pad_overlaps[0]);
    EXPECT_EQ(three.keyboard_overlaps[0]->code, DIK_SPACE);
    EXPECT_EQ(three.pad_overlaps[0]->code, 3);
    EXPECT_EQ(records(c), 4u) << "code 5's two pairs share TAB but are one command: no record";
}

TEST_F(KeyConfigTest, SavingTheDefaultsWritesTheirRowsAndLoadingThemGivesTheSameConfiguration)
{
    KEYCFG defaults = KEYCFG::make_defaults();
    ASSERT_TRUE(defaults.save());
    const std::string bytes = testing_env::read_file_bytes(path_);
    ASSERT_GE(bytes.size(), 10u);
    // Root and column A open, then the groups −1 and −2 as one-byte signed integers.
    EXPECT_EQ(bytes.substr(0, 6), std::string("\x08\x08\x14\xFF\x14\xFE", 6));
    // Column C opens (merged with column B's end) with the fixed keys LEFT, UP, RIGHT, DOWN.
    const std::size_t c_open = bytes.find('\x88', bytes.find('\x88') + 1);
    ASSERT_NE(c_open, std::string::npos);
    EXPECT_EQ(bytes.substr(c_open + 1, 5), std::string("\x34\xCB\xC8\xCD\xD0", 5));
    EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\x80\x80", 2));

    const auto document = hvdl_deserialize(bytes.data(), bytes.data() + bytes.size());
    ASSERT_TRUE(document.ok());
    for (std::size_t column = 0; column < 3; ++column)
        EXPECT_EQ(document.root[column].size(), 41u) << "column " << column;

    const KEYCFG loaded = load();
    EXPECT_EQ(log_line, "");
    EXPECT_EQ(contents(loaded), contents(defaults));
    EXPECT_EQ(records(loaded), 4u);

    // A changed configuration comes back as it was saved, a right-hand modifier included.
    KEYCFG changed = KEYCFG::make_empty();
    changed.fixed_keys = {DIK_A, 0, 0, 0, 0, 0, 0, DIK_Z};
    changed.command1.set_value(value(DIK_RSHIFT, 9));
    changed.pair_of(9)->at(1) = binding_t::make(DIK_F, 126);
    changed.pair_of(5, false)->at(0) = binding_t::make(DIK_Q, -1);
    changed.pair_of(5, true)->at(0) = binding_t::make(DIK_Q, -1);
    changed.numbered[4] = binding_t::make(DIK_K, 0);
    ASSERT_TRUE(changed.save());
    EXPECT_EQ(contents(load()), contents(changed));
}

TEST_F(KeyConfigTest, TheWriterPutsEveryBindingInSlotOrderAfterTheFixedKeys)
{
    // Each binding holds its own value, so a row out of place shows.
    KEYCFG c = KEYCFG::make_empty();
    c.fixed_keys = {1, 2, 3, 4, 5, 6, 7, 8};
    std::int32_t next = 0x10;
    c.for_each_slot([&](int, int, bool, binding_t& b) { b.set_value(next++ * 0x01010101); });

    std::vector<row_t> expected{{-1, 0, 0x04030201}, {-2, 0, 0x08070605}};
    next = 0x10;
    const auto pair_rows = [&](int from, int to) {
        for (int code = from; code <= to; ++code)
            for (std::uint32_t index : {0u, 1u})
                expected.push_back({code, index, next++ * 0x01010101});
    };
    expected.push_back({1, 0, next++ * 0x01010101});
    pair_rows(2, 5);
    pair_rows(5, 14);
    for (int code = 100; code <= 109; ++code)
        expected.push_back({code, 0, next++ * 0x01010101});
    EXPECT_EQ(c.encode(), rows(expected));
}

TEST_F(KeyConfigTest, FilesWithOddRowsLoadWhatTheyHold)
{
    struct case_t {
        const char* name;
        std::vector<row_t> rows;
        std::function<void(KEYCFG&)> expect;
    } cases[] = {
        {"one row: command 3 on SPACE, everything else empty",
         {{3, 0, 57}},
         [](KEYCFG& c) {
             KEYCFG expected = KEYCFG::make_empty();
             expected.pairs[0][0].key = DIK_SPACE;
             EXPECT_EQ(contents(c), contents(expected));
         }},
        {"a repeated key: the earlier row wins, in both pairs of code 5",
         {{5, 0, 15}, {5, 0, 28}},
         [](KEYCFG& c) {
             EXPECT_EQ(c.pair_of(5, false)->at(0).key, DIK_TAB);
             EXPECT_EQ(c.pair_of(5, true)->at(0).key, DIK_TAB);
             EXPECT_EQ(records(c), 0u);
         }},
        {"group 0 and an index outside the pair match nothing",
         {{0, 0, 57}, {0, 1, 30}, {2, 7, 30}, {2, 1, value(DIK_B, 2)}},
         [](KEYCFG& c) {
             KEYCFG expected = KEYCFG::make_empty();
             expected.command2[1].set_value(value(DIK_B, 2));
             EXPECT_EQ(contents(c), contents(expected));
         }},
        {"a right-hand modifier in the file stays as it is",
         {{1, 0, DIK_RSHIFT}, {100, 0, DIK_RCONTROL}},
         [](KEYCFG& c) {
             EXPECT_EQ(c.command1.key, DIK_RSHIFT);
             EXPECT_EQ(c.numbered[0].key, DIK_RCONTROL);
         }},
        {"fixed keys need both of their rows",
         {{-1, 0, 0x01020304}},
         [](KEYCFG& c) { EXPECT_EQ(c.fixed_keys, (std::array<std::uint8_t, 8>{})); }},
        {"shared keys across the groups get their records",
         {{1, 0, DIK_A}, {104, 0, DIK_A}, {2, 0, value(0, 5)}, {14, 1, value(DIK_Z, 5)}},
         [](KEYCFG& c) {
             EXPECT_EQ(c.command1.keyboard_overlaps.size(), 1u);
             EXPECT_EQ(c.numbered[4].keyboard_overlaps.size(), 1u);
             EXPECT_EQ(c.command2[0].pad_overlaps.size(), 1u);
             EXPECT_EQ(c.pair_of(14)->at(1).pad_overlaps.size(), 1u);
             EXPECT_TRUE(c.pair_of(14)->at(1).keyboard_overlaps.empty());
         }},
    };
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
        write_file(rows(test.rows));
        KEYCFG c = load();
        EXPECT_EQ(log_line, "");
        test.expect(c);
    }
}

TEST_F(KeyConfigTest, AShortOrMalformedFileGivesTheDefaultsWithALogLine)
{
    auto garbage = rows({{3, 0, 57}});
    garbage.resize(garbage.size() - 3);
    const auto not_array = [] {
        auto root = hvdl_writer_t::open_root_object();
        root.key("a").put_int(1);
        return root.finish();
    }();
    const auto two_columns = [] {
        auto root = hvdl_writer_t::open_root_array();
        root.open_array().put_int(3);
        root.open_array().put_uint(0);
        return root.finish();
    }();
    const auto scalar_column = [] {
        auto root = hvdl_writer_t::open_root_array();
        root.open_array().put_int(3);
        root.put_int(0);
        root.open_array().put_int(57);
        return root.finish();
    }();
    struct case_t {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"column B one entry short", columns({3, 4}, {0}, {57, 42}), "column shorter"},
        {"column C one entry short", columns({3, 4}, {0, 0}, {57}), "column shorter"},
        {"cut off in the middle", garbage, "not a readable document"},
        {"an empty file", {}, "empty"},
        {"an object at the root", not_array, "three columns"},
        {"two columns", two_columns, "three columns"},
        {"a column that is a number", scalar_column, "not an array"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        write_file(test.bytes);
        const KEYCFG c = load();
        EXPECT_EQ(contents(c), contents(KEYCFG::make_defaults()));
        EXPECT_EQ(records(c), 4u);
        EXPECT_NE(log_line.find("KEYCFG::load: error: the key binding file (user file 910)"), std::string::npos)
            << log_line;
        EXPECT_NE(log_line.find(test.reason), std::string::npos) << log_line;
    }
    // Longer columns B and C are fine: their extra entries are ignored.
    write_file(columns({3}, {0, 1}, {57, 1, 2}));
    EXPECT_EQ(load().pairs[0][0].key, DIK_SPACE);
    EXPECT_EQ(log_line, "");
}

TEST_F(KeyConfigTest, ASaveThatCannotReplaceTheFileFailsAndKeepsWhatWasThere)
{
    // A folder where the file should be: the temporary file cannot be moved over it.
    std::filesystem::create_directories(path_);
    EXPECT_FALSE(KEYCFG::make_defaults().save());
    EXPECT_TRUE(std::filesystem::is_directory(path_));
}

TEST_F(KeyConfigTest, BindingsMadeFromARightHandModifierHoldItsLeftTwin)
{
    EXPECT_EQ(binding_t::make(DIK_RSHIFT, -1).key, DIK_LSHIFT);
    EXPECT_EQ(binding_t::make(DIK_RCONTROL, -1).key, DIK_LCONTROL);
    EXPECT_EQ(binding_t::make(DIK_RMENU, -1).key, DIK_LMENU);
    EXPECT_EQ(binding_t::make(DIK_RWIN, -1).key, DIK_LWIN);
    EXPECT_EQ(binding_t::make(DIK_A, 3).value(), value(DIK_A, 4));
}

TEST_F(KeyConfigTest, KeyNamesComeFromTheBattleTexts)
{
    const KEYCFG c = [] {
        KEYCFG d = KEYCFG::make_defaults();
        d.reset_bindings();
        return d;
    }();
    const auto name = [&](int device, int code) { return key_name_text_all(c, device, code).str(); };
    EXPECT_EQ(name(KEYCFG::keyboard_device, 51), "Up") << "fixed key 2";
    EXPECT_EQ(name(KEYCFG::keyboard_device, 54), "") << "an empty fixed key";
    EXPECT_EQ(name(KEYCFG::keyboard_device, 7), "C / Home");
    EXPECT_EQ(name(KEYCFG::keyboard_device, 5), "Tab") << "both pairs hold TAB: named once";
    EXPECT_EQ(name(KEYCFG::keyboard_device, 13), "");
    EXPECT_EQ(name(KEYCFG::keyboard_device, 0), "");
    EXPECT_EQ(name(KEYCFG::keyboard_device, 103), "4");
    EXPECT_EQ(name(KEYCFG::pad_device, 1), "B") << "pad code 2 is button index 1";
    EXPECT_EQ(name(KEYCFG::pad_device, 7), "") << "no pad buttons";
    EXPECT_EQ(name(KEYCFG::pad_device, 51), "");
    EXPECT_EQ(key_name_text(c, KEYCFG::keyboard_device, 7, [](int index) { return index == 1; }).str(), "Home");
}

TEST_F(KeyConfigTest, TheSampleTextsNameEveryDefaultKeyAndButton)
{
    std::filesystem::copy_file(testing_env::binary_dir() + "/data/text/btText.dat", dir_ + "/data/btText.dat");
    halvex::battle::bt_text_reset();
    KEYCFG c = KEYCFG::make_defaults();
    for (bool table : {true, false}) {
        SCOPED_TRACE(table ? "the sample btText" : "the texts of the tests");
        halvex::battle::set_bt_text_source(table ? nullptr : &texts_);
        c.for_each_slot([&](int code, int index, bool, const binding_t& b) {
            SCOPED_TRACE(testing::Message() << "code " << code << " binding " << index);
            if (b.key) {
                EXPECT_FALSE(halvex::battle::bt_text_get(5, b.key).empty());
            }
            if (b.pad) {
                EXPECT_FALSE(halvex::battle::bt_text_get(6, b.pad - 1).empty());
            }
        });
        for (int code = 50; code < 54; ++code)
            EXPECT_FALSE(key_name_text_all(c, KEYCFG::keyboard_device, code).empty()) << code;
        EXPECT_EQ(key_name_text_all(c, KEYCFG::keyboard_device, 4).str(), "Shift");
        EXPECT_EQ(key_name_text_all(c, KEYCFG::pad_device, 14).str(), "Start");
    }
    halvex::battle::bt_text_reset();
}

TEST_F(KeyConfigTest, ReservedKeysAreSortedAndRefused)
{
    const auto keys = reserved_keys();
    EXPECT_EQ(keys.size(), 45u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    for (int key : {DIK_ESCAPE, DIK_F1, DIK_F15, DIK_LMENU, DIK_RWIN, DIK_MEDIASELECT, DIK_WAKE})
        EXPECT_TRUE(is_reserved_key(key)) << key;
    for (int key : {0, int(DIK_A), int(DIK_SPACE), int(DIK_LSHIFT), int(DIK_LCONTROL), 256, -1})
        EXPECT_FALSE(is_reserved_key(key)) << key;
}

TEST_F(KeyConfigTest, ConflictsAreFoundWithinAGroupOnly)
{
    KEYCFG c = KEYCFG::make_defaults();
    struct case_t {
        const char* name;
        int code, key;
        bool accepted;
        std::vector<int> conflicts;
    } cases[] = {
        {"a reserved key", 3, DIK_F5, false, {}},
        {"a fixed key", 3, DIK_LEFT, true, {50}},
        {"code 3's own key", 3, DIK_SPACE, true, {}},
        {"code 6 on SPACE: code 3 is in the other group", 6, DIK_SPACE, true, {}},
        {"code 2 on LCONTROL clashes with code 1", 2, DIK_LCONTROL, true, {1}},
        {"code 100 on its own key", 100, DIK_1, true, {}},
        {"code 101 on key 1", 101, DIK_1, true, {100}},
        {"code 7 on X clashes with code 11's first binding", 7, DIK_X, true, {11}},
        {"code 5 is in both groups and never clashes", 5, DIK_RETURN, true, {}},
        {"code 14 on a numbered key", 14, DIK_3, true, {102}},
        {"no key", 3, 0, true, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto check = c.find_keyboard_conflicts(test.code, test.key);
        EXPECT_EQ(check.accepted, test.accepted);
        EXPECT_EQ(check.conflicts, test.conflicts);
    }
    // Fixed keys and bindings end in one sorted list.
    c.pair_of(8)->at(0).key = DIK_UP;
    c.pair_of(14)->at(1).key = DIK_UP;
    EXPECT_EQ(c.find_keyboard_conflicts(9, DIK_UP).conflicts, (std::vector<int>{8, 14, 51}));

    std::vector<int> list;
    EXPECT_TRUE(c.find_conflicts(list, KEYCFG::pad_device, 6, 3)) << "code 3's pad button, other group";
    EXPECT_FALSE(c.find_conflicts(list, KEYCFG::pad_device, 4, 3)) << "code 3 has pad code 3 too";
    EXPECT_EQ(list, (std::vector<int>{3}));
}
