#include "graphics/field/keyword_reader.h"

#include "base/log.h"

#include <cerrno>
#include <cstdlib>

namespace halvex::graphic {

keyword_reader_t::keyword_reader_t(const char* reader_name, std::string path, const char* text, size_t size)
    : name_(reader_name), path_(std::move(path)), text_(text), size_(text ? size : 0)
{
}

bool keyword_reader_t::next()
{
    while (pos_ < size_) {
        ++line_;
        size_t end = pos_;
        while (end < size_ && text_[end] != '\n')
            ++end;
        tokens_.clear();
        size_t i = pos_;
        while (i < end) {
            const char c = text_[i];
            if (c == '*') break;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\0') {
                ++i;
                continue;
            }
            std::string token;
            if (c == '"') {
                ++i;
                while (i < end && text_[i] != '"')
                    token += text_[i++];
                if (i < end) ++i;
            } else {
                while (i < end && text_[i] != ' ' && text_[i] != '\t' && text_[i] != '\r' && text_[i] != '*' &&
                       text_[i] != '\0')
                    token += text_[i++];
            }
            tokens_.push_back(std::move(token));
        }
        pos_ = end < size_ ? end + 1 : end;
        if (!tokens_.empty()) return true;
    }
    return false;
}

void keyword_reader_t::error(const std::string& text)
{
    failed_ = true;
    log_printf("%s: error: file(%s): line(%d): %s", name_, path_.c_str(), line_, text.c_str());
}

void keyword_reader_t::warning(const std::string& text)
{
    log_printf("%s: warning: file(%s): line(%d): %s", name_, path_.c_str(), line_, text.c_str());
}

bool keyword_reader_t::expect_values(size_t min, size_t max)
{
    if (value_count() >= min && value_count() <= max) return true;
    error("\"" + keyword() + "\" takes " + std::to_string(min) +
          (max != min ? " to " + std::to_string(max) : std::string()) + " values, not " +
          std::to_string(value_count()));
    return false;
}

bool keyword_reader_t::read_float(size_t i, float& out)
{
    if (i >= value_count()) return expect_values(i + 1, i + 1);
    const std::string& v = value(i);
    char* end = nullptr;
    errno = 0;
    const float f = std::strtof(v.c_str(), &end);
    if (v.empty() || *end != '\0' || errno == ERANGE) {
        error("\"" + v + "\" is not a number");
        return false;
    }
    out = f;
    return true;
}

bool keyword_reader_t::read_int(size_t i, int& out)
{
    if (i >= value_count()) return expect_values(i + 1, i + 1);
    const std::string& v = value(i);
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(v.c_str(), &end, 0);
    if (v.empty() || *end != '\0' || errno == ERANGE || n < INT32_MIN || n > INT32_MAX) {
        error("\"" + v + "\" is not a whole number");
        return false;
    }
    out = int(n);
    return true;
}

bool keyword_reader_t::read_color(size_t i, uint32_t& out)
{
    if (i >= value_count()) return expect_values(i + 1, i + 1);
    const std::string& v = value(i);
    char* end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(v.c_str(), &end, 0);
    if (v.empty() || v[0] == '-' || *end != '\0' || errno == ERANGE || n > 0xFFFFFFFFull) {
        error("\"" + v + "\" is not a colour (0xAARRGGBB)");
        return false;
    }
    out = uint32_t(n);
    return true;
}

bool keyword_reader_t::read_bool(size_t i, bool& out)
{
    int n = 0;
    if (!read_int(i, n)) return false;
    if (n != 0 && n != 1) {
        error("\"" + value(i) + "\" is not 0 or 1");
        return false;
    }
    out = n != 0;
    return true;
}

} // namespace halvex::graphic
