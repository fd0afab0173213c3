#include "script/functions/title_data.h"

#include "base/file.h"
#include "base/log.h"
#include "base/name.h"
#include "base/path.h"
#include "base/random.h"

namespace halvex::script {
namespace {

constexpr std::size_t title_record_size = 64;
constexpr std::size_t flag_header_size = 8;
// Words scrambled before the running value is turned over again.
constexpr std::size_t scramble_period = 16;
constexpr int variants_per_entry = 8;

std::uint32_t read_le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void write_le32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

} // namespace

std::vector<std::string> title_variants(const std::string& name)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= name.size()) {
        const std::size_t plus = std::min(name.find('+', at), name.size());
        if (plus > at) out.push_back(name.substr(at, plus - at));
        at = plus + 1;
    }
    return out;
}

namespace {

std::size_t walked_entries()
{
    const auto& t = title_lists();
    return std::min(t.names.size(), t.flags.size());
}

bool is_placeholder(const std::string& name)
{
    return !name.empty() && name[0] == '*';
}

// Calls `visit(k, piece)` for the pieces of an entry's name split at "+" (empty pieces skipped)
// until it answers false; no piece is copied.
template <class Visit> void for_each_piece(std::string_view name, Visit visit)
{
    int k = 0;
    std::size_t at = 0;
    while (at <= name.size()) {
        const std::size_t plus = std::min(name.find('+', at), name.size());
        if (plus > at && !visit(k++, name.substr(at, plus - at))) return;
        at = plus + 1;
    }
}

void append_seen(const std::string& file)
{
    title_lists().seen.append(file).push_back('\0');
}

} // namespace

title_lists_t& title_lists()
{
    static title_lists_t lists;
    return lists;
}

std::vector<std::string> ParseTitleRecords(std::span<const std::uint8_t> bytes)
{
    std::vector<std::string> out;
    for (std::size_t at = 0; at + title_record_size <= bytes.size(); at += title_record_size) {
        const auto* record = reinterpret_cast<const char*>(bytes.data() + at);
        std::size_t n = 0;
        while (n < title_record_size && record[n] != '\0')
            ++n;
        out.emplace_back(record, n);
    }
    return out;
}

bool title_flag_data_scramble(std::uint32_t header[2], std::size_t length, std::uint8_t* words, std::uint32_t key)
{
    if (!words) return false;
    const std::uint32_t mode = header[0];
    if (mode == 0) return true;
    if (mode != 1 && mode != 2) return false;
    std::uint32_t d = header[1];
    for (std::size_t i = 0; i < length / 4; ++i) {
        if (i % scramble_period == 0) d = mode == 1 ? std::uint32_t(d == 0) : ~d;
        d = key + d;
        write_le32(words + 4 * i, read_le32(words + 4 * i) ^ d);
    }
    header[0] = 0;
    return true;
}

std::vector<std::uint8_t> title_flag_file_bytes(std::uint32_t start)
{
    const auto& t = title_lists();
    std::vector<std::uint8_t> out(flag_header_size + t.seen.size());
    std::uint32_t header[2] = {2, start};
    write_le32(out.data(), header[0]);
    write_le32(out.data() + 4, header[1]);
    std::copy(t.seen.begin(), t.seen.end(), out.begin() + flag_header_size);
    title_flag_data_scramble(header, t.seen.size(), out.data() + flag_header_size, t.key);
    return out;
}

bool title_write_flag_file()
{
    const auto& t = title_lists();
    if (t.seen.empty() || t.key == 0 || t.flag_path.empty()) return false;
    const std::vector<std::uint8_t> out = title_flag_file_bytes(global_xorshift_next());
    return SaveBuffer(t.flag_path.c_str(), out.data(), DWORD(out.size())) != 0;
}

bool title_set_me_flag(const std::string& file, bool write)
{
    auto& t = title_lists();
    if (t.names.empty() || file.empty() || is_placeholder(file)) return false;
    for (std::size_t i = 0; i < walked_entries(); ++i) {
        int found = -1;
        for_each_piece(t.names[i], [&](int k, std::string_view piece) {
            if (k == variants_per_entry) {
                log_printf("Title: SetMeFlag error: item(\"%s\") fname(\"%s\")", t.names[i].c_str(), file.c_str());
                return false;
            }
            if (!names::equal(piece, file)) return true;
            found = k;
            return false;
        });
        if (found < 0) continue;
        const std::uint8_t bit = std::uint8_t(1u << found);
        if (t.flags[i] & bit) return true;
        t.flags[i] |= bit;
        append_seen(file);
        if (write) title_write_flag_file();
        return true;
    }
    return false;
}

bool title_find_flag(const std::string& file)
{
    const auto& t = title_lists();
    if (file.empty() || is_placeholder(file)) return false;
    for (std::size_t i = 0; i < walked_entries(); ++i) {
        int found = -1;
        for_each_piece(t.names[i], [&](int k, std::string_view piece) {
            if (k == variants_per_entry) {
                log_printf("Title: FindFlag error: item(\"%s\") fname(\"%s\")", t.names[i].c_str(), file.c_str());
                return false;
            }
            if (!names::equal(piece, file)) return true;
            found = k;
            return false;
        });
        if (found >= 0) return (t.flags[i] >> found) & 1;
    }
    return false;
}

bool title_set_full_comp_flag(bool write)
{
    auto& t = title_lists();
    if (t.names.empty()) return false;
    for (std::size_t i = 0; i < t.names.size(); ++i) {
        if (i >= t.flags.size()) {
            log_printf("Title: SetFullCompFlag error: %d < %d", int(t.flags.size()), int(i));
            return false;
        }
        const auto variants = title_variants(t.names[i]);
        for (std::size_t k = 0; k < variants.size(); ++k) {
            if (k == variants_per_entry) {
                log_printf("Title: SetFullCompFlag error: item(\"%s\") %d", t.names[i].c_str(), 0);
                return false;
            }
            const std::uint8_t bit = std::uint8_t(1u << k);
            if (is_placeholder(variants[k]) || (t.flags[i] & bit)) continue;
            t.flags[i] |= bit;
            append_seen(variants[k]);
        }
    }
    if (write) title_write_flag_file();
    return true;
}

bool title_check_full_comp_flag()
{
    const auto& t = title_lists();
    if (t.names.empty()) return false;
    for (std::size_t i = 0; i < t.names.size(); ++i) {
        if (i >= t.flags.size()) {
            log_printf("Title: CheckFullCompFlag error: %d < %d", int(t.flags.size()), int(i));
            return false;
        }
        const auto variants = title_variants(t.names[i]);
        for (std::size_t k = 0; k < variants.size(); ++k) {
            if (k == variants_per_entry) {
                log_printf("Title: CheckFullCompFlag error: item(\"%s\") %d", t.names[i].c_str(), 0);
                return false;
            }
            if (!is_placeholder(variants[k]) && !((t.flags[i] >> k) & 1)) return false;
        }
    }
    return true;
}

bool title_read_flag_data(std::span<const std::uint8_t> file)
{
    auto& t = title_lists();
    t.seen.clear();
    if (t.names.empty() || t.key == 0) {
        t.flags.clear();
        log_printf("Title: LoadFlag error.");
        return false;
    }
    t.flags.assign(t.names.size(), 0);
    if (file.size() < flag_header_size + 2) return true;
    std::uint32_t header[2] = {read_le32(file.data()), read_le32(file.data() + 4)};
    std::vector<std::uint8_t> body(file.begin() + flag_header_size, file.end());
    if (!title_flag_data_scramble(header, body.size(), body.data(), t.key)) {
        log_printf("Title: LoadFlag error.");
        return false;
    }
    // Every name ends at its NUL or at the end of the body, never beyond it.
    std::size_t at = 0;
    while (at < body.size()) {
        std::size_t end = at;
        while (end < body.size() && body[end] != 0)
            ++end;
        if (end > at) title_set_me_flag(std::string(reinterpret_cast<const char*>(body.data() + at), end - at), false);
        at = end + 1;
    }
    return true;
}

bool title_load_flag_data(int number)
{
    auto& t = title_lists();
    const wchar_t* path = ResourcePathW(user_path_table, 1, number);
    t.flag_path = path ? path : L"";
    const bool exists = !t.flag_path.empty() && FileExistsWide(t.flag_path.c_str());
    const file_buffer_t file =
        exists && !t.names.empty() && t.key != 0 ? load_file(t.flag_path.c_str()) : file_buffer_t();
    if (!title_read_flag_data({file.data(), file.size()})) return false;
    if (file.size() >= flag_header_size + 2) title_write_flag_file();
    return true;
}

namespace {

// A data file (resource kind 5); empty when absent.
file_buffer_t load_title_data_file(const char* name)
{
    const char* path = ResourcePath(resource_path_table, resource_kind::data, name ? name : "");
    return path ? load_file(path) : file_buffer_t();
}

// The records of a name or tooltip file into `out`; a file without a whole record logs
// `error` and changes nothing.
bool read_title_records(const file_buffer_t& file, std::vector<std::string>& out, const char* error)
{
    auto records = ParseTitleRecords({file.data(), file.size()});
    if (records.empty()) {
        log_printf("%s", error);
        return false;
    }
    out = std::move(records);
    return true;
}

} // namespace

bool title_load_name_data(const char* name)
{
    return read_title_records(load_title_data_file(name), title_lists().names, "Title: LoadName error.");
}

bool title_load_balloon_data(const char* name)
{
    const char* path = ResourcePath(resource_path_table, resource_kind::data, name ? name : "");
    if (!path || !FileExists(path)) return true;
    return read_title_records(load_file(path), title_lists().balloons, "Title: LoadBalloon error.");
}

bool title_load_scramble_code(const char* name)
{
    const file_buffer_t file = load_title_data_file(name);
    if (file.size() < 4) {
        log_printf("Title: LoadScranbleCode error.");
        return false;
    }
    title_lists().key = read_le32(file.data());
    return true;
}

std::string FormatTitleText(const std::string& text, std::int32_t number)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // %[flags][width]d
        std::size_t j = i + 1;
        std::string flags;
        while (j < text.size() && std::string_view("-+ 0#").find(text[j]) != std::string_view::npos)
            flags += text[j++];
        int width = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9' && width < 1000)
            width = width * 10 + (text[j++] - '0');
        if (j >= text.size() || text[j] != 'd') {
            log_printf("warning: title text \"%s\": only %%d and %%%% are filled in; the text is kept as it is",
                       text.c_str());
            return text;
        }
        std::string digits = std::to_string(number < 0 ? -std::int64_t(number) : std::int64_t(number));
        std::string sign = number < 0                             ? "-"
                           : flags.find('+') != std::string::npos ? "+"
                           : flags.find(' ') != std::string::npos ? " "
                                                                  : "";
        const bool left = flags.find('-') != std::string::npos;
        const bool zeros = !left && flags.find('0') != std::string::npos;
        std::string field = sign + digits;
        if (int(field.size()) < width) {
            const std::size_t pad = std::size_t(width) - field.size();
            if (left)
                field += std::string(pad, ' ');
            else if (zeros)
                field = sign + std::string(pad, '0') + digits;
            else
                field = std::string(pad, ' ') + field;
        }
        out += field;
        i = j;
    }
    return out;
}

} // namespace halvex::script
