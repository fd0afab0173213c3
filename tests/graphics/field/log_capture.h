#pragma once
#include "base/log.h"
#include "testing/temp_env.h"

#include <string>

// Captures the log lines written while it lives.
struct LogCapture {
    std::string file;
    bool saved = log_enabled;
    std::wstring saved_path = log_file_path();
    LogCapture()
    {
        file = testing_env::make_temp_dir("log") + "/capture.log";
        set_log_file_path(std::wstring(file.begin(), file.end()));
        log_enabled = true;
    }
    ~LogCapture()
    {
        log_enabled = saved;
        set_log_file_path(saved_path);
    }
    std::string text() const { return testing_env::read_file_bytes(file); }
};
