#pragma once
// What the balloon says of a skill: its name with its reading and shortcut keys (or, for a
// valet's skill, whose it is), its description, and on the right one line per effect: the
// stat or the damage it works on, with its rate, amount and accuracy.
#include "camp/viewer/balloon_viewer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace halvex::info {
struct skillinf_t;
}

namespace halvex::camp {

namespace skill_text {
inline constexpr std::int32_t gain = 9, loss = 10, space = 11, percent = 13, owner = 198, no_owner = 274, prefix = 375;
} // namespace skill_text

// How an effect row reads in the summary. The row's parameter block holds three flag bytes
// (the third's top bit: no percent sign), the sub-kind of a stat row at 36, and the rate,
// amount and accuracy floats at 52, 56 and 60.
struct skill_effect_view_t {
    const info::skillinf_t* row = nullptr;
    std::int32_t category() const;
    std::uint8_t first_flags() const;
    std::uint8_t second_flags() const;
    bool no_percent() const;
    std::int32_t sub_kind() const;
    float rate() const;
    float amount() const;
    float accuracy() const;
};

// The numbers of an effect line: what is not a number is not written.
struct effect_numbers_t {
    float amount = 0, rate = 0, accuracy = 0;
    bool show_rate = false, no_percent = false;
    // The skill's own mark before the name.
    bool prefixed = false;
};

// One effect line: `name` in `colour` (0xRRGGBB) with its numbers.
std::string format_effect_line(std::string_view name, std::uint32_t colour, const effect_numbers_t& numbers);
// The line of an effect row of `skill`; empty for rows the summary leaves out. With
// `hide_numbers` the amount is 0 and the rate and accuracy are not numbers.
std::string effect_line_text(const info::skillinf_t& row, const info::skillinf_t& skill, bool hide_numbers);

// The summary on the right of the balloon, from quarter line 1 down in steps of 4: equal
// consecutive lines once, "(line)xN".
void describe_skill_effects(balloon_viewer_t& viewer, const balloon_viewer_t::content_t& content,
                            const info::skillinf_t& skill, bool hide_numbers);

// Posts the skill's description; `extra` is the shortcut key's second word.
balloon_viewer_t::token_t describe_skill_in_balloon(balloon_viewer_t& viewer, std::int32_t skill_id, std::int32_t extra,
                                                    const info::skillinf_t* skill);

} // namespace halvex::camp
