#pragma once
// What a benchmark that runs the whole program needs around each run: user folders of its
// own, and the shell as fresh as at start-up.
#include "app/hooks.h"
#include "app/main_window.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

// A fresh temporary folder for the program's user folders (XDG data and config, documents,
// temp), so a run never touches the real home; removed by the caller.
inline std::string make_user_folders()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "halvex-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    for (const char* sub : {"data", "config", "documents", "tmp"})
        std::filesystem::create_directories(std::filesystem::path(pattern) / sub);
    setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
    setenv("HALVEX_DOCUMENTS_DIR", (pattern + "/documents").c_str(), 1);
    setenv("HALVEX_TEMP_DIR", (pattern + "/tmp").c_str(), 1);
    return pattern;
}

// Each run is a fresh program: the shell's hooks are registered again by the caller, not
// beside the last run's (which would count every frame twice and start twice).
inline void reset_shell()
{
    halvex::app::clear_startup_hooks();
    halvex::app::clear_frame_hooks();
    // The last run's exit destroyed its window: the quit flag stands and a WM_QUIT is queued,
    // either of which would end this run's loop before its first frame.
    halvex::app::quit_flag = false;
    MSG stale;
    while (PeekMessageA(&stale, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// Runs `run` in a child process and hands back what it returned (a plain record, sent through
// a pipe); a default record when the child sent none. The script engine keeps a run's state, so
// each run of the program is a process of its own.
template <typename record_t, typename run_t> record_t run_in_child(run_t&& run)
{
    record_t got{};
    int channel[2];
    if (pipe(channel) != 0) return got;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const record_t sent = run();
        std::fflush(stdout);
        _exit(write(channel[1], &sent, sizeof sent) == ssize_t(sizeof sent) ? 0 : 1);
    }
    close(channel[1]);
    if (child > 0 && read(channel[0], &got, sizeof got) != ssize_t(sizeof got)) got = record_t{};
    close(channel[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    return got;
}

} // namespace bench
