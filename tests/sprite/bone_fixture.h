#pragma once
// Shared helpers of the bone-sprite tests: the log captured into a file, and a program folder
// that is the sample data folder (so "articulated\..." names the sample project).
#include "base/log.h"
#include "base/path.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <string>

namespace bone_test {

struct log_capture {
    std::string path;
    bool was;
    explicit log_capture(const std::string& dir) : path(dir + "/bone.log"), was(log_enabled)
    {
        set_log_file_path(platform::wide_from_utf8(path));
        log_enabled = true;
    }
    ~log_capture()
    {
        set_log_file_path(L"");
        log_enabled = was;
    }
    std::string text() const { return testing_env::read_file_bytes(path); }
};

class SampleDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
    }
    void TearDown() override { halvex::paths::set_program_folder(L""); }
};

} // namespace bone_test
