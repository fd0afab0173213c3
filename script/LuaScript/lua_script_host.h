#pragma once
// The script host: the one Lua state of the program, the scripts loaded into it, calls of
// global Lua functions with tagged values, and the report of every Lua failure.
#include "script/LuaScript/script_names.h"
#include "script/LuaScript/script_value.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct lua_State;

namespace halvex::script {

// Lua numbers are doubles. The x87 precision control that a graphics device may lower
// does not exist on x86-64, so the guard has nothing to do here; every call into Lua
// still takes one, so a port to such a machine sets the precision in one place.
struct fp_precision_guard_t {
    fp_precision_guard_t() {}
    ~fp_precision_guard_t() {}
};

} // namespace halvex::script

// One level of the script entry stack.
struct ScriptEntry {
    std::string path;          // as entered, normally the full "script\NAME.scb" path
    std::string file_name;     // without folder and extension
    std::string label;         // where the entry was entered
    std::string identifier;    // the file name as a Lua name (see ScriptIdentifier)
    std::string loop_function; // "_<identifier>_loop_", called every frame
};

namespace halvex::script {
class engine_hooks_t;
}

class LuaScriptHost {
public:
    LuaScriptHost() = default;
    ~LuaScriptHost();
    LuaScriptHost(const LuaScriptHost&) = delete;
    LuaScriptHost& operator=(const LuaScriptHost&) = delete;

    // Closes a previous state, forgets the entries and the loaded scripts, opens a new one.
    bool OpenState();
    void CloseState();
    // Runs the chunk of a script file once per state.
    bool LoadScript(const char* path);
    // Calls a global function; `results` (may be null) gets `result_count` values appended.
    bool CallFunction(const char* name, ScriptValueVector* results, int result_count,
                      const ScriptValueVector* arguments);
    // Calls the top entry's loop function with its label for three results: the per-frame
    // step. False on a failure; `stays` when the first result is nil (the common case, which
    // converts nothing).
    bool CallLoop(const ScriptEntry& entry, ScriptValueVector& results, bool& stays);
    // Pushes a new entry for the script and calls its "_ID_jump_" with the label.
    bool Jump(const char* path, const char* label, const char* tag);
    // Sends an event to the hooks taken when the host was made (1 when there are none).
    int SendEvent(int event, int result);
    void PopEntry(); // with event 5

    lua_State* state() const { return L_; }

    std::vector<ScriptEntry> entries;
    std::set<std::string> loaded_scripts;
    // Taken from the installed engine hooks when the host is made; a new state drops them.
    halvex::script::engine_hooks_t* hooks = nullptr;
    std::uintptr_t hook_user = 0;
    bool outer_call = true;

private:
    lua_State* L_ = nullptr;
};

// The script error count: reset by every call, load and state opening, raised by every
// reported error; while it is not 0 the per-frame step does nothing.
extern int script_error_count;
// Set once the global function "init" has run: it runs once per program run.
extern bool script_init_has_run;

// The host, or null before the first EnsureScriptHost.
LuaScriptHost* script_host();
// Creates the host on first use: the state, "_global" with "reload" and, once per run,
// "init", the utility functions and the memory variable names.
bool EnsureScriptHost();
// For a new game, a load and a reset.
void init_script_engine(bool reset, bool keep_state);
void DestroyScriptHost();

// Logs "script\LuaScript : <context> : <kind> : <message on top of L>" and counts the error.
void ReportScriptError(lua_State* L, int status, const char* context);

namespace halvex::script {
// What the host's entry stack tells the scenario (taken when the host is made; a host without
// hooks answers 1 to every event), and the utility functions registered into each new state.
// Installed by script/process (install_scenario), at start-up.
class engine_hooks_t {
public:
    // An event of the entry stack (with the result byte and the host's user word) → its answer.
    virtual int on_entry(LuaScriptHost& host, int event, int result, std::uintptr_t user) = 0;
    virtual void register_utilities(lua_State* L) = 0;

protected:
    ~engine_hooks_t() = default;
};
// The caller keeps it alive; null removes it (no entry hook, no utility functions).
void set_engine_hooks(engine_hooks_t* hooks);

// Resets the game data model's run-time globals for a new game. Installed by battle/script
// (register_with_script_engine), at start-up.
class game_globals_t {
public:
    virtual void reset_game_globals() = 0;

protected:
    ~game_globals_t() = default;
};
// The caller keeps it alive; null removes it (a new game then resets only the script side).
void set_game_globals(game_globals_t* globals);

// Reads the global game data file into the memory variables. Installed by the system module
// (the save code), which the program does not have yet.
class global_game_data_t {
public:
    virtual void load_global_game_data() = 0;

protected:
    ~global_game_data_t() = default;
};
// The caller keeps it alive; null removes it (the memory variables stay empty).
void set_global_game_data(global_game_data_t* data);
// Resets the game data model's globals when they are installed.
void reset_game_data_globals();
} // namespace halvex::script
