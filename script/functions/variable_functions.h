#pragma once
// The script and global variable functions, the memory variable names and `_include`.
#include "script/variables/script_variables.h"

#include <functional>

namespace halvex::script {

// Variables that live for the whole run of the program; never saved.
script_variable_map_t& global_variables();

// The memory variable map of the global data save. Until the save menus provide it, reading
// fails and `_RedefinitionMemoryVar` changes nothing.
struct memory_store_t {
    std::function<bool(script_variable_map_t&)> read;
    std::function<bool(const script_variable_map_t&)> write;
};
memory_store_t& memory_store();

// A name that a script function resolves inside the data roots: refused (false, logged with
// the function's name and the place it would leave) when absolute or when it climbs out with "..".
bool is_contained_name(const char* name, const char* function, const char* place = "data folders");
// The same for `_include`.
bool is_contained_script_name(const char* name);

void install_variable_functions();

} // namespace halvex::script
