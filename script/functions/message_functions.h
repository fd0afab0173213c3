#pragma once
// The message box, text layout and menu placement script functions, and the text metrics
// they answer.
#include <cstdint>
#include <string>

namespace halvex::script {

// int(1.1 × the message font size setting), and the line pitch int(1.45 × that).
int text_font_size_base();
int text_line_height_base();
// The current bank's font height when it has one set, else the base.
int text_font_size();
// A coordinate below −10000 leaves that coordinate unset; the free text position holds only
// while both are set.
void SetTextDrawPoint(std::int32_t x, std::int32_t y);
// The bytes the message window shows of a text: "#" words expanded, "{base/reading}" groups
// counted by their base.
std::size_t ScriptCmdGetMsgLength(const std::string& text);

void install_message_functions();

} // namespace halvex::script
