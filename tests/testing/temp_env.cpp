#include "testing/temp_env.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdlib.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string make_root()
{
    std::string pattern = (fs::temp_directory_path() / "halvex-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (!made) std::abort();
    const std::string root = made;
    for (const char* sub : {"data", "config", "documents", "tmp"})
        fs::create_directories(fs::path(root) / sub);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("HALVEX_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
    setenv("HALVEX_TEMP_DIR", (root + "/tmp").c_str(), 1);
    return root;
}

class temp_environment : public ::testing::Environment {
public:
    void TearDown() override
    {
        std::error_code ec;
        if (!getenv("HALVEX_KEEP_TEST_FILES")) fs::remove_all(testing_env::temp_root(), ec);
    }
};

// Set up before any test (and before main's InitGoogleTest) so static initialisers see it.
const std::string& root_at_start = testing_env::temp_root();
::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new temp_environment);
} // namespace

namespace testing_env {

const std::string& temp_root()
{
    static const std::string root = make_root();
    return root;
}

std::string make_temp_dir(const std::string& name)
{
    static int counter = 0;
    const fs::path dir = fs::path(temp_root()) / (name + "-" + std::to_string(++counter));
    fs::create_directories(dir);
    return dir.string();
}

std::string source_dir()
{
    return HALVEX_SOURCE_DIR;
}
std::string binary_dir()
{
    return HALVEX_BINARY_DIR;
}

std::string read_file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file_bytes(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace testing_env
