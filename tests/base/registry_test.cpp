#include "base/log.h"
#include "base/registry.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {
std::string settings_file()
{
    return testing_env::temp_root() + "/config/QuillmossWorks/vellory_1/settings.ini";
}

// Each case starts from an empty settings file: some write garbage or hand edits into it.
class Registry : public ::testing::Test {
protected:
    void SetUp() override { testing_env::write_file_bytes(settings_file(), ""); }
};
} // namespace

TEST_F(Registry, ValuesRoundTripThroughTheSettingsFile)
{
    ASSERT_EQ(registry_write_dword(7, "main", "TextSpeed"), 1);
    EXPECT_EQ(registry_read_dword("main", "textspeed"), 7u) << "names compare without case";
    DWORD v = 99;
    EXPECT_FALSE(registry_read_dword("main", "Missing", v));
    EXPECT_EQ(v, 99u);
    EXPECT_EQ(registry_read_default<int>("voice", "male", 1), 1);
    EXPECT_EQ(main_setting_dword("TextSpeed", 8), 7u);

    const float bytes[4] = {1.5f, 2.f, 3.f, 4.f};
    ASSERT_EQ(registry_write_binary("custom", "Blob", bytes, sizeof bytes), 1);
    float back[4] = {};
    DWORD size = 0;
    EXPECT_EQ(registry_read_default("custom", "Blob", back, sizeof back, &size), 1);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(std::memcmp(back, bytes, 16), 0);

    const std::string text = testing_env::read_file_bytes(settings_file());
    EXPECT_NE(text.find("[main]\nTextSpeed=dword:00000007\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Blob=hex:00,00,c0,3f,"), std::string::npos) << text;

    EXPECT_EQ(registry_delete_value(HKEY_CURRENT_USER, "main", "TextSpeed"), 1);
    EXPECT_FALSE(registry_value_exists("main", "TextSpeed"));
    EXPECT_EQ(registry_delete_value(HKEY_CURRENT_USER, "nokey", "x"), 1) << "a missing key counts as deleted";
}

TEST_F(Registry, TheSettingsFileIsReadableByItsOwnerAlone)
{
    namespace fs = std::filesystem;
    fs::permissions(settings_file(),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    ASSERT_EQ(registry_write_dword(1, "main", "ConnectNetwork"), 1);
    EXPECT_EQ(fs::status(settings_file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << "written again as 0600";
}

TEST_F(Registry, UpdateWritesOnlyNonDefaultsOrValuesAlreadyStored)
{
    registry_delete_value(HKEY_CURRENT_USER, "main", "BalloonTime");
    EXPECT_EQ(registry_update_dword("main", "BalloonTime", 500, 500), -1);
    EXPECT_FALSE(registry_value_exists("main", "BalloonTime"));
    EXPECT_EQ(registry_update_dword("main", "BalloonTime", 300, 500), 1);
    EXPECT_EQ(registry_update_dword("main", "BalloonTime", 500, 500), 1) << "stored values are kept up to date";
    EXPECT_EQ(registry_read_dword("main", "BalloonTime"), 500u);
}

TEST_F(Registry, GarbageLinesAreLoggedAndSkipped)
{
    testing_env::write_file_bytes(settings_file(),
                                  "[main]\nGood=dword:00000002\nno equals sign\nBad=dword:zz\nHex=hex:0\n"
                                  "Str=sz:\xE3\x81\x82\n\x01\x02\x03\n");
    const std::string log_dir = testing_env::make_temp_dir("reglog");
    set_log_file_path(platform::wide_from_utf8(log_dir + "/r.log"));
    EXPECT_EQ(registry_read_dword("main", "Good"), 2u);
    set_log_file_path(L"");
    const std::string log = testing_env::read_file_bytes(log_dir + "/r.log");
    EXPECT_NE(log.find("line(3): unreadable line skipped."), std::string::npos) << log;
    EXPECT_NE(log.find("line(4)"), std::string::npos);
    EXPECT_NE(log.find("line(5)"), std::string::npos);
    EXPECT_NE(log.find("line(7)"), std::string::npos);
    char text[8] = {};
    DWORD size = 0;
    EXPECT_EQ(registry_read_default("main", "Str", text, sizeof text, &size), 1);
    EXPECT_STREQ(text, "\x82\xA0") << "text values reach the program as CP932";
}

TEST_F(Registry, LinesTheReaderDoesNotUnderstandStayInPlaceByteForByte)
{
    // Hand edits: a comment, CR LF endings, odd spacing, a value of an unknown type.
    const std::string before = "; tuned by hand\r\n"
                               "[main]\n"
                               "TextSpeed=dword:00000003\n"
                               "  Volume = loud\r\n"
                               "Colour=rgb:1,2,3\n"
                               "\n"
                               "[voice]\n"
                               "\x01\x02 binary junk\n";
    testing_env::write_file_bytes(settings_file(), before);
    ASSERT_EQ(registry_write_dword(5, "main", "TextSpeed"), 1);
    ASSERT_EQ(registry_write_dword(1, "main", "Added"), 1);
    ASSERT_EQ(registry_write_dword(2, "voice", "male"), 1);
    EXPECT_EQ(testing_env::read_file_bytes(settings_file()), "; tuned by hand\r\n"
                                                             "\n"
                                                             "[main]\n"
                                                             "TextSpeed=dword:00000005\n"
                                                             "  Volume = loud\r\n"
                                                             "Colour=rgb:1,2,3\n"
                                                             "Added=dword:00000001\n"
                                                             "\n"
                                                             "[voice]\n"
                                                             "\x01\x02 binary junk\n"
                                                             "male=dword:00000002\n");
    const std::string once = testing_env::read_file_bytes(settings_file());
    registry_write_dword(6, "main", "TextSpeed");
    registry_write_dword(5, "main", "TextSpeed");
    EXPECT_EQ(testing_env::read_file_bytes(settings_file()), once) << "rewriting adds nothing";
    EXPECT_EQ(registry_delete_value(HKEY_CURRENT_USER, "main", "Colour"), 1) << "a kept line is no value";
    EXPECT_NE(testing_env::read_file_bytes(settings_file()).find("Colour=rgb:1,2,3\n"), std::string::npos);
    testing_env::write_file_bytes(settings_file(), "");
}

TEST_F(Registry, WindowColourAndFontOffsets)
{
    registry_delete_value(HKEY_CURRENT_USER, "main", "WndColorHSV");
    EXPECT_EQ(window_color_hsv_setting(window_hsv_t{}), -1);
    EXPECT_EQ(window_color_hsv_setting(window_hsv_t{10, 20, 30, 40}), 1);
    std::int32_t back[4] = {};
    DWORD size = 0;
    registry_read_default("main", "WndColorHSV", back, sizeof back, &size);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(back[3], 40);
    EXPECT_EQ(window_color_hsv_setting(window_hsv_t{}), 1) << "a stored colour is overwritten with the default";

    EXPECT_FLOAT_EQ(v1_font_setting("Sitka Small", true), 0.43f);
    EXPECT_FLOAT_EQ(v1_font_setting("\x8C\xB9\x83\x6D\x8A\x70\x83\x53\x83\x56\x83\x62\x83\x4E Bold", false), 0.3f);
    EXPECT_FLOAT_EQ(v1_font_setting("Unknown Face", true), 0.0f);
    const float stored = 1.25f;
    ASSERT_TRUE(registry_write_value(registry_common_root, "v1_font", "Sitka Small", REG_BINARY, &stored, 4));
    EXPECT_FLOAT_EQ(v1_font_setting("Sitka Small", true), 1.25f);
    EXPECT_FLOAT_EQ(v1_font_setting("Sitka Small", false), 0.43f);
    const double wrong = 1.0;
    registry_write_value(registry_common_root, "v1_font", "Sitka Small", REG_BINARY, &wrong, 8);
    EXPECT_FLOAT_EQ(v1_font_setting("Sitka Small", true), 0.43f) << "only four-byte values are offsets";
}

TEST_F(Registry, KeyCustomDefaultsAndStoredBytes)
{
    registry_delete_value(HKEY_CURRENT_USER, "custom", "KeyCustom");
    reload_key_custom();
    EXPECT_EQ(key_custom_entry(5), 0x1B);
    BYTE keys[48] = {};
    keys[4] = 0x5A;
    registry_write_binary("custom", "KeyCustom", keys, sizeof keys);
    EXPECT_EQ(key_custom_entry(4), 0x0D) << "read once";
    reload_key_custom();
    EXPECT_EQ(key_custom_entry(4), 0x5A);
    EXPECT_EQ(key_custom_entry(48), 0);
}
