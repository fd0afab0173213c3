#pragma once
// Dialog layouts as JSON documents (UTF-8; captions become CP932):
//   {"id": 113, "caption": "…", "size": [345, 236],
//    "controls": [{"id": 1, "kind": "button", "caption": "…", "rect": [274, 218, 64, 13],
//                  "default": true}, …]}
// Sizes and rectangles are in dialog units, turned into pixels here. A control may also give
// "disabled", "hidden", "number" (digits only), "limit", "range" [low, high], "buddy",
// "bitmap" and "items" (texts, or [text, data] pairs).
#include "menu/dialog/dialog.h"

#include <string>
#include <string_view>

namespace dialog {

// Dialog units per pixel: four across and eight down make a 6 x 14 pixel character cell.
constexpr int unit_x_pixels(int units)
{
    return units * 3 / 2;
}
constexpr int unit_y_pixels(int units)
{
    return units * 7 / 4;
}

// Parses a layout; on failure false and `error` says "<file>:<line>: <what>".
bool parse_layout(std::string_view text, const std::string& file, template_t& layout, std::string& error);
// Reads the layout file; on failure logs the error and returns false.
bool load_layout(const std::string& path, template_t& layout);

} // namespace dialog
