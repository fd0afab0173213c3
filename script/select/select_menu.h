#pragma once
// The scenario's choices: a classic text menu built by `_select` (a whole list) or `_param`
// (one choice at a time, with option marks). The decision goes to the named variables
// "Result" and "Code", the message log, the choice log that a replay plays back, and the
// choice record.
#include "menu/classic/menu.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct lua_State;

class CSelectMenu : public CMenu {
public:
    ~CSelectMenu() override;

    // Per row: the choice id and the text that enters the message log (empty: none).
    struct choice_t {
        int id = 0;
        std::string log_text;
    };
    std::vector<choice_t> choices;
    // Shortcut keys: virtual-key code to row; made on first use.
    std::unique_ptr<std::map<int, int>> key_map;
};

namespace halvex::script {

struct select_state_t {
    CSelectMenu* menu = nullptr; // the menu being built; forgotten once `_select` shows it
    int cursor_restore = -1;
    int cancel_allowed = 0;
    bool choice_open = false;
    int select_id = 0;
    std::string cursor_hook; // a global Lua function told of cursor moves
    std::array<float, 2> next_anchor{0.5f, 0.5f};
    D3DCOLOR next_colour = 0xFFFFFFFF;
    std::map<const CMenu*, std::array<float, 2>> anchors;
};
select_state_t& select_state();

constexpr int max_select_texts = 16;

CSelectMenu* OpenSelectMenu();
void LayoutSelectMenu();
void CloseSelectMenu();
// `_select`: up to 16 texts (null or empty ones are skipped).
void ScriptCmdSelect(int initial_cursor, const char* const* texts, int count, bool cancelable, int select_id);
// `_param`: one choice with its option marks; an empty text after the marks closes the menu.
void AddSelectChoice(const char* text, int choice_id, const char* log_text);
int SelectMenuCallback(CMenu* menu, int message, std::intptr_t argument, std::intptr_t user);

// Option marks at the start of a `_param` text.
struct choice_marks_t {
    bool make_default = false;
    int key = 0; // the shortcut character, 0 none
    bool key_shown = true;
    int flags = 0;
    D3DCOLOR colour = 0xFFFFFFFF;
    std::string rest; // the text after the marks
};
choice_marks_t ParseChoiceMarks(const std::string& text);

// Forgets the menu, the anchors and the choice log (a new run).
void ResetSelectState();
// Puts _select, _param, _SetMenuPos and _SetMenuColor into the function index.
void install_select_functions();
void select_binding_family(lua_State* L);

} // namespace halvex::script
