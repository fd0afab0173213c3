#pragma once
// Key texts of the pad as the chosen pad's own button names show them.
#include <string>
#include <string_view>

namespace halvex::camp {

// The text with the pad button names rewritten as the operation guide writes them for an
// attached pad; a text naming no button comes back as it was.
std::string pad_key_text(std::string_view text);

} // namespace halvex::camp
