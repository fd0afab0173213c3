#include "base/format.h"

#include "base/text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <wchar.h>

namespace halvex {
namespace {

constexpr std::size_t max_result = 65534;

enum class size_mod { none, hh, h, l, ll, z, j, t, L, i32, i64, ptr };

template <class Char> struct output;

template <> struct output<char> {
    std::string text;
    void ascii(const std::string& s) { text += s; }
    void narrow(const std::string& s) { text += s; }
    void wide(const std::wstring& s) { text += to_multibyte(s); }
    void put(char c) { text += c; }
};

template <> struct output<wchar_t> {
    std::wstring text;
    void ascii(const std::string& s) { text.append(s.begin(), s.end()); }
    void narrow(const std::string& s) { text += to_wide(s); }
    void wide(const std::wstring& s) { text += s; }
    void put(wchar_t c) { text += c; }
};

// Pads a string argument to the field width (precision cuts it first).
template <class S> S fit(S s, bool left, int width, int precision)
{
    if (precision >= 0 && s.size() > static_cast<std::size_t>(precision)) s.resize(static_cast<std::size_t>(precision));
    if (width > 0 && s.size() < static_cast<std::size_t>(width)) {
        const S pad(static_cast<std::size_t>(width) - s.size(), ' ');
        s = left ? s + pad : pad + s;
    }
    return s;
}

template <class Char> std::basic_string<Char> run(const Char* format, va_list args)
{
    const bool wide_format = sizeof(Char) != 1;
    output<Char> out;
    for (const Char* p = format; *p;) {
        if (out.text.size() > max_result) break;
        if (*p != '%') {
            out.put(*p++);
            continue;
        }
        ++p;
        if (*p == '%') {
            out.put(*p++);
            continue;
        }
        std::string flags;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
            flags += static_cast<char>(*p++);
        int width = -1;
        if (*p == '*') {
            width = va_arg(args, int);
            if (width < 0) {
                flags += '-'; // a negative width pads on the right
                width = -width;
            }
            ++p;
        } else {
            while (*p >= '0' && *p <= '9')
                width = (width < 0 ? 0 : width * 10) + (*p++ - '0');
        }
        int precision = -1;
        if (*p == '.') {
            ++p;
            precision = 0;
            if (*p == '*') {
                precision = va_arg(args, int);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9')
                    precision = precision * 10 + (*p++ - '0');
            }
        }
        size_mod mod = size_mod::none;
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4')
            mod = size_mod::i64, p += 3;
        else if (p[0] == 'I' && p[1] == '3' && p[2] == '2')
            mod = size_mod::i32, p += 3;
        else if (p[0] == 'I')
            mod = size_mod::ptr, p += 1;
        else if (p[0] == 'h' && p[1] == 'h')
            mod = size_mod::hh, p += 2;
        else if (p[0] == 'h')
            mod = size_mod::h, p += 1;
        else if (p[0] == 'l' && p[1] == 'l')
            mod = size_mod::ll, p += 2;
        else if (p[0] == 'l' || p[0] == 'w')
            mod = size_mod::l, p += 1;
        else if (p[0] == 'z')
            mod = size_mod::z, p += 1;
        else if (p[0] == 'j')
            mod = size_mod::j, p += 1;
        else if (p[0] == 't')
            mod = size_mod::t, p += 1;
        else if (p[0] == 'L' || p[0] == 'q')
            mod = size_mod::L, p += 1;
        if (!*p) break;
        const char conv = static_cast<char>(*p++);
        const bool left = flags.find('-') != std::string::npos;

        auto numeric = [&](const char* length, auto value) {
            std::string conversion(1, '%');
            conversion += flags;
            if (width >= 0) conversion += std::to_string(width);
            if (precision >= 0) {
                conversion += '.';
                conversion += std::to_string(precision);
            }
            conversion += length;
            conversion += conv;
            char buffer[512];
            const int n = std::snprintf(buffer, sizeof buffer, conversion.c_str(), value);
            if (n > 0)
                out.ascii(std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1)));
        };

        switch (conv) {
        case 'd':
        case 'i':
            switch (mod) {
            case size_mod::l: numeric("l", va_arg(args, long)); break;
            case size_mod::ll:
            case size_mod::i64:
            case size_mod::j: numeric("ll", static_cast<long long>(va_arg(args, long long))); break;
            case size_mod::z:
            case size_mod::t:
            case size_mod::ptr: numeric("ll", static_cast<long long>(va_arg(args, std::ptrdiff_t))); break;
            case size_mod::hh: numeric("hh", va_arg(args, int)); break;
            case size_mod::h: numeric("h", va_arg(args, int)); break;
            default: numeric("", va_arg(args, int)); break;
            }
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            switch (mod) {
            case size_mod::l: numeric("l", va_arg(args, unsigned long)); break;
            case size_mod::ll:
            case size_mod::i64:
            case size_mod::j: numeric("ll", static_cast<unsigned long long>(va_arg(args, unsigned long long))); break;
            case size_mod::z:
            case size_mod::t:
            case size_mod::ptr: numeric("ll", static_cast<unsigned long long>(va_arg(args, std::size_t))); break;
            case size_mod::hh: numeric("hh", va_arg(args, unsigned)); break;
            case size_mod::h: numeric("h", va_arg(args, unsigned)); break;
            default: numeric("", va_arg(args, unsigned)); break;
            }
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (mod == size_mod::L)
                numeric("L", va_arg(args, long double));
            else
                numeric("", va_arg(args, double));
            break;
        case 'p': numeric("", va_arg(args, void*)); break;
        case 'n': (void)va_arg(args, void*); break; // never writes through a pointer
        case 'c':
        case 'C': {
            bool wide_arg = mod == size_mod::l || (mod != size_mod::h && ((conv == 'C') != wide_format));
            if (wide_arg)
                out.wide(fit(std::wstring(1, static_cast<wchar_t>(va_arg(args, wint_t))), left, width, -1));
            else
                out.narrow(fit(std::string(1, static_cast<char>(va_arg(args, int))), left, width, -1));
            break;
        }
        case 's':
        case 'S': {
            bool wide_arg = mod == size_mod::l || (mod != size_mod::h && ((conv == 'S') != wide_format));
            if (wide_arg) {
                const wchar_t* s = va_arg(args, const wchar_t*);
                if (!s) s = L"(null)";
                // With a precision the text need not be terminated: read no further.
                const std::size_t n = precision >= 0 ? wcsnlen(s, static_cast<std::size_t>(precision)) : std::wcslen(s);
                out.wide(fit(std::wstring(s, n), left, width, precision));
            } else {
                const char* s = va_arg(args, const char*);
                if (!s) s = "(null)";
                const std::size_t n = precision >= 0 ? strnlen(s, static_cast<std::size_t>(precision)) : std::strlen(s);
                out.narrow(fit(std::string(s, n), left, width, precision));
            }
            break;
        }
        default:
            // Unknown conversion: written as it stands, no argument taken.
            out.put('%');
            out.put(static_cast<Char>(conv));
            break;
        }
    }
    if (out.text.size() > max_result) out.text.resize(max_result);
    return out.text;
}

} // namespace

std::string vformat(const char* format, va_list args)
{
    if (!format || !*format) return {};
    va_list copy;
    va_copy(copy, args);
    std::string s = run(format, copy);
    va_end(copy);
    return s;
}

std::wstring vformat(const wchar_t* format, va_list args)
{
    if (!format || !*format) return {};
    va_list copy;
    va_copy(copy, args);
    std::wstring s = run(format, copy);
    va_end(copy);
    return s;
}

std::string format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = vformat(format, args);
    va_end(args);
    return out;
}

std::wstring format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring out = vformat(format, args);
    va_end(args);
    return out;
}

} // namespace halvex
