#include "interface/hud/message_box.h"

#include "base/numeric.h"
#include "battle/text/bt_text.h"
#include "core/core.h"
#include "graphics/input/di_application.h"
#include "interface/hud/click_wait.h"
#include "menu/widget/menu.h"
#include "platform/win32/text.h"

#include <cmath>
#include <limits>
#include <utility>

namespace halvex::Interface {

namespace {

constexpr int box_input_order = click_wait_t::input_order;
constexpr std::int32_t box_draw_order = 0x7fffff83;
constexpr int box_font_size = 25;
constexpr std::uint32_t box_edge_colour = 0xFF000000;
constexpr std::uint32_t box_row_colour = 0xFFFFFFFF;
constexpr std::uint32_t box_question_colour = 0xFF00FFFF;
constexpr const char* box_icon_image = "battle\\bt_icons16";
// Battle texts (group 0) of the default answers.
constexpr std::int32_t box_yes_text = 15, box_no_text = 16;

std::shared_ptr<widget::menu::menu_t> make_box_menu()
{
    // Every box row gets a black edge, so white text reads over any scene.
    widget::menu::set_default_edge_colour(box_edge_colour);
    const float centre = std::numeric_limits<float>::quiet_NaN();
    auto menu = widget::menu::menu_t::create(box_input_order, box_font_size, false, D3DXVECTOR2{centre, centre}, centre,
                                             -1, widget::menu::alignment{0, 0});
    if (!menu) return nullptr;
    menu->set_key(box_draw_order);
    menu->set_icon_image(box_icon_image);
    return menu;
}

void register_box(core::core_t& core, const std::shared_ptr<widget::menu::menu_t>& menu,
                  const std::shared_ptr<suicider::node_t>& box)
{
    core.draws.add(menu);
    core.inputters.add(menu);
    core.suiciders.add(box);
}

// Ends the box that answered: the input is taken and blocked for a moment.
template <class Box> bool close_box(const std::weak_ptr<Box>& weak, inputter::state_t& state)
{
    state.accepts_input = 0;
    if (const auto box = weak.lock()) {
        if (box->core) block_input_after_answer(*box->core, state);
        box->kill();
    }
    return true;
}

bool is_yes_row_data(const any::CAny* data)
{
    if (!data) return false;
    if (data->tag() == any::CAny::tag_int64) return data->int64_value() != 0;
    if (data->tag() == any::CAny::tag_uint64) return data->uint64_value() != 0;
    return false;
}

} // namespace

std::vector<std::string> notice_lines(std::string_view text)
{
    const std::string whole(text);
    std::vector<std::string> lines;
    const char* start = whole.c_str();
    const char* end = start + whole.size();
    for (const char* p = start; p < end;) {
        if (*p == '\n') {
            const char* line_end = p > start && p[-1] == '\r' ? p - 1 : p;
            lines.emplace_back(start, line_end);
            start = ++p;
            continue;
        }
        const char* next = CharNextExA(CP_THREAD_ACP, p, 0);
        // A NUL inside the text ends it, as it would any C string the text is passed on as.
        if (next == p) break;
        p = next;
    }
    if (start < end && *start != '\0') lines.emplace_back(start);
    return lines;
}

notice_msgbox_t::notice_msgbox_t(core::core_t* core, const std::string& text, std::function<void()> on_close,
                                 float x_shift)
    : core(core), on_close(std::move(on_close))
{
    widget::menu::set_default_edge_colour(box_edge_colour);
    if (text.empty() || !core) return;
    menu = make_box_menu();
    if (!menu) return;
    for (const std::string& line : notice_lines(text)) {
        if (!line.empty() && line[0] == '+')
            menu->add_text_row(line.substr(1), {}, box_row_colour, marked_row_flags);
        else
            menu->add_text_row(line, {}, box_row_colour, row_flags);
    }
    menu->attach();
    // Nothing to choose: no opening pointer warp, no cursor, and a confirm anywhere closes.
    menu->first_show = false;
    menu->current_index = -1;
    menu->grid()->decide_without_cell = true;
    menu->grid()->SetCursorAppearance(nullptr);
    if (x_shift != 0.0f) {
        const auto& at = menu->position();
        menu->set_position(float(round_half_even_int(at.x + x_shift * 640.0f)), at.y);
    }
    std::weak_ptr<notice_msgbox_t> weak = weak_from_this();
    menu->on_cancel = [weak](inputter::state_t& state, menu2::CMenu2Item*, const any::CAny*, bool) {
        return close_box(weak, state);
    };
    menu->on_decide = [weak](inputter::state_t& state, menu2::CMenu2Item*, const any::CAny*, bool) {
        if (const auto box = weak.lock()) box->confirmed = 1;
        return close_box(weak, state);
    };
    register_box(*core, menu, shared_from_this());
}

void notice_msgbox_t::on_suicide(bool forced)
{
    if (forced) return;
    play_box_sound(confirmed ? "se001" : "se002");
    if (on_close) on_close();
}

std::weak_ptr<notice_msgbox_t> notice_msgbox_t::create(core::core_t* core, const std::string& text,
                                                       std::function<void()> on_close, float x_shift)
{
    return make_notice_msgbox(core, text, std::move(on_close), x_shift);
}

query_msgbox_t::query_msgbox_t(core::core_t* core, const std::string& question, const std::string& yes_label,
                               std::function<void(bool)> on_answer, bool default_yes)
    : core(core), default_yes(default_yes ? 1 : 0), on_answer(std::move(on_answer))
{
    widget::menu::set_default_edge_colour(box_edge_colour);
    if (!core) return;
    menu = make_box_menu();
    if (!menu) return;
    menu->set_title(question, box_question_colour);
    const std::string yes = yes_label.empty() ? battle::bt_text_get(0, box_yes_text).str() : yes_label;
    menu->add_text_row(yes, any::CAny(1), box_row_colour, 0);
    menu->add_text_row(battle::bt_text_get(0, box_no_text).str(), {}, box_row_colour, 0);
    menu->attach();
    menu->current_index = default_yes ? 0 : 1;

    std::weak_ptr<query_msgbox_t> weak = weak_from_this();
    menu->on_cancel = [weak](inputter::state_t& state, menu2::CMenu2Item*, const any::CAny*, bool) {
        return close_box(weak, state);
    };
    menu->on_decide = [weak](inputter::state_t& state, menu2::CMenu2Item*, const any::CAny* data, bool) {
        if (const auto box = weak.lock(); box && is_yes_row_data(data)) box->answer = 1;
        return close_box(weak, state);
    };
    // Y and N act as the menu's confirm and cancel keys, on the row under the cursor. The input
    // layer is polled once more so that the key is not seen again this frame.
    menu->grid()->on_advance = [](menu2::CMenu2& grid, double) {
        const bool yes = is_key_triggered(DIK_Y);
        if (!yes && !is_key_triggered(DIK_N)) return;
        if (!grid.IsActive() || !grid.IsFront() || !grid.final_filter) return;
        auto queue = grid.final_filter;
        queue(grid, yes ? menu2::INPUT_DECIDE : menu2::INPUT_CANCEL, false, false, false);
        DI_PollInput();
    };
    register_box(*core, menu, shared_from_this());
}

void query_msgbox_t::on_suicide(bool forced)
{
    if (forced) return;
    play_box_sound(answer ? "se001" : "se002");
    if (on_answer) on_answer(answer != 0);
}

std::weak_ptr<query_msgbox_t> query_msgbox_t::create(core::core_t* core, const std::string& question,
                                                     const std::string& yes_label, std::function<void(bool)> on_answer,
                                                     bool default_yes)
{
    auto box = make_query_msgbox(core, question, yes_label, std::move(on_answer), default_yes);
    if (!box->menu) return {};
    return box;
}

std::weak_ptr<query_msgbox_t> query_msgbox_t::create_default(core::core_t* core, const std::string& question,
                                                             std::function<void(bool)> on_answer, bool default_yes)
{
    return create(core, question, {}, std::move(on_answer), default_yes);
}

std::shared_ptr<notice_msgbox_t> make_notice_msgbox(core::core_t* core, const std::string& text,
                                                    std::function<void()> on_close, float x_shift)
{
    return make_pre_shared<notice_msgbox_t>(core, text, std::move(on_close), x_shift);
}

std::shared_ptr<query_msgbox_t> make_query_msgbox(core::core_t* core, const std::string& question,
                                                  const std::string& yes_label, std::function<void(bool)> on_answer,
                                                  bool default_yes)
{
    return make_pre_shared<query_msgbox_t>(core, question, yes_label, std::move(on_answer), default_yes);
}

} // namespace halvex::Interface
