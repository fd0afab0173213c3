#include "script/message/read_records.h"

#include "app/settings.h"
#include "base/file.h"
#include "base/format.h"
#include "base/log.h"
#include "base/name.h"
#include "base/path.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/scenario/scenario_state.h"

#include <cstring>

namespace {

constexpr int read_pages_file = 900;
constexpr int choice_file = 901;

struct records_t {
    std::vector<read_pages_t> pages;
    std::vector<choice_record_t> choices;
    bool pages_loaded = false;
    bool pages_readable = false;
    bool choices_loaded = false;
    bool modified = false;
    int current_page = -1;
};
records_t records;

// A little-endian reader that refuses to read past the end.
class reader_t {
public:
    explicit reader_t(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool u32(std::uint32_t& out)
    {
        if (bytes_.size() - at_ < 4) return false;
        const std::uint8_t* p = bytes_.data() + at_;
        out = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
        at_ += 4;
        return true;
    }
    bool text(std::string& out)
    {
        if (left() == 0) return false;
        const auto* begin = bytes_.data() + at_;
        const auto* nul = static_cast<const std::uint8_t*>(std::memchr(begin, 0, bytes_.size() - at_));
        if (!nul) return false;
        out.assign(reinterpret_cast<const char*>(begin), std::size_t(nul - begin));
        at_ += std::size_t(nul - begin) + 1;
        return true;
    }
    // A count of `unit`-byte items that must fit in what is left.
    bool count(std::uint32_t& out, std::size_t unit)
    {
        return u32(out) && (unit == 0 ? out <= left() : out <= left() / unit);
    }
    bool bytes(std::vector<std::uint8_t>& out, std::size_t n)
    {
        if (n > left()) return false;
        out.assign(bytes_.begin() + std::ptrdiff_t(at_), bytes_.begin() + std::ptrdiff_t(at_ + n));
        at_ += n;
        return true;
    }
    std::size_t left() const { return bytes_.size() - at_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}
void put_text(std::vector<std::uint8_t>& out, const std::string& s)
{
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

void refuse(int number)
{
    log_write_line(halvex::format("ReadRecords: error: user file %d is damaged (a count runs past its end); it is "
                                  "not used\r\n",
                                  number)
                       .c_str());
}

const wchar_t* user_file(int number)
{
    return ResourcePathW(user_path_table, 1, number);
}

// Loads one user file; false when it exists but cannot be read or parsed.
template <class T, class Parse> bool load(int number, std::vector<T>& out, Parse parse)
{
    out.clear();
    const wchar_t* path = user_file(number);
    if (!path || !FileExistsWide(path)) return true;
    const auto file = halvex::load_file(path);
    if (!file) return false;
    return parse(std::span<const std::uint8_t>(file.data(), file.size()), out);
}

bool save(int number, const std::vector<std::uint8_t>& bytes)
{
    const wchar_t* path = user_file(number);
    return path && SaveBuffer(path, bytes.data(), DWORD(bytes.size())) != 0;
}

template <class T> T& record_of(std::vector<T>& list, const std::string& script)
{
    for (auto& r : list)
        if (halvex::names::equal(r.script, script)) return r;
    list.push_back(T{script, {}});
    return list.back();
}

} // namespace

bool ParseReadPages(std::span<const std::uint8_t> bytes, std::vector<read_pages_t>& out)
{
    out.clear();
    reader_t in(bytes);
    std::uint32_t n = 0;
    // Each record needs at least its NUL and its byte count.
    bool ok = in.count(n, 5);
    for (std::uint32_t i = 0; ok && i < n; ++i) {
        read_pages_t r;
        std::uint32_t size = 0;
        ok = in.text(r.script) && in.count(size, 1) && in.bytes(r.bitmap, size);
        if (ok) out.push_back(std::move(r));
    }
    if (!ok) {
        out.clear();
        refuse(read_pages_file);
    }
    return ok;
}

bool ParseChoiceRecords(std::span<const std::uint8_t> bytes, std::vector<choice_record_t>& out)
{
    out.clear();
    reader_t in(bytes);
    std::uint32_t n = 0;
    bool ok = in.count(n, 5);
    for (std::uint32_t i = 0; ok && i < n; ++i) {
        choice_record_t r;
        std::uint32_t selects = 0;
        ok = in.text(r.script) && in.count(selects, 4);
        for (std::uint32_t s = 0; ok && s < selects; ++s) {
            std::uint32_t values = 0;
            ok = in.count(values, 4);
            std::vector<std::uint32_t> list(ok ? values : 0);
            for (auto& v : list)
                ok = ok && in.u32(v);
            r.selects.push_back(std::move(list));
        }
        if (ok) out.push_back(std::move(r));
    }
    if (!ok) {
        out.clear();
        refuse(choice_file);
    }
    return ok;
}

std::vector<std::uint8_t> WriteReadPages(const std::vector<read_pages_t>& list)
{
    std::vector<std::uint8_t> out;
    put_u32(out, std::uint32_t(list.size()));
    for (const auto& r : list) {
        put_text(out, r.script);
        put_u32(out, std::uint32_t(r.bitmap.size()));
        out.insert(out.end(), r.bitmap.begin(), r.bitmap.end());
    }
    return out;
}

std::vector<std::uint8_t> WriteChoiceRecords(const std::vector<choice_record_t>& list)
{
    std::vector<std::uint8_t> out;
    put_u32(out, std::uint32_t(list.size()));
    for (const auto& r : list) {
        put_text(out, r.script);
        put_u32(out, std::uint32_t(r.selects.size()));
        for (const auto& s : r.selects) {
            put_u32(out, std::uint32_t(s.size()));
            for (auto v : s)
                put_u32(out, v);
        }
    }
    return out;
}

bool MarkPageRead(const char* script_path, int page)
{
    if (page < 0 || !script_path) return false;
    if (!records.pages_readable) {
        records.pages_loaded = true;
        records.pages_readable = load(read_pages_file, records.pages, ParseReadPages);
        if (!records.pages_readable) return false;
    }
    auto& r = record_of(records.pages, ScriptFileName(script_path));
    const std::size_t byte = std::size_t(page) / 8;
    if (r.bitmap.size() <= byte) r.bitmap.resize(byte + 1, 0);
    const std::uint8_t bit = std::uint8_t(1u << (page % 8));
    const bool unread = (r.bitmap[byte] & bit) == 0;
    r.bitmap[byte] |= bit;
    records.current_page = page;
    halvex::script::scenario().page_unread = unread;
    if (unread) {
        records.modified = true;
        if (!halvex::app::shell_settings().MsgSkipUnseen) {
            auto& s = halvex::script::scenario();
            s.flags[halvex::script::MsgSkipMode] = 0;
            s.flags[halvex::script::MsgSkipFlag] = 0;
        }
    }
    return unread;
}

bool SaveReadPages()
{
    const bool ok = save(read_pages_file, WriteReadPages(records.pages));
    if (ok) records.modified = false;
    return ok;
}

bool MarkChoiceTaken(const char* script_path, int select, std::uint32_t value)
{
    if (select < 0 || !script_path) return false;
    if (!records.choices_loaded) {
        records.choices_loaded = true;
        load(choice_file, records.choices, ParseChoiceRecords);
    }
    auto& r = record_of(records.choices, ScriptFileName(script_path));
    if (r.selects.size() <= std::size_t(select)) r.selects.resize(std::size_t(select) + 1);
    auto& values = r.selects[std::size_t(select)];
    for (auto v : values)
        if (v == value) return false;
    values.push_back(value);
    save(choice_file, WriteChoiceRecords(records.choices));
    return true;
}

void ClearReadPages()
{
    records.pages.clear();
}

void ClearChoiceRecords()
{
    records.choices.clear();
}

bool read_pages_modified()
{
    return records.modified;
}

void set_read_pages_modified(bool modified)
{
    records.modified = modified;
}

void ForgetReadRecords()
{
    records = records_t();
}

const std::vector<read_pages_t>& read_pages()
{
    return records.pages;
}

const std::vector<choice_record_t>& choice_records()
{
    return records.choices;
}
