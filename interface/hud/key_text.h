#pragma once
// The texts of the operation guide's commands (battle texts group 0, ids 397 to 409): their
// names and the keys bound to them on the keyboard and the pad, with those of related commands,
// and the rewrites that give pad buttons the attached pad's own names.
#include "base/string.h"

#include <string>

namespace halvex::Interface {

// Devices are the guide's columns: 0 the command's name, 1 its first text, 2 the keyboard,
// 3 the pad. Commands 398 to 408 on the keyboard and the pad name the keys of their
// key-configuration slots; `parenthesise` wraps a text joined from several in "(" and ")".
basic_string_t<char> binding_text(int command, int device, bool parenthesise);

// The text of one command for one device: "-" when it has no keys. Mode 0 gives its own keys;
// modes 1 (the guide's cells) and 2 add related commands: mode 1 by their name, mode 2 by
// their keys. `first_only` keeps the command's first binding.
basic_string_t<char> key_text(int command, int device, int mode, bool first_only);

// The pad name rewrites, built on first use from battle texts group 6 (regular expressions)
// and group 7 (replacements), ids 0 to 9, and applied in id order. A pattern that does not
// compile, or is longer than `rewrite_pattern_limit`, is left out with a warning.
std::wstring rewrite_pad_names(std::wstring text);
constexpr std::size_t rewrite_pattern_limit = 256;
// The rewrites are built again on next use (the battle texts changed).
void forget_pad_name_rewrites();

// Hands key_text to the battle's script function.
void install_key_texts();

} // namespace halvex::Interface
