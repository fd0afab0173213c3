#pragma once
// The text editor look-alike of the boss key, drawn over the whole back buffer: a menu bar
// ("ファイル(F)" with "終了(X)", "編集(E)", "書式(O)", "表示(V)", "ヘルプ(H)" with
// "元に戻す(R) F1") and a multi-line text area with a caret. Typed characters (the window's
// WM_CHAR, which text input feeds) go in at the caret; Return breaks the line, Backspace takes
// the character before the caret, the arrow keys move it. A click on a menu title opens its
// pull-down (a click elsewhere or Escape closes it); a click on a pull-down item hands its
// command on. The full-screen form draws its own caption bar with the title above the menu.
#include "graphics/font/d3dfont.h"
#include "platform/window/window.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace halvex::system {

// A font sized for a window: `size` points at the vertical DPI scale of the window's monitor.
// The record holds one reference, which the next call or `release` gives back.
struct control_font_t {
    D3DFont* font = nullptr;
    void release();
    ~control_font_t() { release(); }
};
// The font of `description` at trunc(size × DPI scale) pixels; false when it cannot be made.
bool apply_control_font(control_font_t& record, HWND window, const FontDesc& description, int size);

class memo_editor_t {
public:
    // Commands of the menu: the same numbers as the main window's.
    static constexpr UINT command_exit = 41003;
    static constexpr UINT command_restore = 41032;
    static constexpr UINT command_none = 65535;
    struct menu_t {
        std::string title; // CP932
        std::vector<std::pair<std::string, UINT>> items;
    };

    // `caption` (CP932) is drawn in a bar of its own when not null; `on_command` hears the
    // commands picked from the menu.
    memo_editor_t(const char* caption, std::function<void(UINT command)> on_command);

    // The text (CP932 with CR LF) and the caret at its end.
    void set_text(std::string_view text);
    std::string text() const;
    // One input message (keys, characters, the pointer); true when the editor took it.
    bool handle(UINT message, WPARAM wparam, LPARAM lparam);
    // Draws the editor over the whole back buffer (inside a scene).
    void draw();

    // For tests: the caret (line, column in characters), the open pull-down (-1 none) and
    // where a menu title and a pull-down item lie, in back-buffer pixels.
    std::pair<std::size_t, std::size_t> caret() const { return {line_, column_}; }
    int open_menu() const { return open_menu_; }
    const std::vector<menu_t>& menus() const { return menus_; }
    RECT menu_title_rect(int menu);
    RECT menu_item_rect(int menu, int item);

private:
    struct metrics_t {
        int width = 0, height = 0;
        int line = 16;    // a text line's height
        int caption = 0;  // the caption bar's height (0 without one)
        int menu_bar = 0; // the menu bar's height
        int text_top = 0; // the first text line's top
    };
    metrics_t metrics();
    bool ensure_font();
    int text_width(std::wstring_view text);
    void insert(wchar_t c);
    void new_line();
    void back_space();
    void move(UINT key);
    void click(POINT at);
    void keep_caret_in_view();

    std::string caption_;
    bool has_caption_ = false;
    std::function<void(UINT)> on_command_;
    std::vector<menu_t> menus_;
    std::vector<std::wstring> lines_{std::wstring()};
    std::size_t line_ = 0, column_ = 0;
    std::size_t top_line_ = 0;
    int open_menu_ = -1;
    int hover_item_ = -1;
    control_font_t font_;
    bool font_failed_ = false;
};

} // namespace halvex::system
