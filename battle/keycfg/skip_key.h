#pragma once
// The fast-forward (skip) key as the input layer reports it: the lone binding (code 1) of the
// key configuration on top of the binding stack, or its left/right twin; with no configuration
// on the stack, either Ctrl key or the pad's button 1.
namespace halvex::data {

// Whether the skip key is held in the current poll.
bool skip_key_down();

// Makes skip_key_down the application's skip key; the battle's start-up calls it.
void install_skip_key();

} // namespace halvex::data
