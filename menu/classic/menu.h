#pragma once
// The classic text menu: a framed, scrollable list of text rows with one current row, drawn
// over the scene with the frame pictures and reporting everything to one callback. Every menu
// is in one global list; one of them may have the focus and takes the input.
#include "graphics/font/d3dfont.h"
#include "platform/win32/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct D3DTexture;
class CVirtual;

// One row as given to CMenu::AddItem (the strings are copied).
struct CMenuItem {
    static constexpr int flag_no_highlight = 0x2;
    static constexpr int flag_centred = 0x4;
    static constexpr int flag_disabled = 0x8; // skipped by the cursor, not confirmable
    static constexpr int flag_no_confirm = 0x10;
    static constexpr int flag_right = 0x20;

    int flags = 0;
    const char* text = nullptr; // "\n" breaks lines
    D3DCOLOR colour = 0xFFFFFFFF;
    const char* help = nullptr; // shown in the help balloon
    RECT rect{};                // (0, 0, text width, row height)
};

// What message 16 receives for each row.
struct CMenuRowDraw {
    int index = 0;
    RECT rect{}; // as wide as the text, one row high
    const CMenuItem* item = nullptr;
    CMenuItem copy; // its text rectangle clipped to the rows area
};

class CMenu {
public:
    // Messages: see the flags below and the message numbers where they are sent.
    using callback_t = int (*)(CMenu* menu, int message, std::intptr_t argument, std::intptr_t user);

    static constexpr DWORD flag_drawn = 0x1;
    static constexpr DWORD flag_inactive = 0x2;
    static constexpr DWORD flag_hidden = 0x4;
    static constexpr DWORD flag_free_scroll = 0x8;
    static constexpr DWORD flag_no_arrows = 0x10;
    static constexpr DWORD flag_no_thumb = 0x20;
    static constexpr DWORD flag_wrap = 0x40;
    static constexpr DWORD flag_click_outside = 0x80;
    static constexpr DWORD flag_no_edges = 0x100;
    static constexpr DWORD flag_no_background = 0x200;
    static constexpr DWORD flag_warp_pointer = 0x400;
    static constexpr DWORD flag_follow = 0x1000;
    static constexpr DWORD flag_follow_keys = 0x2000;
    static constexpr DWORD flag_jump_outside = 0x4000;
    static constexpr DWORD flag_closing = 0x8000;
    static constexpr DWORD flag_backdrop = 0x20000;
    static constexpr DWORD flag_backdrop_made = 0x40000;
    static constexpr int centred = int(0x80000000);

    CMenu();
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // Opens a constructed menu: centred x, the given y (`centred` centres), automatic size.
    // Null when message 0 answered non-zero: the menu is then deleted.
    static CMenu* Open(CMenu* menu, int y, int row_height, callback_t callback, std::intptr_t user, DWORD flags);
    // Appends a copy of the row; answers its index.
    int AddItem(const CMenuItem& item);
    void SetFont(const FontDesc& desc);
    void Layout();
    void SetFocus();
    void KillFocus();
    // 0 when inactive or hidden, else 1.
    int MoveCursor(int step);
    int CallCallback(int message, std::intptr_t argument);
    // A negative index is the current row; out of range throws std::out_of_range.
    CMenuItem& GetItem(int index);
    // 0 when out of range; else the row's screen rectangle clipped to the rows area, and 1.
    int GetItemRect(RECT* out, int index);
    // Out of range throws std::out_of_range.
    CMenuItem* ItemAt(int index);
    int Draw();

    bool has_focus() const;
    int row_count() const { return int(rows.size()); }

    D3DTexture* frames[5] = {};
    D3DCOLOR tint = 0xFFFFFFFF;
    FontDesc font_desc{};
    struct row_t : CMenuItem {
        std::string text_copy, help_copy;
    };
    std::vector<std::unique_ptr<row_t>> rows;
    D3DFont* font = nullptr;
    std::vector<D3DFont*> row_fonts; // null: the menu font
    int shrink_to_fit = 0;
    RECT up_rect{}, down_rect{}, thumb_rect{};
    int current = 0;
    callback_t callback = nullptr;
    std::intptr_t user = 0;
    int margin_left = 0, margin_top = 0, margin_right = 0, margin_bottom = 0;
    int hit_layer = 0;
    int up_dx = 0, up_dy = 0, down_dx = 0, down_dy = 0;
    std::shared_ptr<CVirtual> backdrop;
    DWORD flags = 0;
    int x = 0, y = 0, width = 0, height = 0; // `centred`: centred position, automatic size
    int auto_width = 0, auto_height = 0;
    int row_height = 0, lines_per_row = 1, scroll = 0;
    RECT outer{}, inner{};
    int draw_layer = 0;
    double frame_time = 0.0;
    int wheel = 0;
    // The font flags the rows' text is drawn with (bits 0-2 align it about x); a callback may
    // change them per row in message 16 and restore them in message 18.
    DWORD cursor_flags = 0;

    // Whether the menu is still in the list; static, since a callback may have deleted it.
    static bool listed(const CMenu* menu);
    bool scroll_fits() const { return auto_height <= height; }
    void clamp_scroll();
    bool row_enabled(int index) const;
    bool row_confirmable(int index) const;

private:
    bool make_font();
    void draw_frame(float s);
    void draw_scroll_parts(float s);
    void draw_row(int index, int draw_scroll);
};

// The menu list in creation order, and the focused menu.
const std::vector<CMenu*>& menu_list();
CMenu* focused_menu();
// The per-frame input step (seconds).
void UpdateMenus(double elapsed);
void DrawMenus();
// Loads frame pictures 0-4 from the path with the slot number before the extension
// ("frame.png" gives frame0.png ...); relative paths are taken from the program's folder.
void LoadMenuFrames(const char* path);
void ReleaseMenuFrames();
// WM_DESTROY releases the frame pictures; WM_MOUSEMOVE runs the hover test.
void MenuWindowHook(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// 1 when every menu is hidden or there are none.
int AllMenusHidden();
// The sixteen frame metrics of "mainFrame.dat" as this menu reads them (0 without the file).
const int* classic_frame_metrics();
// Forgets the frame metrics so the next first menu reads the file again (tests).
void reset_classic_frame_metrics();
// The default font description of new menus (height 25).
FontDesc& classic_menu_font();
// The focused menu's help balloon (null when none shows).
class CBalloon;
CBalloon* menu_help_balloon();

// Rebuilds a drawing object marked dirty, then draws it.
template <class T, class A> void rebuild_and_draw(T& object, A argument)
{
    if (object.dirty) {
        object.dirty = false;
        object.Rebuild();
    }
    object.Draw(argument);
}
