#pragma once
// The modal message boxes over the battle or a camp menu: a notice of one or more lines that
// closes on confirm or cancel, and a yes/no question that reports its answer. Each shows a menu
// widget at the canvas centre and needs only the frame core of the process showing it; the core's
// suicider container owns a box until it is answered, and its creator holds it weakly.
#include "base/object.h"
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

class notice_msgbox_t : public suicider::node_t,
                        public noncopyable,
                        public suicider::has_on_suicide,
                        public pre_shared::enable_pre_shared_from_this<notice_msgbox_t> {
public:
    // Rows of a notice: not selectable, white; a line starting with '+' is set apart.
    static constexpr std::uint32_t row_flags = 0x1a;
    static constexpr std::uint32_t marked_row_flags = 0x41a;

    // An empty text shows nothing, registers nothing and never calls `on_close`. `x_shift` moves
    // the box sideways by that share of half the canvas width.
    static std::weak_ptr<notice_msgbox_t> create(core::core_t* core, const std::string& text,
                                                 std::function<void()> on_close, float x_shift = 0.0f);
    // Use create (make_notice_msgbox).
    notice_msgbox_t(core::core_t* core, const std::string& text, std::function<void()> on_close, float x_shift);
    void on_suicide(bool forced) override;

    core::core_t* core;
    std::shared_ptr<widget::menu::menu_t> menu;
    std::uint8_t confirmed = 0;
    std::function<void()> on_close;
};

class query_msgbox_t : public suicider::node_t,
                       public noncopyable,
                       public suicider::has_on_suicide,
                       public pre_shared::enable_pre_shared_from_this<query_msgbox_t> {
public:
    // The answer rows say yes with `yes_label` (empty: the battle text's default) and no; the
    // cursor starts on yes when `default_yes`. Y and N confirm and cancel like the keys of the
    // menu: Y takes the row under the cursor, it does not answer yes by itself. Empty when the
    // menu could not be made.
    static std::weak_ptr<query_msgbox_t> create(core::core_t* core, const std::string& question,
                                                const std::string& yes_label, std::function<void(bool)> on_answer,
                                                bool default_yes);
    static std::weak_ptr<query_msgbox_t> create_default(core::core_t* core, const std::string& question,
                                                        std::function<void(bool)> on_answer, bool default_yes);
    // Use create (make_query_msgbox).
    query_msgbox_t(core::core_t* core, const std::string& question, const std::string& yes_label,
                   std::function<void(bool)> on_answer, bool default_yes);
    void on_suicide(bool forced) override;

    core::core_t* core;
    std::shared_ptr<widget::menu::menu_t> menu;
    std::uint8_t default_yes;
    std::uint8_t answer = 0;
    std::function<void(bool)> on_answer;
};

std::shared_ptr<notice_msgbox_t> make_notice_msgbox(core::core_t* core, const std::string& text,
                                                    std::function<void()> on_close, float x_shift);
std::shared_ptr<query_msgbox_t> make_query_msgbox(core::core_t* core, const std::string& question,
                                                  const std::string& yes_label, std::function<void(bool)> on_answer,
                                                  bool default_yes);

// The notice's rows: the text split at each '\n' by CP932 characters (a double-byte character
// is never split), a '\r' before the '\n' dropped; an empty line between two breaks is an empty
// row, text after the last break a row when not empty.
std::vector<std::string> notice_lines(std::string_view text);

} // namespace halvex::Interface
