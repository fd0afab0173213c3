// The settings files (base/registry.h) hold the bytes; the values are read through the
// registry functions the program uses. A value written into the file reads back and leaves
// every other value as it was, and writing and deleting it again gives the same file.
#include "base/log.h"
#include "base/path.h"
#include "base/registry.h"
#include "platform/win32/file.h"
#include "scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string root;

std::string native(HKEY key)
{
    return platform::native_path(registry_file_path(key));
}

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

long serial = 1000000;

// Gives the file a last write of its own: the reader parses a file again only when its size
// or last write changed, and what it reads must come from the file's bytes, not from memory.
void restamp(const std::string& path)
{
    ++serial;
    const timespec times[2] = {{serial, 0}, {serial, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

void put(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    restamp(path);
}

struct read_t {
    bool found = false;
    DWORD type = 0;
    std::vector<std::uint8_t> bytes;
    bool operator==(const read_t&) const = default;
};

read_t read(HKEY key, const char* subkey, const char* name)
{
    read_t r;
    std::uint8_t buffer[64] = {};
    DWORD size = 0;
    r.found = registry_read_value(key, subkey, name, &r.type, buffer, sizeof buffer, &size);
    if (size > sizeof buffer) __builtin_trap();
    r.bytes.assign(buffer, buffer + size);
    return r;
}

// The values the program reads, in the sections it keeps them in.
struct place_t {
    const char* subkey;
    const char* name;
};
constexpr place_t places[] = {
    {"main", "TextSpeed"}, {"main", "WndColorHSV"}, {"voice", "male"}, {"custom", "KeyCustom"},
    {"", "Version"},       {nullptr, "Version"},    {"main", ""}};

std::vector<read_t> read_all(HKEY key)
{
    std::vector<read_t> out;
    for (const place_t& p : places)
        out.push_back(read(key, p.subkey, p.name));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    // The settings are saved as safely as the program saves them; a flush to a disk would cost
    // a hundred runs.
    root = make_scratch_folder("settings");
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    fs::create_directories(fs::path(native(HKEY_CURRENT_USER)).parent_path());
    fs::create_directories(fs::path(native(registry_common_root)).parent_path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = native(HKEY_CURRENT_USER);
    put(path, data, size);
    const std::vector<read_t> before = read_all(HKEY_CURRENT_USER);
    reload_key_custom();
    for (int i : {0, 4, 47})
        (void)key_custom_entry(i);

    // A value added and taken out again: each time the file as written reads the others as
    // they were, and a second add and delete writes the same file as the first.
    const std::uint32_t value = 0x5EEDu;
    const auto add = [&] {
        const bool ok = registry_write_value(HKEY_CURRENT_USER, "main", "FuzzAdded", REG_DWORD, &value, 4);
        restamp(path);
        return ok;
    };
    const auto remove = [&] {
        const int ok = registry_delete_value(HKEY_CURRENT_USER, "main", "FuzzAdded");
        restamp(path);
        return ok == 1;
    };
    if (add()) {
        const read_t added = read(HKEY_CURRENT_USER, "main", "FuzzAdded");
        if (!added.found || added.type != REG_DWORD || added.bytes != std::vector<std::uint8_t>{0xED, 0x5E, 0, 0})
            __builtin_trap();
        if (read_all(HKEY_CURRENT_USER) != before) __builtin_trap();
        if (!remove() || read(HKEY_CURRENT_USER, "main", "FuzzAdded").found) __builtin_trap();
        if (read_all(HKEY_CURRENT_USER) != before) __builtin_trap();
        const std::string once = read_text(path);
        if (add() && remove() && read_text(path) != once) __builtin_trap();
    }

    // The maker's common file: the font offsets.
    put(native(registry_common_root), data, size);
    for (const char* face : {"Gabriola", "MS Gothic", ""})
        (void)v1_font_setting(face, true);
    return 0;
}
