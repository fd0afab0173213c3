#pragma once
// The two message windows (bank 0 below, bank 1 above): frame sprite, geometry, text planes,
// face, fonts and per-page state; the button bar drawn with the lower window; the message
// font cache and the small input helpers of the buttons.
#include "graphics/font/d3dfont.h"

#include <cstdint>
#include <string>
#include <vector>

class ISprite;
struct D3DPlane;
struct D3DTexture;

struct MessageBank {
    std::string frame_name;      // empty: "message"; "*…": no frame
    std::string background_name; // empty: "MsgBack.png"; "*": none
    ISprite* frame = nullptr;
    int origin_x = 0, origin_y = 0;
    POINT points[4] = {{0, 0}, {0, 0}, {0, 0}, {-1, -1}};
    D3DPlane* background = nullptr;
    D3DPlane* shadow = nullptr;
    D3DPlane* mask = nullptr;
    D3DPlane* word = nullptr;
    D3DTexture* text_texture = nullptr;
    D3DPlane* face = nullptr;
    int face_side = 0; // 0 left, 1 right
    D3DFont* font = nullptr;
    D3DFont* font2 = nullptr;
    D3DFont* ruby_font = nullptr;
    FontDesc stored_desc{};
    D3DCOLOR text_colour = 0xFFFFFFFF;
    // Set while the bank uses the default font; `_font` with a face clears it, and the bank's
    // font is then made from the stored description.
    bool stored_desc_flag = true;
    // Of `_font`'s record: the face's vertical adjustment (a fraction of the height) and the
    // draw quality (4 when the weight is the system font's, else 3).
    float face_adjustment = 0.0f;
    int draw_quality = 0;
    int state = 0; // 0 hidden, 1 shown inactive, 2 shown active
    std::vector<std::string> texts;
    int line_count = -1;
    std::string speaker;
    // The page being typed.
    int line_heights[10] = {};
    std::uint32_t auto_wait = 0;
};

namespace halvex::script {

MessageBank& message_bank(int index);
MessageBank& current_bank();

// The shell's message font size, the line height lh = int(size × 1.1) and pitch int(lh × 1.45).
int message_font_size();
int message_line_height();
int message_line_pitch();
// The canvas in back-buffer pixels and its scale.
RECT canvas_rect();
double canvas_scale();

// Frame and geometry of the current bank; false when it has no frame.
bool EnsureMessageFrame();
// Reads the default frame's sprite and the default window background once the device stands
// and holds them, so that the first page or floor that shows the window finds them loaded
// rather than reading and decoding them in its frame. The holds go once the window has taken
// its background (ReleasePreloadedMessagePictures) or at the exit, whichever comes first.
void PreloadMessagePictures();
void ReleasePreloadedMessagePictures();
// A bank back to its start values, releasing everything it holds.
void ResetMessageBank(MessageBank& bank);
// Both banks reset, the buttons destroyed and the font cache cleared.
void ResetMessageBanks();
// The current bank's live font description, else its stored one.
FontDesc current_bank_font_description();
// The default description: the shell's message font at int(size × 1.1).
FontDesc default_message_font_description();

// Message fonts.
bool FontDescEquals(const FontDesc& a, const FontDesc& b);
void EnsureMessageFont();
void RefreshMessageFont();
// Drops the current bank's font, so that the window builds it from the chosen message font
// before it next draws.
void ReleaseMessageFont();
D3DFont* MatchMessageFont(const FontDesc& desc);
D3DFont* FindCachedFont(const FontDesc& desc);
void AddCachedFont(D3DFont* font);
void ClearFontCache();
void TrimFontCache();
std::size_t font_cache_size();

// Input helpers.
bool IsLeftKeyDown();
bool IsRightKeyDown();
struct KeyRepeat {
    bool fired = false;
    double delay = 0.0;
    std::uint16_t last = 0;
    // The key when it fires, else 0.
    int Update(double dt, int key);
};

// The button bar: SKIP, AUTO, LOG, MENU, SAVE, QSAVE, LOAD, QLOAD.
constexpr int message_button_count = 8;
struct button_bar_t {
    ISprite* sprites[message_button_count] = {};
    int states[message_button_count] = {}; // 0 normal, 1 hovered, 2 pressed, 3 latched
    bool enabled[message_button_count] = {true, true, true, true, true, true, true, true};
    double show = 1.0;
    int pressed = message_button_count;
    int cursor_move = 0; // 0 none, 1 warped, 2 animated glide
};
button_bar_t& button_bar();
void DestroyMessageButtons();
// The bar as the program starts it: no sprites, every button enabled, none hovered or latched.
// A new scenario starts from it; a new frame keeps the buttons' states.
void ResetMessageButtons();
bool IsMessageWindowActive();
bool IsMessageButtonAvailable(int index);
void UpdateMessageButtonEnables();
// The hovered button (8 for none) at a canvas point; states refreshed.
int UpdateMessageButtonHover(bool active, bool ignore_availability, POINT mouse);
// Keys, pad and mouse on the bar; `handled` is set when the bar took the event.
void HandleMessageButtonInput(bool& handled, POINT mouse, double dt);
// Keyboard and pad navigation of the bar, the first part of HandleMessageButtonInput.
void HandleMessageButtonKeys(bool& handled, POINT mouse, double dt);
// Where the cursor rests beside the button under `point`; false when it is over no button.
bool MessageButtonAnchor(POINT point, POINT& anchor);
// Moves a cursor resting on a button off the bar (to its anchor).
void MoveCursorToMessageButtons(POINT mouse);
// −2 vertical on the left, −1 vertical on the right, 1 horizontal above the first text
// line's bottom, 2 below it, 0 no bar.
int message_bar_side();
void UpdateMessageButtonAutoHide(POINT mouse, double dt);
bool DoMessageButton(int index, bool press);
void RefreshMessageButtonStates();
// Draws the buttons from the last to the first with the alpha of the window fade.
void DrawMessageButtons(int alpha);
// The hit rectangle of a button; empty when it has none.
RECT MessageButtonRect(int index);

// The frame's anchor points 0..3 for the sprite's current frame: answers how many it carries.
// The sprite format has none yet, so the default geometry stands.
int frame_anchor_points(ISprite* frame, POINT out[4]);

} // namespace halvex::script
