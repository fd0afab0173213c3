#pragma once
// The system page (117): the machine the game runs on (processor, clock, memory, system,
// drives with their space, video and sound cards with their driver versions), a detailed view
// that shows the program's log, and a button that copies the log for a support mail.
#include "menu/dialog/dialog.h"

#include <cstdint>
#include <string>

namespace halvex::system {

constexpr int system_page_id = 117;

// Where the copy button puts the log: its bytes as they are stored (CP932).
class clipboard_t {
public:
    virtual ~clipboard_t() = default;
    virtual bool set_text(const std::string& cp932) = 0;
};
// The program installs the window's clipboard at start-up; null copies nothing.
void set_clipboard(clipboard_t* clipboard);
// The window's clipboard (text converted to the window system's UTF-8).
clipboard_t& window_clipboard();

// "3.60GHz" from 360000, "999.99MHz" from 99999 (units of 10 kHz).
std::string clock_text(unsigned clock_10khz);
// "%d.%02d.%02d.%04d" of a version's four 16-bit parts, highest first.
std::string driver_version_text(std::uint64_t version);

long system_page_proc(dialog::dialog_t& page, const dialog::message_t& message);

} // namespace halvex::system
