#pragma once
// Text balloons: a speech-bubble box drawn from the picture "balloon" as a nine-slice frame
// with a tail pointing at an anchor, holding a few lines of text (or an empty body its owner
// fills). Every balloon is in one global list that the frame driver draws each frame.
#include "platform/win32/types.h"

#include <string>

struct D3DTexture;
struct D3DFont;

class CBalloon {
public:
    // Messages of the callback: 0 created (non-zero deletes it), 1 before drawing (non-zero
    // skips the drawing), 2 after drawing (the argument points at the text origin, a POINT).
    using callback_t = int (*)(CBalloon* balloon, int message, const void* argument, void* user);

    static constexpr int flag_drawn = 0x1;
    static constexpr int flag_hidden = 0x4;
    static constexpr int flag_no_frame = 0x100;
    static constexpr int flag_not_pushed_inside = 0x10000;
    static constexpr int flag_tail_up = 0x1000000;
    static constexpr int flag_tail_never_up = 0x2000000;
    static constexpr int flag_centred = 0x4000000;

    // Joins the global list.
    CBalloon();
    // Releases the pictures and the font and leaves the list.
    ~CBalloon();
    CBalloon(const CBalloon&) = delete;
    CBalloon& operator=(const CBalloon&) = delete;

    // Places the rectangle (which starts at (0, 0)) around the anchor.
    void Move();
    // Draws the balloon; always 1.
    int Draw();

    D3DTexture* picture = nullptr;
    D3DTexture* icon = nullptr;
    D3DFont* font = nullptr;
    int unused = 0;
    int text_switch = 0; // the text is drawn while it is 0 or more
    int text_extra = 0;
    int one = 0;
    int no_tail = 0;
    int slash_is_text = 0; // 0: "/" breaks lines too
    int flags = 0;
    int anchor_x = 0, anchor_y = 0;
    int widest = 0;     // bytes of the widest line (colour spans not counted); body width for a body-only balloon
    int line_count = 0; // lines; body height for a body-only balloon
    RECT rect{};        // the box on the screen, tail excluded
    int line_height = 0;
    bool has_title = false;
    std::string title;
    std::string body;
    DWORD tint = 0xFFFFFFFF;
    callback_t callback = nullptr;
    void* user = nullptr;

    // Cell size: a quarter of the picture's width and height.
    int cell_width() const;
    int cell_height() const;
    // Loads the picture; false when it is missing.
    bool LoadPicture();
    // The text's lines as drawn (empty pieces skipped).
    void CountLines(const char* text);
};

// A balloon showing `text` at the anchor; null when the picture is missing.
CBalloon* NewBalloon(int anchor_x, int anchor_y, int unused, const char* text);
// A balloon with an empty body of the given size; null when the picture is missing or the
// callback refuses it.
CBalloon* CreateBalloon(int anchor_x, int anchor_y, int body_width, int body_height, CBalloon::callback_t callback,
                        void* user, int flags);
void MoveBalloon(CBalloon* balloon);
int DrawBalloon(CBalloon* balloon);
// Draws every listed balloon that is neither hidden nor drawn already this frame.
void DrawBalloons();
// Clears the drawn flag of every balloon (each frame, before the processes run).
void ResetBalloons();
std::size_t BalloonCount();
// The listed balloon at `index` (creation order), null past the end.
CBalloon* BalloonAt(std::size_t index);
