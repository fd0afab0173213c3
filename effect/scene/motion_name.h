#pragma once
// Motion names that name a family by view direction: a name ending in "%d" stands for one
// motion per direction ("RUN_%d" → "RUN_1", "RUN_3"). The number replaces those two
// characters as text; the name is never used as a format.
#include <string>
#include <string_view>

namespace tarquen {

// Motion names are at most this long.
constexpr std::size_t motion_name_limit = 31;

// True when the name ends in "%d".
bool IsDirectionalMotion(std::string_view name);
// The name with a trailing "%d" replaced by the number, cut to the length limit; other names
// unchanged (cut the same way).
std::string FormatMotionName(std::string_view name, int number);
// Compares the first `count` characters without regard to case; false when either is shorter.
bool SameMotionPrefix(std::string_view a, std::string_view b, std::size_t count);
bool SameMotionName(std::string_view a, std::string_view b);

} // namespace tarquen
