#pragma once
// Hand-written global Lua functions registered after "_global" has run: file listing, text
// input, argument juggling, markup removal and number classification; and the small in-game
// text input box that answers the main window's text input message.
#include "platform/win32/types.h"

#include <climits>
#include <memory>
#include <string>

struct lua_State;

namespace halvex::script {

// One request of `_input_text`, shared by the script side and the box.
struct text_input_record_t {
    std::string prompt;
    std::string text;
    int length_limit = INT_MAX;
    int state = 0; // 0 asked, 2 open, 3 answered, 4 dropped by a newer request
    int ok = 0;
};

// Registers the utility globals, then the battle system's functions once per state; false
// without a script host.
bool bind_to_global_for_lua(lua_State* L);
// The battle system's hand-written functions, bound into every script state the host makes.
// The battle installs it at start-up; without it a state has none.
class lua_registration_t {
public:
    virtual void bind(lua_State* L) = 0;

protected:
    ~lua_registration_t() = default;
};
// The caller keeps it alive; null leaves none.
void set_battle_lua_registration(lua_registration_t* registration);

// The pending record of `_input_text` (null when none).
std::shared_ptr<text_input_record_t> pending_text_input();
// The main window's text input message: opens the box for the record its word carries.
void OpenTextInputBox(LPARAM record);
// The text without colour spans and glyph codes; with `marks`, also without the choice
// option marks at its start.
std::string RemoveNoPrintChar(const std::string& text, bool marks);

} // namespace halvex::script
