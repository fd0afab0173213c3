// The private login file: "key=value" pairs, one a line or separated by ';'. Every value a
// key answers is one of the file's pairs, never holding a separator.
#include "app/settings.h"
#include "base/log.h"
#include "base/path.h"
#include "scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string folder;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    folder = make_scratch_folder("login");
    unsetenv(halvex::app::login_environment_variable);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace halvex::app;
    const std::string path = folder + "/login";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    chmod(path.c_str(), 0600);
    set_login_params(0, nullptr); // forgets the last input's pairs
    load_private_login_params(std::wstring(path.begin(), path.end()));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* key : {"username", "password", "account", "Server", ""}) {
        std::size_t answers = 0;
        for (const char* value = login_params(key); value; value = login_params(nullptr)) {
            const std::string_view v(value);
            if (v.find_first_of(";\r\n") != std::string_view::npos) __builtin_trap();
            if (v.size() >= size || ++answers > size) __builtin_trap();
            // A value is the rest of a pair after its key and '='.
            if (text.find("=" + std::string(v)) == std::string_view::npos) __builtin_trap();
        }
    }
    return 0;
}
