#include "battle/battle_fixture.h"
#include "battle/btConfig/bt_config.h"

#include <sstream>

using BtConfigTest = battle_fixture;

namespace {
// A configuration array: `values` first, then the checker markers at their ids.
std::vector<std::uint8_t> config(const std::function<void(hvdl_writer_t::scope_t&)>& values, int count,
                                 bool markers = true)
{
    auto root = hvdl_writer_t::open_root_array();
    values(root);
    for (int id = count; id < 256; ++id) {
        if (markers && id >= 240)
            root.put_uint(halvex::battle::bt_config_marker);
        else
            root.put_int(0);
    }
    return root.finish();
}

std::size_t count_of(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}
} // namespace

TEST_F(BtConfigTest, SettingsReadThroughEveryGetterWithTheirDefaults)
{
    write_data("btConfig", config(
                               [](auto& r) {
                                   r.put_int(20);    // 0
                                   r.put_real(0.5);  // 1
                                   r.put_real(0.1);  // 2
                                   r.put_bool(true); // 3
                                   r.put_uint(7);    // 4
                                   r.put_int(-3);    // 5
                                   r.put_int(1);     // 6
                                   r.write_null();   // 7
                                   r.put_int(8);     // 8
                               },
                               9));
    const std::size_t mark = log_text().size(); // the fixture's reset already read a missing file
    EXPECT_EQ(bt_config_get_int(0, 15), 20);
    EXPECT_EQ(bt_config_get_float(1, 0), 0.5f);
    EXPECT_EQ(bt_config_get_real(1, 0), 0.5);
    EXPECT_EQ(bt_config_get_int(1, 9), 0);
    EXPECT_EQ(bt_config_get_real(2, 0), 0.1) << "a double that a float cannot hold stays a double";
    EXPECT_NEAR(bt_config_get_float(2, 0), 0.1f, 1e-7);
    EXPECT_EQ(bt_config_get_int(2, 9), 0);
    EXPECT_EQ(bt_config_get_int(3, 0), 1);
    EXPECT_EQ(bt_config_get_int(4, 0), 7);
    EXPECT_EQ(bt_config_get_int(5, 0), -3);
    EXPECT_EQ(bt_config_get_int(7, 99), 0) << "an unknown kind is an empty entry";
    EXPECT_EQ(bt_config_get_int(8, 0), 8) << "ids stay aligned after an unknown entry";
    EXPECT_EQ(bt_config_get_int(255, 0), int(halvex::battle::bt_config_marker));
    EXPECT_EQ(bt_config_get_int(256, 42), 42) << "an id equal to the size gives the default";
    EXPECT_EQ(bt_config_get_real(-1, 2.5), 2.5);
    EXPECT_EQ(bt_config_get_real(3, 0), 1.0);
    EXPECT_EQ(bt_config_get_real(4, 0), 7.0);
    EXPECT_EQ(bt_config_get_real(5, 0), -3.0);
    EXPECT_EQ(bt_config_get_real(7, 2.5), 2.5) << "an empty entry holds no double";
    const std::string log = log_text().substr(mark);
    EXPECT_EQ(count_of(log, "unknown config type. "), 1u);
    EXPECT_NE(log.find("unknown config type. 7:"), std::string::npos);
    EXPECT_EQ(count_of(log, "mismatch config id."), 0u);
}

TEST_F(BtConfigTest, MissingMarkersAndDamagedFilesAreLoggedAndReadAsDefaults)
{
    write_data("btConfig", config([](auto& r) { r.put_int(20); }, 1, false));
    const std::size_t mark = log_text().size();
    EXPECT_EQ(bt_config_get_int(0, 15), 20);
    EXPECT_EQ(count_of(log_text().substr(mark), "mismatch config id. #"), 16u);
    EXPECT_NE(log_text().find("mismatch config id. #240 checker0 is 0"), std::string::npos);

    bt_config_unload();
    write_data("btConfig", {8, 0x14, 5, 0x27}); // cut inside a string
    EXPECT_EQ(bt_config_get_int(0, 15), 15);
    EXPECT_NE(log_text().find("can't deserialize. btConfig"), std::string::npos);

    bt_config_unload();
    auto object = hvdl_writer_t::open_root_object();
    object.key("a").put_int(1);
    write_data("btConfig", object.finish());
    EXPECT_EQ(bt_config_get_int(0, 15), 15);
    EXPECT_NE(log_text().find("deserialize. not array \"btConfig\""), std::string::npos);
}

TEST(DataValueTextTest, ValuesAsMessageText)
{
    struct {
        data_value_t value;
        const char* text;
    } cases[] = {
        {data_value_t(), "unknown"},
        {data_value_t(true), "true"},
        {data_value_t(-4), "-4"},
        {data_value_t(0.5f), "0.5"},
        {data_value_t::hold(0.1), "0.1"},
        {data_value_t(data_value_t::array_t{1, "a"}), "[1,a]"},
        {data_value_t(data_value_t::object_t{{"k", 2}}), "{k:2}"},
        {data_value_t::hold(std::vector<int>{}), "(std::vector<int, std::allocator<int>>)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::ostringstream out;
        data_value_text(out, c.value);
        EXPECT_EQ(out.str(), c.text);
        // Reading the double in place agrees with the held conversion.
        double d = -1.0;
        const bool read = c.value.to_double(d);
        const data_value_t converted = c.value.as_double();
        const double* held = converted.held<double>();
        ASSERT_EQ(read, held != nullptr);
        if (held) EXPECT_EQ(d, *held);
    }
    EXPECT_EQ(*data_value_t(true).as_double().held<double>(), 1.0);
    EXPECT_EQ(*data_value_t("2.25").as_double().held<double>(), 2.25);
    double parsed = 0.0;
    EXPECT_TRUE(data_value_t(" +2.25").to_double(parsed));
    EXPECT_EQ(parsed, 2.25);
    const data_value_t object(data_value_t::object_t{{"k", 2}});
    EXPECT_EQ(object.find_member("k").int64_value(), 2);
    EXPECT_TRUE(object.find_member("x").empty());
}

TEST_F(BtConfigTest, TheSampleConfigurationLoadsWithoutMismatches)
{
    const std::string bytes = testing_env::read_file_bytes(testing_env::binary_dir() + "/data/config/btConfig.dat");
    ASSERT_FALSE(bytes.empty());
    write_data("btConfig", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    const std::size_t mark = log_text().size();
    EXPECT_EQ(bt_config_get_int(0, 0), 15);
    EXPECT_EQ(bt_config_get_int(2, 0), 1);
    EXPECT_EQ(log_text().substr(mark), "");
}
