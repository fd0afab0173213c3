#include "base/path.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>

namespace {
std::wstring wide_folder(const std::string& s)
{
    return platform::wide_from_utf8(s);
}
} // namespace

TEST(Path, ResourceKindsAddTheirFolderAndDefaultExtension)
{
    const std::string dir = testing_env::make_temp_dir("res");
    halvex::paths::set_program_folder(wide_folder(dir));
    struct row {
        int kind;
        const char* name;
        std::string expected;
    };
    const row rows[] = {
        {5, "btText", dir + "\\data\\btText.dat"},
        {5, "btText.bin", dir + "\\data\\btText.bin"},
        {6, "dir.v2\\face", dir + "\\sprite\\dir.v2\\face.spr"},
        {7, "main", dir + "\\script\\main.scb"},
        {15, "arm", dir + "\\articulated\\arm.sspj"},
        {20, "fire", dir + "\\bmp\\effect\\fire.png"},
        {21, "tree", dir + "\\mesh\\tree.x"},
        {22, "floor\\f01_env.txt", dir + "\\floor\\f01_env.txt"},
        {25, "box", dir + "\\mesh\\obj\\box.x"},
        {26, "slime", dir + "\\mesh\\enemy\\slime.x"},
        {27, "ring", dir + "\\mesh\\effect\\ring.x"},
        {0, "/abs/file.txt", "/abs/file.txt"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const char* p = ResourcePath(resource_path_table, r.kind, r.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::string(p), r.expected);
    }
    EXPECT_EQ(std::string(ResourcePath(resource_path_table, 2, 7)), dir + "\\music\\bgm07a.wav");
    halvex::paths::set_program_folder(L"");
}

TEST(Path, FallbackKindIsUsedWhenTheFirstFileExistsNowhere)
{
    const std::string dir = testing_env::make_temp_dir("fallback");
    halvex::paths::set_program_folder(wide_folder(dir));
    testing_env::write_file_bytes(dir + "/sound/hit.ogg", "o");
    EXPECT_EQ(std::string(ResourcePath(resource_path_table, 9, "hit")), dir + "\\sound\\hit.ogg");
    EXPECT_EQ(std::string(ResourcePath(resource_path_table, 9, "miss")), dir + "\\sound\\miss.wav");
    EXPECT_EQ(std::string(ResourcePath(resource_path_table, 11, "v001")), dir + "\\voice\\v001.wav");
    EXPECT_EQ(std::string(ResourcePath(resource_path_table, 13, "blur")), dir + "\\shader\\blur.fx");
    EXPECT_EQ(std::string(ResourcePath(resource_path_table, 18, "title")), dir + "\\bmp\\title.jpg");
    halvex::paths::set_program_folder(L"");
}

TEST(Path, UnknownKindGivesNullAndBuffersRotatePerThread)
{
    EXPECT_EQ(ResourcePath(resource_path_table, 4, "x"), nullptr);
    EXPECT_EQ(ResourcePathW(user_path_table, 9, L"x"), nullptr);
    const char* a = ResourcePath(resource_path_table, 5, "a");
    const std::string a_copy = a;
    ResourcePath(resource_path_table, 5, "b");
    ResourcePath(resource_path_table, 5, "c");
    ResourcePath(resource_path_table, 5, "d");
    EXPECT_EQ(std::string(a), a_copy) << "valid for three more calls";
    ResourcePath(resource_path_table, 5, "e");
    EXPECT_NE(std::string(a), a_copy) << "the fifth call reuses the first buffer";
}

TEST(Path, UserPathsFollowTheXdgFolders)
{
    const std::string root = testing_env::temp_root();
    EXPECT_EQ(std::wstring(ResourcePathW(user_path_table, 0, L"memo.txt")),
              wide_folder(root) + L"/data\\QuillmossWorks\\vellory_1\\memo.txt");
    EXPECT_EQ(std::wstring(ResourcePathW(user_path_table, 1, 910)),
              wide_folder(root) + L"/data\\QuillmossWorks\\vellory_1\\save\\save910.dat");
    EXPECT_EQ(std::wstring(ResourcePathW(user_path_table, 4, L"a.txt")),
              wide_folder(root) + L"/data\\QuillmossWorks\\vellory_1\\edit\\a.txt");
    wchar_t buffer[1024];
    ASSERT_NE(GetSaveFolderPath(buffer, 1024, "slot"), nullptr);
    EXPECT_EQ(std::wstring(buffer), wide_folder(root) + L"/tmp\\vellory_1\\slot.tmp");
    ASSERT_NE(GetSaveFolderPath(buffer, 1024, "slot.bmp"), nullptr);
    EXPECT_EQ(std::wstring(buffer), wide_folder(root) + L"/tmp\\vellory_1\\slot.bmp");
    EXPECT_EQ(GetSaveFolderPath(buffer, 8, "slot"), nullptr) << "a path that does not fit gives null";
    halvex::paths::set_import_folder(L"QuillmossWorks\\other");
    EXPECT_EQ(std::wstring(ResourcePathW(user_path_table, 2, 3)),
              wide_folder(root) + L"/data\\QuillmossWorks\\other\\save\\save003.dat");
    EXPECT_EQ(halvex::paths::config_folder(), wide_folder(root) + L"/config\\QuillmossWorks");
}

TEST(Path, BuildPathWithUnderscoreNamesTheKindFolder)
{
    halvex::paths::set_program_folder(L"/game");
    char buffer[256];
    ASSERT_NE(BuildPath(buffer, resource_path_table, 6, "_"), nullptr);
    EXPECT_STREQ(buffer, "/game\\sprite\\_.spr");
    ASSERT_NE(BuildPath(buffer, resource_path_table, 2, "_"), nullptr);
    EXPECT_STREQ(buffer, "/game\\music\\bgm_a.wav") << "the name stands in for the number";
    char small[8];
    EXPECT_EQ(BuildPath(small, resource_path_table, 6, "_"), nullptr) << "a path that does not fit gives null";
    halvex::paths::set_program_folder(L"");
}

TEST(Path, PathsShownToTheUserTakeTheSystemsForm)
{
    using halvex::paths::display_path;
    EXPECT_EQ(display_path(L"/home/u/.config\\QuillmossWorks\\vellory_1\\settings.ini"),
              "/home/u/.config/QuillmossWorks/vellory_1/settings.ini");
    EXPECT_EQ(display_path(L"C:\\games\\data.pak"), "/games/data.pak") << "the drive is dropped as for files";
    EXPECT_EQ(display_path(L"data\\\u30A2.dat"), "data/\xE3\x82\xA2.dat") << "names are UTF-8";
}

TEST(Path, AbsoluteForms)
{
    using halvex::paths::is_absolute;
    EXPECT_TRUE(is_absolute(std::wstring(L"/x")));
    EXPECT_TRUE(is_absolute(std::wstring(L"\\\\server\\x")));
    EXPECT_TRUE(is_absolute(std::wstring(L"C:\\x")));
    EXPECT_FALSE(is_absolute(std::wstring(L"data\\x")));
    EXPECT_FALSE(is_absolute(std::wstring(L"C:x")));
}
