#pragma once
// The program's message box behind MessageBoxA: the box of message_box.h shown between
// EnableDialogBox(true) and EnableDialogBox(false) by a modal loop on the main loop's frames
// (app/application.h), so that a recorded answer plays back on the frame it was given. When
// the program is ending, or no one is left to answer (headless, the log played out), the
// default button answers.
#include <cstddef>

namespace halvex::system {

// Fills MessageBoxA's seam; the program does it at start-up.
void install_message_box();

// For tests of the code that asks: the next box answers `answer` at once, without a loop or a
// picture (queued answers serve the boxes in order).
void queue_message_box_answer(int answer);
std::size_t queued_message_box_answers();
void clear_message_box_answers();

} // namespace halvex::system
