#pragma once
// Text goldens of the battle tests under tests/fixtures/battle: a made text against the
// committed one, rewritten when HALVEX_UPDATE_GOLDENS=1 after an intended change.
#include "testing/temp_env.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

// Fails with the first differing line; `what` names the maker in the message. `folder` is the
// fixtures' sub-folder that holds the golden.
inline void expect_golden_text(const std::string& name, const std::string& made, const char* what,
                               const std::string& folder = "battle")
{
    const std::string path = testing_env::source_dir() + "/tests/fixtures/" + folder + "/" + name;
    const char* update = std::getenv("HALVEX_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") testing_env::write_file_bytes(path, made);
    const std::string stored = testing_env::read_file_bytes(path);
    ASSERT_FALSE(stored.empty()) << "no golden at " << path << " (run with HALVEX_UPDATE_GOLDENS=1)";
    if (stored == made) return;
    std::istringstream a(stored), b(made);
    std::string la, lb;
    int line = 0;
    while (std::getline(a, la) && std::getline(b, lb) && la == lb)
        ++line;
    FAIL() << name << " line " << line + 1 << " expected \"" << la << "\" but " << what << " made \"" << lb << "\"";
}
