#pragma once
// Filling battle texts that hold printf-style conversions. The texts are data, so they never
// reach printf: a conversion that does not match its argument leaves the text as it stands.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace halvex::battle {

struct format_arg_t {
    bool is_text = false;
    std::string text;
    std::int64_t number = 0;
};

// Fills a format: "%s" (a text), "%d" and "%u" (a number; "%u" refuses a negative one), each
// with flags and a width as in "%2d", taking `args` in order, and "%%". Any other conversion,
// or one without a fitting argument, leaves the text unformatted and logs a warning. Arguments
// left over are ignored, so a text may leave out what it does not show.
std::string format_floor_text(std::string_view format, std::span<const format_arg_t> args);

} // namespace halvex::battle
