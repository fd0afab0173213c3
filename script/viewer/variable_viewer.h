#pragma once
// The variable viewer: a list over the game window of the named script variables that the
// scripts' index file "_variable.esc" declares, with their live values and comments. Typing
// "checkvar" in windowed mode opens it; its own key (F12) closes it.
#include <string>
#include <string_view>
#include <vector>

namespace halvex::script {

struct variable_index_entry_t {
    std::string name;
    std::string comment;
};

// The names after the token "グローバル変数インデックス" up to "end", each with the text after
// the next '/' as its comment (CP932 text).
std::vector<variable_index_entry_t> ParseVariableIndex(std::string_view text);

struct variable_viewer_t {
    struct row_t {
        int number = 0;
        std::string name, dec, hex, comment;
    };
    std::vector<variable_index_entry_t> index;
    std::vector<row_t> rows;
};

// Null while closed.
variable_viewer_t* variable_viewer();
// Reads "_variable.esc" (an absent file lists nothing); does nothing while open.
void OpenVariableViewer();
void CloseVariableViewer();
// Rewrites the values from the named variables (0 for an undefined one).
void RefreshVariableViewer();
// The frame's part: "checkvar" typed in windowed mode opens it, F12 closes it.
void UpdateVariableViewer();
void DrawVariableViewer();

} // namespace halvex::script
