#pragma once
// Screenshots: the graphics layer hands over the back buffer's pixels, the shell writes PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace halvex::app {

struct back_buffer_t {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // rows top to bottom, 4 bytes a pixel
};

// The graphics layer's back buffer, installed at start-up.
class back_buffer_source_t {
public:
    // The pixels of the last presented frame; false when there are none.
    virtual bool read(back_buffer_t& out) = 0;
    // For runs no one watches: true drops the drawing of the frames into the back buffer from
    // now on, false draws them again.
    virtual void drop_frame_drawing(bool drop) = 0;
    // How often a picture was read from the back buffer while it held a frame that was not drawn.
    virtual unsigned stale_frame_reads() = 0;

protected:
    ~back_buffer_source_t() = default;
};
// The caller keeps it alive; null leaves none (no picture, nothing to drop).
void set_back_buffer_source(back_buffer_source_t* source);
// The installed source's answers: false, nothing and 0 without one.
bool back_buffer_installed();
bool read_back_buffer(back_buffer_t& out);
void drop_frame_drawing(bool drop);
unsigned stale_frame_reads();
// Code that will read this frame's picture from the back buffer (a save's snapshot) calls this
// before the frame is drawn: a run that skips drawing then draws the rest of the frame, and the
// next one (for a call made between frames).
void keep_frame_drawn();
// True once after a keep_frame_drawn call.
bool take_kept_frame();

// Writes the last frame as PNG to `path` (the program's path form, or a native absolute
// path); an empty path picks the next free "screenshot\ssNNNN.png" in the user data folder.
// False, after a log line, when there is no picture or the file cannot be written.
bool save_screenshot(const std::wstring& path = {});

} // namespace halvex::app
