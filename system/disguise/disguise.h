#pragma once
// The boss key: F1 (the window command 41027) hides the running game behind a disguise and,
// pressed again, brings it back once the player has said "はい" to "戻しますか？". The
// setting of the current mode ("WindowDisguiseType" in a window, "FullScreenDisguiseType" in
// full screen) chooses it: 0 none, 1 a black screen, 2 an editor look-alike holding a real memo
// (drawn over the window, or in full screen running a loop of its own until it closes), 3 the
// task tray, which this platform lacks: the black screen stands in. Any other value is black.
// While a disguise is up the game is held (the pause flag), silent (the master volume and the
// music's cap at nothing, the music paused), and the window's title and icon are the
// disguise's; the game hears none of the keys and clicks meant for the disguise. Closing the
// window asks only the disguise's own "終了しますか？".
#include "platform/window/window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace halvex::system {

namespace disguise_type {
inline constexpr int none = 0;
inline constexpr int black = 1;
inline constexpr int editor = 2;
inline constexpr int tray = 3;
} // namespace disguise_type

// The icon numbers: the editor's and the program's own.
inline constexpr int editor_icon = 101;
inline constexpr int program_icon = 102;

class memo_editor_t;

// A disguise: made, it silences the program and puts on its title (null keeps the window's)
// and icon (0: the program's); destroyed, it gives everything back.
class TDISGUISE {
public:
    TDISGUISE(const char* title, int icon);
    virtual ~TDISGUISE();
    TDISGUISE(const TDISGUISE&) = delete;
    TDISGUISE& operator=(const TDISGUISE&) = delete;

    // Whether the toggle asks before it restores.
    virtual bool confirm_enabled() { return true; }
    // Destroys the current disguise; true.
    static bool end();
    // 1 when the player keeps the disguise ("いいえ" to "戻しますか？"), 0 to go on. Null
    // owner and caption: the main window and the disguise's title.
    virtual int refuse_restore(HWND owner, const char* caption);
    // The same with "終了しますか？": 0 quits the program at once.
    virtual int refuse_quit(HWND owner, const char* caption);
    // The show command for the window when full screen loses the activation.
    virtual int deactivate_show_command(int show) { return show; }
    virtual void on_window_resized() {}
    // At the end of each drawn frame; false: the frame is not presented. Black clears the
    // whole back buffer.
    virtual bool draw();
    // Every message of the main window first: 0 when the disguise handled it. The keys, the
    // characters and the pointer are the disguise's; everything else passes.
    virtual int filter_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // The yes/no question ("いいえ" preset): IDYES or IDNO. Null text "", null owner the main
    // window, null caption the disguise's title, else the program's description.
    int ask_yes_no(const char* text, HWND owner, const char* caption);
    // The title (CP932), null when the disguise keeps the window's.
    const char* title() const { return title_ ? title_->c_str() : nullptr; }
    // True while its question is open: the box draws the frames then.
    bool asking() const { return asking_; }

protected:
    int saved_master_volume_ = 0;
    int saved_music_cap_ = 10000;
    std::optional<std::string> title_;
    struct title_record_t {
        HWND window = nullptr;
        std::string former; // UTF-8
    } title_record_;
    struct icon_record_t {
        HWND window = nullptr;
        int former = 0;
    } icon_record_;
    bool asking_ = false;
};

class TDISGUISE_BLACK final : public TDISGUISE {
public:
    TDISGUISE_BLACK() : TDISGUISE("", 0) {}
};

// The editor look-alike over the whole picture, filled from the memo; its text is saved to the
// memo when it goes.
class TDISGUISE_EDITOR : public TDISGUISE {
public:
    ~TDISGUISE_EDITOR() override;
    bool draw() override;
    memo_editor_t* editor() { return editor_.get(); }

protected:
    // `caption` is drawn in the editor's own caption bar (full screen), null without one.
    TDISGUISE_EDITOR(const char* caption, std::function<void(UINT)> on_command);
    std::unique_ptr<memo_editor_t> editor_;
};

// In a window: the editor fills the client area while the main loop runs on.
class TDISGUISE_EDITOR_WINDOW final : public TDISGUISE_EDITOR {
public:
    TDISGUISE_EDITOR_WINDOW();
    ~TDISGUISE_EDITOR_WINDOW() override;
    int filter_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    bool dialog_mode_ = false;
};

// In full screen: the editor pinned over the screen runs its own loop (run_fullscreen_editor).
class TDISGUISE_EDITOR_FULLSCREEN final : public TDISGUISE_EDITOR {
public:
    TDISGUISE_EDITOR_FULLSCREEN();
    int filter_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    // One input message of its loop; true once the editor has closed.
    bool handle(const MSG& msg);
    bool finished() const { return finished_; }

private:
    void command(UINT id);
    bool finished_ = false;
};

// The current disguise (null when none) and the one being made.
struct disguise_state_t {
    std::unique_ptr<TDISGUISE> current;
    TDISGUISE* under_construction = nullptr;
};
disguise_state_t& disguise_state();

// The type the current mode's setting names.
int current_disguise_type();
// True while a disguise exists or when the current mode's type is not 0.
bool disguise_enabled();
// The toggle: with a disguise, ends it unless the player keeps it (true when it ended);
// without one, makes the current type's (false for type 0).
bool create_disguise();
// The full-screen editor until it closes; false in a window or while a disguise exists.
bool run_fullscreen_editor();

// Puts the boss key into the shell: the main window's disguise hooks, the frame's draw, the
// game's input held while disguised, and the disguise ended (its memo saved) at exit.
void install_disguise();

} // namespace halvex::system
