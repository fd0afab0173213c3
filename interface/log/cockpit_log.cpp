#include "interface/log/cockpit_log.h"

#include "base/name.h"
#include "base/text.h"
#include "graphics/font/d3dfont.h"
#include "interface/log/dynamic_log.h"
#include "sound/buffer_cache.h"

#include <algorithm>
#include <ostream>

namespace halvex::Interface {

namespace {
constexpr DWORD markup_strip_flags = 0x2000000;

// The length of a blank character at `i` (0 when the character there is not blank).
std::size_t blank_length(std::string_view text, std::size_t i)
{
    const char c = text[i];
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    if (c == '\x81' && i + 1 < text.size() && text[i + 1] == '\x40') return 2; // full-width space
    return 0;
}
} // namespace

std::string_view trim_blank(std::string_view text)
{
    std::size_t begin = text.size(), end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t blank = blank_length(text, i);
        const std::size_t step =
            blank ? blank : (names::is_lead_byte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1);
        if (!blank) {
            begin = std::min(begin, i);
            end = i + step;
        }
        i += step;
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

cockpit_log_t::cockpit_log_t(core::core_t* core)
    : core(core), sound_player([](const char* name, float volume) { ::play_se(name, volume); })
{
    text_pool.max_load_factor(1.0f);
    text_pool.rehash(8);
}

void cockpit_log_t::add_dynamic_log(std::uint64_t serial, const basic_string_t<char>& text,
                                    const std::weak_ptr<void>& keep)
{
    const std::string_view trimmed = trim_blank(text.view());
    if (trimmed.empty() && keep.expired()) return;
    // A line without blanks to trim is pooled as it is, sharing the caller's block.
    const auto inserted =
        trimmed.size() == text.size() ? text_pool.insert(text) : text_pool.insert(basic_string_t<char>(trimmed));
    const basic_string_t<char>& pooled = *inserted.first;
    if (!pooled.empty()) {
        log_history.push_back({serial, pooled});
        log_history_dirty = 1;
    }
    auto log = dynamic_log.lock();
    if (!log) {
        log = make_dynamic_log(core);
        dynamic_log = log;
    }
    log->add_line(pooled, keep);
}

basic_string_t<char> cockpit_log_t::pooled_or_copy(std::string_view text) const
{
    const auto found = text_pool.find(text);
    return found != text_pool.end() ? *found : basic_string_t<char>(text);
}

void cockpit_log_t::add_dynamic_log(std::uint64_t serial, std::wstring_view text, const std::weak_ptr<void>& keep)
{
    add_dynamic_log(serial, basic_string_t<char>(to_multibyte(text)), keep);
}

const std::vector<log_entry_t>& cockpit_log_t::sorted_history()
{
    if (log_history_dirty) {
        log_history_dirty = 0;
        std::stable_sort(log_history.begin(), log_history.end(),
                         [](const log_entry_t& a, const log_entry_t& b) { return a.serial < b.serial; });
    }
    return log_history;
}

std::weak_ptr<stable_log_t> cockpit_log_t::open_stable_log(int at_top, std::function<void()> on_close)
{
    if (log_history.empty()) return {};
    return make_stable_log(core, at_top, std::move(on_close), sorted_history(), sound_player);
}

void cockpit_log_t::dump_log(std::ostream& out)
{
    for (const auto& entry : sorted_history())
        out << entry.serial << ": " << strip_text_markup(entry.text.c_str(), markup_strip_flags) << "\r\n";
}

} // namespace halvex::Interface
