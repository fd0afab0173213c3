#pragma once
// The one rule for comparing names (files, archive keys, textures, sprites, motions, sounds,
// settings and registry keys): ASCII A–Z equal a–z, '/' equals '\', and the byte after a
// CP932 lead byte is compared exactly, so "ア" (83 41) and "ヂ" (83 61) stay apart.
// Header-only and built on the standard library alone: platform/ sits below base and follows
// the same rule by including this file, without linking base.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace halvex::names {

// The first byte of a two-byte CP932 character.
constexpr bool is_lead_byte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

namespace detail {

constexpr unsigned char fold(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + ('a' - 'A'));
    return c == '/' ? '\\' : c;
}

// `two_byte` tells the bytes that start a two-byte character of the names' encoding.
template <bool (*two_byte)(unsigned char)> constexpr int compare(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        const unsigned char fx = fold(x), fy = fold(y);
        if (fx != fy) return fx < fy ? -1 : 1;
        // Lead bytes fold to themselves, so both names start the same character here.
        if (two_byte(x) && i + 1 < n) {
            ++i;
            const auto tx = static_cast<unsigned char>(a[i]), ty = static_cast<unsigned char>(b[i]);
            if (tx != ty) return tx < ty ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

constexpr bool no_two_byte(unsigned char)
{
    return false;
}

} // namespace detail

// <0, 0 or >0 as a sorts before, with or after b (ordered as their keys are).
constexpr int compare(std::string_view a, std::string_view b)
{
    return detail::compare<is_lead_byte>(a, b);
}

constexpr bool equal(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && compare(a, b) == 0;
}

// True when the name begins with the prefix under the rule.
constexpr bool starts_with(std::string_view name, std::string_view prefix)
{
    return prefix.size() <= name.size() && equal(name.substr(0, prefix.size()), prefix);
}

// The key of a name for maps and indexes: equal names, and only they, have equal keys.
// ASCII letters in lower case, '/' as '\', CP932 trail bytes as they are.
inline std::string key(std::string_view name)
{
    std::string out(name);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (is_lead_byte(c) && i + 1 < out.size())
            ++i;
        else
            out[i] = static_cast<char>(detail::fold(c));
    }
    return out;
}

// The same rule for names in UTF-8 (the disk's names): every byte of a multi-byte UTF-8
// character is 0x80 or above and never folds, so only ASCII letters and separators do.
constexpr bool equal_utf8(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && detail::compare<detail::no_two_byte>(a, b) == 0;
}

} // namespace halvex::names
