#pragma once
// The cockpit's battle log: every text interned once, the history of the whole run with the
// serial that came with each line, and the live dynamic log. The history is sorted by serial
// only when it is read after lines were added.
#include "base/string.h"
#include "interface/log/stable_log.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace halvex::core {
class core_t;
}

namespace halvex::Interface {

class dynamic_log_t;

class cockpit_log_t {
public:
    explicit cockpit_log_t(core::core_t* core);

    // Adds a CP932 line. A blank text shows nothing and is not recorded, unless `keep` lives:
    // then it holds a row of the dynamic log.
    void add_dynamic_log(std::uint64_t serial, const basic_string_t<char>& text, const std::weak_ptr<void>& keep);
    // Battle texts held wide are converted to CP932 first.
    void add_dynamic_log(std::uint64_t serial, std::wstring_view text, const std::weak_ptr<void>& keep);
    // The history window; empty (and `on_close` never called) when nothing was logged.
    std::weak_ptr<stable_log_t> open_stable_log(int at_top, std::function<void()> on_close);
    // One line per entry in serial order: "serial: text" without markup, CRLF-terminated.
    void dump_log(std::ostream& out);
    // The history sorted by serial, equal serials in arrival order.
    const std::vector<log_entry_t>& sorted_history();

    // The pooled block of `text` when the pool holds it (the line then shares it and copies
    // nothing), else a copy of its own.
    basic_string_t<char> pooled_or_copy(std::string_view text) const;

    // Looked up by a plain view too, so that a line already pooled is found without a copy.
    struct pool_hash_t {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
        std::size_t operator()(const basic_string_t<char>& text) const { return (*this)(text.view()); }
    };
    struct pool_equal_t {
        using is_transparent = void;
        static std::string_view view(std::string_view text) { return text; }
        static std::string_view view(const basic_string_t<char>& text) { return text.view(); }
        template <class A, class B> bool operator()(const A& a, const B& b) const { return view(a) == view(b); }
    };
    std::unordered_set<basic_string_t<char>, pool_hash_t, pool_equal_t> text_pool;
    std::vector<log_entry_t> log_history; // arrival order until sorted
    std::uint8_t log_history_dirty = 0;
    std::weak_ptr<dynamic_log_t> dynamic_log;
    core::core_t* core;
    sound_player_t sound_player;
};

// The text without blanks at both ends: ASCII white space and the full-width space of CP932,
// read character by character so a trail byte is never taken for a blank.
std::string_view trim_blank(std::string_view text);

} // namespace halvex::Interface
