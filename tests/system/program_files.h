#pragma once
// The settings pages' tests: a program folder with files written below it by their relative
// names, the message box that answers the pages' questions, and what is given back at the end.
#include "base/path.h"
#include "base/registry.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "system/box/message_box_host.h"
#include "testing/temp_env.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace settings_testing {

inline void write_program_file(const std::string& folder, const std::string& name, const std::string& bytes)
{
    const std::string path = folder + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testing_env::write_file_bytes(path, bytes);
}

// The program's message box answers the pages' questions (queued answers, else the default).
inline void ask_with_message_box()
{
    halvex::system::install_message_box();
}

// The box taken out again and the values a test may have written deleted.
template <std::size_t N> void end_page_test(const char* subkey, const char* const (&values)[N])
{
    halvex::system::clear_message_box_answers();
    platform::window::set_message_box_host(nullptr);
    for (const char* name : values)
        registry_delete_value(HKEY_CURRENT_USER, subkey, name);
}

inline void leave_program_folder()
{
    platform::window::reset_queue();
    halvex::paths::set_program_folder(L"");
}

} // namespace settings_testing
