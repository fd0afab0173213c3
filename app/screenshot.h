#pragma once
// Screenshots: the graphics layer hands over the back buffer's pixels, the shell writes PNG.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace halvex::app {

struct back_buffer_t {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // rows top to bottom, 4 bytes a pixel
};

// Provided by the graphics layer: the pixels of the last presented frame.
extern std::function<bool(back_buffer_t&)> read_back_buffer;

// Writes the last frame as PNG to `path` (the program's path form, or a native absolute
// path); an empty path picks the next free "screenshot\ssNNNN.png" in the user data folder.
// False, after a log line, when there is no picture or the file cannot be written.
bool save_screenshot(const std::wstring& path = {});

} // namespace halvex::app
