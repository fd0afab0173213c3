#pragma once
// A program folder of its own with a "data" folder, a log file to read back, and the game
// data reset before every test.
#include "base/log.h"
#include "base/path.h"
#include "battle/data/reset.h"
#include "hvlib/hvdl/writer.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class battle_fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = testing_env::make_temp_dir("battle");
        std::filesystem::create_directories(dir_ + "/data");
        halvex::paths::set_program_folder(platform::wide_from_utf8(dir_));
        set_log_file_path(platform::wide_from_utf8(dir_ + "/test.log"));
        log_enabled = true;
        halvex::data::reset_game_globals();
    }
    void TearDown() override
    {
        halvex::data::reset_game_globals();
        set_log_file_path(L"");
    }
    void write_data(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        testing_env::write_file_bytes(dir_ + "/data/" + name + ".dat", std::string(bytes.begin(), bytes.end()));
    }
    std::string log_text() { return testing_env::read_file_bytes(dir_ + "/test.log"); }

    std::string dir_;
};
