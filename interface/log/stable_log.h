#pragma once
// The log history window: every line of the run in serial order in a scrolling menu, opened
// on the first or the newest line; cancel closes it. A run's history may hold tens of thousands
// of lines, so rows are built a chunk at a time around the cursor: opening costs about as much
// as copying the history, and the rows grow as the cursor nears their first or last one.
#include "base/object.h"
#include "base/string.h"
#include "core/suicider/node.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace halvex::core {
class core_t;
}
namespace halvex::widget::menu {
class menu_t;
}

namespace halvex::Interface {

// One line of the history: the battle's serial that came with it and the interned text.
struct log_entry_t {
    std::uint64_t serial = 0;
    basic_string_t<char> text;
};

using sound_player_t = std::function<void(const char* name, float volume)>;

class stable_log_t : public suicider::node_t,
                     public noncopyable,
                     public suicider::has_on_suicide,
                     public pre_shared::enable_pre_shared_from_this<stable_log_t> {
public:
    // Use make_stable_log.
    stable_log_t(core::core_t* core, int at_top, std::function<void()> on_close,
                 const std::vector<log_entry_t>& history, sound_player_t sound_player);
    ~stable_log_t() override;
    void on_suicide(bool forced) override;

    // Rows built ahead of the cursor; at least two pages, so one page move never runs out.
    static constexpr int row_chunk = 64;

    std::shared_ptr<widget::menu::menu_t> menu;
    std::function<void()> on_close;

    // The history lines [first_row, end_row) are the menu's rows.
    int first_row() const { return first_row_; }
    int end_row() const { return end_row_; }
    // Builds rows so that at least a page lies on each side of the cursor where lines remain;
    // `all_older`/`all_newer` build every remaining line on that side (jumps to an end).
    void build_rows_around_cursor(bool all_older = false, bool all_newer = false);

private:
    void append_rows(int end);
    void prepend_rows(int first);

    std::vector<log_entry_t> history_;
    int first_row_ = 0, end_row_ = 0;
};

// `history` is in the order shown; the window joins the core's draw, input and suicider
// registries.
std::shared_ptr<stable_log_t> make_stable_log(core::core_t* core, int at_top, std::function<void()> on_close,
                                              const std::vector<log_entry_t>& history,
                                              sound_player_t sound_player = {});

// The window's title: `format` is a data file's text, so it is used as a format only when its
// one conversion takes an integer ("%%" aside); otherwise the count is appended to it.
std::string history_title(std::string_view format, std::size_t count);

} // namespace halvex::Interface
