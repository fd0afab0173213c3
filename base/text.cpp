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
    std::string out;
    to_multibyte_into(out, text, code_page);
    return out;
}

void to_multibyte_into(std::string& out, std::wstring_view text, UINT code_page)
{
    out.clear();
    if (text.empty()) return;
    const int length = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(code_page, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return;
    out.resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(code_page, 0, text.data(), length, out.data(), n, nullptr, nullptr);
}

HMODULE mlang_module()
{
    return nullptr;
}
