// Reading an input log: a text is taken or refused whole with a short "line N: ..." reason,
// and a taken one, written back line by line as the recorder writes it, reads the same again.
// The recorder's lines for events made from the bytes read back as those events.
#include "app/input_log.h"
#include "base/log.h"

#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using halvex::app::input_log_t;
using platform::input::input_event_t;

bool same_event(const input_event_t& a, const input_event_t& b)
{
    return a.kind == b.kind && a.code == b.code && a.pad == b.pad && a.value == b.value && a.x == b.x && a.y == b.y &&
           a.has_position == b.has_position;
}

// A refusal names its line and stays short, however long the line was.
void check_refusal(const std::string& error)
{
    if (error.rfind("line ", 0) != 0 || error.size() > 200) __builtin_trap();
}

// An event of the kinds the recorder writes, its fields from the bytes.
bool event_from(std::string_view bytes, input_event_t& e)
{
    if (bytes.size() < 8) return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const int word = byte(1) | byte(2) << 8;
    const int other = static_cast<std::int16_t>(byte(3) | byte(4) << 8);
    const int third = static_cast<std::int16_t>(byte(5) | byte(6) << 8);
    using kind_t = input_event_t::kind_t;
    e = {};
    e.kind = kind_t(byte(0) % 9);
    switch (e.kind) {
    case kind_t::key_down:
    case kind_t::key_up:
        // The recorder writes SDL's name of the key: only keys with a name of their own
        // (SDL names two keys "Return"; the name reads as the first).
        e.code = word % SDL_NUM_SCANCODES;
        if (e.code == SDL_SCANCODE_UNKNOWN ||
            SDL_GetScancodeFromName(SDL_GetScancodeName(SDL_Scancode(e.code))) != e.code)
            return false;
        break;
    case kind_t::mouse_move:
        e.x = other;
        e.y = third;
        break;
    case kind_t::mouse_down:
    case kind_t::mouse_up:
        e.code = 1 + word % 5;
        e.has_position = byte(7) & 1;
        if (e.has_position) {
            e.x = other;
            e.y = third;
        }
        break;
    case kind_t::wheel: e.value = other ? other : 1; break;
    case kind_t::pad_down:
    case kind_t::pad_up:
        e.pad = byte(7);
        e.code = word % SDL_CONTROLLER_BUTTON_MAX;
        break;
    case kind_t::pad_axis:
        e.pad = byte(7);
        e.code = word % SDL_CONTROLLER_AXIS_MAX;
        e.value = other;
        break;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace halvex::app;
    const std::string text(reinterpret_cast<const char*>(data), size);

    input_log_t log;
    std::string error;
    if (parse_input_log(text, log, error)) {
        std::string again = log.seed ? "seed " + std::to_string(*log.seed) + "\n" : std::string();
        for (const auto& entry : log.entries)
            again += input_log_line(entry.time(), entry.event) + "\n";
        input_log_t read;
        if (!parse_input_log(again, read, error)) __builtin_trap();
        if (read.seed != log.seed || read.entries.size() != log.entries.size()) __builtin_trap();
        for (std::size_t i = 0; i < log.entries.size(); ++i)
            if (read.entries[i].time() != log.entries[i].time() ||
                !same_event(read.entries[i].event, log.entries[i].event))
                __builtin_trap();
    } else {
        check_refusal(error);
    }

    input_event_t made;
    if (event_from(text, made)) {
        const log_time_t at(1 + static_cast<unsigned char>(text[0]), static_cast<unsigned char>(text[1]) % 4);
        input_log_t read;
        if (!parse_input_log(input_log_line(at, made) + "\n", read, error) || read.entries.size() != 1 ||
            read.entries[0].time() != at || !same_event(read.entries[0].event, made))
            __builtin_trap();
    }

    screenshot_at_t shot;
    if (parse_screenshot_at(text, shot, error) && (shot.at.frame == 0 || shot.path.empty())) __builtin_trap();
    return 0;
}
