#pragma once
// A save folder emptied for each test, the slot table read afresh from it, and the log lines
// written meanwhile.
#include "base/log.h"
#include "base/zip.h"
#include "platform/win32/file.h"
#include "platform/win32/memory.h"
#include "script/variables/script_variables.h"
#include "system/save/slot_table.h"
#include "testing/temp_env.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace save_testing {

using bytes_t = std::vector<std::uint8_t>;

inline std::string native(const std::wstring& path)
{
    return platform::native_path(path);
}

// A saved game: caption, script position, a variable block and game records, two choices.
inline halvex::system::save_data_t sample_save(const std::string& caption = "港の鐘")
{
    halvex::system::save_data_t data;
    halvex::system::save_header_init(data);
    data.header.valid = 1;
    halvex::system::set_header_text(data.header.ProductName, halvex::system::own_product);
    halvex::system::set_header_text(data.header.caption, caption);
    halvex::system::set_header_text(data.header.filename, "system-tour");
    halvex::system::set_header_text(data.header.label, "after_load");
    script_variable_map_t variables;
    variables["Difficulty"].set_words(2, 0);
    variables["Result"].set_words(7, 0);
    data.script_data = WriteScriptVariables(variables);
    const std::uint32_t block = std::uint32_t(data.script_data.size());
    for (std::uint8_t b : {0xA1, 0x02, 0x03, 0x04, 0x05})
        data.script_data.push_back(b);
    data.blocks = {{0, block}, {block, 5}};
    for (std::uint32_t w : {1u, 12u, 2u, 1u, 0u, 2u, 0xFFFFFFFFu})
        for (int i = 0; i < 4; ++i)
            data.replay_data.push_back(std::uint8_t(w >> (8 * i)));
    return data;
}

inline bytes_t zipped(const bytes_t& content)
{
    DWORD size = 0;
    void* block = ByteToZip(6, content.data(), DWORD(content.size()), &size);
    bytes_t out(static_cast<std::uint8_t*>(block), static_cast<std::uint8_t*>(block) + size);
    LocalFree(block);
    return out;
}

inline void write_bytes(const std::wstring& path, const bytes_t& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(native(path)).parent_path());
    testing_env::write_file_bytes(native(path), std::string(bytes.begin(), bytes.end()));
}

inline bytes_t read_bytes(const std::wstring& path)
{
    const std::string s = testing_env::read_file_bytes(native(path));
    return bytes_t(s.begin(), s.end());
}

inline bool exists(const std::wstring& path)
{
    return std::filesystem::exists(native(path));
}

class save_folder_test : public ::testing::Test {
public:
    void SetUp() override
    {
        folder = std::filesystem::path(native(halvex::system::slot_file_path(user_kind::save, 0))).parent_path();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder);
        halvex::system::load_slot_table(true);
        log_path = testing_env::make_temp_dir("log") + "/lines.log";
        set_log_file_path(platform::wide_from_utf8(log_path));
    }
    // The saves written go, and the slot table forgets them, so that the next test finds an
    // empty folder whichever fixture it uses.
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        halvex::system::load_slot_table(true);
        set_log_file_path(L"");
    }

    std::wstring slot_path(int slot, const wchar_t* extension = nullptr)
    {
        return halvex::system::slot_file_path(user_kind::save, slot, extension);
    }
    void write_slot(int slot, const halvex::system::save_data_t& data)
    {
        ASSERT_TRUE(halvex::system::write_save_file(slot_path(slot).c_str(), data, true));
    }
    // The log lines written since the last call.
    std::string log_lines()
    {
        const std::string text = testing_env::read_file_bytes(log_path);
        testing_env::write_file_bytes(log_path, "");
        return text;
    }
    // The names of the files left in the save folder.
    std::vector<std::string> files()
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder;
    std::string log_path;
};

} // namespace save_testing
