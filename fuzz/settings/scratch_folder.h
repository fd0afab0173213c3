#pragma once
// A folder of the fuzz target's own for the files it writes each run, removed at exit; in memory
// where there is a tmpfs, so that writing (and flushing) a file per input stays cheap.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

inline const std::string& make_scratch_folder(const char* tag)
{
    static std::string folder;
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/halvex-fuzz-" + tag + "-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return folder;
}
