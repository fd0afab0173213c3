// The layer's message box: the type word's buttons, its default and cancel answers, the
// accelerators and Space over the frames, and the platform's box while the system menu is
// disabled.
#include "graphics/input/di_application.h"
#include "layer_fixture.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "script/scenario/scenario_state.h"
#include "system/box/message_box_host.h"
#include "system/layer/messagebox.h"

#include <optional>

namespace halvex::system {
namespace {

class LayerMessageBox : public SystemLayer {
protected:
    void SetUp() override
    {
        SystemLayer::SetUp();
        platform::window::reset_queue();
        std::fill(std::begin(di_application().keyboard_state), std::end(di_application().keyboard_state), 0);
    }
    void TearDown() override
    {
        SystemLayer::TearDown();
        script::scenario().flags[script::DisableSystemMenu] = 0;
        std::fill(std::begin(di_application().keyboard_state), std::end(di_application().keyboard_state), 0);
        platform::window::reset_queue();
        platform::window::set_message_box_host(nullptr);
        clear_message_box_answers();
    }
    messagebox_t* open_box(UINT type, const char* text = "Line")
    {
        auto box = std::make_shared<messagebox_t>(1, text, nullptr, type, [this](int r) { answer = r; });
        messagebox_t* raw = box.get();
        toplevel_menu_stack_push(std::move(box));
        return raw;
    }
    // One frame of the layer with the key down or up.
    void frame(int code, bool down)
    {
        di_application().keyboard_state[code] = down ? 0x80 : 0;
        if (CProcess* layer = find_process_ptr("SystemMenu")) layer->Update(1.0 / 60);
    }
    static std::vector<int> buttons(messagebox_t& box)
    {
        std::vector<int> out;
        for (int i = 0; i < box.menu().GetItemCount(); ++i) {
            const menu2::CMenu2Item* item = box.menu().GetItem(std::size_t(i));
            if (!(item->flags & menu2::CMenu2Item::flag_unselectable)) out.push_back(item->GetUserInt());
        }
        return out;
    }
    std::optional<int> answer;
};

TEST_F(LayerMessageBox, TheTypeGivesTheButtonsTheDefaultAndWhatACancelAnswers)
{
    struct case_t {
        UINT type;
        std::vector<int> buttons;
        int cursor_button; // index among the buttons
        std::optional<int> cancel;
    };
    const case_t cases[] = {
        {MB_OKCANCEL, {IDOK, IDCANCEL}, 1, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, 1, IDCANCEL},
        {2, {IDABORT, IDRETRY, IDIGNORE}, 2, std::nullopt},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, {IDYES, IDNO, IDCANCEL}, 1, IDNO},
        {MB_YESNO, {IDYES, IDNO}, 1, IDNO},
        {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, 1, IDNO}, // clamped to the set
        {5, {IDRETRY, IDCANCEL}, 1, IDCANCEL},
        {6, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, 2, IDCANCEL},
        {9, {IDOK}, 0, std::nullopt},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.type);
        answer.reset();
        messagebox_t* box = open_box(c.type);
        EXPECT_EQ(buttons(*box), c.buttons);
        EXPECT_EQ(box->menu().GetCursor().row, 1 + c.cursor_button) << "one line above the buttons";
        box->decide(box->menu(), false, nullptr);
        EXPECT_EQ(answer, c.cancel);
        EXPECT_EQ(toplevel_menu_stack().empty(), c.cancel.has_value()) << "a box without a cancel meaning stays";
        toplevel_clear();
        EXPECT_EQ(answer, c.cancel) << "a box cleared away answers nothing";
    }
}

TEST_F(LayerMessageBox, AnOkOnlyBoxClosesOnAnyDecisionAndAButtonAnswersItsIdentifier)
{
    messagebox_t* ok_only = open_box(MB_OK);
    EXPECT_TRUE(buttons(*ok_only).size() == 1u && buttons(*ok_only)[0] == 0) << "its line, and no buttons";
    ok_only->decide(ok_only->menu(), false, nullptr);
    EXPECT_EQ(answer, IDOK);

    answer.reset();
    messagebox_t* yes_no = open_box(MB_YESNO);
    const menu2::cell_t line{0, 0};
    yes_no->decide(yes_no->menu(), true, &line);
    EXPECT_EQ(answer, 0) << "a decision on a line answers 0";
    answer.reset();
    yes_no = open_box(MB_YESNO);
    const menu2::cell_t yes{0, 1};
    yes_no->decide(yes_no->menu(), true, &yes);
    EXPECT_EQ(answer, IDYES);
    EXPECT_TRUE(toplevel_menu_stack().empty());
}

TEST_F(LayerMessageBox, AKeyHeldAsTheBoxOpensAnswersOnlyWhenPressedAgain)
{
    di_application().keyboard_state[0x15] = 0x80; // Y
    open_box(MB_YESNO);
    frame(0x15, true);
    frame(0x31, false);
    EXPECT_FALSE(answer) << "Y was down before the box";
    frame(0x15, false);
    EXPECT_FALSE(answer);
    frame(0x15, true);
    EXPECT_EQ(answer, IDYES);
    EXPECT_TRUE(toplevel_menu_stack().empty());

    answer.reset();
    open_box(MB_OKCANCEL);
    frame(0x15, false);
    frame(0x15, true);
    EXPECT_FALSE(answer) << "no Yes button in an OK-Cancel box";
}

TEST_F(LayerMessageBox, SpaceAnswersTheButtonItWasPressedAndReleasedOn)
{
    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "moved" : "stayed");
        answer.reset();
        messagebox_t* box = open_box(MB_YESNO);
        frame(0x39, false);
        box->menu().SetCursor(0, 1, false);
        frame(0x39, true);
        if (moved) box->menu().SetCursor(0, 2, false);
        frame(0x39, false);
        if (moved) {
            EXPECT_FALSE(answer);
            toplevel_clear();
        } else {
            EXPECT_EQ(answer, IDYES);
        }
    }
}

TEST_F(LayerMessageBox, WhileTheSystemMenuIsDisabledThePlatformBoxAnswersThroughAMessage)
{
    install_message_box();
    queue_message_box_answer(IDNO);
    script::scenario().flags[script::DisableSystemMenu] = 1;
    messagebox_t* box = open_box(MB_YESNO | 0x10000000);
    EXPECT_TRUE(box->native());
    EXPECT_FALSE(box->menu().visible);
    EXPECT_FALSE(answer) << "the answer waits for the layer's message";
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, messagebox_t::native_answered);
    EXPECT_EQ(find_process_ptr("SystemMenu")->Message(nullptr, m.message, 0, 0), 0);
    EXPECT_EQ(answer, IDNO);
    EXPECT_TRUE(toplevel_menu_stack().empty());
}

TEST(LayerMessageBoxLines, LineBreaksCutTheTextAndEmptyLinesVanish)
{
    EXPECT_EQ(messagebox_t::split_lines("one\r\n\r\ntwo\n \nthree"),
              (std::vector<std::string>{"one", "two", " ", "three"}));
    EXPECT_EQ(messagebox_t::split_lines(nullptr), (std::vector<std::string>{" "}));
    const std::string long_line = std::string(6000, '\x82') + "\n"; // double-byte characters
    const auto lines = messagebox_t::split_lines(long_line.c_str());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 4094u) << "cut before the character that would pass 4095 bytes";
}

} // namespace
} // namespace halvex::system
