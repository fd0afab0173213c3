#pragma once
// The title screen's records and state: the items the title script lays out, the keyboard
// cursor over them, and the one title state with its hover, press and click indices. The
// title keeps the older class style: S-records, `CCursor`, and free functions `title_…`
// over process-wide state that the title owns.
#include "platform/win32/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct D3DTexture;
class CBalloon;
class CTitleProcess;

// One animation of an item, as its 48-byte record in a motion file.
struct STitleMotion {
    std::int32_t id = 0;
    std::int32_t pictures = 0; // bit 0: pictures 0 and 1; bit 1: picture 2
    float delay = 0;           // seconds before it moves
    float duration = 0;        // seconds; 0 once ended
    float elapsed = 0;         // seconds since the item was built
    std::int32_t kind = 0;     // 1 move, 2 scale, 3 rotate, 4 colour, 5 wait
    std::int32_t curve = 0;    // easing curve 0-22
    std::int32_t reverse = 0;
    float a = 0, b = 0, c = 0, d = 0;
};

// A clickable (or only shown) rectangle with its normal, hover and pressed pictures.
struct STitleItem {
    STitleItem() = default;
    STitleItem(const STitleItem&) = delete;
    STitleItem& operator=(const STitleItem&) = delete;
    ~STitleItem(); // releases the pictures

    std::int32_t id = 0;
    D3DTexture* pictures[3] = {};
    std::string picture_names[3];
    std::int32_t layer = 0;
    std::int32_t flags = 0; // bit 0 drop shadow, bit 1 hover pulse, bit 2 normal picture dimmed
    RECT rect{};            // window client pixels
    RECT sources[3]{};      // sheet pixels
    std::string script;
    std::string label;
    std::int32_t left_result = -1, right_result = -1, tooltip = -1;
    std::vector<STitleMotion> motions;

    static constexpr std::int32_t flag_shadow = 1;
    static constexpr std::int32_t flag_pulse = 2;
    static constexpr std::int32_t flag_dim = 4;
};

// One keyboard target: a clickable item's rectangle and its neighbours.
struct SCursorTarget {
    static constexpr std::int32_t unset = 2147483647;
    std::int32_t cx = 0, cy = 0;
    RECT rect{};
    std::int32_t hot_key = 0;                                  // a virtual key that jumps here and clicks; 0 none
    std::int32_t neighbours[4] = {unset, unset, unset, unset}; // left, up, right, down
};

// Moves the mouse pointer from item to item: one target per clickable item.
class CCursor {
public:
    virtual ~CCursor() = default;

    void AddTarget(const RECT& rect, std::int32_t hot_key);
    // The nearest other target in the direction (0 left, 1 up, 2 right, 3 down) among those
    // that overlap this one across the direction, or among all; `unset` when none.
    std::int32_t NeighbourOverlapping(std::size_t index, int direction) const;
    std::int32_t NeighbourNearest(std::size_t index, int direction) const;
    // One key at the pointer's client position: a hot key, a direction, confirm or cancel.
    // False when it is none of them or there are no targets.
    bool OnKey(HWND window, POINT pointer, int key);
    const RECT* TargetRect(std::size_t index) const;
    // The pointer to the rectangle's anchor (its middle, one pixel above the bottom), with a
    // mouse move posted so that the hover follows.
    static void MovePointerTo(HWND window, const RECT& rect);

    std::vector<SCursorTarget> targets;
    BYTE wrap = 0;
    std::vector<int> keys; // left, up, right, down, confirm, cancel
};

struct STitleState {
    std::vector<std::unique_ptr<STitleItem>> items; // later ones lie on top
    std::uint32_t replace_count = 0;
    double hover_time = 0; // seconds since the hover changed
    std::int32_t hover = -1, pressed = -1, clicked = -1, selected = -1, last_called = -1;
    BYTE left_held = 0, right_held = 0;
    BYTE exit_requested = 0;
    CCursor cursor;
};

namespace halvex::system {

// Null when there is none.
STitleState* title_state();
CTitleProcess* title_process();
// The input lock: set by `title_activate`, cleared by the input pump once every watched
// input is up; keys and mouse buttons are ignored meanwhile.
bool& title_input_lock();
// Set by the title's drawing, cleared at the start of each update.
bool& title_drawn();
// The tooltip balloon shown, null when none.
CBalloon*& title_tooltip();
void title_drop_tooltip();

void title_init();
void title_exec();
void title_exit();
void title_reset_indices();
void title_activate();
void title_begin_add_items();
void title_commit_items();
void title_capture();

// The item under the point (last first), -1 none; the topmost with a left (right) result.
std::int32_t title_hit_test(POINT p);
std::int32_t title_hit_test_left(POINT p);
std::int32_t title_hit_test_right(POINT p);
void title_update_hover(POINT p);
bool title_hover_clickable();

// The whole title let go of (the end of the program, tests).
void title_shutdown();
// The process's destructor: when it is the title's process, the tooltip, the variant menu and
// the state go with it. A process let go of by `title_init` owns nothing any more.
void title_forget(CTitleProcess* gone);

} // namespace halvex::system
