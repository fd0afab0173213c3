#pragma once
// Filling the interface texts (battle texts of group 0) that the descriptions show. The texts
// are data: the checking formatter fills them, and one that does not fit its arguments shows
// as it stands.
#include "battle/text/bt_text.h"
#include "battle/text/text_format.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

namespace halvex::camp {

inline battle::format_arg_t text_arg(std::string text)
{
    return {true, std::move(text), 0};
}

inline battle::format_arg_t number_arg(std::int64_t number)
{
    return {false, {}, number};
}

// Interface text `id` filled with `args`; empty when the text is.
inline std::string filled_text(std::int32_t id, std::initializer_list<battle::format_arg_t> args)
{
    const battle::bt_text_t pattern = battle::bt_text_get(0, id);
    if (pattern.empty()) return {};
    return battle::format_floor_text(pattern.view(), {args.begin(), args.size()});
}

// A pattern of our own filled with `args`.
inline std::string filled_pattern(std::string_view pattern, std::initializer_list<battle::format_arg_t> args)
{
    return battle::format_floor_text(pattern, {args.begin(), args.size()});
}

// The markup that starts a span in colour `rgb` (0xRRGGBB); "[]" ends it.
inline std::string colour_tag(std::uint32_t rgb)
{
    char tag[16];
    std::snprintf(tag, sizeof tag, "[%02x%02x%02x]", unsigned(rgb >> 16) & 0xFFu, unsigned(rgb >> 8) & 0xFFu,
                  unsigned(rgb) & 0xFFu);
    return tag;
}

// A whole number with its sign written also when it is positive ("+3", "-2", "+0").
inline std::string signed_number(std::int64_t n)
{
    // Appended, not "+" + …: GCC 12 warns falsely (-Wrestrict) about that form when optimising.
    std::string text = n >= 0 ? "+" : "";
    text += std::to_string(n);
    return text;
}

} // namespace halvex::camp
