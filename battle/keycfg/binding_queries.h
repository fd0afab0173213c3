#pragma once
// Asking the input layer's state, once per input step, whether a bound command fires, and
// the small input predicates those queries rest on. A key went down when it is down now and
// was up at the previous poll, and was released the other way round.
#include "battle/keycfg/keycfg.h"

namespace halvex::data {

// Down at the previous poll and up now (codes below 256).
bool key_released(int key);
// Mouse button 0 to 7: down at the previous poll and up now.
bool mouse_button_released(int button);
// Keyboard (1): the key or its twin is down; pad (2): the pad code names a button (1 to 127)
// and button code − 1 is down.
bool input_code_down(int device, int code);

// Both bindings of a pair: fired when either fired, on release when one that fired did.
KEYCFG::binding_t::fired_t test_pair(KEYCFG::pair_t& pair, KEYCFG::binding_t::enable_t enable, bool force);
// Held when either binding is held (each is asked, so each consumes what it must).
bool pair_is_held(KEYCFG::pair_t& pair, KEYCFG::binding_t::enable_t enable, bool force);

// Input that a node asks for: effective only while no special input device is active.
struct input_request_t {
    bool requested = false;
    bool effective = false;
    // `device_kind` is the shell's device-kind query; 0 when no input device record is active.
    void set(bool flag);
    void set(bool flag, int device_kind);
};

// True when the last typed characters spell `word` (ASCII case ignored); the typed buffer is
// then emptied. A null word clears the buffer and answers false; an empty one never matches.
bool typed_word_matches(const char* word);

} // namespace halvex::data
