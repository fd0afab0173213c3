#include "tools/hvdl/tool_io.h"

#include "base/file.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/win32/memory.h"

#include <cstdio>

namespace tool_io {

std::wstring path_from_argument(const std::string& arg)
{
    std::wstring path = to_wide(arg, 65001);
    if (halvex::paths::is_absolute(path)) return path;
    wchar_t cwd[4096];
    if (!GetCurrentDirectoryW(4096, cwd)) return path;
    return std::wstring(cwd) + L"\\" + path;
}

bool read_file(const std::string& arg, std::string& bytes)
{
    DWORD size = 0;
    void* block = LoadFile(path_from_argument(arg).c_str(), &size);
    if (!block) {
        std::fprintf(stderr, "%s: error: cannot read the file\n", arg.c_str());
        return false;
    }
    bytes.assign(static_cast<const char*>(block), size);
    LocalFree(block);
    return true;
}

bool write_file(const std::string& arg, const std::string& bytes)
{
    if (SaveBuffer(path_from_argument(arg).c_str(), bytes.data(), static_cast<DWORD>(bytes.size()), false)) return true;
    std::fprintf(stderr, "%s: error: cannot write the file\n", arg.c_str());
    return false;
}

bool utf8_to_cp932(const std::string& utf8, std::string& cp932)
{
    const std::wstring wide = to_wide(utf8, 65001);
    cp932 = to_multibyte(wide, 932);
    return to_wide(cp932, 932) == wide && to_multibyte(wide, 65001) == utf8;
}

bool cp932_to_utf8(const std::string& cp932, std::string& utf8)
{
    const std::wstring wide = to_wide(cp932, 932);
    utf8 = to_multibyte(wide, 65001);
    return to_multibyte(wide, 932) == cp932;
}

} // namespace tool_io
