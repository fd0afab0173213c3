#include "platform/win32/file.h"
#include "platform/win32/path.h"
#include "testing/name_pairs.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

TEST(Win32Path, FileNameAndExtensionStepOverCp932TrailBytes)
{
    // "表" is 0x95 0x5C: its trail byte is a backslash.
    const char* path = "data\\\x95\x5C.txt";
    EXPECT_STREQ(PathFindFileNameA(path), "\x95\x5C.txt");
    EXPECT_STREQ(PathFindExtensionA(path), ".txt");
    EXPECT_STREQ(PathFindExtensionA("dir.v2\\name"), "");
    EXPECT_STREQ(PathFindFileNameA("name"), "name");
    char folder[] = "floor\\\x95\x5C";
    EXPECT_STREQ(PathRemoveBackslashA(folder), "") << "a trail byte is not a separator";
    EXPECT_STREQ(folder, "floor\\\x95\x5C");
    char trailing[] = "floor\\";
    PathRemoveBackslashA(trailing);
    EXPECT_STREQ(trailing, "floor");
    char root[] = "C:\\";
    PathRemoveBackslashA(root);
    EXPECT_STREQ(root, "C:\\");
    EXPECT_TRUE(PathIsRelativeA("data\\x"));
    EXPECT_FALSE(PathIsRelativeA("C:\\x"));
    EXPECT_FALSE(PathIsRelativeW(L"/home/x"));
}

TEST(Win32Path, CanonicalAndCombinedPaths)
{
    char out[MAX_PATH];
    ASSERT_TRUE(PathCanonicalizeA(out, "C:\\a\\.\\b\\..\\c\\\x95\x5C\\..\\d"));
    EXPECT_STREQ(out, "C:\\a\\c\\d");
    ASSERT_TRUE(PathCanonicalizeA(out, "/game/articulated/../mesh/x.x"));
    EXPECT_STREQ(out, "/game\\mesh\\x.x");
    const std::string long_path = "/" + std::string(300, 'a') + "/b";
    EXPECT_FALSE(PathCanonicalizeA(out, long_path.c_str())) << "no overflow of a MAX_PATH buffer";
    std::string big(1024, '\0');
    EXPECT_TRUE(PathCanonicalizeA(big.data(), big.size(), long_path.c_str()));

    wchar_t w[MAX_PATH];
    EXPECT_STREQ(PathCombineW(w, L"C:\\save", L"save001.dat"), L"C:\\save\\save001.dat");
    EXPECT_STREQ(PathCombineW(w, L"C:\\save", L"D:\\other.dat"), L"D:\\other.dat");
    wchar_t name[MAX_PATH] = L"save\\save001.dat";
    ASSERT_TRUE(PathRenameExtensionW(name, L".bmp"));
    EXPECT_STREQ(name, L"save\\save001.bmp");
}

TEST(Win32Path, MultibyteCombineBackslashAndExtension)
{
    char out[MAX_PATH];
    EXPECT_STREQ(PathCombineA(out, "articulated\\", "img"), "articulated\\img");
    EXPECT_STREQ(PathCombineA(out, "articulated\\\x95\x5C", "..\\body.png"), "articulated\\body.png");
    EXPECT_STREQ(PathCombineA(out, "articulated", "/abs/body.png"), "/abs\\body.png") << "an absolute file wins";
    EXPECT_EQ(PathCombineA(out, ("/" + std::string(300, 'a')).c_str(), "b"), nullptr);

    // A folder ending in a character whose trail byte is '\' still gets its separator.
    char folder[MAX_PATH] = "floor\\\x95\x5C";
    EXPECT_STREQ(PathAddBackslashA(folder), "");
    EXPECT_STREQ(folder, "floor\\\x95\x5C\\");
    PathAddBackslashA(folder);
    EXPECT_STREQ(folder, "floor\\\x95\x5C\\") << "no second separator";
    char empty[MAX_PATH] = "";
    PathAddBackslashA(empty);
    EXPECT_STREQ(empty, "");
    char full[MAX_PATH];
    std::memset(full, 'a', MAX_PATH - 1);
    full[MAX_PATH - 1] = '\0';
    EXPECT_EQ(PathAddBackslashA(full), nullptr) << "no room for the separator";

    char map[MAX_PATH] = "maps\\UNIT02_body.ssce";
    PathRemoveExtensionA(map);
    EXPECT_STREQ(map, "maps\\UNIT02_body");
    char dotted[MAX_PATH] = "a.b\\\x95\x5C";
    PathRemoveExtensionA(dotted);
    EXPECT_STREQ(dotted, "a.b\\\x95\x5C") << "a dot in a folder is no extension";
}

TEST(Win32Path, CaseBlindComparisonAndMapping)
{
    EXPECT_EQ(lstrcmpiA("Save001.DAT", "save001.dat"), 0);
    EXPECT_LT(lstrcmpiA("a", "B"), 0);
    // 0x83 0x41 and 0x83 0x61 are different katakana: their trail bytes differ only in case.
    EXPECT_NE(lstrcmpiA("\x83\x41", "\x83\x61"), 0);
    wchar_t out[8];
    EXPECT_EQ(LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, L"a\u00e9\uff41\u3042", 4, out, 8), 4);
    EXPECT_EQ(std::wstring(out, 4), L"A\u00c9\uff21\u3042");
    EXPECT_EQ(LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE, L"\u0416Z", 2, out, 8), 2);
    EXPECT_EQ(std::wstring(out, 2), L"\u0436z");
}

TEST(Win32Path, LstrcmpiFollowsTheNameRule)
{
    for (const auto& p : testing_names::name_pairs()) {
        SCOPED_TRACE(p.why);
        EXPECT_EQ(lstrcmpiA(p.a.c_str(), p.b.c_str()) == 0, p.same);
        EXPECT_EQ(lstrcmpiA(p.a.c_str(), p.b.c_str()), -lstrcmpiA(p.b.c_str(), p.a.c_str()));
    }
}
