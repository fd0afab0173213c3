#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "platform/win32/memory.h"
#include "testing/temp_env.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

std::wstring wide_path(const std::string& s)
{
    return platform::wide_from_utf8(s);
}

std::string load_text(const std::wstring& path, DWORD limit = 0)
{
    DWORD size = 123;
    void* bytes = LoadFile(path.c_str(), &size, limit);
    if (!bytes) {
        EXPECT_EQ(size, 0u) << "a failed load reports size 0";
        return "<null>";
    }
    std::string s(static_cast<const char*>(bytes), size);
    LocalFree(bytes);
    return s;
}

// The program folder points at a fresh folder for the test and back afterwards.
struct program_folder_scope {
    std::string dir;
    explicit program_folder_scope(const std::string& name) : dir(testing_env::make_temp_dir(name))
    {
        halvex::paths::set_program_folder(wide_path(dir));
    }
    ~program_folder_scope() { halvex::paths::set_program_folder(L""); }
};

} // namespace

TEST(File, LoadReadsRelativePathsFromTheProgramFolderAndHonoursTheLimit)
{
    program_folder_scope program("load");
    testing_env::write_file_bytes(program.dir + "/data/btText.dat", "0123456789");
    EXPECT_EQ(load_text(L"data\\btText.dat"), "0123456789");
    EXPECT_EQ(load_text(L"DATA\\BTTEXT.DAT"), "0123456789") << "components resolve without case";
    EXPECT_EQ(load_text(L"data\\btText.dat", 4), "0123");
    EXPECT_EQ(load_text(wide_path(program.dir) + L"\\data\\btText.dat"), "0123456789");
    EXPECT_EQ(load_text(L"data\\missing.dat"), "<null>");
    EXPECT_EQ(load_text(L"data"), "<null>") << "a folder is not a file";

    DWORD size = 0;
    void* bytes = LoadFileA("data\\btText.dat", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 10u);
    LocalFree(bytes);
}

TEST(File, MissingFileLogsFileNotFoundWithThePath)
{
    const std::string dir = testing_env::make_temp_dir("logmiss");
    set_log_file_path(wide_path(dir + "/t.log"));
    DWORD size = 0;
    EXPECT_EQ(LoadFile(L"nowhere\\x.dat", &size), nullptr);
    set_log_file_path(L"");
    EXPECT_EQ(testing_env::read_file_bytes(dir + "/t.log"), "File not found. \"nowhere\\x.dat\"\r\n");
}

// A pipe where a save or a table should be is refused at once (opening it for reading would
// wait for a writer), with its own line in place of "File not found.".
TEST(File, APipeInAFilesPlaceIsRefusedWithoutWaiting)
{
    const std::string dir = testing_env::make_temp_dir("fifo");
    const std::string pipe = dir + "/slot.sav";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    set_log_file_path(wide_path(dir + "/t.log"));
    EXPECT_EQ(load_text(wide_path(pipe)), "<null>");
    set_log_file_path(L"");
    EXPECT_EQ(testing_env::read_file_bytes(dir + "/t.log"),
              "LoadFile: error: not a regular file. \"" + pipe + "\"\r\n");

    HANDLE f = CreateFileW(wide_path(pipe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_EQ(f, INVALID_HANDLE_VALUE) << "writing into a pipe nobody reads does not wait either";
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
}

TEST(File, ExistenceReportsDiskFilesWithTheirRecord)
{
    program_folder_scope program("exists");
    testing_env::write_file_bytes(program.dir + "/backvoice.pak", "abc");
    WIN32_FIND_DATAW info;
    int in_archive = -1;
    EXPECT_TRUE(FileExistsWide(L"BackVoice.pak", &info, &in_archive));
    EXPECT_EQ(in_archive, 0);
    EXPECT_EQ(info.nFileSizeLow, 3u);
    EXPECT_NE(info.ftLastWriteTime.dwHighDateTime, 0u);
    EXPECT_EQ(FileExists("backvoice.pak"), 1);
    EXPECT_EQ(FileExists("nothing.pak"), 0);
    EXPECT_FALSE(FileExistsWide(L""));
}

TEST(File, SaveReplacesTheFileAndAFailedWriteLeavesTheOldOne)
{
    const std::string dir = testing_env::make_temp_dir("save");
    const std::wstring path = wide_path(dir) + L"\\save\\save001.dat";
    ASSERT_EQ(SaveBuffer(path.c_str(), "first", 5), 1) << "missing folders are created";
    EXPECT_EQ(testing_env::read_file_bytes(dir + "/save/save001.dat"), "first");

    const int failed = SaveFile(path.c_str(), [](_CFile& f) { return f.write("half", 4) && false; });
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(testing_env::read_file_bytes(dir + "/save/save001.dat"), "first") << "old save kept after a writer error";

    ASSERT_EQ(SaveBuffer(path.c_str(), "second", 6, false), 1);
    EXPECT_EQ(testing_env::read_file_bytes(dir + "/save/save001.dat"), "second");

    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir + "/save")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

TEST(File, SaveIntoAnUnwritablePlaceFailsCleanly)
{
    const std::string dir = testing_env::make_temp_dir("blocked");
    testing_env::write_file_bytes(dir + "/plain", "x");
    // A file stands where the folder should be.
    set_log_file_path(wide_path(dir + "/t.log"));
    EXPECT_EQ(SaveBuffer((wide_path(dir) + L"\\plain\\save.dat").c_str(), "data", 4), 0);
    set_log_file_path(L"");
    EXPECT_EQ(testing_env::read_file_bytes(dir + "/plain"), "x");
    const std::string log = testing_env::read_file_bytes(dir + "/t.log");
    EXPECT_NE(log.find("\"" + dir + "/plain/save.dat\": Not a directory."), std::string::npos)
        << "the failure names the file as the system writes it and the system's reason: " << log;
}

TEST(File, LeftoverSaveTempsAreFoundAndRemovedButNothingElse)
{
    const std::string dir = testing_env::make_temp_dir("leftovers");
    // What a write killed before its rename leaves, made the way SaveFile makes it.
    const std::wstring top = platform::create_temp_file(wide_path(dir), save_temp_prefix);
    std::filesystem::create_directories(dir + "/save/deeper");
    const std::wstring below = platform::create_temp_file(wide_path(dir + "/save"), save_temp_prefix);
    const std::wstring deeper = platform::create_temp_file(wide_path(dir + "/save/deeper"), save_temp_prefix);
    ASSERT_FALSE(top.empty() || below.empty() || deeper.empty());
    const char* kept[] = {"/~hvx12345.tmp",  "/~hvx1234567.tmp", "/~hvxABCDEF.dat",
                          "/xhvxABCDEF.tmp", "/save001.dat",     "/save/~other.tmp"};
    for (const char* name : kept)
        testing_env::write_file_bytes(dir + name, "x");
    std::filesystem::create_directories(dir + "/~hvxFOLDER.tmp");

    EXPECT_EQ(leftover_save_temps(wide_path(dir)), std::vector<std::wstring>{top})
        << "only this folder, only that form";
    EXPECT_EQ(remove_leftover_save_temps(wide_path(dir), true), 2) << "the folder and its direct subfolders";
    EXPECT_EQ(GetFileAttributesW(top.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(below.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(deeper.c_str()), INVALID_FILE_ATTRIBUTES) << "two levels down is not looked at";
    for (const char* name : kept)
        EXPECT_EQ(testing_env::read_file_bytes(dir + name), "x") << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/~hvxFOLDER.tmp"));
    EXPECT_EQ(remove_leftover_save_temps(wide_path(dir + "/missing"), true), 0);
}
