#include "base/archive/archive.h"
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/win32/memory.h"
#include "testing/temp_env.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <zlib.h>

using namespace halvex::archive;

namespace {

std::wstring wide(const std::string& s)
{
    return platform::wide_from_utf8(s);
}

std::string load(const std::wstring& path, DWORD limit = 0)
{
    DWORD size = 0;
    void* bytes = LoadFile(path.c_str(), &size, limit);
    if (!bytes) return "<null>";
    std::string s(static_cast<const char*>(bytes), size);
    LocalFree(bytes);
    return s;
}

struct mounted_folder {
    std::string dir;
    explicit mounted_folder(const std::string& name) : dir(testing_env::make_temp_dir(name))
    {
        halvex::paths::set_program_folder(wide(dir));
    }
    ~mounted_folder()
    {
        unmount_all();
        halvex::paths::set_program_folder(L"");
    }
    void write(const std::string& name, const std::string& bytes)
    {
        testing_env::write_file_bytes(dir + "/" + name, bytes);
    }
};

const std::string long_text(3000, 'z');

// The log lines written while `body` runs.
template <class F> std::string logged(F body)
{
    const std::string dir = testing_env::make_temp_dir("archlog");
    set_log_file_path(wide(dir + "/a.log"));
    body();
    set_log_file_path(L"");
    return testing_env::read_file_bytes(dir + "/a.log");
}

void put32(std::string& s, std::size_t at, std::uint32_t v)
{
    std::memcpy(&s[at], &v, 4);
}

} // namespace

TEST(Archive, LookupIgnoresCaseAndLaterArchivesShadowEarlierOnes)
{
    mounted_folder f("pak");
    f.write("a.pak", build_pak({{"data\\btText.dat", "base", true}, {"sound\\Hit.ogg", long_text, true}}));
    f.write("b.pak", build_pak({{"DATA/BTTEXT.DAT", "patched", false}}));
    f.write("notes.txt", "not an archive");
    EXPECT_EQ(mount_folder(wide(f.dir)), 2);

    EXPECT_EQ(load(L"data\\bttext.dat"), "patched");
    EXPECT_EQ(load(L"Sound\\hit.OGG"), long_text);
    EXPECT_EQ(load(wide(f.dir) + L"\\sound\\hit.ogg"), long_text) << "absolute paths under the program folder";
    EXPECT_EQ(load(L"sound\\hit.ogg", 10), std::string(10, 'z')) << "a limit reads a prefix of a packed entry";
    EXPECT_EQ(load(L"data\\btText.dat", 3), "pat");
    ASSERT_NE(FindArchiveEntry(L"SOUND\\HIT.ogg"), nullptr);
    EXPECT_EQ(FindArchiveEntry(L"sound\\hit.ogg")->size, long_text.size());
    EXPECT_EQ(FindArchiveEntry(L"sound\\none.ogg"), nullptr);
}

TEST(Archive, Cp932LoadsFindEntriesByTheirRelativeName)
{
    auto text = [](const halvex::file_buffer_t& b) {
        return b ? std::string(reinterpret_cast<const char*>(b.data()), b.size()) : "<null>";
    };
    mounted_folder f("cp932");
    f.write("data/disk.dat", "on disk");
    f.write("x.pak", build_pak({{"bmp\\\x83\x41.png", long_text}}));
    ASSERT_TRUE(mount(wide(f.dir + "/x.pak")));
    const std::string root = to_multibyte(wide(f.dir));
    EXPECT_EQ(text(halvex::load_file("BMP/\x83\x41.PNG")), long_text);
    EXPECT_EQ(text(halvex::load_file((root + "\\bmp\\\x83\x41.png").c_str(), 5)), "zzzzz");
    EXPECT_EQ(text(halvex::load_file("bmp\\\x83\x61.png")), "<null>") << "another katakana";
    EXPECT_EQ(text(halvex::load_file("data\\disk.dat")), "on disk") << "the disk after the archives";
    EXPECT_EQ(text(halvex::load_file("/elsewhere\\bmp\\\x83\x41.png")), "<null>")
        << "a path outside the program folder is no archive name";

    const std::string other = testing_env::make_temp_dir("cp932_other");
    halvex::paths::set_program_folder(wide(other));
    EXPECT_EQ(text(halvex::load_file((root + "\\bmp\\\x83\x41.png").c_str())), "<null>")
        << "the old program folder no longer leads into the archive";
    EXPECT_EQ(text(halvex::load_file((to_multibyte(wide(other)) + "\\bmp\\\x83\x41.png").c_str())), long_text);
}

TEST(Archive, LoadsPreferArchivesAndExistencePrefersTheDisk)
{
    mounted_folder f("order");
    f.write("data/a.dat", "disk");
    f.write("x.pak", build_pak({{"data\\a.dat", "archive"}, {"data\\only.dat", "packed"}}));
    ASSERT_TRUE(mount(wide(f.dir + "/x.pak")));
    EXPECT_EQ(load(L"data\\a.dat"), "archive");
    int in_archive = -1;
    EXPECT_TRUE(FileExistsWide(L"data\\a.dat", nullptr, &in_archive));
    EXPECT_EQ(in_archive, 0);
    EXPECT_TRUE(FileExistsWide(L"data\\only.dat", nullptr, &in_archive));
    EXPECT_EQ(in_archive, 1);
    EXPECT_EQ(FileExists("DATA\\ONLY.DAT"), 1);
    EXPECT_STREQ(ResourcePath(resource_path_table, 9, "only"), (f.dir + "\\sound\\only.wav").c_str());
}

TEST(Archive, ParserRoundTripsAndRejectsLies)
{
    const std::string good = build_pak({{"a.txt", "hello"}, {"b\\c.bin", std::string(100, 'q')}});
    std::vector<pak_entry_t> entries;
    std::string error;
    ASSERT_TRUE(parse_pak_archive(reinterpret_cast<const std::uint8_t*>(good.data()), good.size(), entries, error))
        << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "b\\c.bin");
    EXPECT_EQ(entries[1].method, pak_deflated);

    struct broken {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    std::vector<broken> cases;
    cases.push_back({"truncated header", good.substr(0, 20), "shorter than the header"});
    cases.push_back({"bad magic", "XPK1" + good.substr(4), "bad magic"});
    cases.push_back({"cut before the directory", good.substr(0, good.size() - 5), "outside the file"});
    std::string count = good;
    put32(count, 8, 1000000);
    cases.push_back({"entry count lies", count, "do not match"});
    std::string dir_size = good;
    put32(dir_size, 28, 200);
    cases.push_back({"directory size lies", dir_size, "directory"});
    std::string garbage = good;
    std::uint64_t dir_offset;
    std::memcpy(&dir_offset, &good[16], 8);
    garbage[dir_offset] = static_cast<char>(~garbage[dir_offset]);
    garbage[dir_offset + 1] = static_cast<char>(~garbage[dir_offset + 1]);
    cases.push_back({"directory stream corrupt", garbage, "directory"});
    for (const broken& b : cases) {
        SCOPED_TRACE(b.what);
        entries.clear();
        error.clear();
        EXPECT_FALSE(
            parse_pak_archive(reinterpret_cast<const std::uint8_t*>(b.bytes.data()), b.bytes.size(), entries, error));
        EXPECT_NE(error.find(b.reason), std::string::npos) << error;
    }
}

TEST(Archive, EntryPointingPastTheFileFailsTheArchiveWithALogLine)
{
    // An entry whose offset is beyond the end: rebuild the directory by hand.
    std::string directory;
    const std::string name = "far.dat";
    const std::uint16_t n = static_cast<std::uint16_t>(name.size());
    directory.append(reinterpret_cast<const char*>(&n), 2);
    directory += name;
    const std::uint64_t offset = 1u << 20;
    directory.append(reinterpret_cast<const char*>(&offset), 8);
    const std::uint32_t sizes[3] = {4, 4, 0};
    directory.append(reinterpret_cast<const char*>(sizes), 12);
    directory += '\0';
    std::string packed(compressBound(directory.size()) + 16, '\0');
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(directory.data());
    z.avail_in = static_cast<uInt>(directory.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    std::string file = build_pak({}).substr(0, pak_header_size);
    const std::uint64_t directory_offset = pak_header_size;
    std::memcpy(&file[16], &directory_offset, 8);
    put32(file, 8, 1);
    put32(file, 24, static_cast<std::uint32_t>(packed.size()));
    put32(file, 28, static_cast<std::uint32_t>(directory.size()));
    file += packed;

    mounted_folder f("past");
    f.write("bad.pak", file);
    const std::string log = logged([&] {
        EXPECT_FALSE(mount(wide(f.dir + "/bad.pak"))) << "an archive whose directory fails is not mounted";
        EXPECT_EQ(FindArchiveEntry(L"far.dat"), nullptr);
    });
    EXPECT_NE(log.find("error: entry \"far.dat\" points past the end of the file."), std::string::npos) << log;
}

TEST(Archive, AFolderMountsOnlyTheArchivesWhoseDirectoryReads)
{
    mounted_folder f("mixed");
    f.write("a.pak", build_pak({{"a.txt", "fine"}}));
    f.write("b.pak", "XPK1 not an archive at all, long enough for a header.....");
    int count = -1;
    const std::string log = logged([&] { count = mount_folder(wide(f.dir)); });
    EXPECT_EQ(count, 1);
    ASSERT_EQ(mounted().size(), 1u);
    EXPECT_EQ(mounted()[0], wide(f.dir) + L"\\a.pak");
    EXPECT_NE(log.find("Archive mounted. \"" + f.dir + "/a.pak\""), std::string::npos) << log;
    EXPECT_NE(log.find("(bad magic). \"" + f.dir + "/b.pak\""), std::string::npos) << log;
    EXPECT_EQ(log.find("Archive mounted. \"" + f.dir + "/b.pak"), std::string::npos) << log;
}

TEST(Archive, CorruptedEntryDataIsRefusedByItsChecksum)
{
    mounted_folder f("crc");
    std::string file = build_pak({{"a.txt", "abcdefgh", false}});
    file[pak_header_size + 2] = 'X';
    f.write("c.pak", file);
    ASSERT_TRUE(mount(wide(f.dir + "/c.pak")));
    const std::string log = logged([] { EXPECT_EQ(load(L"a.txt"), "<null>"); });
    EXPECT_NE(log.find("checksum mismatch"), std::string::npos) << log;
    EXPECT_NE(log.find("File not found. \"a.txt\""), std::string::npos) << log;
}

TEST(Archive, TheBuiltSampleArchiveReadsBackWhole)
{
    const std::string path = testing_env::binary_dir() + "/bin/data.pak";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "bin/data.pak is made by the sample_data target";
    auto a = pak_archive_t::open(wide(path));
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->wait_ready());
    for (const pak_entry_t& e : a->entries()) {
        SCOPED_TRACE(e.name);
        DWORD size = 0;
        void* bytes = a->read(e, &size, 0);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(size, e.size);
        LocalFree(bytes);
    }
}

TEST(Archive, ThreadsReadTheSameArchiveAtOnce)
{
    mounted_folder f("threads");
    std::vector<pak_source_t> files;
    for (int i = 0; i < 16; ++i)
        files.push_back({"e" + std::to_string(i), std::string(20000 + i, char('a' + i)), i % 2 == 0});
    f.write("t.pak", build_pak(files));
    ASSERT_TRUE(mount(wide(f.dir + "/t.pak")));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                const int i = (round + t * 5) % 16;
                if (load(wide("e" + std::to_string(i))) != files[static_cast<std::size_t>(i)].bytes) ++wrong;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0) << "every concurrent read returned its own entry's bytes";
}

TEST(Archive, PakmakerPacksListsAndExtractsWithoutLeavingTheFolder)
{
    const std::string tool = testing_env::binary_dir() + "/tools/pakmaker/pakmaker";
    if (!std::filesystem::exists(tool)) GTEST_SKIP() << "pakmaker is not built";
    const std::string dir = testing_env::make_temp_dir("pakmaker");
    testing_env::write_file_bytes(dir + "/in/data/btText.dat", "text");
    testing_env::write_file_bytes(dir + "/in/sound/a.ogg", "ogg");
    ASSERT_EQ(std::system((tool + " create " + dir + "/in " + dir + "/made.pak").c_str()), 0);
    ASSERT_EQ(std::system((tool + " list " + dir + "/made.pak > " + dir + "/list.txt").c_str()), 0);
    const std::string list = testing_env::read_file_bytes(dir + "/list.txt");
    EXPECT_NE(list.find("data\\btText.dat"), std::string::npos) << list;
    EXPECT_NE(list.find("sound\\a.ogg"), std::string::npos) << list;

    // An archive whose names try to climb out of the target folder.
    testing_env::write_file_bytes(dir + "/evil.pak", build_pak({{"..\\escaped.txt", "x"}, {"ok.txt", "fine"}}));
    std::system((tool + " extract " + dir + "/evil.pak " + dir + "/out 2>/dev/null").c_str());
    EXPECT_EQ(testing_env::read_file_bytes(dir + "/out/ok.txt"), "fine");
    EXPECT_FALSE(std::filesystem::exists(dir + "/escaped.txt")) << "names with .. are not extracted";
}
