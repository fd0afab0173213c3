#pragma once
// What a child process sets before it runs the program headless, as the program tests do:
// no display, no sound device, its user folders under `root`, its standard output dropped.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace bench_battle {

inline void enter_headless_program(const std::filesystem::path& root)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("HALVEX_DOCUMENTS_DIR", (root / "documents").c_str(), 1);
    setenv("HALVEX_TEMP_DIR", (root / "tmp").c_str(), 1);
    std::freopen("/dev/null", "w", stdout);
}

} // namespace bench_battle
