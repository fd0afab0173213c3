#pragma once
// What the key configuration menus do to the program's key configuration: the slots of a
// command on one device, binding and clearing one slot, a received key bound with its
// conflicts taken away, a device's defaults restored, and the file written after a change.
// Keyboard codes are DirectInput key codes (0 none); pad codes are button numbers 0-31
// (255 none), kept in the record as the number + 1.
#include "battle/keycfg/keycfg.h"
#include "camp/keycfg/key_members.h"

#include <cstdint>

namespace halvex::camp {

inline constexpr int keyboard_no_key = 0;
inline constexpr int pad_no_button = 255;

// Slot → whether it holds a binding, for `input` on `device`; empty for a command the device
// does not bind (the pad has no direction keys and no shortcuts).
key_slot_flags_t binding_slots(data::KEYCFG& config, int device, std::int32_t input);
// The code in one slot; false when the command has no such slot.
bool binding_code(const data::KEYCFG& config, int device, std::int32_t input, std::uint32_t slot, int& code);
// Writes `code` into the slot (the device's "none" clears it); false, and nothing changed, when
// the command has no such slot.
bool set_binding(data::KEYCFG& config, int device, std::int32_t input, std::uint32_t slot, int code);
void clear_binding(data::KEYCFG& config, int device, std::int32_t input, std::uint32_t slot);

enum class receive_t { bound, reserved, refused };
// Binds a newly pressed key or button to the slot. Every slot of another command of the same
// group (and, for a key, every direction key) that holds the same code is cleared first, so the
// code stays with one command only; the other bindings of those commands stay. A reserved key is
// refused without a change.
receive_t bind_received(data::KEYCFG& config, int device, std::int32_t input, std::uint32_t slot, int code);

// Every binding of one device becomes the defaults'; false for a device other than 1 or 2.
bool restore_device_defaults(data::KEYCFG& config, int device);

// After a completed change: the overlap records follow the new keys and the key binding file
// is written; a failed write is logged and leaves the change for this run.
void commit_key_change(data::KEYCFG& config);
// After a change that is not written yet (a clear from the binding menu).
void refresh_key_overlaps(data::KEYCFG& config);

} // namespace halvex::camp
