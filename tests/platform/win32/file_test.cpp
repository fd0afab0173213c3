#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>

TEST(win32_file, paths_resolve_components_without_case)
{
    const std::string dir = testing_env::make_temp_dir("case");
    testing_env::write_file_bytes(dir + "/Data/BtText.dat", "x");
    const std::wstring asked = platform::wide_from_utf8(dir) + L"\\DATA\\bttext.DAT";
    EXPECT_EQ(platform::native_path(asked), dir + "/Data/BtText.dat");
}

TEST(win32_file, utf8_round_trip_and_invalid_bytes)
{
    EXPECT_EQ(platform::wide_from_utf8(platform::utf8_from_wide(L"a\u3042\U0001F600")), L"a\u3042\U0001F600");
    EXPECT_EQ(platform::wide_from_utf8("\xE3\x81"), L"\xFFFD\xFFFD");
}
