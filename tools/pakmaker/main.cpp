// pakmaker: builds, lists and extracts the game's PAK archives.
//   pakmaker create <folder> <archive.pak>     every file below the folder, named by its
//                                               path relative to it ('\' separators)
//   pakmaker pack <list> <archive.pak>         files named in a list: one "name<TAB>file"
//                                               per line (later lines replace earlier names)
//   pakmaker list <archive.pak>                names, sizes, packed sizes
//   pakmaker extract <archive.pak> <folder>    writes every entry below the folder
#include "base/archive/archive.h"
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/win32/file.h"
#include "platform/win32/memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using halvex::archive::pak_source_t;

std::wstring absolute(const std::string& arg)
{
    std::wstring path = to_wide(arg, 65001);
    if (halvex::paths::is_absolute(path)) return path;
    wchar_t cwd[4096];
    if (!GetCurrentDirectoryW(4096, cwd)) return path;
    return std::wstring(cwd) + L"\\" + path;
}

bool read_whole(const std::wstring& path, std::string& out)
{
    DWORD size = 0;
    void* bytes = LoadFile(path.c_str(), &size);
    if (!bytes) return false;
    out.assign(static_cast<const char*>(bytes), size);
    LocalFree(bytes);
    return true;
}

// Compressing files that are already compressed gains nothing.
bool worth_compressing(const std::string& name)
{
    static const char* const packed[] = {".ogg", ".png", ".jpg", ".mp3", ".pak", ".gz", ".zip"};
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* ext : packed)
        if (lower.size() > std::strlen(ext) &&
            lower.compare(lower.size() - std::strlen(ext), std::string::npos, ext) == 0)
            return false;
    return true;
}

// An empty folder lists nothing without an error; a folder that cannot be listed is an error.
bool collect(const std::wstring& folder, const std::string& prefix, std::map<std::string, std::wstring>& files)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;
        std::fprintf(stderr, "pakmaker: error: cannot read the folder %s: %s\n",
                     halvex::paths::display_path(folder).c_str(), platform::error_text(GetLastError()).c_str());
        return false;
    }
    bool ok = true;
    do {
        const std::wstring name = data.cFileName;
        const std::string archive_name = prefix + to_multibyte(name);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = collect(folder + L"\\" + name, archive_name + "\\", files) && ok;
        else
            files[archive_name] = folder + L"\\" + name;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return ok;
}

int write_archive(const std::map<std::string, std::wstring>& files, const std::string& out_arg)
{
    std::vector<pak_source_t> sources;
    for (const auto& [name, path] : files) {
        pak_source_t s{name, {}, worth_compressing(name)};
        if (!read_whole(path, s.bytes)) {
            std::fprintf(stderr, "pakmaker: error: cannot read %s\n", to_multibyte(path, 65001).c_str());
            return 1;
        }
        sources.push_back(std::move(s));
    }
    const std::string bytes = halvex::archive::build_pak(sources);
    if (!SaveBuffer(absolute(out_arg).c_str(), bytes.data(), static_cast<DWORD>(bytes.size()), false)) {
        std::fprintf(stderr, "pakmaker: error: cannot write %s\n", out_arg.c_str());
        return 1;
    }
    return 0;
}

int create(const std::string& folder, const std::string& out)
{
    const std::wstring root = absolute(folder);
    const DWORD attributes = GetFileAttributesW(root.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        std::fprintf(stderr, "pakmaker: error: %s is not a folder: %s\n", folder.c_str(),
                     attributes == INVALID_FILE_ATTRIBUTES ? platform::error_text(GetLastError()).c_str()
                                                           : "it is a file");
        return 1;
    }
    std::map<std::string, std::wstring> files;
    if (!collect(root, "", files)) return 1;
    if (files.empty())
        std::fprintf(stderr, "pakmaker: warning: %s holds no files: the archive is empty\n", folder.c_str());
    return write_archive(files, out);
}

int pack(const std::string& list, const std::string& out)
{
    std::string text;
    if (!read_whole(absolute(list), text)) {
        std::fprintf(stderr, "pakmaker: error: cannot read %s\n", list.c_str());
        return 1;
    }
    std::map<std::string, std::wstring> files;
    std::size_t at = 0;
    int line = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string row = text.substr(at, end - at);
        at = end + 1;
        ++line;
        if (!row.empty() && row.back() == '\r') row.pop_back();
        if (row.empty()) continue;
        const std::size_t tab = row.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 == row.size()) {
            std::fprintf(stderr, "pakmaker: error: %s: line %d: expected name<TAB>file\n", list.c_str(), line);
            return 1;
        }
        std::string name = row.substr(0, tab);
        std::replace(name.begin(), name.end(), '/', '\\');
        files[to_multibyte(to_wide(name, 65001))] = absolute(row.substr(tab + 1));
    }
    return write_archive(files, out);
}

// The archive with its directory read, or null after a message.
std::shared_ptr<halvex::archive::pak_archive_t> open_archive(const std::string& archive)
{
    auto a = halvex::archive::pak_archive_t::open(absolute(archive));
    if (a && a->wait_ready()) return a;
    std::fprintf(stderr, "pakmaker: error: %s is not a readable archive (the line above says why)\n", archive.c_str());
    return nullptr;
}

int list(const std::string& archive)
{
    auto a = open_archive(archive);
    if (!a) return 1;
    for (const auto& e : a->entries())
        std::printf("%10u %10u %s\n", e.size, e.packed_size, to_multibyte(to_wide(e.name), 65001).c_str());
    return 0;
}

// True when a part of the name is "..": it would land outside the target folder.
bool climbs_out(const std::wstring& name)
{
    std::size_t at = 0;
    while (at <= name.size()) {
        std::size_t end = name.find_first_of(L"\\/", at);
        if (end == std::wstring::npos) end = name.size();
        if (name.compare(at, end - at, L"..") == 0) return true;
        at = end + 1;
    }
    return false;
}

int extract(const std::string& archive, const std::string& folder)
{
    auto a = open_archive(archive);
    if (!a) return 1;
    const std::wstring root = absolute(folder);
    for (const auto& e : a->entries()) {
        const std::wstring name = to_wide(e.name);
        if (halvex::paths::is_absolute(name) || climbs_out(name)) {
            std::fprintf(stderr, "pakmaker: warning: unsafe name skipped: %s\n", e.name.c_str());
            continue;
        }
        DWORD size = 0;
        void* bytes = a->read(e, &size, 0);
        if (!bytes) return 1;
        const int ok = SaveBuffer((root + L"\\" + name).c_str(), bytes, size, false);
        LocalFree(bytes);
        if (!ok) return 1;
    }
    return 0;
}

// Asked for, the usage goes to stdout and is no error.
int usage(bool asked)
{
    std::fprintf(asked ? stdout : stderr, "usage: pakmaker create <folder> <archive.pak>\n"
                                          "       pakmaker pack <list> <archive.pak>\n"
                                          "       pakmaker list <archive.pak>\n"
                                          "       pakmaker extract <archive.pak> <folder>\n");
    return asked ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    log_enabled = true;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "create") return create(args[1], args[2]);
    if (args.size() == 3 && args[0] == "pack") return pack(args[1], args[2]);
    if (args.size() == 2 && args[0] == "list") return list(args[1]);
    if (args.size() == 3 && args[0] == "extract") return extract(args[1], args[2]);
    return usage(args.size() == 1 && (args[0] == "--help" || args[0] == "-h"));
}
