// Our own dialogs: layouts read from JSON (and refused with their file and line), the controls
// driven by keys, typed text and the mouse into the messages a page procedure reads, hosted
// pages, timers and the modal run without anyone to answer.
#include "graphics/input/di_application.h"
#include "menu/dialog/dialog.h"
#include "menu/dialog/layout.h"
#include "menu/dialog/modal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dialog_test {

using dialog::control_t;
using dialog::dialog_t;
using dialog::id_cancel;
using dialog::input_feed_t;
using dialog::kind_t;
using dialog::message_t;
using dialog::parse_layout;
using dialog::procedure_t;
using dialog::rect_t;
using dialog::run_modal;
using dialog::tab_header;
using dialog::template_t;
using dialog::trackbar_channel;
using dialog::unit_x_pixels;
using dialog::unit_y_pixels;
namespace code = dialog::code;
namespace msg = dialog::msg;

// A frame with a tab control and a close button, as a settings dialog has.
constexpr const char* frame_layout = R"({
  "id": 900, "caption": "設定", "size": [200, 150],
  "controls": [
    {"id": 1, "kind": "button", "caption": "閉じる", "rect": [140, 130, 50, 13], "default": true},
    {"id": 70, "kind": "tab", "rect": [4, 4, 192, 120], "items": [["一", 41012], ["二", 41013]]}
  ]
})";

constexpr const char* page_layout = R"({
  "id": 901, "size": [180, 100],
  "controls": [
    {"id": 10, "kind": "text", "caption": "Min", "rect": [2, 2, 20, 8]},
    {"id": 11, "kind": "trackbar", "rect": [4, 10, 100, 12], "range": [0, 100]},
    {"id": 12, "kind": "edit", "rect": [110, 10, 24, 12], "number": true, "limit": 3},
    {"id": 13, "kind": "check", "caption": "ミュート", "rect": [140, 10, 30, 12]},
    {"id": 14, "kind": "check", "caption": "off", "rect": [140, 30, 30, 12], "disabled": true},
    {"id": 15, "kind": "edit", "rect": [4, 40, 60, 12]},
    {"id": 16, "kind": "updown", "rect": [66, 40, 10, 12], "range": [10, -10], "buddy": 15}
  ]
})";

template_t parsed(const char* text)
{
    template_t t;
    std::string error;
    EXPECT_TRUE(parse_layout(text, "test.json", t, error)) << error;
    return t;
}

// Records what a procedure was sent, as "<message>:<id>:<code>".
struct recorder_t {
    std::vector<std::string> seen;
    procedure_t procedure(const std::string& who)
    {
        return [this, who](dialog_t&, const message_t& m) -> long {
            seen.push_back(who + ":" + std::to_string(m.message) + ":" + std::to_string(m.id) + ":" +
                           std::to_string(m.code));
            return 0;
        };
    }
    bool has(const std::string& entry) const
    {
        for (const std::string& s : seen)
            if (s == entry) return true;
        return false;
    }
};

std::string entry(const char* who, unsigned message, int id, int code)
{
    return std::string(who) + ":" + std::to_string(message) + ":" + std::to_string(id) + ":" + std::to_string(code);
}

TEST(DialogLayout, ControlsComeInPixelsWithCp932TextAndItemData)
{
    const template_t t = parsed(frame_layout);
    EXPECT_EQ(t.id, 900);
    EXPECT_EQ(t.caption, "\x90\xdd\x92\xe8"); // 設定 in CP932
    EXPECT_EQ(t.rect.w, unit_x_pixels(200));
    EXPECT_EQ(t.rect.h, unit_y_pixels(150));
    ASSERT_EQ(t.controls.size(), 2u);
    const control_t& close = t.controls[0];
    EXPECT_EQ(close.kind, kind_t::button);
    EXPECT_TRUE(close.default_button);
    EXPECT_EQ(close.rect.x, unit_x_pixels(140));
    EXPECT_EQ(close.rect.y, unit_y_pixels(130));
    const control_t& tab = t.controls[1];
    ASSERT_EQ(tab.items.size(), 2u);
    EXPECT_EQ(tab.items[1].data, 41013);
    EXPECT_EQ(tab.value, 0) << "a tab control starts on its first tab";
    const template_t p = parsed(page_layout);
    EXPECT_EQ(p.controls[6].low, 10);
    EXPECT_EQ(p.controls[6].high, -10);
    EXPECT_FALSE(p.controls[4].enabled);
}

TEST(DialogLayout, BrokenLayoutsNameTheirFileAndLine)
{
    const struct {
        const char* name;
        const char* text;
        const char* error;
    } cases[] = {
        {"not JSON", "{\n\"id\": 1,\n\"size\": [1, 2\n", "bad.json:4: not JSON"},
        {"unknown kind",
         "{\"size\": [1, 1], \"controls\": [\n{\"id\": 1, \"kind\": \"button\", \"rect\": [0, 0, 1, 1]},\n"
         "{\"id\": 2, \"kind\": \"slider\", \"rect\": [0, 0, 1, 1]}]}",
         "bad.json:3: control 2 has the unknown kind \"slider\""},
        {"short rectangle",
         "{\"size\": [1, 1], \"controls\": [\n\n{\"id\": 5, \"kind\": \"edit\", \"rect\": [0, 0, 1]}]}",
         "bad.json:3: \"rect\" is not 4 numbers"},
        {"twice the same id",
         "{\"size\": [1, 1], \"controls\": [\n{\"id\": 7, \"kind\": \"text\", \"rect\": [0, 0, 1, 1]},\n"
         "{\"id\": 7, \"kind\": \"edit\", \"rect\": [0, 0, 1, 1]}]}",
         "bad.json:3: control 7 appears twice"},
        {"no size", "{\"controls\": []}", "bad.json:1: no \"size\""},
        {"caption not text",
         "{\"size\": [1, 1], \"controls\": [\n{\"id\": 1, \"kind\": \"text\", \"caption\": 3, "
         "\"rect\": [0, 0, 1, 1]}]}",
         "bad.json:2: \"caption\" is not a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        template_t t;
        t.id = 42;
        std::string error;
        EXPECT_FALSE(parse_layout(c.text, "bad.json", t, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(t.id, 42) << "a refused layout leaves the template as it was";
    }
}

struct hosted_t {
    recorder_t log;
    dialog_t frame{parsed(frame_layout), log.procedure("frame")};
    dialog_t* page = nullptr;
    hosted_t()
    {
        frame.open(0);
        page = frame.open_page(parsed(page_layout), log.procedure("page"), 6, 20, 0);
    }
};

TEST(Dialog, TabWalksTheFocusThroughThePageAndSkipsWhatCannotTakeIt)
{
    hosted_t h;
    EXPECT_EQ(h.frame.focus(), 1);
    std::vector<int> order;
    for (int i = 0; i < 7; ++i) {
        h.frame.key(0x09);
        order.push_back(h.frame.focus());
    }
    // Button 1, the tab control, then the page's trackbar, edit, check box (not the disabled
    // one nor the text), edit and up-down, and round to the button.
    EXPECT_EQ(order, (std::vector<int>{70, 11, 12, 13, 15, 16, 1}));
    h.frame.key(0x09, true);
    EXPECT_EQ(h.frame.focus(), 16) << "Shift+Tab goes back";
}

TEST(Dialog, EnterPressesTheDefaultButtonAndEscapeCancels)
{
    hosted_t h;
    h.frame.set_focus(70);
    h.frame.key(0x0D);
    EXPECT_TRUE(h.log.has(entry("frame", msg::command, 1, code::bn_clicked)));
    h.frame.key(0x1B);
    EXPECT_TRUE(h.log.has(entry("frame", msg::command, id_cancel, code::bn_clicked)));
}

TEST(Dialog, TrackbarDragTracksUntilReleasedAndKeysStepIt)
{
    hosted_t h;
    const control_t& bar = *h.page->item(11);
    const rect_t channel = trackbar_channel(bar);
    const int y = h.frame.page_y() + channel.y;
    h.frame.mouse_down(h.frame.page_x() + channel.x + channel.w / 2, y);
    EXPECT_EQ(h.page->pos(11), 50);
    EXPECT_EQ(h.frame.focus(), 11);
    EXPECT_TRUE(h.log.has(entry("page", msg::hscroll, 11, code::tb_thumbtrack)));
    EXPECT_FALSE(h.log.has(entry("page", msg::hscroll, 11, code::tb_thumbposition)));
    // Past the end of the channel the thumb stays at the top of the range.
    h.frame.mouse_move(h.frame.page_x() + channel.x + channel.w + 40, y);
    EXPECT_EQ(h.page->pos(11), 100);
    h.frame.mouse_up(h.frame.page_x() + channel.x + channel.w + 40, y);
    EXPECT_EQ(h.page->pos(11), 100);
    EXPECT_TRUE(h.log.has(entry("page", msg::hscroll, 11, code::tb_thumbposition)));
    EXPECT_EQ(h.frame.captured(), 0);
    h.log.seen.clear();
    h.frame.key(0x25); // left
    EXPECT_EQ(h.page->pos(11), 99);
    h.frame.key(0x21); // page up
    EXPECT_EQ(h.page->pos(11), 89);
    h.frame.key(0x23); // end
    EXPECT_EQ(h.page->pos(11), 100);
    EXPECT_TRUE(h.log.has(entry("page", msg::hscroll, 11, code::tb_endtrack)));
}

TEST(Dialog, TypedTextKeepsToTheEditsRules)
{
    hosted_t h;
    h.page->set_focus(12);
    h.frame.set_focus(12);
    h.frame.type("2a5\x82\xa0"
                 "07"); // digits only, three at most
    EXPECT_EQ(h.page->text(12), "250");
    EXPECT_TRUE(h.log.has(entry("page", msg::command, 12, code::en_update)));
    unsigned n = 0;
    EXPECT_TRUE(h.page->get_uint(12, n));
    EXPECT_EQ(n, 250u);
    // Free text takes CP932 and a backspace removes a double-byte character whole.
    h.frame.set_focus(15);
    h.frame.type("a\x82\xa0");
    h.frame.key(0x08);
    EXPECT_EQ(h.page->text(15), "a");
    EXPECT_FALSE(h.page->get_uint(15, n));
}

TEST(Dialog, UpDownWithAReversedRangeStepsTowardItsHighEnd)
{
    hosted_t h;
    h.page->set_pos(16, 0);
    h.frame.set_focus(16);
    h.frame.key(0x26); // up: toward -10
    EXPECT_EQ(h.page->pos(16), -1);
    EXPECT_EQ(h.page->text(15), "-1") << "the buddy edit shows the position";
    for (int i = 0; i < 20; ++i)
        h.frame.key(0x26);
    EXPECT_EQ(h.page->pos(16), -10);
    h.frame.key(0x28);
    EXPECT_EQ(h.page->pos(16), -9);
    EXPECT_TRUE(h.log.has(entry("page", msg::notify, 16, code::udn_deltapos)));
}

TEST(Dialog, ChecksToggleByMouseAndSpaceButNotWhenDisabled)
{
    hosted_t h;
    const rect_t box = h.page->item(13)->rect;
    h.frame.mouse_down(h.frame.page_x() + box.x + 1, h.frame.page_y() + box.y + 1);
    h.frame.mouse_up(h.frame.page_x() + box.x + 1, h.frame.page_y() + box.y + 1);
    EXPECT_TRUE(h.page->checked(13));
    EXPECT_TRUE(h.log.has(entry("page", msg::command, 13, code::bn_clicked)));
    h.frame.key(0x20);
    EXPECT_FALSE(h.page->checked(13));
    // Released outside the box, a press does nothing.
    h.frame.mouse_down(h.frame.page_x() + box.x + 1, h.frame.page_y() + box.y + 1);
    h.frame.mouse_up(0, 0);
    EXPECT_FALSE(h.page->checked(13));
    const rect_t off = h.page->item(14)->rect;
    h.frame.mouse_down(h.frame.page_x() + off.x + 1, h.frame.page_y() + off.y + 1);
    h.frame.mouse_up(h.frame.page_x() + off.x + 1, h.frame.page_y() + off.y + 1);
    EXPECT_FALSE(h.page->checked(14));
}

TEST(Dialog, TurningThePageDestroysTheOldOneBeforeTheNewOneOpens)
{
    std::vector<std::string> order;
    auto page_procedure = [&order](const char* name) {
        return [&order, name](dialog_t&, const message_t& m) -> long {
            if (m.message == msg::init_dialog) order.push_back(std::string("open ") + name);
            if (m.message == msg::destroy) order.push_back(std::string("store ") + name);
            return 0;
        };
    };
    dialog_t frame(parsed(frame_layout), [&](dialog_t& d, const message_t& m) -> long {
        if (m.message == msg::notify && m.code == code::tcn_selchange)
            d.open_page(parsed(page_layout), page_procedure(d.pos(70) == 0 ? "one" : "two"), 6, 20, 0);
        return 0;
    });
    frame.open(0);
    frame.open_page(parsed(page_layout), page_procedure("one"), 6, 20, 0);
    // A click on the second tab's header, then Ctrl+Tab back to the first.
    const rect_t second = tab_header(*frame.item(70), 1);
    frame.mouse_down(second.x + 2, second.y + 2);
    EXPECT_EQ(frame.pos(70), 1);
    frame.key(0x09, false, true);
    EXPECT_EQ(frame.pos(70), 0);
    frame.close_page();
    EXPECT_EQ(order,
              (std::vector<std::string>{"open one", "store one", "open two", "store two", "open one", "store one"}));
}

TEST(Dialog, TimersFireOncePerPeriodUntilKilled)
{
    int fired = 0;
    dialog_t d(parsed(page_layout), [&fired](dialog_t& self, const message_t& m) -> long {
        if (m.message == msg::timer && m.id == 3 && ++fired == 3) self.kill_timer(3);
        return 0;
    });
    d.open(0);
    d.set_timer(3, 10);
    d.advance(9);
    EXPECT_EQ(fired, 0);
    d.advance(1);
    EXPECT_EQ(fired, 1);
    d.advance(500); // a long frame fires once
    EXPECT_EQ(fired, 2);
    for (int i = 0; i < 10; ++i)
        d.advance(10);
    EXPECT_EQ(fired, 3);
}

TEST(DialogInput, WindowMessagesReachTheDialogAtItsPlace)
{
    hosted_t h;
    input_feed_t feed(h.frame, POINT{100, 50});
    auto at = [](int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); };
    const rect_t box = h.page->item(13)->rect;
    const int x = 100 + h.frame.page_x() + box.x + 1, y = 50 + h.frame.page_y() + box.y + 1;
    EXPECT_FALSE(feed.feed(MSG{nullptr, WM_LBUTTONDOWN, 1, at(x, y), 0, {}}));
    EXPECT_FALSE(feed.feed(MSG{nullptr, WM_LBUTTONUP, 0, at(x, y), 0, {}}));
    EXPECT_TRUE(h.page->checked(13));
    // Shift held over a Tab goes back.
    h.frame.set_focus(1);
    feed.feed(MSG{nullptr, WM_KEYDOWN, 0x10, 0, 0, {}});
    feed.feed(MSG{nullptr, WM_KEYDOWN, 0x09, 0, 0, {}});
    EXPECT_EQ(h.frame.focus(), 16);
    feed.feed(MSG{nullptr, WM_KEYUP, 0x10, 0, 0, {}});
    feed.feed(MSG{nullptr, WM_KEYDOWN, 0x09, 0, 0, {}});
    EXPECT_EQ(h.frame.focus(), 1);
    h.frame.set_focus(15);
    feed.feed(MSG{nullptr, WM_CHAR, 'k', 0, 0, {}});
    EXPECT_EQ(h.page->text(15), "k");
}

TEST(DialogModal, WithNoOneToAnswerTheDialogIsClosedAsCancelled)
{
    recorder_t log;
    dialog_t d(parsed(frame_layout), log.procedure("frame"));
    int drawn = 0;
    const int result = run_modal(d, 41012, POINT{0, 0}, [&drawn] { ++drawn; });
    EXPECT_EQ(result, id_cancel);
    EXPECT_TRUE(log.has(entry("frame", msg::init_dialog, 0, 0)));
    EXPECT_TRUE(log.has(entry("frame", msg::close, 0, 0)));
}

TEST(DialogModal, ADialogThatEndsWhileOpeningReturnsItsResult)
{
    dialog_t d(parsed(frame_layout), [](dialog_t& self, const message_t& m) -> long {
        if (m.message == msg::init_dialog) self.end(static_cast<int>(m.param));
        return 0;
    });
    EXPECT_EQ(run_modal(d, 7, POINT{0, 0}, {}), 7);
}

TEST(DialogModal, NoPressOrReleaseFromBeforeOrDuringTheDialogReachesTheGame)
{
    // The click that chose the dialog went down before it opened and came up while it ran:
    // the game, which read neither, must not take the release for a click of its own.
    DIApplication& di = di_application();
    di.mouse_state.buttons_prev[0] = 0x80;
    di.mouse_state.buttons[0] = 0x80;
    di.keyboard_prev[DIK_RETURN] = 0;
    di.keyboard_state[DIK_RETURN] = 0x80;
    dialog_t d(parsed(frame_layout), [](dialog_t& self, const message_t& m) -> long {
        if (m.message == msg::init_dialog) self.end(1);
        return 0;
    });
    EXPECT_EQ(run_modal(d, 0, POINT{0, 0}, {}), 1);
    EXPECT_EQ(di.mouse_state.buttons[0], di.mouse_state.buttons_prev[0]);
    EXPECT_EQ(di.keyboard_state[DIK_RETURN], di.keyboard_prev[DIK_RETURN]);
    EXPECT_EQ(di.keyboard_state[DIK_RETURN] & 0x80, 0) << "up, as the platform has it";
}

} // namespace dialog_test
