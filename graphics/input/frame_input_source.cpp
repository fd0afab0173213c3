#include "graphics/input/frame_input_source.h"

#include "app/main_window.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace halvex::input_info {

namespace {

// The orthogonal table is west, north, east, south; the diagonal one north-west, north-east,
// south-east, south-west.
constexpr int orthogonal_dirs[4] = {6, 0, 2, 4};
constexpr int diagonal_dirs[4] = {7, 1, 3, 5};

bool down(const DIApplication& di, std::uint8_t code)
{
    return code != 0 && (di.keyboard_state[code] & 0x80) != 0;
}

int direction_of(int dx, int dz)
{
    static constexpr int by_step[3][3] = {{7, 0, 1}, {6, -1, 2}, {5, 4, 3}}; // [dz + 1][dx + 1]
    return by_step[dz + 1][dx + 1];
}

// The direction the held keys of the topmost tables give, -1 for none or opposite keys.
int key_direction(const DIApplication& di, const input_key_stacks_t& stacks)
{
    if (!stacks.diagonals.empty())
        if (const auto* keys = static_cast<const std::uint8_t*>(stacks.diagonals.back().second))
            for (int i = 0; i < 4; ++i)
                if (down(di, keys[i])) return diagonal_dirs[i];
    if (stacks.directions.empty()) return -1;
    const auto* keys = static_cast<const std::uint8_t*>(stacks.directions.back().second);
    if (!keys) return -1;
    const int dx = int(down(di, keys[2])) - int(down(di, keys[0]));
    const int dz = int(down(di, keys[3])) - int(down(di, keys[1]));
    return direction_of(dx, dz);
}

// The stick beyond half its range: its direction and its strength (0 to 1).
int stick_direction(const DIApplication& di, float& strength)
{
    const auto& pad = di.pad_state;
    if (pad.range <= 0) return -1;
    const double x = double(pad.stick_x) / pad.range, z = double(pad.stick_y) / pad.range;
    const double length = std::hypot(x, z);
    if (length < 0.5) return -1;
    strength = float(std::min(length, 1.0));
    // Eight sectors of 45 degrees, north (stick up, negative y) first, clockwise.
    const double angle = std::atan2(x, -z);
    const int sector = int(std::lround(angle / (std::numbers::pi / 4)));
    return (sector + 8) % 8;
}

} // namespace

void frame_input_source_t::update(frame_input_record& record, const DIApplication& di, const input_key_stacks_t& stacks,
                                  double elapsed, std::optional<std::pair<float, float>> cursor)
{
    float strength = 1.0f;
    int dir = key_direction(di, stacks);
    if (dir == -1 && !stacks.directions.empty()) dir = stick_direction(di, strength);
    if (dir != direction_) {
        direction_ = dir;
        held_ = 0.0;
    } else if (dir != -1) {
        held_ += elapsed;
    }
    record.move =
        dir == -1 ? direction_record_t{} : direction_record_t{dir, held_ >= di.repeat.first ? 2 : 1, strength};
    record.facing = {};

    if (cursor) {
        record.mouse_x = cursor->first;
        record.mouse_y = cursor->second;
    }
    // The wheel moves by whole notches; a part notch waits for the next.
    if (di.mouse_state.wheel_divisor > 0) {
        wheel_rest_ += int(di.mouse_state.wheel);
        const int notches = wheel_rest_ / di.mouse_state.wheel_divisor;
        wheel_rest_ -= notches * di.mouse_state.wheel_divisor;
        record.wheel += notches;
    }
    record.consumed = false;
}

frame_input_record& shell_frame_input_record()
{
    static frame_input_record record;
    return record;
}

void update_shell_frame_input(double elapsed)
{
    static frame_input_source_t source;
    std::optional<std::pair<float, float>> cursor;
    POINT p{};
    if (HWND window = app::main_window; window && GetCursorPos(&p) && ScreenToClient(window, &p))
        cursor = std::pair{float(p.x), float(p.y)};
    source.update(shell_frame_input_record(), di_application(), input_key_stacks(), elapsed, cursor);
}

} // namespace halvex::input_info
