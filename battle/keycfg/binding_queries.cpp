#include "battle/keycfg/binding_queries.h"

#include "app/main_window.h"
#include "app/settings.h"
#include "base/ascii.h"
#include "graphics/input/di_application.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace halvex::data {

namespace {
using binding_t = KEYCFG::binding_t;

bool names_button(int pad_code)
{
    return pad_code >= 1 && pad_code <= 127;
}

// The input layer's record and the modifier twins, read in place: every binding is asked
// once per input step, so the bytes are read here rather than through a call per key.
// Bound once at start-up: nothing asks for keys before main runs.
const DIApplication& input_record = di_application();
const std::array<std::uint8_t, 256> twins = [] {
    std::array<std::uint8_t, 256> t{};
    for (int k = 0; k < 256; ++k)
        t[std::size_t(k)] = std::uint8_t(twin_key_code(k));
    return t;
}();

class input_t {
public:
    input_t() : di_(input_record) {}

    static int twin(int key) { return key > 0 && key < 256 ? twins[std::size_t(key)] : 0; }
    bool key_down(int key) const { return key > 0 && key < 256 && (di_.keyboard_state[key] & 0x80); }
    bool key_was_down(int key) const { return key > 0 && key < 256 && (di_.keyboard_prev[key] & 0x80); }
    bool key_triggered(int key) const { return key_down(key) && !key_was_down(key); }
    bool key_released(int key) const { return key_was_down(key) && !key_down(key); }
    bool key_or_twin_down(int key) const { return key != 0 && (key_down(key) || key_down(twin(key))); }

    // Pad codes are button index + 1.
    bool pad_down(int code) const { return names_button(code) && (di_.pad_state.state.rgbButtons[code - 1] & 0x80); }
    bool pad_was_down(int code) const { return names_button(code) && (di_.pad_state.prev.rgbButtons[code - 1] & 0x80); }

    bool code_down(int device, int code) const
    {
        return device == KEYCFG::keyboard_device ? key_or_twin_down(code)
                                                 : device == KEYCFG::pad_device && pad_down(code);
    }
    bool code_released(int device, int code) const
    {
        if (device == KEYCFG::keyboard_device) return key_released(code) || key_released(twin(code));
        return device == KEYCFG::pad_device && pad_was_down(code) && !pad_down(code);
    }
    bool pressed(const binding_t& b, int device) const
    {
        if (device == KEYCFG::keyboard_device)
            return b.key != 0 && (key_triggered(b.key) || key_triggered(twin(b.key)));
        return device == KEYCFG::pad_device && pad_down(b.pad) && !pad_was_down(b.pad);
    }

private:
    const DIApplication& di_;
};

bool known_device(int device)
{
    return device == KEYCFG::keyboard_device || device == KEYCFG::pad_device;
}
bool enabled_for(binding_t::enable_t enable, int device)
{
    return device == KEYCFG::keyboard_device ? enable.keyboard : device == KEYCFG::pad_device && enable.pad;
}

std::pair<bool, bool> probe_with(const input_t& in, const binding_t& b, int device, bool enabled)
{
    if (!enabled || !known_device(device)) return {false, false};
    const KEYCFG::overlap_list_t& list = device == KEYCFG::keyboard_device ? b.keyboard_overlaps : b.pad_overlaps;
    if (list.empty()) return {in.pressed(b, device), false};
    // A shared key fires on its release, and only while its record is armed: a press that
    // another use consumed, or that one of the two commands already fired on, is not seen.
    const KEYCFG::overlapable_t::overlap_t& record = *list.front();
    if (record.state != 1 || in.code_down(device, record.code)) return {false, false};
    const bool released = in.code_released(device, record.code);
    return {released, released};
}

void update_with(const input_t& in, binding_t& b, int device, bool enabled, bool force)
{
    if (!known_device(device)) return;
    for (const auto& record : b.overlaps(device)) {
        if (!force && enabled && in.code_down(device, record->code)) {
            if (record->state == 0) record->state = 1;
        } else {
            record->state = 0;
        }
    }
}

void mark_held_with(const input_t& in, binding_t& b, int device)
{
    if (!known_device(device)) return;
    for (const auto& record : b.overlaps(device))
        if (record->state != 2 && in.code_down(device, record->code)) record->state = 2;
}
} // namespace

bool key_released(int key)
{
    return input_t().key_released(key);
}

bool mouse_button_released(int button)
{
    const auto& mouse = di_application().mouse_state;
    return button >= 0 && button < 8 && !(mouse.buttons[button] & 0x80) && (mouse.buttons_prev[button] & 0x80);
}

bool input_code_down(int device, int code)
{
    return input_t().code_down(device, code);
}

bool binding_t::key_down() const
{
    return input_t().key_or_twin_down(key);
}

bool binding_t::key_pressed() const
{
    return input_t().pressed(*this, keyboard_device);
}

bool binding_t::pad_pressed() const
{
    return input_t().pressed(*this, pad_device);
}

bool binding_t::pressed(int device) const
{
    return input_t().pressed(*this, device);
}

std::pair<bool, bool> binding_t::probe(int device, bool enabled) const
{
    return probe_with(input_t(), *this, device, enabled);
}

void binding_t::update_states(int device, bool enabled, bool force)
{
    update_with(input_t(), *this, device, enabled, force);
}

binding_t::fired_t binding_t::test(enable_t enable, bool force)
{
    const input_t in;
    fired_t result;
    // Most bindings share nothing: a press fires them and there are no records to advance.
    if (!force && keyboard_overlaps.empty() && pad_overlaps.empty()) {
        result.fired =
            (enable.keyboard && in.pressed(*this, keyboard_device)) || (enable.pad && in.pressed(*this, pad_device));
        return result;
    }
    if (force) {
        result.fired = true;
    } else {
        const auto [keyboard_fired, keyboard_record] = probe_with(in, *this, keyboard_device, enable.keyboard);
        const auto [pad_fired, pad_record] = probe_with(in, *this, pad_device, enable.pad);
        result.fired = keyboard_fired || pad_fired;
        result.on_release = (keyboard_fired && keyboard_record) || (pad_fired && pad_record);
    }
    if (result.fired) {
        set_state(-1, 0);
    } else {
        update_with(in, *this, keyboard_device, enable.keyboard, false);
        update_with(in, *this, pad_device, enable.pad, false);
    }
    return result;
}

bool binding_t::take_press(enable_t enable)
{
    const input_t in;
    if ((enable.keyboard && in.pressed(*this, keyboard_device)) || (enable.pad && in.pressed(*this, pad_device)))
        return true;
    mark_held_with(in, *this, keyboard_device);
    mark_held_with(in, *this, pad_device);
    return false;
}

bool binding_t::is_held(enable_t enable, bool force)
{
    const input_t in;
    if (force || (enable.keyboard && in.key_or_twin_down(key)) || (enable.pad && in.pad_down(pad))) return true;
    mark_held_with(in, *this, keyboard_device);
    mark_held_with(in, *this, pad_device);
    return false;
}

void binding_t::mark_held(int device, bool skip)
{
    if (!skip) mark_held_with(input_t(), *this, device);
}

void binding_t::consume_down(int device, enable_t enable)
{
    if (!known_device(device)) return;
    const input_t in;
    const bool enabled = enabled_for(enable, device);
    for (const auto& record : overlaps(device))
        if (record->state != 2) record->state = enabled && in.code_down(device, record->code) ? 2 : 0;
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
