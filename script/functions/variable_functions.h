#pragma once
// The script and global variable functions, the memory variable names and `_include`.
#include "script/variables/script_variables.h"

namespace halvex::script {

// Variables that live for the whole run of the program; never saved.
script_variable_map_t& global_variables();

// A name that a script function resolves inside the data roots: refused (false, logged with
// the function's name and the place it would leave) when absolute or when it climbs out with "..".
bool is_contained_name(const char* name, const char* function, const char* place = "data folders");
// The same for `_include`.
bool is_contained_script_name(const char* name);

void install_variable_functions();

} // namespace halvex::script
