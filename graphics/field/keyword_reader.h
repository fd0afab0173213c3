#pragma once
// Line-oriented "keyword value…" text: values split at blanks, "quoted text" kept whole,
// '*' starts a comment that runs to the end of the line. Problems are logged as
// "<reader>: error: file(<path>): line(<n>): <text>" (or "warning:").
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace halvex::graphic {

class keyword_reader_t {
public:
    keyword_reader_t(const char* reader_name, std::string path, const char* text, size_t size);

    // Advances to the next line holding a keyword; false at the end of the text.
    bool next();
    const std::string& keyword() const { return tokens_[0]; }
    size_t value_count() const { return tokens_.size() - 1; }
    const std::string& value(size_t i) const { return tokens_[i + 1]; }
    int line() const { return line_; }

    // Value readers: false (after an error line) when the value is missing or malformed.
    bool read_float(size_t i, float& out);
    bool read_int(size_t i, int& out);
    // 0xAARRGGBB (or decimal).
    bool read_color(size_t i, uint32_t& out);
    bool read_bool(size_t i, bool& out);
    // Exactly `count` values, else an error line.
    bool expect_values(size_t min, size_t max);

    void error(const std::string& text);
    void warning(const std::string& text);
    void unknown_keyword() { warning("unknown keyword \"" + keyword() + "\""); }
    bool failed() const { return failed_; }

private:
    const char* name_;
    std::string path_;
    const char* text_;
    size_t size_;
    size_t pos_ = 0;
    int line_ = 0;
    bool failed_ = false;
    std::vector<std::string> tokens_;
};

} // namespace halvex::graphic
