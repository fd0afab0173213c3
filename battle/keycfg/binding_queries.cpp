#include "battle/keycfg/binding_queries.h"

#include "app/main_window.h"
#include "app/settings.h"
#include "base/ascii.h"
#include "graphics/input/di_application.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace halvex::data {

namespace {
using binding_t = KEYCFG::binding_t;

bool down(const BYTE* state, int key)
{
    return key > 0 && key < 256 && (state[key] & 0x80);
}
bool key_down_now(int key)
{
    return down(di_application().keyboard_state, key);
}
// The key or, for a modifier, its twin.
bool key_or_twin_down(int key)
{
    return key != 0 && (key_down_now(key) || key_down_now(twin_key_code(key)));
}
bool key_or_twin_released(int key)
{
    return key_released(key) || key_released(twin_key_code(key));
}
bool names_button(int pad_code)
{
    return pad_code >= 1 && pad_code <= 127;
}
bool pad_button_released(int button)
{
    const auto& pad = di_application().pad_state;
    return button >= 0 && button < 128 && !(pad.state.rgbButtons[button] & 0x80) &&
           (pad.prev.rgbButtons[button] & 0x80);
}
bool enabled_for(binding_t::enable_t enable, int device)
{
    return device == KEYCFG::keyboard_device ? enable.keyboard : device == KEYCFG::pad_device && enable.pad;
}
} // namespace

bool key_released(int key)
{
    const DIApplication& di = di_application();
    return key >= 0 && key < 256 && !(di.keyboard_state[key] & 0x80) && (di.keyboard_prev[key] & 0x80);
}

bool mouse_button_released(int button)
{
    const auto& mouse = di_application().mouse_state;
    return button >= 0 && button < 8 && !(mouse.buttons[button] & 0x80) && (mouse.buttons_prev[button] & 0x80);
}

bool input_code_down(int device, int code)
{
    if (device == KEYCFG::keyboard_device) return key_or_twin_down(code);
    if (device == KEYCFG::pad_device) return names_button(code) && pad_button_down(code - 1);
    return false;
}

bool binding_t::key_down() const
{
    return key_or_twin_down(key);
}

bool binding_t::key_pressed() const
{
    return key != 0 && (is_key_triggered(key) || is_key_triggered(twin_key_code(key)));
}

bool binding_t::pad_pressed() const
{
    return names_button(pad) && pad_button_pressed(pad - 1);
}

bool binding_t::pressed(int device) const
{
    return device == keyboard_device ? key_pressed() : device == pad_device && pad_pressed();
}

std::pair<bool, bool> binding_t::probe(int device, bool enabled) const
{
    if (!enabled || (device != keyboard_device && device != pad_device)) return {false, false};
    const overlap_list_t& list = device == keyboard_device ? keyboard_overlaps : pad_overlaps;
    if (list.empty()) return {pressed(device), false};
    // A shared key fires on its release, and only while its record is armed: a press that
    // another use consumed, or that one of the two commands already fired on, is not seen.
    const overlapable_t::overlap_t& record = *list.front();
    if (record.state != 1 || input_code_down(device, record.code)) return {false, false};
    const bool released = device == keyboard_device ? key_or_twin_released(record.code)
                                                    : names_button(record.code) && pad_button_released(record.code - 1);
    return {released, released};
}

void binding_t::update_states(int device, bool enabled, bool force)
{
    for (const auto& record : overlaps(device)) {
        if (!force && enabled && input_code_down(device, record->code)) {
            if (record->state == 0) record->state = 1;
        } else {
            record->state = 0;
        }
    }
}

binding_t::fired_t binding_t::test(enable_t enable, bool force)
{
    fired_t result;
    if (force) {
        result.fired = true;
    } else {
        const auto [keyboard_fired, keyboard_record] = probe(keyboard_device, enable.keyboard);
        const auto [pad_fired, pad_record] = probe(pad_device, enable.pad);
        result.fired = keyboard_fired || pad_fired;
        result.on_release = (keyboard_fired && keyboard_record) || (pad_fired && pad_record);
    }
    if (result.fired) {
        set_state(-1, 0);
    } else {
        update_states(keyboard_device, enable.keyboard, false);
        update_states(pad_device, enable.pad, false);
    }
    return result;
}

bool binding_t::take_press(enable_t enable)
{
    if ((enable.keyboard && key_pressed()) || (enable.pad && pad_pressed())) return true;
    mark_held(keyboard_device, false);
    mark_held(pad_device, false);
    return false;
}

bool binding_t::is_held(enable_t enable, bool force)
{
    if (force || (enable.keyboard && key_down()) || (enable.pad && input_code_down(pad_device, pad))) return true;
    mark_held(keyboard_device, false);
    mark_held(pad_device, false);
    return false;
}

void binding_t::mark_held(int device, bool skip)
{
    if (skip || (device != keyboard_device && device != pad_device)) return;
    for (const auto& record : overlaps(device))
        if (record->state != 2 && input_code_down(device, record->code)) record->state = 2;
}

void binding_t::consume_down(int device, enable_t enable)
{
    if (device != keyboard_device && device != pad_device) return;
    const bool enabled = enabled_for(enable, device);
    for (const auto& record : overlaps(device))
        if (record->state != 2) record->state = enabled && input_code_down(device, record->code) ? 2 : 0;
}

void binding_t::set_state(int device, int value)
{
    for (int d : {int(keyboard_device), int(pad_device)})
        if (device == -1 || device == d)
            for (const auto& record : overlaps(d))
                record->state = std::uint16_t(value);
}

binding_t::fired_t test_pair(KEYCFG::pair_t& pair, binding_t::enable_t enable, bool force)
{
    // Both are asked: each test advances its own records.
    const binding_t::fired_t a = pair[0].test(enable, force);
    const binding_t::fired_t b = pair[1].test(enable, force);
    return {a.fired || b.fired, (a.fired && a.on_release) || (b.fired && b.on_release)};
}

bool pair_is_held(KEYCFG::pair_t& pair, binding_t::enable_t enable, bool force)
{
    const bool a = pair[0].is_held(enable, force);
    const bool b = pair[1].is_held(enable, force);
    return a || b;
}

void input_request_t::set(bool flag)
{
    set(flag, app::input_device_kind());
}

void input_request_t::set(bool flag, int device_kind)
{
    requested = flag;
    effective = flag && device_kind == 0;
}

bool typed_word_matches(const char* word)
{
    if (!word) {
        app::typed_chars[0] = '\0';
        return false;
    }
    const std::size_t n = std::strlen(word);
    const std::size_t held =
        std::size_t(std::find(std::begin(app::typed_chars), std::end(app::typed_chars), '\0') - app::typed_chars);
    if (n == 0 || n > held) return false;
    const char* tail = app::typed_chars + (held - n);
    for (std::size_t i = 0; i < n; ++i)
        if (ascii_lower(tail[i]) != ascii_lower(word[i])) return false;
    app::typed_chars[0] = '\0';
    return true;
}

} // namespace halvex::data
