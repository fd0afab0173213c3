#include "base/file.h"
#include "base/log.h"
#include "base/zip.h"
#include "platform/win32/memory.h"
#include "testing/temp_env.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {
std::string bytes_of(void* block, DWORD size)
{
    std::string s(static_cast<const char*>(block), size);
    LocalFree(block);
    return s;
}
std::string unzip(const std::string& container)
{
    DWORD size = 0;
    void* out = ZipToByte(container.data(), static_cast<DWORD>(container.size()), &size);
    return out ? bytes_of(out, size) : "<null>";
}
void put_u32(std::string& s, std::size_t at, std::uint32_t v)
{
    std::memcpy(&s[at], &v, 4);
}
} // namespace

TEST(Zip, AShortTextPacksToTheKnownContainerBytes)
{
    DWORD size = 0;
    void* zipped = ByteToZip(-1, "hello hello hello", 17, &size);
    ASSERT_NE(zipped, nullptr);
    const std::string container = bytes_of(zipped, size);
    const unsigned char expected[] = {0x5a, 0x46, 0x01, 0x00, 0x11, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00,
                                      0x00, 0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0x57, 0xc8, 0x40, 0x90, 0x00};
    EXPECT_EQ(container, std::string(reinterpret_cast<const char*>(expected), sizeof expected));
    EXPECT_EQ(unzip(container), "hello hello hello");
    DWORD empty_size = 0;
    void* empty = ByteToZip(9, "", 0, &empty_size);
    const std::string empty_container = bytes_of(empty, empty_size);
    EXPECT_EQ(unzip(empty_container), "");
}

TEST(Zip, HeadersWhoseLengthsLieFailWithALogLine)
{
    DWORD size = 0;
    const std::string text(5000, 'k');
    void* zipped = ByteToZip(6, text.data(), static_cast<DWORD>(text.size()), &size);
    const std::string good = bytes_of(zipped, size);
    struct lie {
        const char* what;
        std::string bytes;
    };
    std::vector<lie> lies;
    lies.push_back({"shorter than the header", good.substr(0, 8)});
    std::string packed_long = good;
    put_u32(packed_long, 8, static_cast<std::uint32_t>(good.size()));
    lies.push_back({"packed length beyond the input", packed_long});
    std::string unpacked_huge = good;
    put_u32(unpacked_huge, 4, 0xFFFFFFF0u);
    lies.push_back({"unpacked length no stream can reach", unpacked_huge});
    std::string unpacked_long = good;
    put_u32(unpacked_long, 4, 6000);
    lies.push_back({"unpacked length longer than the stream", unpacked_long});
    lies.push_back({"stream cut short", good.substr(0, good.size() - 3)});
    std::string corrupt = good;
    corrupt[12] = static_cast<char>(0xFF);
    lies.push_back({"stream corrupt", corrupt});

    const std::string dir = testing_env::make_temp_dir("ziplog");
    for (const lie& l : lies) {
        SCOPED_TRACE(l.what);
        set_log_file_path(platform::wide_from_utf8(dir + "/z.log"));
        EXPECT_EQ(unzip(l.bytes), "<null>");
        set_log_file_path(L"");
        const std::string log = testing_env::read_file_bytes(dir + "/z.log");
        EXPECT_NE(log.find("ZipToByte"), std::string::npos) << log;
        testing_env::write_file_bytes(dir + "/z.log", "");
    }
    std::string shorter = good;
    put_u32(shorter, 4, 100);
    EXPECT_EQ(unzip(shorter), std::string(100, 'k')) << "a shorter claim reads the first bytes";

    // Read whole, the stream must end exactly at the container's end with the claimed length.
    auto unzip_whole = [](const std::string& container) {
        DWORD n = 0;
        void* out = ZipToByte(container.data(), static_cast<DWORD>(container.size()), &n, true);
        return out ? bytes_of(out, n) : "<null>";
    };
    EXPECT_EQ(unzip_whole(good), text);
    EXPECT_EQ(unzip_whole(shorter), "<null>") << "a shorter claim";
    EXPECT_EQ(unzip_whole(good + "x"), "<null>") << "bytes after the stream";
    std::string early = good;
    put_u32(early, 8, static_cast<std::uint32_t>(good.size() - zf_header_size - 2));
    EXPECT_EQ(unzip_whole(early.substr(0, early.size() - 2)), "<null>") << "a stream cut before its end mark";
}

TEST(Zip, ZippedSavesRoundTripThroughTheFile)
{
    const std::string dir = testing_env::make_temp_dir("zipsave");
    const std::wstring path = platform::wide_from_utf8(dir) + L"\\save\\save000.dat";
    ASSERT_EQ(SaveZippedFile(path.c_str(), "slot data", 9), 1);
    DWORD size = 0;
    void* file = LoadFile(path.c_str(), &size);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(unzip(bytes_of(file, size)), "slot data");
}
