#pragma once
// The backlog screen: the message log read back four entries at a time over a dimmed still
// of the scene, with a scroll bar, a highlighted entry and the replay of an entry's voices.
#include "platform/win32/types.h"
#include "script/message/message_bank.h"

#include <string>
#include <vector>

class CMenu;
class ISprite;
struct D3DFont;
class state_saver_t;
struct D3DTexture;
struct MessageLogEntry;

class CBacklogView {
public:
    static constexpr int slot_count = 4;
    static constexpr int not_dragging = 2147483647;

    CBacklogView();
    ~CBacklogView();
    CBacklogView(const CBacklogView&) = delete;
    CBacklogView& operator=(const CBacklogView&) = delete;

    // Fills the slots from `top`; the highlight rests on a filled slot.
    void Fill();
    int filled() const;
    int max_top() const;
    void LayoutScrollBar();

    int top = 0;
    const MessageLogEntry* slots[slot_count] = {};
    int highlight = -1;
    double fade = 0.0; // seconds left of the opening or closing fade
    bool hidden_banks[2] = {};
    bool indicator_hidden = false;
    std::vector<CMenu*> hidden_menus;

    // The scroll bar from the frame picture "frame4"; absent without the picture or room.
    struct scroll_bar_t {
        bool built = false;
        D3DTexture* picture = nullptr;
        int w = 0, h = 0; // the picture's size
        int range = 0, position = 0;
        RECT up{}, down{}, track{}, thumb{};
        int track_start = 0, track_length = 0;
        int grab_position = 0, grab_y = 0, drag = not_dragging;
    } bar;
    int held_part = 0; // mouse part pressed: 1 up, 2 down, 3 page up, 4 page down, 5 thumb
    // The composed plane: the still of the scene under the dim and the slots' text, rendered
    // again whenever the slots are refilled. Null when it could not be made: the dim and the
    // text are then drawn every frame.
    D3DTexture* composed = nullptr;
    bool composed_tried = false;
    bool composed_current = false;
    // The voice mark: the sprite "voice" per slot when its file exists (1, tested once per
    // view; −1 not yet), else the glyph "♪" drawn with the slot's text.
    int voice_mark_known = -1;
    ISprite* voice_marks[slot_count] = {};
    halvex::script::KeyRepeat repeat;
};

namespace halvex::script {

CBacklogView* backlog_view();
void OpenBacklogView(bool oldest);
void CloseBacklogView();
// Kinds: 0 a step that moves the highlight first, 1 a step that scrolls first, 2 a page,
// 3 to the end. They answer whether anything moved.
bool ScrollBacklogUp(int kind);
bool ScrollBacklogDown(int kind);
void ScrollBacklogTo(int top);
// The frame's input; `handled` is set when the backlog took the frame.
void UpdateBacklogView(POINT mouse, double dt, bool& handled);
void DrawBacklogView();
// The view gone at once (scenario reset).
void DestroyBacklogView();

// The slots' rectangle in canvas pixels; the scroll-bar track's length for a frame picture
// of height h (0 or less: no room for a bar).
RECT backlog_slot_rect(int slot);
int backlog_track_length(int picture_height);
// The screen may open: a page waits for a click on the shown window of the scenario on top,
// and neither a system menu nor DisableInput or DisableLog forbids it.
bool backlog_open_conditions();
// The backlog command of the main window's menu: the log button opens the screen (or closes
// it when open) while the scenario is on top, no system menu is open, DisableInput and
// DisableLog are clear and something is logged. Answers whether the button acted.
bool ToggleBacklog();
// A log entry's font from the message font cache, made and cached when missing.
D3DFont* backlog_entry_font(const MessageLogEntry& entry);
// Device states of an overlay over the scene (blended by source alpha, no alpha test, no
// depth), kept by `states` and restored when it goes.
void set_overlay_states(state_saver_t& states);

} // namespace halvex::script
