#include "base/text.h"

#include "platform/win32/text.h"

std::wstring to_wide(const char* text, int length, UINT code_page)
{
    if (!text || length == 0) return {};
    const int n = MultiByteToWideChar(code_page, 0, text, length, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(code_page, 0, text, length, out.data(), n);
    if (length < 0 && !out.empty()) out.pop_back(); // the terminator
    return out;
}

std::string to_multibyte(std::wstring_view text, UINT code_page)
{
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(code_page, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(code_page, 0, text.data(), length, out.data(), n, nullptr, nullptr);
    return out;
}

HMODULE mlang_module()
{
    return nullptr;
}
