#pragma once
// Debug text lines shown over the frame: each provider writes one line while its handle lives.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace halvex::debugdraw {

using text_provider_t = std::function<void(std::ostream&)>;

// Adds a line; releasing the handle removes it.
std::shared_ptr<void> add_text(text_provider_t provider);
// The current lines, in the order added.
std::vector<std::string> lines();
// Whether the debug text layer takes the keyboard.
bool holds_keyboard();
void set_holds_keyboard(bool on);

} // namespace halvex::debugdraw
