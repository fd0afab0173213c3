#pragma once
// A program folder of the settings pages' tests: files written below it by their relative
// names, and the window queue and folder given back when a test ends.
#include "base/path.h"
#include "platform/window/window.h"
#include "testing/temp_env.h"

#include <filesystem>
#include <string>

namespace settings_testing {

inline void write_program_file(const std::string& folder, const std::string& name, const std::string& bytes)
{
    const std::string path = folder + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testing_env::write_file_bytes(path, bytes);
}

inline void leave_program_folder()
{
    platform::window::reset_queue();
    halvex::paths::set_program_folder(L"");
}

} // namespace settings_testing
