#pragma once
// Key texts of the pad as the chosen pad's own button names show them.
#include <string>
#include <string_view>

namespace halvex::camp {

// Each name of a key text (names joined by " / ") that is a pad button's name (battle texts
// group 6, by button) becomes that button's name for the chosen pad (group 7, same id); other
// names stay. Whole names are replaced, so "LB" never turns into "L" and B's own form.
std::string pad_key_text(std::string_view text);

} // namespace halvex::camp
