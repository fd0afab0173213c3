#include "camp/config/key_bindings.h"

#include "base/log.h"
#include "camp/keycfg/key_callbacks.h"

#include <vector>

namespace halvex::camp {

using data::KEYCFG;

key_slot_flags_t binding_slots(KEYCFG& config, int device, std::int32_t input)
{
    if (device == KEYCFG::keyboard_device) return keyboard_members::assigned_slots(config, input);
    if (device == KEYCFG::pad_device) return pad_members::assigned_slots(config, input);
    return {};
}

bool binding_code(const KEYCFG& config, int device, std::int32_t input, std::uint32_t slot, int& code)
{
    const key_member_id_t id{input, std::int32_t(slot)};
    std::uint8_t value = 0;
    bool found = false;
    if (device == KEYCFG::keyboard_device)
        found = read_key_binding(config, id, value);
    else if (device == KEYCFG::pad_device)
        found = pad_members::look_up_first(config, id, value) || pad_members::look_up_second(config, id, value);
    if (found) code = value;
    return found;
}

bool set_binding(KEYCFG& config, int device, std::int32_t input, std::uint32_t slot, int code)
{
    const key_member_id_t id{input, std::int32_t(slot)};
    bool found = false;
    if (device == KEYCFG::keyboard_device) {
        if (code < 0 || code > 255) return false;
        keyboard_members::set(config, id, std::uint8_t(code), found);
    } else if (device == KEYCFG::pad_device) {
        // Buttons 0-31 and "none"; anything else would be stored as another button.
        if (code != pad_no_button && (code < 0 || code > 31)) return false;
        pad_members::set(config, id, std::uint8_t(code), found);
    }
    return found;
}

void clear_binding(KEYCFG& config, int device, std::int32_t input, std::uint32_t slot)
{
    if (device == KEYCFG::keyboard_device)
        clear_key_binding(config, {input, std::int32_t(slot)});
    else if (device == KEYCFG::pad_device)
        set_binding(config, device, input, slot, pad_no_button);
}

receive_t bind_received(KEYCFG& config, int device, std::int32_t input, std::uint32_t slot, int code)
{
    std::vector<int> conflicts;
    if (device == KEYCFG::keyboard_device) {
        KEYCFG::keyboard_check_t check = config.find_keyboard_conflicts(input, code);
        if (!check.accepted) return receive_t::reserved;
        conflicts = std::move(check.conflicts);
    } else if (device == KEYCFG::pad_device) {
        // The record keeps a button as its number + 1.
        config.find_conflicts(conflicts, device, input, code + 1);
    } else {
        return receive_t::refused;
    }
    if (!binding_slots(config, device, input).contains(slot)) return receive_t::refused;
    const int none = device == KEYCFG::keyboard_device ? keyboard_no_key : pad_no_button;
    // Only the slots that hold the code: a conflicting command keeps its other keys.
    for (const int other : conflicts)
        for (const auto& [other_slot, bound] : binding_slots(config, device, other)) {
            int held = none;
            if (bound && binding_code(config, device, other, other_slot, held) && held == code)
                set_binding(config, device, other, other_slot, none);
        }
    return set_binding(config, device, input, slot, code) ? receive_t::bound : receive_t::refused;
}

bool restore_device_defaults(KEYCFG& config, int device)
{
    if (device != KEYCFG::keyboard_device && device != KEYCFG::pad_device) return false;
    const KEYCFG defaults = KEYCFG::make_defaults();
    std::vector<KEYCFG::binding_t*> own;
    config.for_each_slot([&](int, int, bool, KEYCFG::binding_t& b) { own.push_back(&b); });
    std::size_t i = 0;
    defaults.for_each_slot([&](int, int, bool, const KEYCFG::binding_t& b) {
        KEYCFG::binding_t& to = *own[i++];
        if (device == KEYCFG::keyboard_device)
            to.key = b.key;
        else
            to.pad = b.pad;
    });
    if (device == KEYCFG::keyboard_device) config.fixed_keys = defaults.fixed_keys;
    return true;
}

void refresh_key_overlaps(KEYCFG& config)
{
    config.reset_bindings();
}

void commit_key_change(KEYCFG& config)
{
    refresh_key_overlaps(config);
    if (!config.save())
        log_printf("commit_key_change: warning: the key binding file could not be written; the new keys hold for "
                   "this run only\r\n");
}

} // namespace halvex::camp
