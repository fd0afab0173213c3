// The program's own message box on a headless device: its lines and buttons for each type
// word, keys and the pointer answering it, the modal loop behind MessageBoxA answering from
// the queued window messages (and the default button once nothing more can come), the
// answers a test queues, and a golden picture of one box over the last frame.
#include "app/hooks.h"
#include "app/main_window.h"
#include "base/path.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "graphics/input/di_application.h"
#include "menu/layer/appearance.h"
#include "menu/widget/frame_box.h"
#include "platform/win32/file.h"
#include "platform/window/message_box.h"
#include "system/box/message_box.h"
#include "system/box/message_box_host.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using halvex::system::message_box_t;

namespace {

// Two lines of CP932 text: "保存できませんでした。" and "もう一度試しますか？".
const char* const two_lines = "\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42"
                              "\r\n\x82\xE0\x82\xA4\x88\xEA\x93\x78\x8E\x8E\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48";

class MessageBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
        menu2::ReleaseFramePictures();
        menu2::ResetFrameLayout();
        ASSERT_TRUE(D3DApplication::Create(nullptr, 1280, 720)) << "no headless device: " << d3d9_last_error();
        device = d3d_application()->device;
        using namespace halvex::app;
        // The frame slots the modal loop runs, as the graphics layer fills them.
        add_frame_hook(frame_slot::device_check, [this](const frame_args_t&) { return device != nullptr; });
        add_frame_hook(frame_slot::begin_scene, [this](const frame_args_t&) {
            in_dialog_mode.push_back(dialog_box_depth > 0 && dialog_flag);
            if (FAILED(device->BeginScene())) return false;
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
            return true;
        });
        add_frame_hook(frame_slot::end_scene, [this](const frame_args_t&) { return SUCCEEDED(device->EndScene()); });
        add_frame_hook(frame_slot::present, [this](const frame_args_t&) {
            return SUCCEEDED(device->Present(nullptr, nullptr, nullptr, nullptr));
        });
        halvex::system::install_message_box();
    }
    void TearDown() override
    {
        platform::window::set_message_box_host(nullptr);
        halvex::system::clear_message_box_answers();
        halvex::app::clear_frame_hooks();
        platform::window::reset_queue();
        menu2::ReleaseFramePictures();
        D3DApplication::Release();
        menu2::ResetFrameLayout();
        halvex::paths::set_program_folder(L"");
    }

    static void post(UINT message, WPARAM wparam, LPARAM lparam = 0) { PostMessageA(nullptr, message, wparam, lparam); }
    static MSG message(UINT message, WPARAM wparam, LPARAM lparam = 0)
    {
        MSG m;
        m.message = message;
        m.wParam = wparam;
        m.lParam = lparam;
        return m;
    }
    // A pointer message at the middle of a button.
    static MSG at_button(message_box_t& box, UINT message, int index)
    {
        const menu2::SRect r = box.button_rect(index);
        return at(message, int((r.left + r.right) / 2), int((r.top + r.bottom) / 2));
    }
    static MSG at(UINT message, int x, int y)
    {
        return MessageBox::message(message, 0, LPARAM(MAKELONG(WORD(x), WORD(y))));
    }
    // The texts of the menu's rows, the caption first.
    static std::vector<std::string> rows(message_box_t& box)
    {
        std::vector<std::string> texts{box.menu().ColumnHeader(0)->text};
        for (auto it = box.menu().ItemsBegin(); it != box.menu().ItemsEnd(); ++it)
            texts.push_back((*it)->text);
        return texts;
    }

    IDirect3DDevice9* device = nullptr;
    std::vector<bool> in_dialog_mode; // one a frame the loop drew
};

TEST_F(MessageBox, TheTextIsCutIntoLinesAtEachLineBreak)
{
    const struct {
        const char* name;
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"no text", nullptr, {}},
        {"empty", "", {}},
        {"one line", "Saved.", {"Saved."}},
        {"two CP932 lines",
         two_lines,
         {"\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42",
          "\x82\xE0\x82\xA4\x88\xEA\x93\x78\x8E\x8E\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48"}},
        {"a blank line stays", "a\r\n\r\nb", {"a", "", "b"}},
        {"a break at the end", "a\r\n", {"a", ""}},
        {"a lone LF is no break", "a\nb", {"a\nb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(message_box_t::split_lines(c.text), c.lines);
    }
}

TEST_F(MessageBox, EachTypeShowsItsButtonsUnderTheCaptionAndTheLines)
{
    const std::string ok = "\x82\x6E\x82\x6A", cancel = "\x83\x4C\x83\x83\x83\x93\x83\x5A\x83\x8B",
                      abort = "\x92\x86\x8E\x7E", retry = "\x8D\xC4\x8E\x8E\x8D\x73", ignore = "\x96\xB3\x8E\x8B",
                      yes = "\x82\xCD\x82\xA2", no = "\x82\xA2\x82\xA2\x82\xA6", try_again = "\x8D\xC4\x8E\xC0\x8D\x73",
                      go_on = "\x91\xB1\x8D\x73";
    const struct {
        const char* name;
        UINT type;
        std::vector<std::string> buttons;
        int focus;
    } cases[] = {
        {"OK", MB_OK, {ok}, 0},
        {"OK, Cancel", MB_OKCANCEL, {ok, cancel}, 0},
        {"Abort, Retry, Ignore on Ignore", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {abort, retry, ignore}, 2},
        {"Yes, No, Cancel on No", MB_YESNOCANCEL | MB_DEFBUTTON2, {yes, no, cancel}, 1},
        {"Yes, No", MB_YESNO, {yes, no}, 0},
        {"Retry, Cancel", MB_RETRYCANCEL, {retry, cancel}, 0},
        {"Cancel, Try again, Continue", MB_CANCELTRYCONTINUE, {cancel, try_again, go_on}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        message_box_t box("one\r\ntwo", "Title", c.type);
        std::vector<std::string> expected{"Title", "one", "two"};
        expected.insert(expected.end(), c.buttons.begin(), c.buttons.end());
        EXPECT_EQ(rows(box), expected);
        EXPECT_EQ(box.focus(), c.focus);
        EXPECT_EQ(box.menu().GetCursor(), (menu2::cell_t{0, 2 + c.focus})) << "the cursor is on the focused button";
    }

    const bool backdrop = halvex::widget::frame_backdrop();
    halvex::widget::set_frame_backdrop(true);
    message_box_t blurred("text", nullptr, MB_OK);
    halvex::widget::set_frame_backdrop(backdrop);
    EXPECT_TRUE(blurred.menu().GetFrameAppearance()->GetBackdrop()) << "framed as the game's menus are";

    message_box_t untitled(nullptr, nullptr, MB_OK);
    EXPECT_EQ(rows(untitled), (std::vector<std::string>{"\x82\xA8\x92\x6D\x82\xE7\x82\xB9", ok}))
        << "no caption is \"お知らせ\", no text no lines";
}

TEST_F(MessageBox, KeysMoveBetweenTheButtonsAndAnswer)
{
    const struct {
        const char* name;
        UINT type;
        std::vector<MSG> messages;
        int answer;
        std::vector<UINT> held = {}; // down as the box opens
    } cases[] = {
        {"Return on the default", MB_YESNO, {message(WM_KEYDOWN, VK_RETURN)}, IDYES},
        {"right, then Return", MB_YESNOCANCEL, {message(WM_KEYDOWN, VK_RIGHT), message(WM_KEYDOWN, VK_RETURN)}, IDNO},
        {"down twice",
         MB_YESNOCANCEL,
         {message(WM_KEYDOWN, VK_DOWN), message(WM_KEYDOWN, VK_DOWN), message(WM_KEYDOWN, VK_RETURN)},
         IDCANCEL},
        {"left wraps to the last",
         MB_ABORTRETRYIGNORE,
         {message(WM_KEYDOWN, VK_LEFT), message(WM_KEYDOWN, VK_RETURN)},
         IDIGNORE},
        {"up from the second",
         MB_OKCANCEL | MB_DEFBUTTON2,
         {message(WM_KEYDOWN, VK_UP), message(WM_KEYDOWN, VK_RETURN)},
         IDOK},
        {"Escape cancels", MB_YESNOCANCEL, {message(WM_KEYDOWN, VK_ESCAPE)}, IDCANCEL},
        {"Escape says no", MB_YESNO, {message(WM_KEYDOWN, VK_ESCAPE)}, IDNO},
        {"Escape is OK alone", MB_OK, {message(WM_KEYDOWN, VK_ESCAPE)}, IDOK},
        {"Escape does nothing to Abort, Retry, Ignore", MB_ABORTRETRYIGNORE, {message(WM_KEYDOWN, VK_ESCAPE)}, 0},
        {"Space answers when let go",
         MB_RETRYCANCEL | MB_DEFBUTTON2,
         {message(WM_KEYDOWN, VK_SPACE), message(WM_KEYDOWN, VK_SPACE), message(WM_KEYUP, VK_SPACE)},
         IDCANCEL},
        {"Space let go on another button answers nothing",
         MB_YESNO,
         {message(WM_KEYDOWN, VK_SPACE), message(WM_KEYDOWN, VK_RIGHT), message(WM_KEYUP, VK_SPACE)},
         0},
        {"Y answers yes", MB_YESNOCANCEL, {message(WM_KEYDOWN, 'Y')}, IDYES},
        {"C continues", MB_CANCELTRYCONTINUE, {message(WM_KEYDOWN, 'C')}, IDCONTINUE},
        {"I ignores", MB_ABORTRETRYIGNORE, {message(WM_KEYDOWN, 'I')}, IDIGNORE},
        {"a letter without its button does nothing", MB_RETRYCANCEL, {message(WM_KEYDOWN, 'N')}, 0},
        {"other keys do nothing", MB_OKCANCEL, {message(WM_KEYDOWN, 'Y'), message(WM_KEYUP, VK_RETURN)}, 0},
        {"Return held from before repeats in vain", MB_OK, {message(WM_KEYDOWN, VK_RETURN)}, 0, {VK_RETURN}},
        {"then let go and pressed again",
         MB_OK,
         {message(WM_KEYDOWN, VK_RETURN), message(WM_KEYUP, VK_RETURN), message(WM_KEYDOWN, VK_RETURN)},
         IDOK},
        {"Y held from before, then N", MB_YESNO, {message(WM_KEYDOWN, 'Y'), message(WM_KEYDOWN, 'N')}, IDNO, {'Y'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        message_box_t box("text", "caption", c.type, c.held);
        bool answered = false;
        for (const MSG& m : c.messages)
            answered = box.handle(m);
        EXPECT_EQ(answered, c.answer != 0);
        EXPECT_EQ(box.answer(), c.answer);
    }

    // What the game must not take for its own input: the keys pressed for the box and still down.
    message_box_t box("text", "caption", MB_YESNO, {'Y'});
    for (const MSG& m : {message(WM_KEYDOWN, 'Y'), message(WM_KEYDOWN, VK_DOWN), message(WM_KEYDOWN, VK_LEFT),
                         message(WM_KEYUP, VK_DOWN), message(WM_KEYDOWN, VK_RETURN)})
        box.handle(m);
    EXPECT_EQ(box.keys_down(), (std::vector<UINT>{VK_LEFT, VK_RETURN}));
}

TEST_F(MessageBox, ThePointerFocusesTheButtonItIsOverAndAClickAnswers)
{
    message_box_t box(two_lines, nullptr, MB_YESNOCANCEL);
    EXPECT_FALSE(box.handle(at_button(box, WM_MOUSEMOVE, 2)));
    EXPECT_EQ(box.focus(), 2) << "hovering focuses";
    const menu2::SRect line = box.menu().GetCellRect(menu2::cell_t{0, 0});
    EXPECT_FALSE(box.handle(at(WM_MOUSEMOVE, int(line.left + 4), int(line.top + 4))));
    EXPECT_EQ(box.focus(), 2) << "over a line of text the focus stays";

    EXPECT_FALSE(box.handle(at_button(box, WM_LBUTTONDOWN, 0)));
    EXPECT_FALSE(box.handle(at_button(box, WM_LBUTTONUP, 1))) << "let go over another button";
    EXPECT_FALSE(box.handle(at(WM_LBUTTONDOWN, 2, 2)));
    EXPECT_FALSE(box.handle(at_button(box, WM_LBUTTONUP, 1))) << "pressed outside the box";
    EXPECT_EQ(box.answer(), 0);

    EXPECT_FALSE(box.handle(at_button(box, WM_LBUTTONDOWN, 1)));
    EXPECT_TRUE(box.handle(at_button(box, WM_LBUTTONUP, 1)));
    EXPECT_EQ(box.answer(), IDNO);
}

TEST_F(MessageBox, TheLoopAnswersFromTheQueuedMessagesInDialogBoxMode)
{
    post(WM_KEYDOWN, VK_RIGHT);
    post(WM_USER + 5, 0); // not input: dispatched, and the box stays
    post(WM_KEYDOWN, VK_RETURN);
    post(WM_KEYUP, VK_RETURN);
    post(WM_USER + 6, 0);
    EXPECT_EQ(MessageBoxA(nullptr, two_lines, "Save", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(halvex::app::dialog_box_depth, 0) << "dialog-box mode is left";
    EXPECT_FALSE(halvex::app::dialog_flag);
    // The answering key's release is no game input; what was not input is still there.
    MSG left;
    ASSERT_TRUE(PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(left.message, WM_USER + 6u);
    EXPECT_FALSE(PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(in_dialog_mode.empty()) << "answered within the first frame: nothing was drawn";

    post(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(MessageBoxA(nullptr, "text", nullptr, MB_OKCANCEL), IDOK) << "nothing more came: the default";
    EXPECT_EQ(in_dialog_mode, std::vector<bool>{true}) << "one frame drawn, in dialog-box mode";
}

TEST_F(MessageBox, AKeyTheGameSawHeldAsTheBoxOpensCountsOnceLetGo)
{
    DIApplication& di = di_application();
    di.keyboard_state[DIK_RETURN] = 0x80;
    post(WM_KEYDOWN, VK_RETURN); // the held key's repeat
    post(WM_KEYUP, VK_RETURN);
    post(WM_KEYDOWN, VK_RIGHT);
    post(WM_KEYDOWN, VK_RETURN);
    const int answer = MessageBoxA(nullptr, "text", nullptr, MB_YESNO);
    di.keyboard_state[DIK_RETURN] = 0;
    EXPECT_EQ(answer, IDNO);
}

TEST_F(MessageBox, AProgramThatQuitsGetsTheDefaultButtonAndKeepsItsQuit)
{
    post(WM_QUIT, 3);
    post(WM_KEYDOWN, VK_RETURN); // after the quit: never reaches the box
    EXPECT_EQ(MessageBoxA(nullptr, "text", nullptr, MB_YESNO | MB_DEFBUTTON2), IDNO);
    MSG quit;
    ASSERT_TRUE(PeekMessageA(&quit, nullptr, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&quit, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(quit.message, UINT(WM_QUIT)) << "the main loop still sees the quit";
    EXPECT_EQ(quit.wParam, 3u);

    halvex::app::quit_flag = true;
    post(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(MessageBoxA(nullptr, "text", nullptr, MB_RETRYCANCEL), IDRETRY);
    halvex::app::quit_flag = false;
    EXPECT_TRUE(in_dialog_mode.empty()) << "nothing was drawn";
    EXPECT_EQ(halvex::app::dialog_box_depth, 0);
}

TEST_F(MessageBox, QueuedAnswersServeTheBoxesInOrderWithoutAFrame)
{
    halvex::system::queue_message_box_answer(IDRETRY);
    halvex::system::queue_message_box_answer(IDCANCEL);
    EXPECT_EQ(halvex::system::queued_message_box_answers(), 2u);
    EXPECT_EQ(MessageBoxA(nullptr, "first", nullptr, MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(MessageBoxA(nullptr, "second", nullptr, MB_RETRYCANCEL), IDCANCEL);
    EXPECT_EQ(halvex::system::queued_message_box_answers(), 0u);
    EXPECT_TRUE(in_dialog_mode.empty());
    EXPECT_EQ(halvex::app::dialog_box_depth, 0);
}

TEST_F(MessageBox, OneBoxOverTheLastFrame)
{
    // The last frame: grey and white squares.
    ASSERT_TRUE(SUCCEEDED(device->BeginScene()));
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0);
    for (LONG y = 0; y < 720; y += 40)
        for (LONG x = (y / 40) % 2 * 40; x < 1280; x += 80) {
            const RECT r{x, y, x + 40, y + 40};
            device->Clear(1, &r, D3DCLEAR_TARGET, 0xFFE0E0E0, 1.0f, 0);
        }
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);

    EXPECT_EQ(MessageBoxA(nullptr, two_lines, "Save", MB_YESNO | MB_DEFBUTTON2), IDNO);
    ASSERT_EQ(in_dialog_mode.size(), 1u);
    const auto all = golden::back_buffer_pixels(device);
    ASSERT_EQ(all.size(), 1280u * 720u);
    std::vector<std::uint32_t> middle;
    for (int y = 200; y < 520; ++y)
        middle.insert(middle.end(), all.begin() + y * 1280 + 320, all.begin() + y * 1280 + 960);
    EXPECT_TRUE(golden::matches("../system/message_box", middle, 640, 320));
}

TEST_F(MessageBox, ALastFrameLeftUndrawnIsNotCopied)
{
    device->drop_back_buffer_draws(true);
    ASSERT_TRUE(SUCCEEDED(device->BeginScene()));
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFE0E0E0, 1.0f, 0);
    device->EndScene();
    device->drop_back_buffer_draws(false);
    ASSERT_TRUE(device->back_buffer_stale());

    EXPECT_EQ(MessageBoxA(nullptr, "text", nullptr, MB_OK), IDOK);
    EXPECT_EQ(device->stale_back_buffer_reads(), 0u) << "no picture was taken of the undrawn frame";
    EXPECT_EQ(golden::back_buffer_pixels(device).front(), 0xFF000000u) << "the box is over black";
}

} // namespace
