#include "hvlib/any.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace any {

CAny CAny::as_double() const
{
    if (held<double>()) return *this;
    double d = 0.0;
    return to_double(d) ? hold(d) : *this;
}

bool CAny::to_double(double& out) const
{
    switch (tag_) {
    case tag_bool: out = payload_.b ? 1.0 : 0.0; return true;
    case tag_int64: out = static_cast<double>(payload_.i); return true;
    case tag_uint64: out = static_cast<double>(payload_.u); return true;
    case tag_real: out = static_cast<double>(payload_.f); return true;
    case tag_string: {
        double d = 0.0;
        const std::string& s = string_value();
        const char* begin = s.data();
        while (begin < s.data() + s.size() && (*begin == ' ' || *begin == '\t'))
            ++begin;
        if (*begin == '+') ++begin;
        std::from_chars(begin, s.data() + s.size(), d);
        out = d;
        return true;
    }
    case tag_holder:
        if (const double* d = held<double>()) {
            out = *d;
            return true;
        }
        if (const long double* d = held<long double>()) {
            out = static_cast<double>(*d);
            return true;
        }
        return false;
    default: return false;
    }
}

const CAny& CAny::find_member(std::string_view key) const
{
    static const CAny none;
    if (tag_ != tag_object) return none;
    const auto it = object_value().find(std::string(key));
    return it == object_value().end() ? none : it->second;
}

} // namespace any

namespace {

// The C locale's blank and word characters: type names are ASCII, and other bytes are neither.
constexpr std::string_view blanks = " \t\n\v\f\r";
constexpr std::size_t npos = std::string::npos;

bool is_blank(char c)
{
    return blanks.find(c) != npos;
}

bool is_word(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Where "class" or "struct" at `at` and the blanks after it end; npos without one of them or
// without a blank after it.
std::size_t keyword_end(const std::string& s, std::size_t at)
{
    std::size_t end = npos;
    if (s.compare(at, 5, "class") == 0)
        end = at + 5;
    else if (s.compare(at, 6, "struct") == 0)
        end = at + 6;
    if (end >= s.size() || !is_blank(s[end])) return npos;
    return std::min(s.find_first_not_of(blanks, end), s.size());
}

// The name without "class "/"struct " at its start or after a non-word character. Matches do
// not overlap: a keyword right after a dropped one's blanks stays.
std::string drop_keywords(const std::string& s)
{
    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t kept = i, end = i == 0 ? keyword_end(s, 0) : npos;
        if (end == npos && !is_word(s[i])) end = keyword_end(s, kept = i + 1);
        if (end == npos) {
            ++i;
            continue;
        }
        out.append(s, copied, kept - copied);
        copied = i = end;
    }
    return out.append(s, copied);
}

// Where `word` ends when it follows `at` after blanks; npos when it does not.
std::size_t after(const std::string& s, std::size_t at, std::string_view word)
{
    at = std::min(s.find_first_not_of(blanks, at), s.size());
    return s.compare(at, word.size(), word) == 0 ? at + word.size() : npos;
}

} // namespace

std::string held_type_text(const std::string& holder_name)
{
    const std::string name = drop_keywords(holder_name);
    std::size_t open = 0;
    for (std::string_view part : {"any", "::", "CAny", "::", "typed_holder_t", "<"})
        if (open != npos) open = after(name, open, part);
    // The held name runs to the last '>', which only blanks may follow.
    const std::size_t close = name.find_last_not_of(blanks);
    if (open == npos || close == npos || close < open || name[close] != '>') return "(UNKNOWN)";
    // Only blanks inside: the held name is one of them that is no line end, trimmed to nothing.
    const std::size_t first = std::min(name.find_first_not_of(blanks, open), close);
    if (first == close) return name.find_first_not_of("\r\n", open) < close ? "()" : "(UNKNOWN)";
    // The held name holds no line end; only blanks may come between one and the close.
    const std::size_t end = std::min(name.find_first_of("\r\n", first), close);
    if (name.find_first_not_of(blanks, end) != close) return "(UNKNOWN)";
    std::string held;
    for (std::size_t i = first; i < end; ++i) {
        if (name[i] == '>')
            while (!held.empty() && is_blank(held.back()))
                held.pop_back();
        held += name[i];
    }
    while (!held.empty() && is_blank(held.back()))
        held.pop_back();
    return "(" + held + ")";
}

namespace {

std::string held_type_name(const any::CAny::holder_t& holder)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(holder).name(), nullptr, nullptr, &status), std::free);
    return held_type_text(status == 0 && demangled ? demangled.get() : typeid(holder).name());
}

} // namespace

void data_value_text(std::ostream& out, const any::CAny& value)
{
    using any::CAny;
    switch (value.tag()) {
    case CAny::tag_empty: out << "unknown"; return;
    case CAny::tag_array: {
        out << "[";
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) out << ",";
            data_value_text(out, value[i]);
        }
        out << "]";
        return;
    }
    case CAny::tag_object: {
        out << "{";
        bool first = true;
        for (const auto& [key, member] : value.object_value()) {
            if (!first) out << ",";
            first = false;
            out << key << ":";
            data_value_text(out, member);
        }
        out << "}";
        return;
    }
    case CAny::tag_holder:
        if (value.held<double>()) {
            out << hvdl_value_to_text(value);
        } else if (const long double* d = value.held<long double>()) {
            out << hvdl_value_to_text(CAny::hold(static_cast<double>(*d)));
        } else {
            out << held_type_name(*value.holder());
        }
        return;
    default: out << hvdl_value_to_text(value); return;
    }
}
