#pragma once
// Sprite links: sprite (or picture) layers bound to result codes that the player picks with
// the mouse, the keys or the pad. The scenario process forwards its window messages here; the
// decided link's code reaches the script in the variable "Code".
#include "platform/win32/types.h"

#include <map>
#include <string>
#include <vector>

namespace halvex::script {

class CSprite;

struct SpriteLink {
    std::string layer_name;
    int code = 0;                          // links with the same code hover and press together
    std::map<int, std::string> animations; // by state: 0 rest, 1 hovered, 2 pressed, 3 hover in, 4 hover out
};

struct link_state_t {
    std::vector<SpriteLink> links;
    int active = 0;
    bool cancellable = false;
    int focused = -1;
    int pressed = -1;
    std::string label;
    std::string cancel_name; // a cancel decides this link instead, when set
    int generation = 0;
    // Pad keys: the last key sent, the repeat countdown and whether the next send is a first press.
    int pad_key = 0;
    double pad_repeat = 0.0;
    bool pad_first = true;
};
link_state_t& link_state();

void ScriptCmdSetLink(const char* layer, int code, const char* const animations[5]);
void ScriptCmdStartLink(bool cancellable, const char* target, const char* label);
void ScriptCmdClearLinks();

// A link index, or −1 to cancel.
void DecideLink(int index);
// The hover test for a cursor in client pixels.
void HoverLinks(POINT cursor);
// Moves the cursor to the nearest link in the direction of an arrow key (virtual key 37–40).
void NavigateLinks(int virtual_key);
// Turns pad presses into key-down messages for link navigation (a step of the scenario update).
void LinkPadKeys(double dt);
// The scenario process's window messages while links may be active; true when handled. A
// mouse move's own position (client pixels in `lparam`) is what the hover tests.
bool LinkMessage(UINT message, WPARAM wparam, LPARAM lparam);
// The hovered link's group is un-hovered and nothing is focused (the backlog covers the links).
void UnhoverLinks();
// While links wait with none hovered and the pointer is in use, the pointer's position is
// posted to the main window as a mouse move, so that the link under it is hovered again.
void RehoverLinksAtPointer();
// A sprite about to be destroyed: a press animation it was playing no longer holds the script.
void ForgetLinkSprite(CSprite* sprite);

// Where link navigation and `_startlink` put the cursor. Installed by tests only; the program
// keeps the platform's cursor.
class link_cursor_mover_t {
public:
    // Puts the cursor at `client` (client pixels of the main window).
    virtual void move(POINT client) = 0;

protected:
    ~link_cursor_mover_t() = default;
};
// The caller keeps it alive; null puts the platform's cursor back.
void set_link_cursor_mover(link_cursor_mover_t* mover);

} // namespace halvex::script
