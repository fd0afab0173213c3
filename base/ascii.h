#pragma once
// Character classes and case for ASCII only. Unlike <cctype> they ignore the C locale, take
// any char without a cast, and never touch a byte above 0x7F (CP932 text stays as it is).

namespace halvex {
constexpr bool ascii_is_digit(char c)
{
    return c >= '0' && c <= '9';
}
constexpr bool ascii_is_upper(char c)
{
    return c >= 'A' && c <= 'Z';
}
constexpr bool ascii_is_lower(char c)
{
    return c >= 'a' && c <= 'z';
}
constexpr bool ascii_is_alpha(char c)
{
    return ascii_is_upper(c) || ascii_is_lower(c);
}
constexpr bool ascii_is_alnum(char c)
{
    return ascii_is_alpha(c) || ascii_is_digit(c);
}
constexpr bool ascii_is_xdigit(char c)
{
    return ascii_is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr bool ascii_is_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr char ascii_lower(char c)
{
    return ascii_is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char ascii_upper(char c)
{
    return ascii_is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
} // namespace halvex
