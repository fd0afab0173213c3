#include "base/path.h"

#include "base/ascii.h"
#include "base/file.h"
#include "base/format.h"
#include "base/log.h"
#include "base/text.h"
#include "platform/win32/file.h"
#include "platform/win32/stdio.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdarg>
#include <cwchar>
#include <mutex>

namespace {

const path_kind_t resource_kinds[] = {
    {resource_kind::file, "%s", "", -1, 0},
    {resource_kind::music, "music\\bgm%02da", ".wav", -1, 0},
    {resource_kind::movie, "movie\\%s", ".avi", -1, 0},
    {resource_kind::data, "data\\%s", ".dat", -1, 0},
    {resource_kind::sprite, "sprite\\%s", ".spr", -1, 0},
    {resource_kind::script, "script\\%s", ".scb", -1, 0},
    {resource_kind::sound, "sound\\%s", ".ogg", resource_kind::sound_wave, 0},
    {resource_kind::sound_wave, "sound\\%s", ".wav", -1, 0},
    {resource_kind::voice, "voice\\%s", ".ogg", resource_kind::voice_wave, 0},
    {resource_kind::voice_wave, "voice\\%s", ".wav", -1, 0},
    {resource_kind::shader, "shader\\%s", ".fxo", resource_kind::shader_source, 0},
    {resource_kind::shader_source, "shader\\%s", ".fx", -1, 0},
    {resource_kind::articulated, "articulated\\%s", ".sspj", -1, 0},
    {resource_kind::picture, "bmp\\%s", ".png", resource_kind::picture_jpeg, 0},
    {resource_kind::picture_jpeg, "bmp\\%s", ".jpg", -1, 0},
    {resource_kind::effect_picture, "bmp\\effect\\%s", ".png", -1, 0},
    {resource_kind::mesh, "mesh\\%s", ".x", -1, 0},
    // Floor environment files: callers pass the formatted name.
    {resource_kind::floor_file, "%s", "", -1, 0},
    {resource_kind::object_mesh, "mesh\\obj\\%s", ".x", -1, 0},
    {resource_kind::enemy_mesh, "mesh\\enemy\\%s", ".x", -1, 0},
    {resource_kind::effect_mesh, "mesh\\effect\\%s", ".x", -1, 0},
};

const path_kind_t user_kinds[] = {
    {user_kind::file, "%s", "", -1, 1},
    {user_kind::save, "save\\save%03d", ".dat", -1, 1},
    {user_kind::import_save, "save\\save%03d", ".dat", -1, 3},
    {user_kind::temporary, "%s\\%s", ".tmp", -1, 2},
    {user_kind::edit, "edit\\%s", "", -1, 1},
};

std::recursive_mutex path_mutex;
std::wstring program_folder_override;
std::atomic<std::uint64_t> program_folder_revision_count{0};
std::wstring import_folder_below_data_home = L"QuillmossWorks\\vellory_1";

std::wstring from_env(const char* name)
{
    auto v = platform::environment(name);
    if (!v || v->empty()) return {};
    return platform::wide_from_utf8(*v);
}

std::wstring strip_trailing_separator(std::wstring s)
{
    while (s.size() > 1 && (s.back() == L'/' || s.back() == L'\\'))
        s.pop_back();
    return s;
}

std::wstring home_folder()
{
    std::wstring home = from_env("HOME");
    return home.empty() ? L"/tmp" : strip_trailing_separator(home);
}

std::wstring join(const std::wstring& root, const std::wstring& rest)
{
    if (root.empty()) return rest;
    if (rest.empty()) return root;
    if (root.back() == L'\\' || root.back() == L'/') return root + rest;
    return root + L"\\" + rest;
}

std::wstring root_folder(int root)
{
    using namespace halvex::paths;
    switch (root) {
    case 0: return program_folder();
    case 1: return user_data_folder();
    case 2: return temp_folder();
    case 3: return join(data_home(), import_folder());
    default: return {};
    }
}

std::wstring compose(const path_kind_t& k, const std::wstring& name)
{
    std::wstring path = halvex::paths::is_absolute(name) ? name : join(root_folder(k.root), name);
    if (*k.extension && !halvex::paths::has_extension(name)) path += to_wide(k.extension);
    return path;
}

// The path for `kind` with the arguments, following fallbacks. Empty for an unknown kind.
// The pattern with its first conversion replaced by `name` ("%%" becomes "%"), so that a
// name can stand in for a number without reading an argument of the wrong type.
std::wstring substitute_first(const char* pattern, const std::wstring& name)
{
    std::wstring out;
    bool done = false;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%') {
            out += static_cast<wchar_t>(static_cast<unsigned char>(*p));
            continue;
        }
        if (p[1] == '%') {
            out += L'%';
            ++p;
            continue;
        }
        while (p[1] && !halvex::ascii_is_alpha(p[1]))
            ++p; // flags, width
        while (p[1] == 'l' || p[1] == 'h' || p[1] == 'I' || p[1] == '3' || p[1] == '2' || p[1] == '6' || p[1] == '4')
            ++p;
        if (p[1]) ++p; // the conversion letter
        if (!done) out += name;
        done = true;
    }
    return out;
}

std::wstring build_wide(const path_table_t& table, int kind, va_list args, bool wide_args,
                        const std::wstring* literal_name = nullptr)
{
    std::lock_guard lock(path_mutex);
    const path_kind_t* k = table.find(kind);
    if (!k) {
        log_printf("Warning: File not found.");
        return {};
    }
    for (int guard = 0; guard < 8; ++guard) {
        va_list copy;
        va_copy(copy, args);
        std::wstring name;
        if (literal_name)
            name = substitute_first(k->pattern, *literal_name);
        else if (wide_args)
            name = halvex::vformat(to_wide(k->pattern).c_str(), copy);
        else
            name = to_wide(halvex::vformat(k->pattern, copy));
        va_end(copy);
        std::wstring path = compose(*k, name);
        if (k->fallback < 0 || FileExistsWide(path.c_str())) return path;
        const path_kind_t* next = table.find(k->fallback);
        if (!next) return path;
        k = next;
    }
    return {};
}

template <class Char> const Char* copy_out(const std::basic_string<Char>& s, Char* buffer, std::size_t size)
{
    if (s.empty() || !buffer || s.size() + 1 > size) return nullptr;
    std::copy(s.begin(), s.end(), buffer);
    buffer[s.size()] = Char(0);
    return buffer;
}

} // namespace

const path_kind_t* path_table_t::find(int kind) const
{
    for (std::size_t i = 0; i < count; ++i)
        if (kinds[i].kind == kind) return &kinds[i];
    return nullptr;
}

const path_table_t resource_path_table{resource_kinds, std::size(resource_kinds)};
const path_table_t user_path_table{user_kinds, std::size(user_kinds)};

const char* ResourcePath(const path_table_t& table, int kind, ...)
{
    thread_local std::array<std::string, 4> buffers;
    thread_local unsigned next = 0;
    va_list args;
    va_start(args, kind);
    const std::wstring path = build_wide(table, kind, args, false);
    va_end(args);
    if (path.empty()) return nullptr;
    std::string& slot = buffers[next++ % buffers.size()];
    // Room reserved up front so an old pointer stays readable memory after reuse.
    slot.reserve(4096);
    const std::string narrow = to_multibyte(path);
    slot.assign(narrow.data(), narrow.size());
    return slot.c_str();
}

const wchar_t* ResourcePathW(const path_table_t& table, int kind, ...)
{
    thread_local std::array<std::wstring, 4> buffers;
    thread_local unsigned next = 0;
    va_list args;
    va_start(args, kind);
    std::wstring path = build_wide(table, kind, args, true);
    va_end(args);
    if (path.empty()) return nullptr;
    std::wstring& slot = buffers[next++ % buffers.size()];
    slot.reserve(4096);
    slot.assign(path);
    return slot.c_str();
}

namespace {
std::wstring build_with_name(const path_table_t& table, int kind, const std::wstring* name, ...)
{
    va_list args;
    va_start(args, name);
    std::wstring path = build_wide(table, kind, args, false, name);
    va_end(args);
    return path;
}
} // namespace

const char* BuildPath(char* buffer, std::size_t size, const path_table_t& table, int kind, const char* name)
{
    const std::wstring wide_name = name ? to_wide(name) : std::wstring();
    const std::wstring path = build_with_name(table, kind, &wide_name);
    return copy_out(to_multibyte(path), buffer, size);
}

const wchar_t* BuildPathW(wchar_t* buffer, std::size_t size, const path_table_t& table, int kind, ...)
{
    va_list args;
    va_start(args, kind);
    const std::wstring path = build_wide(table, kind, args, true);
    va_end(args);
    return copy_out(path, buffer, size);
}

const wchar_t* GetSaveFolderPath(wchar_t* buffer, std::size_t size, const char* name)
{
    const std::wstring key = to_wide(product_key);
    const std::wstring file = name ? to_wide(name) : std::wstring();
    return BuildPathW(buffer, size, user_path_table, user_kind::temporary, key.c_str(), file.c_str());
}

namespace halvex::paths {

std::wstring program_folder()
{
    std::lock_guard lock(path_mutex);
    if (!program_folder_override.empty()) return program_folder_override;
    std::wstring env = from_env("HALVEX_PROGRAM_DIR");
    if (!env.empty()) return strip_trailing_separator(env);
    static const std::wstring from_exe = [] {
        const std::string exe = platform::executable_path();
        const std::size_t slash = exe.find_last_of('/');
        return slash == std::string::npos ? std::wstring(L".")
                                          : platform::wide_from_utf8(exe.substr(0, slash ? slash : 1));
    }();
    return from_exe;
}

void set_program_folder(const std::wstring& folder)
{
    std::lock_guard lock(path_mutex);
    program_folder_override = strip_trailing_separator(folder);
    program_folder_revision_count.fetch_add(1, std::memory_order_release);
    platform::forget_folder_listings();
}

std::uint64_t program_folder_revision()
{
    return program_folder_revision_count.load(std::memory_order_acquire);
}

std::wstring data_home()
{
    std::wstring base = from_env("XDG_DATA_HOME");
    if (base.empty()) base = home_folder() + L"/.local/share";
    return strip_trailing_separator(base);
}

std::wstring user_data_folder()
{
    return join(data_home(), std::wstring(L"QuillmossWorks\\vellory_1"));
}

std::wstring config_folder()
{
    std::wstring base = from_env("XDG_CONFIG_HOME");
    if (base.empty()) base = home_folder() + L"/.config";
    return join(strip_trailing_separator(base), std::wstring(L"QuillmossWorks"));
}

std::wstring documents_folder()
{
    std::wstring d = from_env("HALVEX_DOCUMENTS_DIR");
    if (d.empty()) d = from_env("XDG_DOCUMENTS_DIR");
    if (d.empty()) d = home_folder() + L"/Documents";
    return strip_trailing_separator(d);
}

std::wstring temp_folder()
{
    std::wstring d = from_env("HALVEX_TEMP_DIR");
    if (d.empty()) d = from_env("TMPDIR");
    if (d.empty()) d = L"/tmp";
    return strip_trailing_separator(d);
}

void set_import_folder(const std::wstring& folder)
{
    std::lock_guard lock(path_mutex);
    import_folder_below_data_home = folder;
}

std::wstring import_folder()
{
    std::lock_guard lock(path_mutex);
    return import_folder_below_data_home;
}

template <class Char> static bool absolute(const std::basic_string<Char>& p)
{
    if (p.empty()) return false;
    if (p[0] == '/' || p[0] == '\\') return true;
    return p.size() >= 3 && p[1] == ':' && (p[2] == '\\' || p[2] == '/') &&
           ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

bool is_absolute(const std::wstring& path)
{
    return absolute(path);
}
bool is_absolute(const std::string& path)
{
    return absolute(path);
}

std::wstring full_path(const std::wstring& path)
{
    if (path.empty() || is_absolute(path)) return path;
    return join(program_folder(), path);
}

std::wstring relative_to_program(const std::wstring& path)
{
    if (!is_absolute(path)) return path;
    const std::wstring root = program_folder();
    if (path.size() <= root.size() + 1) return path;
    for (std::size_t i = 0; i < root.size(); ++i) {
        wchar_t a = path[i], b = root[i];
        if (a == L'/') a = L'\\';
        if (b == L'/') b = L'\\';
        if (a != b) return path;
    }
    const wchar_t sep = path[root.size()];
    if (sep != L'\\' && sep != L'/') return path;
    return path.substr(root.size() + 1);
}

std::string_view relative_to_program(std::string_view path)
{
    if (!is_absolute(std::string(path.substr(0, 3)))) return path;
    std::lock_guard lock(path_mutex);
    // Loads compare CP932 paths with the folder: it is converted once per folder, not per load.
    static std::wstring wide_root;
    static std::string root;
    std::wstring now = program_folder();
    if (now != wide_root) {
        root = to_multibyte(now);
        wide_root = std::move(now);
    }
    if (path.size() <= root.size() + 1) return path;
    for (std::size_t i = 0; i < root.size(); ++i) {
        char a = path[i], b = root[i];
        if (a == '/') a = '\\';
        if (b == '/') b = '\\';
        if (a != b) return path;
    }
    const char sep = path[root.size()];
    if (sep != '\\' && sep != '/') return path;
    return path.substr(root.size() + 1);
}

std::string display_path(const std::wstring& path)
{
    // A drive is dropped, as the file functions do.
    std::wstring native = absolute(path) && path.size() > 1 && path[1] == L':' ? path.substr(2) : path;
    std::replace(native.begin(), native.end(), L'\\', L'/');
    return platform::utf8_from_wide(native);
}

template <class Char> static bool extension_in_last_part(const std::basic_string<Char>& p)
{
    const std::size_t dot = p.find_last_of(Char('.'));
    if (dot == std::basic_string<Char>::npos) return false;
    const std::size_t sep = p.find_last_of(std::basic_string<Char>{Char('\\'), Char('/')});
    return sep == std::basic_string<Char>::npos || dot > sep;
}

bool has_extension(const std::string& path)
{
    return extension_in_last_part(path);
}
bool has_extension(const std::wstring& path)
{
    return extension_in_last_part(path);
}

} // namespace halvex::paths
