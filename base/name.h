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

namespace detail {

// Eight bytes folded at once: every ASCII capital to lower case and every '/' to '\', trail
// bytes of CP932 characters included.
constexpr std::uint64_t fold_word(std::uint64_t w)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull, high = 0x8080808080808080ull, low = ~high;
    const std::uint64_t seven = w & low;
    const std::uint64_t capital = (seven + (0x80 - 'A') * ones) & ~(seven + (0x80 - 'Z' - 1) * ones) & ~w & high;
    w |= capital >> 2;
    const std::uint64_t x = w ^ ('/' * ones);
    const std::uint64_t slash = ~(((x & low) + low) | x | low);
    return w ^ ((slash >> 7) * std::uint64_t('/' ^ '\\'));
}

} // namespace detail

// A hash of a name under the rule: equal names hash alike. Trail bytes are folded as well, so
// that eight bytes fold at once; names apart only there merely share a hash.
constexpr std::size_t hash(std::string_view name)
{
    auto word_at = [&](std::size_t at, std::size_t n) {
        std::uint64_t w = 0;
        for (std::size_t k = 0; k < n; ++k)
            w |= std::uint64_t(static_cast<unsigned char>(name[at + k])) << (8 * k);
        return detail::fold_word(w);
    };
    auto mix = [](std::uint64_t h) {
        h *= 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    };
    std::uint64_t h = mix(name.size() + 1);
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8)
        h = mix(h ^ word_at(i, 8));
    if (i < name.size()) h = mix(h ^ word_at(i, name.size() - i));
    return static_cast<std::size_t>(h);
}

// The same rule for names in UTF-8 (the disk's names): every byte of a multi-byte UTF-8
// character is 0x80 or above and never folds, so only ASCII letters and separators do.
constexpr bool equal_utf8(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && detail::compare<detail::no_two_byte>(a, b) == 0;
}

} // namespace halvex::names
