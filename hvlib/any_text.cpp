#include "hvlib/any.h"

#include <charconv>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <regex>

namespace any {

CAny CAny::as_double() const
{
    switch (tag_) {
    case tag_bool: return hold(payload_.b ? 1.0 : 0.0);
    case tag_int64: return hold(static_cast<double>(payload_.i));
    case tag_uint64: return hold(static_cast<double>(payload_.u));
    case tag_real: return hold(static_cast<double>(payload_.f));
    case tag_string: {
        double d = 0.0;
        const std::string& s = string_value();
        const char* begin = s.data();
        while (begin < s.data() + s.size() && (*begin == ' ' || *begin == '\t'))
            ++begin;
        if (*begin == '+') ++begin;
        std::from_chars(begin, s.data() + s.size(), d);
        return hold(d);
    }
    case tag_holder:
        if (held<double>()) return *this;
        if (const long double* d = held<long double>()) return hold(static_cast<double>(*d));
        return *this;
    default: return *this;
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

std::string held_type_text(const std::string& holder_name)
{
    const std::string name = std::regex_replace(holder_name, std::regex(R"((^|[^\w])(class|struct)\s+)"), "$1");
    std::smatch match;
    if (!std::regex_match(name, match, std::regex(R"(^\s*any\s*::\s*CAny\s*::\s*typed_holder_t\s*<\s*(.+)\s*>\s*$)")))
        return "(UNKNOWN)";
    std::string held = match[1].str();
    held = std::regex_replace(held, std::regex(R"(\s+>)"), ">");
    held = std::regex_replace(held, std::regex(R"(\s+$)"), "");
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
