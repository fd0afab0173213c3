#include "script/message/message_log.h"

#include "base/format.h"
#include "base/log.h"
#include "base/text.h"
#include "script/backlog/backlog_view.h"
#include "script/message/message_bank.h"
#include "script/scenario/scenario_state.h"

#include <algorithm>

namespace {

// Full-width space, space, tab, CR, LF.
constexpr wchar_t blank_chars[] = L"\x3000 \t\r\n";

bool is_blank_char(wchar_t c)
{
    return c != 0 && std::wstring_view(blank_chars).find(c) != std::wstring_view::npos;
}

// ECMAScript's \s.
bool is_ecma_space(wchar_t c)
{
    switch (c) {
    case L' ':
    case L'\t':
    case L'\n':
    case L'\v':
    case L'\f':
    case L'\r':
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF: return true;
    default: return c >= 0x2000 && c <= 0x200A;
    }
}

bool is_hex(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

// The C locale's word characters.
bool is_word_char(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_';
}

// "\r\n?" replaced by "\n".
std::wstring unify_line_ends(const std::wstring& s)
{
    std::wstring out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != L'\r') {
            out += s[i];
            continue;
        }
        out += L'\n';
        if (i + 1 < s.size() && s[i + 1] == L'\n') ++i;
    }
    return out;
}

// "^&\-?\w|[*@+!]" replaced by nothing: "&", an optional '-' and a word character at the
// start, and the marks anywhere.
std::wstring remove_marks(const std::wstring& line)
{
    std::size_t from = 0;
    if (line.size() >= 2 && line[0] == L'&')
        from = line[1] == L'-' && line.size() > 2 && is_word_char(line[2]) ? 3 : is_word_char(line[1]) ? 2 : 0;
    std::wstring out;
    for (std::size_t i = from; i < line.size(); ++i)
        if (std::wstring_view(L"*@+!").find(line[i]) == std::wstring_view::npos) out += line[i];
    return out;
}

// "\{[\da-fA-F]*\}" replaced by nothing.
std::wstring remove_glyph_codes(const std::wstring& s)
{
    std::wstring out;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == L'{') {
            std::size_t j = i + 1;
            while (j < s.size() && is_hex(s[j]))
                ++j;
            if (j < s.size() && s[j] == L'}') {
                i = j + 1;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

// The matches of "[^\n]+".
std::vector<std::wstring> split_lines(const std::wstring& s)
{
    std::vector<std::wstring> out;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t end = std::min(s.find(L'\n', i), s.size());
        if (end > i) out.push_back(s.substr(i, end - i));
        i = end + 1;
    }
    return out;
}

// A full match of "[\s<blank characters>]+".
bool all_blank(const std::wstring& s)
{
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](wchar_t c) { return is_ecma_space(c) || is_blank_char(c); });
}

std::size_t stripped_width(const std::wstring& line)
{
    return strip_text_markup(to_multibyte(line).c_str()).size();
}

bool is_blank_line(const std::wstring& line)
{
    const std::string stripped = strip_text_markup(to_multibyte(line).c_str());
    return stripped.empty() || all_blank(to_wide(stripped));
}

void write_entry(const MessageLogEntry& e)
{
    log_write_line(halvex::format(" name  : %s\r\n", e.name.c_str()).c_str());
    if (!e.face.empty()) log_write_line(halvex::format(" face  : %s\r\n", e.face.c_str()).c_str());
    for (const auto& v : e.voice)
        log_write_line(halvex::format(" voice : %s\r\n", v.c_str()).c_str());
    for (std::size_t i = 0; i < e.msg.size(); ++i)
        log_write_line(halvex::format(i == 0 ? " msg   : %s\r\n" : "         %s\r\n", e.msg[i].c_str()).c_str());
}

} // namespace

bool IsBlankText(const std::string& narrow)
{
    std::size_t i = 0;
    while (i < narrow.size()) {
        const auto c = static_cast<unsigned char>(narrow[i]);
        if (c == 0x81 && i + 1 < narrow.size() && static_cast<unsigned char>(narrow[i + 1]) == 0x40) {
            i += 2;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

bool CMessageLog::IsViewOpen() const
{
    return view != nullptr && view_open;
}

void CMessageLog::ResetCurrent()
{
    current.msg.clear();
    current.voice.clear();
    current.face.clear();
    current.name.clear();
    current.font = halvex::script::current_bank_font_description();
}

void CMessageLog::AddVoice(const char* name)
{
    if (IsViewOpen()) return;
    current.voice.emplace_back(name ? name : "");
}

void CMessageLog::Commit()
{
    if (!IsViewOpen() && !halvex::script::scenario().flags[halvex::script::DisableRecord]) {
        const bool has_text = std::any_of(current.msg.begin(), current.msg.end(),
                                          [](const std::string& line) { return !IsBlankText(line); });
        if (!current.voice.empty() || has_text) {
            entries.push_back(std::move(current));
            current = MessageLogEntry();
        }
    }
    // The scenario commits every frame its page is shown: an entry that was not stored keeps
    // its storage, so those commits allocate nothing.
    ResetCurrent();
}

void CMessageLog::Clear()
{
    halvex::script::DestroyBacklogView();
    entries.clear();
    ResetCurrent();
}

CMessageLog& GetMessageLog()
{
    static CMessageLog log;
    return log;
}

std::wstring TrimLogLine(const std::wstring& line)
{
    try {
        std::size_t begin = 0, end = line.size();
        std::wstring contents;
        while (begin < end) {
            if (is_blank_char(line[begin])) {
                ++begin;
                continue;
            }
            if (line[begin] != L'[') break;
            const std::size_t close = line.find(L']', begin + 1);
            if (close == std::wstring::npos || close >= end) break;
            contents += line.substr(begin + 1, close - begin - 1);
            begin = close + 1;
        }
        while (end > begin) {
            if (is_blank_char(line[end - 1])) {
                --end;
                continue;
            }
            if (line[end - 1] != L']' || end - 1 == begin) break;
            const std::size_t open = line.rfind(L'[', end - 2);
            if (open == std::wstring::npos || open < begin) break;
            end = open;
        }
        const std::wstring rest = line.substr(begin, end - begin);
        return contents.empty() ? rest : L"[" + contents + L"]" + rest;
    } catch (const std::exception&) {
        // "^[\s<blanks>]*(.+?)[\s<blanks>]*$": the line without blanks at either end.
        const auto blank = [](wchar_t c) { return is_ecma_space(c) || is_blank_char(c); };
        std::size_t b = 0, e = line.size();
        while (b < e && blank(line[b]))
            ++b;
        while (e > b && blank(line[e - 1]))
            --e;
        return b < e ? line.substr(b, e - b) : line;
    }
}

std::wstring JoinLogLines(const std::vector<std::wstring>& lines, std::size_t first, std::size_t last)
{
    std::wstring out;
    for (std::size_t i = first; i < last; ++i) {
        if (i > first) out += L" []";
        out += TrimLogLine(lines[i]);
    }
    return out;
}

std::vector<std::wstring> FoldLogLines(const std::vector<std::wstring>& lines)
{
    const std::size_t n = lines.size();
    if (n <= 3) return lines;
    std::vector<std::size_t> widths(n);
    for (std::size_t i = 0; i < n; ++i)
        widths[i] = stripped_width(lines[i]);
    const std::size_t widest = *std::max_element(widths.begin(), widths.end());
    const std::size_t k = std::size_t(std::find(widths.begin(), widths.end(), widest) - widths.begin());
    if (k == 0) return {lines[0], JoinLogLines(lines, 1, n)};
    const std::size_t m = n - 1 - std::size_t(std::find(widths.rbegin(), widths.rend(), widest) - widths.rbegin());
    if (m == n - 1) return {JoinLogLines(lines, 0, n - 1), lines[n - 1]};
    return {JoinLogLines(lines, 0, k), lines[k], JoinLogLines(lines, k + 1, n)};
}

void ScriptCmdMessage(CMessageLog& log, const char* text, const char* name, const char* voice, const char* face)
{
    MessageLogEntry aside;
    std::swap(aside, log.current);
    const bool open = log.IsViewOpen();
    if (!open) {
        log.current.name = name ? name : "";
        log.current.face = face ? face : "";
    }
    log.AddVoice(voice);
    std::vector<std::wstring> lines;
    if (!open) {
        log.current.font = halvex::script::current_bank_font_description();
        if (!text || !*text) {
            lines.emplace_back();
        } else {
            std::wstring wide = remove_glyph_codes(to_wide(text));
            if (wide.find_first_of(L"\r\n") != std::wstring::npos) {
                lines = split_lines(unify_line_ends(wide));
            } else {
                lines.push_back(std::move(wide));
            }
        }
    }
    for (auto& line : lines) {
        for (;;) {
            std::wstring cleaned = remove_marks(line);
            const bool shorter = cleaned.size() < line.size();
            line = std::move(cleaned);
            if (!shorter) break;
        }
    }
    if (lines.size() > 3) std::erase_if(lines, is_blank_line);
    if (lines.size() > 3) lines = FoldLogLines(lines);
    for (const auto& line : lines)
        log.current.msg.push_back(to_multibyte(line));
    log.Commit();
    std::swap(aside, log.current);
}

void DumpMessageLog()
{
    const CMessageLog& log = GetMessageLog();
    if (log.entries.empty()) {
        log_write_line("<none>\r\n");
        return;
    }
    // With the backlog open on a full page, its four slots come first.
    const CBacklogView* view = halvex::script::backlog_view();
    if (log.IsViewOpen() && view && view->slots[CBacklogView::slot_count - 1]) {
        for (int i = 0; i < CBacklogView::slot_count; ++i) {
            log_write_line(halvex::format("<back %d>\r\n", i).c_str());
            write_entry(*view->slots[i]);
        }
        log_write_line("<new>\r\n");
    }
    write_entry(log.entries.back());
}
