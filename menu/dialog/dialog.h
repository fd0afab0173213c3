#pragma once
// Our own dialog boxes, drawn in the game window: a dialog is a list of controls keyed by
// their ids and a procedure that receives the same few messages a Win32 dialog procedure
// would (initialisation, commands, scrolls, notifications, timers, destruction). Input (keys,
// typed CP932 text, the mouse) is turned into those messages here, so a page can be driven
// headless by sending it messages or input alike. The dialog knows nothing of what its pages
// are for.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dialog {

// Message numbers and notification codes, the Win32 ones so that page code reads familiarly.
namespace msg {
constexpr unsigned destroy = 0x0002;
constexpr unsigned close = 0x0010;
constexpr unsigned notify = 0x004E;
constexpr unsigned init_dialog = 0x0110;
constexpr unsigned command = 0x0111;
constexpr unsigned timer = 0x0113;
constexpr unsigned hscroll = 0x0114;
constexpr unsigned vscroll = 0x0115;
} // namespace msg

namespace code {
constexpr int bn_clicked = 0;
constexpr int cbn_selchange = 1; // also the list box's selection change
constexpr int en_change = 0x300;
constexpr int en_update = 0x400;
constexpr int tb_lineup = 0;
constexpr int tb_linedown = 1;
constexpr int tb_pageup = 2;
constexpr int tb_pagedown = 3;
constexpr int tb_thumbposition = 4;
constexpr int tb_thumbtrack = 5;
constexpr int tb_top = 6;
constexpr int tb_bottom = 7;
constexpr int tb_endtrack = 8;
constexpr int tcn_selchange = -551;
constexpr int udn_deltapos = -722;
} // namespace code

constexpr int id_ok = 1;
constexpr int id_cancel = 2;

enum class kind_t {
    button,
    check_box,
    radio,
    group_box,
    text,
    line,
    edit,
    trackbar,
    up_down,
    combo_box,
    list_box,
    tab,
    progress,
    bitmap,
    owner_draw,
};

struct rect_t {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct item_t {
    std::string text; // CP932
    long data = 0;
};

struct control_t {
    int id = 0;
    kind_t kind = kind_t::text;
    rect_t rect; // pixels, relative to the dialog
    std::string caption;
    bool enabled = true;
    bool visible = true;
    bool default_button = false;
    bool number_only = false; // edits: digits only
    bool password = false;    // edits: shown as one '*' a character
    int text_limit = 0;       // edits: bytes, 0 for none
    std::string help;         // CP932: the balloon shown while the mouse rests on the control
    int bitmap = 0;           // bitmaps: picture number
    // State: the check of a box, the position of a trackbar, up-down or progress bar, the
    // selected item of a list, combo box or tab control (-1 for none).
    int value = 0;
    // Ranges. An up-down's may be reversed (low above high): "up" always steps toward high.
    int low = 0, high = 100;
    int tick_frequency = 1;
    int page_size = 10;
    int buddy = 0;    // up-downs: the edit showing the position
    std::string text; // edits
    std::vector<item_t> items;
    bool tab_stop() const;
};

// A dialog's controls as its layout gives them.
struct template_t {
    int id = 0;
    std::string caption;
    rect_t rect;
    std::vector<control_t> controls;
};

struct message_t {
    unsigned message = 0;
    int id = 0;   // the control (commands, scrolls, notifications) or timer
    int code = 0; // the notification or scroll code
    // init_dialog: the caller's parameter; udn_deltapos: the step; timer: the milliseconds
    // since that timer's previous message (or its setting).
    long param = 0;
};

class dialog_t;
using procedure_t = std::function<long(dialog_t&, const message_t&)>;

class dialog_t {
public:
    dialog_t(template_t layout, procedure_t procedure);
    // A dialog still open when destroyed gets its destroy message first.
    ~dialog_t();
    dialog_t(const dialog_t&) = delete;
    dialog_t& operator=(const dialog_t&) = delete;

    // Sends init_dialog with the parameter; focus goes to the first tab stop.
    long open(long param);
    long send(const message_t& message);
    long command(int id, int code = code::bn_clicked) { return send({msg::command, id, code, 0}); }
    // Ends the dialog with a result; the owner's loop returns after the current message.
    void end(int result);
    bool ended() const { return ended_; }
    int result() const { return result_; }

    int id() const { return layout_.id; }
    const std::string& caption() const { return layout_.caption; }
    const rect_t& rect() const { return layout_.rect; }
    control_t* item(int id);
    const control_t* item(int id) const;
    const std::vector<control_t>& controls() const { return layout_.controls; }

    // The usual control calls; each does nothing for an id the dialog lacks.
    void set_check(int id, bool on);
    bool checked(int id) const;
    void set_text(int id, const std::string& text);
    std::string text(int id) const;
    void set_int(int id, int number);
    // The text as an unsigned number; false when it is not one.
    bool get_uint(int id, unsigned& number) const;
    void set_range(int id, int low, int high);
    void set_pos(int id, int value);
    int pos(int id) const;
    void enable(int id, bool on);
    void show(int id, bool on);
    void move_item(int id, int dx, int dy);

    // A page hosted in this dialog (the tab control's child): created opened, and the old
    // one destroyed (its destroy message sent) before the new one exists.
    dialog_t* open_page(template_t layout, procedure_t procedure, int x, int y, long param);
    void close_page();
    dialog_t* page() { return page_.get(); }
    const dialog_t* page() const { return page_.get(); }
    int page_x() const { return page_x_; }
    int page_y() const { return page_y_; }

    // Timers: advance() delivers a timer message when its period has passed (one for a long
    // frame), telling the time that went by.
    void set_timer(int id, int period_ms);
    void kill_timer(int id);
    void advance(int elapsed_ms);

    // Input. Keys are Win32 virtual-key codes; text is CP932 bytes; points are relative to
    // the dialog. Each goes to the page when it holds the focus or the point.
    void key(unsigned vk, bool shift = false, bool ctrl = false);
    void type(const std::string& text);
    void mouse_down(int x, int y);
    void mouse_move(int x, int y);
    void mouse_up(int x, int y);
    // The control with the keyboard focus (in the page when the page holds it), 0 for none.
    int focus() const;
    // This dialog's own focused control: 0 while the focus is in its page (or elsewhere).
    int own_focus() const { return focus_; }
    void set_focus(int id);
    // Pressed with the mouse and not yet released (a trackbar's thumb held, say).
    int captured() const { return captured_; }
    // The visible control under the mouse (in the page when the page holds the point) with the
    // offset of the dialog that holds it, and how long the mouse has rested there (advance()
    // counts it; a press starts it again).
    struct hover_t {
        const control_t* control = nullptr;
        int x = 0, y = 0;
    };
    hover_t hovered() const;
    int hover_ms() const { return hover_ms_; }

private:
    struct timer_t {
        int id, period, left;
        int since = 0; // ms since its last message
    };
    bool focusable(const control_t& c) const;
    void step_focus(bool back);
    void click(control_t& c);
    void scroll(control_t& c, int code, int value);
    void select(control_t& c, int index);
    void key_on(control_t& c, unsigned vk, bool ctrl);
    int trackbar_value_at(const control_t& c, int x) const;
    bool to_page(int& x, int& y) const;
    void track_hover(int x, int y);

    template_t layout_;
    procedure_t procedure_;
    bool opened_ = false;
    bool ended_ = false;
    int result_ = 0;
    int focus_ = 0;
    int captured_ = 0;
    int hovered_ = 0; // the control's id; in the page while hover_in_page_
    bool hover_in_page_ = false;
    int hover_ms_ = 0;
    bool page_captured_ = false;
    std::unique_ptr<dialog_t> page_;
    int page_x_ = 0, page_y_ = 0;
    std::vector<timer_t> timers_;
    std::vector<timer_t> due_timers_;
};

// The header area of a tab control and the box of its tab `index`, relative to the dialog.
rect_t tab_header(const control_t& tab, int index);
// Where a trackbar's channel lies (its thumb's centre runs along it).
rect_t trackbar_channel(const control_t& trackbar);

} // namespace dialog
