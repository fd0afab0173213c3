#include "platform/win32/file.h"
#include "platform/win32/text.h"
#include "testing/name_pairs.h"
#include "testing/temp_env.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(Win32File, PathsResolveComponentsWithoutCase)
{
    const std::string dir = testing_env::make_temp_dir("case");
    testing_env::write_file_bytes(dir + "/Data/BtText.dat", "x");
    const std::wstring asked = platform::wide_from_utf8(dir) + L"\\DATA\\bttext.DAT";
    EXPECT_EQ(platform::native_path(asked), dir + "/Data/BtText.dat");
}

TEST(Win32File, TheCaseBlindLookupFollowsTheNameRule)
{
    // The disk holds the UTF-8 form of `a` alone; `b` finds it only when the names are the same.
    auto utf8 = [](const std::string& cp932) {
        wchar_t wide[64];
        const int n = MultiByteToWideChar(932, 0, cp932.c_str(), int(cp932.size()), wide, 64);
        std::string out = platform::utf8_from_wide(std::wstring(wide, std::size_t(n)));
        for (char& c : out)
            if (c == '\\') c = '/';
        return out;
    };
    int case_number = 0;
    for (const auto& p : testing_names::name_pairs()) {
        SCOPED_TRACE(p.why);
        const std::string dir = testing_env::make_temp_dir("rule" + std::to_string(case_number++));
        testing_env::write_file_bytes(dir + "/" + utf8(p.a), "x");
        const std::wstring asked = platform::wide_from_utf8(dir + "/" + utf8(p.b));
        EXPECT_EQ(platform::native_path(asked) == dir + "/" + utf8(p.a), p.same) << platform::native_path(asked);
    }
}

// The kept listing of a folder serves until the folder changes: an entry made afterwards, in
// whatever case, is found, and one removed is no longer handed out.
TEST(Win32File, TheCaseBlindLookupSeesAFolderChangeAfterItsListingWasKept)
{
    const std::string dir = testing_env::make_temp_dir("kept");
    const std::string folder = dir + "/Field";
    testing_env::write_file_bytes(folder + "/Cave.x", "x");
    // A folder changed a while ago, so that its listing is kept.
    int age = 60;
    const auto settle = [&] {
        const timespec times[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
        age += 10;
    };
    const std::wstring base = platform::wide_from_utf8(dir) + L"\\FIELD\\";
    const auto lookup = [&](const wchar_t* name) { return platform::native_path(base + name); };
    settle();
    EXPECT_EQ(lookup(L"cave.X"), folder + "/Cave.x");
    EXPECT_EQ(lookup(L"cave_env.txt"), folder + "/cave_env.txt") << "a miss keeps the name as asked";

    testing_env::write_file_bytes(folder + "/Cave_Env.TXT", "ambient 0");
    EXPECT_EQ(lookup(L"cave_env.txt"), folder + "/Cave_Env.TXT") << "a folder changed just now";
    settle();
    EXPECT_EQ(lookup(L"CAVE_ENV.txt"), folder + "/Cave_Env.TXT") << "a settled folder listed again";

    ASSERT_EQ(std::remove((folder + "/Cave_Env.TXT").c_str()), 0);
    settle();
    EXPECT_EQ(lookup(L"cave_env.txt"), folder + "/cave_env.txt") << "the removed entry is gone";
    EXPECT_EQ(lookup(L"CAVE.x"), folder + "/Cave.x");
    platform::forget_folder_listings();
    EXPECT_EQ(lookup(L"CAVE.x"), folder + "/Cave.x") << "listed afresh";
}

TEST(Win32File, Utf8RoundTripAndInvalidBytes)
{
    EXPECT_EQ(platform::wide_from_utf8(platform::utf8_from_wide(L"a\u3042\U0001F600")), L"a\u3042\U0001F600");
    EXPECT_EQ(platform::wide_from_utf8("\xE3\x81"), L"\xFFFD\xFFFD");
}

TEST(Win32File, ChosenCallsFailWithTheChosenCodeAndThenWorkAgain)
{
    const std::string dir = testing_env::make_temp_dir("failing");
    const std::wstring a = platform::wide_from_utf8(dir) + L"\\a.dat";
    const std::wstring b = platform::wide_from_utf8(dir) + L"\\b.dat";
    testing_env::write_file_bytes(dir + "/a.dat", "a");
    // The second copy naming b.dat fails twice; other paths and other calls are left alone.
    platform::fail_file_calls({.calls = platform::file_call_copy, .pass = 1, .fail = 2, .name_part = L"b.dat"});
    EXPECT_TRUE(CopyFileW(a.c_str(), b.c_str(), FALSE));
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(CopyFileW(a.c_str(), b.c_str(), FALSE));
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    }
    EXPECT_TRUE(CopyFileW(a.c_str(), b.c_str(), FALSE));
    EXPECT_TRUE(DeleteFileW(b.c_str()));
    EXPECT_EQ(platform::seen_file_calls(), 4);
    EXPECT_EQ(platform::failed_file_calls(), 2);

    platform::fail_file_calls(
        {.calls = platform::file_call_delete | platform::file_call_move | platform::file_call_create,
         .code = ERROR_ACCESS_DENIED});
    EXPECT_FALSE(DeleteFileW(a.c_str()));
    EXPECT_FALSE(MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(CreateFileW(a.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    platform::stop_failing_file_calls();
    EXPECT_TRUE(DeleteFileW(a.c_str()));
}
