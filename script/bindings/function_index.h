#pragma once
// The index of the generated script functions: every name of the three blocks and of the
// effect test, with its argument kinds and its result, in registration order. An entry
// without an operation is a stand-in: it checks its arguments like the real function, logs
// once that the function is not available yet and returns the neutral value of its result.
// A module that builds a function sets its entry (`set_script_function`) before the state
// opens; a family that registers the same name itself wins over a stand-in.
#include <cstddef>
#include <span>

struct lua_State;

namespace halvex::script {

enum class result_kind {
    none,
    number,
    boolean,
    true_, // a boolean that is always true
    text,
    text_or_nil,
    const_ref, // a "const" reference to engine memory
    bool_box,  // a script-owned "BOOL"
    icon_info, // a script-owned "USERICONINF"
};

using script_cfunction_t = int (*)(lua_State*);

struct script_function_t {
    const char* name;
    // One letter per argument: i int, u unsigned, f float, d double, s text, b boolean.
    const char* kinds;
    result_kind result;
    script_cfunction_t run = nullptr; // null: a stand-in
    bool logged = false;              // a stand-in has said that it is not available
};

enum class index_block { first, second, effect_test, third };

std::span<script_function_t> script_function_block(index_block block);
script_function_t* find_script_function(const char* name);
// Replaces the operation of an indexed name; false (with a log line) for a name not indexed.
bool set_script_function(const char* name, script_cfunction_t run);

// A family built outside this folder: its functions go into the index, so the index
// registers them (once) wherever it is installed; `register_indexed_family` registers those
// that the state does not hold yet, for states opened without the index.
struct indexed_function_t {
    const char* name;
    script_cfunction_t run;
};
void index_family(std::span<const indexed_function_t> family);
void register_indexed_family(lua_State* L, std::span<const indexed_function_t> family);

// Logs once per part and script state that a neighbour behind an interface is not available
// yet (its stand-in answers meanwhile).
void log_missing_part(const char* what);

// Checks the arguments of `entry` by its kinds (the registration's calling convention).
void check_entry_arguments(lua_State* L, const script_function_t& entry);

// The binding family: user types, the first two blocks, the constants, the effect test,
// "QuietNaN" and the third block, in registration order.
void register_script_functions(lua_State* L);

// Builds the operations of this folder into the index and adds the family.
void install_script_functions();

} // namespace halvex::script
