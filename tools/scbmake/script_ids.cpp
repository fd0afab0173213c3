#include "tools/scbmake/script_ids.h"

#include <cctype>

namespace {

struct scanner_t {
    std::string_view s;
    std::size_t at = 0;
    int line = 1;

    bool done() const { return at >= s.size(); }
    char peek(std::size_t ahead = 0) const { return at + ahead < s.size() ? s[at + ahead] : '\0'; }
    void step()
    {
        if (s[at] == '\n') ++line;
        ++at;
    }

    // The level of a long bracket "[==[" at the cursor, or -1 when there is none.
    int long_bracket_level() const
    {
        if (peek() != '[') return -1;
        std::size_t n = 1;
        while (peek(n) == '=')
            ++n;
        return peek(n) == '[' ? int(n - 1) : -1;
    }
    void skip_long_bracket(int level)
    {
        at += std::size_t(level) + 2;
        std::string close(std::size_t(level) + 2, '=');
        close.front() = close.back() = ']';
        while (!done() && s.substr(at, close.size()) != close)
            step();
        at = std::min(s.size(), at + close.size());
    }
    // A quoted string from its opening quote; returns its raw contents.
    std::string_view quoted()
    {
        const char quote = s[at];
        const std::size_t start = ++at;
        while (!done() && s[at] != quote && s[at] != '\n') {
            if (s[at] == '\\' && at + 1 < s.size()) step();
            step();
        }
        const std::string_view text = s.substr(start, at - start);
        if (!done() && s[at] == quote) ++at;
        return text;
    }
    void skip_space()
    {
        while (!done()) {
            if (std::isspace(static_cast<unsigned char>(peek()))) {
                step();
            } else if (peek() == '-' && peek(1) == '-') {
                skip_comment();
            } else {
                return;
            }
        }
    }
    void skip_comment()
    {
        at += 2;
        if (const int level = long_bracket_level(); level >= 0) return skip_long_bracket(level);
        while (!done() && s[at] != '\n')
            ++at;
    }
};

bool name_start(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool name_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

std::vector<script_id_t> script_ids(std::string_view lua)
{
    std::vector<script_id_t> ids;
    scanner_t sc{lua};
    std::string_view previous; // the last name or symbol before the cursor
    while (!sc.done()) {
        const char c = sc.peek();
        if (c == '-' && sc.peek(1) == '-') {
            sc.skip_comment();
        } else if (const int level = sc.long_bracket_level(); level >= 0) {
            sc.skip_long_bracket(level);
            previous = "string";
        } else if (c == '"' || c == '\'') {
            sc.quoted();
            previous = "string";
        } else if (name_start(c)) {
            const std::size_t start = sc.at;
            while (!sc.done() && name_char(sc.peek()))
                ++sc.at;
            const std::string_view name = lua.substr(start, sc.at - start);
            if (name == "Script" && previous != "function" && previous != "." && previous != ":") {
                sc.skip_space();
                if (sc.peek() == '(') {
                    ++sc.at;
                    sc.skip_space();
                    if (sc.peek() == '"' || sc.peek() == '\'') {
                        const int line = sc.line;
                        ids.push_back({std::string(sc.quoted()), line});
                    }
                }
                previous = "(";
                continue;
            }
            previous = name;
        } else {
            if (!std::isspace(static_cast<unsigned char>(c))) previous = lua.substr(sc.at, 1);
            sc.step();
        }
    }
    return ids;
}
