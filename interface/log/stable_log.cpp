#include "interface/log/stable_log.h"

#include "base/log.h"
#include "battle/text/bt_text.h"
#include "core/core.h"
#include "menu/widget/menu.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace halvex::Interface {

namespace {
constexpr int window_input_order = static_cast<int>(0x80000005u);
constexpr std::int32_t window_draw_order = 0x7fff800f;
constexpr int window_font_size = 17;
constexpr float window_width = 850.0f;
constexpr int window_rows = 20;
constexpr std::uint32_t title_colour = 0xFFFFFFFF;
// The rows are white as in the other lists: black ones vanish on the dark window all lists share.
constexpr std::uint32_t row_colour = 0xFFFFFFFF;

// Skips a width or precision; more than two digits is refused, so the title stays short.
bool skip_small_number(std::string_view format, std::size_t& i)
{
    const std::size_t start = i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9')
        ++i;
    return i - start <= 2;
}

// True when `format` holds exactly one conversion, an integer one printf may be given an int
// for, and nothing else but "%%". Lengths and '*' are refused: they would read other arguments.
bool takes_one_int(std::string_view format)
{
    int conversions = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (++i >= format.size()) return false;
        if (format[i] == '%') continue;
        while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos)
            ++i;
        if (!skip_small_number(format, i)) return false;
        if (i < format.size() && format[i] == '.' && !skip_small_number(format, ++i)) return false;
        if (i >= format.size() || std::string_view("diouxX").find(format[i]) == std::string_view::npos) return false;
        ++conversions;
    }
    return conversions == 1;
}
} // namespace

std::string history_title(std::string_view format, std::size_t count)
{
    const int n = count > std::size_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(count);
    if (format.find('\0') != std::string_view::npos || !takes_one_int(format)) {
        log_printf("log history: the title text is not a format with one number; the count is appended");
        return std::string(format) + std::to_string(n);
    }
    const std::string f(format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    char buffer[512];
    const int written = std::snprintf(buffer, sizeof buffer, f.c_str(), n);
    if (written < 0) return std::string(format) + std::to_string(n);
    if (std::size_t(written) < sizeof buffer) return std::string(buffer, std::size_t(written));
    std::string out(std::size_t(written) + 1, '\0');
    std::snprintf(out.data(), out.size(), f.c_str(), n);
    out.pop_back();
#pragma GCC diagnostic pop
    return out;
}

stable_log_t::stable_log_t(core::core_t* core, int at_top, std::function<void()> on_close,
                           const std::vector<log_entry_t>& history, sound_player_t sound_player)
    : on_close(std::move(on_close))
{
    const float centre = std::numeric_limits<float>::quiet_NaN();
    menu = widget::menu::menu_t::create(window_input_order, window_font_size, false, D3DXVECTOR2{centre, centre},
                                        window_width, window_rows, widget::menu::alignment{0, 0});
    menu->set_key(window_draw_order);
    menu->set_markup(true); // the lines name units in colours
    menu->set_title(history_title(battle::bt_text_get(0, 33).view(), history.size()), title_colour);
    history_ = history;
    const int count = int(history_.size());
    first_row_ = end_row_ = at_top > 0 ? 0 : count;
    if (at_top > 0)
        append_rows(std::min(count, row_chunk));
    else
        prepend_rows(std::max(0, count - row_chunk));
    // A negative index counts from the end: the window opens on the newest line.
    menu->current_index = at_top > 0 ? 0 : -1;
    // A list to read, not to choose from: no cursor is drawn and a confirm anywhere does nothing
    // (no confirm hook is set).
    menu->grid()->decide_without_cell = true;
    menu->grid()->SetCursorAppearance(nullptr);

    std::weak_ptr<stable_log_t> weak = weak_from_this();
    menu->on_cancel = [weak, sound_player = std::move(sound_player)](inputter::state_t&, menu2::CMenu2Item*,
                                                                     const any::CAny*, bool) {
        if (sound_player) sound_player("se002", 1.0f);
        if (auto self = weak.lock()) self->kill();
        return true;
    };
    // The list's own up and down commands move one row without wrapping and keep the view;
    // rows are built before any command can reach past them.
    menu->input_hook = [weak](inputter::state_t&, menu2::CMenu2& grid, menu2::Input_ID& id, bool&, bool&) {
        auto self = weak.lock();
        if (!self) return false;
        self->build_rows_around_cursor(id == menu2::INPUT_FIRST_ROW, id == menu2::INPUT_LAST_ROW);
        if (id == menu2::INPUT_UP || id == menu2::INPUT_DOWN) {
            if (id == menu2::INPUT_UP)
                grid.MoveCursorUp(1, false, true, false);
            else
                grid.MoveCursorDown(1, false, true, false);
            id = menu2::Input_ID(-1);
            return true;
        }
        return false;
    };
    core->draws.add(menu);
    core->inputters.add(menu);
    core->suiciders.add(shared_from_this());
}

void stable_log_t::append_rows(int end)
{
    for (; end_row_ < end; ++end_row_)
        menu->add_text_row(history_[std::size_t(end_row_)].text.str(), {}, row_colour, 0);
}

void stable_log_t::prepend_rows(int first)
{
    if (first >= first_row_) return;
    const int added = first_row_ - first;
    // The menu only appends: add the older lines at the end, then turn them to the front.
    for (int i = first; i < first_row_; ++i)
        menu->add_text_row(history_[std::size_t(i)].text.str(), {}, row_colour, 0);
    auto& grid = *menu->grid();
    auto& rows = grid.GetEditItems();
    std::rotate(rows.begin(), rows.end() - added, rows.end());
    grid.ItemsChanged();
    if (end_row_ > first_row_) {
        // Keep the same lines under the cursor and in view.
        const menu2::cell_t cursor = grid.GetCursor();
        const float scroll = grid.GetScroll().y + float(added) * grid.GetCellSize().y;
        grid.SetCursor(0, cursor.row + added, false);
        grid.SetScroll(0, scroll);
    }
    first_row_ = first;
    if (end_row_ < first_row_) end_row_ = first_row_;
}

void stable_log_t::build_rows_around_cursor(bool all_older, bool all_newer)
{
    const int count = int(history_.size());
    const int cursor = first_row_ + std::max(0, menu->grid()->GetCursor().row);
    constexpr int page = window_rows;
    if (all_older || cursor - first_row_ < page) prepend_rows(all_older ? 0 : std::max(0, first_row_ - row_chunk));
    if (all_newer || end_row_ - cursor <= page) append_rows(all_newer ? count : std::min(count, end_row_ + row_chunk));
}

stable_log_t::~stable_log_t()
{
    on_close = nullptr;
    menu.reset();
}

void stable_log_t::on_suicide(bool forced)
{
    if (!forced && on_close) on_close();
}

std::shared_ptr<stable_log_t> make_stable_log(core::core_t* core, int at_top, std::function<void()> on_close,
                                              const std::vector<log_entry_t>& history, sound_player_t sound_player)
{
    return make_pre_shared<stable_log_t>(core, at_top, std::move(on_close), history, std::move(sound_player));
}

} // namespace halvex::Interface
