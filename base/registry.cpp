#include "base/registry.h"

#include "base/file.h"
#include "base/log.h"
#include "base/name.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/win32/memory.h"
#include "platform/win32/text.h"

#include <cmath>
#include <iterator>
#include <mutex>
#include <vector>

namespace {

struct value_t {
    std::string name;
    DWORD type = REG_DWORD;
    std::string bytes;
    // A line the reader did not understand (or a comment, or a blank line): written back
    // byte for byte in its place, so that hand edits survive.
    bool kept = false;
    std::string line;
};

struct section_t {
    std::string name;
    std::vector<value_t> values;
};

using settings_t = std::vector<section_t>;

std::recursive_mutex registry_mutex;

bool same_name(std::string_view a, std::string_view b)
{
    return halvex::names::equal(a, b);
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parse_value(std::string_view text, value_t& v)
{
    if (text.substr(0, 6) == "dword:") {
        std::string_view digits = text.substr(6);
        if (digits.empty() || digits.size() > 8) return false;
        DWORD d = 0;
        for (char c : digits) {
            const int h = hex_digit(c);
            if (h < 0) return false;
            d = (d << 4) | static_cast<DWORD>(h);
        }
        v.type = REG_DWORD;
        v.bytes.assign(reinterpret_cast<const char*>(&d), 4);
        return true;
    }
    if (text.substr(0, 4) == "hex:") {
        v.type = REG_BINARY;
        v.bytes.clear();
        std::string_view rest = text.substr(4);
        while (!rest.empty()) {
            if (rest.size() < 2) return false;
            const int hi = hex_digit(rest[0]), lo = hex_digit(rest[1]);
            if (hi < 0 || lo < 0) return false;
            v.bytes += static_cast<char>((hi << 4) | lo);
            rest.remove_prefix(2);
            if (!rest.empty()) {
                if (rest[0] != ',' || rest.size() == 1) return false;
                rest.remove_prefix(1);
            }
        }
        return true;
    }
    if (text.substr(0, 3) == "sz:") {
        v.type = REG_SZ;
        // Stored as UTF-8; the program sees CP932 like the registry's narrow API gave it.
        v.bytes = to_multibyte(to_wide(text.substr(3), 65001));
        return true;
    }
    return false;
}

std::string print_value(const value_t& v)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    if (v.type == REG_DWORD && v.bytes.size() == 4) {
        DWORD d;
        std::memcpy(&d, v.bytes.data(), 4);
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", d);
        return buf;
    }
    if (v.type == REG_SZ) return "sz:" + to_multibyte(to_wide(v.bytes), 65001);
    out = "hex:";
    for (std::size_t i = 0; i < v.bytes.size(); ++i) {
        if (i) out += ',';
        const auto b = static_cast<unsigned char>(v.bytes[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string utf8_name(const std::string& name)
{
    return to_multibyte(to_wide(name), 65001);
}

settings_t parse_file(const std::wstring& path)
{
    settings_t s;
    s.push_back({"", {}});
    const bool saved = log_enabled;
    log_enabled = false; // a missing settings file is normal
    DWORD size = 0;
    void* bytes = LoadFile(path.c_str(), &size);
    log_enabled = saved;
    if (!bytes) return s;
    const std::string text(static_cast<const char*>(bytes), size);
    LocalFree(bytes);
    std::size_t at = 0;
    int line_number = 0;
    section_t* current = &s.front();
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string_view raw = std::string_view(text).substr(at, end - at);
        const std::string line = trim(raw);
        at = end + 1;
        ++line_number;
        auto keep = [&] {
            value_t kept;
            kept.kept = true;
            kept.line = raw;
            current->values.push_back(std::move(kept));
        };
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            keep();
            continue;
        }
        bool ok = false;
        if (line.front() == '[' && line.back() == ']') {
            const std::string name = to_multibyte(to_wide(line.substr(1, line.size() - 2), 65001));
            current = nullptr;
            for (section_t& sec : s)
                if (same_name(sec.name, name)) current = &sec;
            if (!current) {
                s.push_back({name, {}});
                current = &s.back();
            }
            ok = true;
        } else if (const std::size_t eq = line.find('='); eq != std::string::npos && eq > 0) {
            value_t v;
            v.name = to_multibyte(to_wide(trim(std::string_view(line).substr(0, eq)), 65001));
            ok = !v.name.empty() && parse_value(std::string_view(line).substr(eq + 1), v);
            if (ok) {
                bool replaced = false;
                for (value_t& old : current->values)
                    if (!old.kept && same_name(old.name, v.name)) {
                        old = v;
                        replaced = true;
                    }
                if (!replaced) current->values.push_back(std::move(v));
            }
        }
        if (!ok) {
            log_printf(
                "registry: warning: file(%s): line(%d): unreadable line skipped. It stays in the file as written.",
                halvex::paths::display_path(path).c_str(), line_number);
            keep();
        }
    }
    return s;
}

bool save_file(const std::wstring& path, const settings_t& s);

// The file's size and last write, to tell when it changed behind our back.
struct stamp_t {
    bool exists = false;
    std::uint64_t size = 0;
    std::uint64_t written = 0;
    bool operator==(const stamp_t&) const = default;
};

stamp_t stamp_of(const std::wstring& path)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return {};
    FindClose(find);
    return {true, (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
            (std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime};
}

struct cached_t {
    stamp_t stamp;
    settings_t settings;
};
std::vector<std::pair<std::wstring, cached_t>> cache;

cached_t* cached(const std::wstring& path)
{
    for (auto& [p, c] : cache)
        if (p == path) return &c;
    return nullptr;
}

// Parsed once per change of the file: a broken line is reported once, not on every read.
settings_t load(const std::wstring& path)
{
    const stamp_t stamp = stamp_of(path);
    if (cached_t* c = cached(path); c && c->stamp == stamp) return c->settings;
    settings_t s = parse_file(path);
    if (cached_t* c = cached(path))
        *c = {stamp, s};
    else
        cache.push_back({path, {stamp, s}});
    return s;
}

bool save(const std::wstring& path, const settings_t& s)
{
    const bool ok = save_file(path, s);
    if (cached_t* c = cached(path)) *c = {ok ? stamp_of(path) : stamp_t{}, ok ? s : settings_t{}};
    return ok;
}

// True when the text's last line holds nothing but white space.
bool ends_with_blank_line(std::string_view text)
{
    text.remove_suffix(text.ends_with('\n') ? 1 : 0);
    const std::size_t start = text.find_last_of('\n');
    return trim(text.substr(start == std::string_view::npos ? 0 : start + 1)).empty();
}

bool save_file(const std::wstring& path, const settings_t& s)
{
    std::string text;
    for (const section_t& sec : s) {
        if (sec.name.empty() && sec.values.empty()) continue;
        if (!sec.name.empty()) {
            // A blank line between sections, unless the file already has one there.
            if (!text.empty() && !ends_with_blank_line(text)) text += "\n";
            text += "[" + utf8_name(sec.name) + "]\n";
        }
        for (const value_t& v : sec.values)
            text += (v.kept ? v.line : utf8_name(v.name) + "=" + print_value(v)) + "\n";
    }
    // The settings hold the login's token: no other user may read them.
    return SaveBuffer(path.c_str(), text.data(), static_cast<DWORD>(text.size()), true, true) != 0;
}

section_t* find_section(settings_t& s, const char* subkey)
{
    const std::string_view name = subkey ? subkey : "";
    for (section_t& sec : s)
        if (same_name(sec.name, name)) return &sec;
    return nullptr;
}

value_t* find_value(section_t* sec, const char* name)
{
    if (!sec || !name) return nullptr;
    for (value_t& v : sec->values)
        if (!v.kept && same_name(v.name, name)) return &v;
    return nullptr;
}

// A new value goes after the section's last line that is not blank, so that the blank
// lines ending a section stay between it and the next.
value_t* add_value(section_t& sec, value_t v)
{
    auto at = sec.values.end();
    while (at != sec.values.begin() && std::prev(at)->kept && trim(std::prev(at)->line).empty())
        --at;
    return &*sec.values.insert(at, std::move(v));
}

} // namespace

std::wstring registry_file_path(HKEY root)
{
    const std::wstring key = root == registry_common_root ? L"Common" : to_wide(product_key);
    return halvex::paths::config_folder() + L"\\" + key + L"\\settings.ini";
}

bool registry_read_value(HKEY root, const char* subkey, const char* name, DWORD* type, void* buffer, DWORD max_size,
                         DWORD* size)
{
    if (size) *size = 0;
    std::lock_guard lock(registry_mutex);
    settings_t s = load(registry_file_path(root));
    const value_t* v = find_value(find_section(s, subkey), name);
    if (!v) return false;
    if (type) *type = v->type;
    const DWORD n = static_cast<DWORD>(std::min<std::size_t>(v->bytes.size(), max_size));
    if (buffer && n) std::memcpy(buffer, v->bytes.data(), n);
    if (size) *size = n;
    return true;
}

bool registry_write_value(HKEY root, const char* subkey, const char* name, DWORD type, const void* bytes, DWORD size)
{
    if (!name) return false;
    std::lock_guard lock(registry_mutex);
    const std::wstring path = registry_file_path(root);
    settings_t s = load(path);
    section_t* sec = find_section(s, subkey);
    if (!sec) {
        s.push_back({subkey ? subkey : "", {}});
        sec = &s.back();
    }
    value_t* v = find_value(sec, name);
    if (!v) {
        value_t added;
        added.name = name;
        v = add_value(*sec, std::move(added));
    }
    v->type = type;
    v->bytes.assign(static_cast<const char*>(bytes), size);
    return save(path, s);
}

int registry_read_default(const char* subkey, const char* name, void* buffer, DWORD max_size, DWORD* size)
{
    return registry_read_value(HKEY_CURRENT_USER, subkey, name, nullptr, buffer, max_size, size) ? 1 : 0;
}

DWORD registry_read_dword(const char* subkey, const char* name)
{
    DWORD value = 0;
    registry_read_dword(subkey, name, value);
    return value;
}

bool registry_read_dword(const char* subkey, const char* name, DWORD& value)
{
    DWORD read = value;
    DWORD size = 0;
    if (!registry_read_default(subkey, name, &read, 4, &size)) return false;
    value = read;
    return true;
}

int registry_write_dword(DWORD value, const char* subkey, const char* name)
{
    return registry_write_value(HKEY_CURRENT_USER, subkey, name, REG_DWORD, &value, 4) ? 1 : 0;
}

int registry_write_binary(const char* subkey, const char* name, const void* bytes, DWORD size)
{
    return registry_write_value(HKEY_CURRENT_USER, subkey, name, REG_BINARY, bytes, size) ? 1 : 0;
}

int registry_update_dword(const char* subkey, const char* name, DWORD value, DWORD def)
{
    std::lock_guard lock(registry_mutex);
    if (value != def || registry_value_exists(subkey, name)) return registry_write_dword(value, subkey, name);
    return -1;
}

bool registry_value_exists(const char* subkey, const char* name)
{
    return registry_read_value(HKEY_CURRENT_USER, subkey, name, nullptr, nullptr, 0, nullptr);
}

int registry_delete_value(HKEY root, const char* subkey, const char* name)
{
    std::lock_guard lock(registry_mutex);
    const std::wstring path = registry_file_path(root);
    settings_t s = load(path);
    section_t* sec = find_section(s, subkey);
    if (!sec || !find_value(sec, name)) return 1;
    std::erase_if(sec->values, [&](const value_t& v) { return !v.kept && same_name(v.name, name); });
    return save(path, s) ? 1 : 0;
}

DWORD main_setting_dword(const char* name, DWORD def)
{
    DWORD value = def;
    registry_read_dword("main", name, value);
    return value;
}

namespace {
struct key_custom_cache {
    bool loaded = false;
    BYTE bytes[48] = {};
};
key_custom_cache& key_custom()
{
    static key_custom_cache c;
    return c;
}
} // namespace

BYTE key_custom_entry(int index)
{
    if (index < 0 || index >= 48) return 0;
    std::lock_guard lock(registry_mutex);
    key_custom_cache& c = key_custom();
    if (!c.loaded) {
        // Defaults: Enter activates, Escape cancels, Control skips messages.
        std::memset(c.bytes, 0, sizeof c.bytes);
        c.bytes[4] = 0x0D;
        c.bytes[5] = 0x1B;
        c.bytes[6] = 0x11;
        BYTE stored[48];
        DWORD size = 0;
        if (registry_read_default("custom", "KeyCustom", stored, sizeof stored, &size) && size == sizeof stored)
            std::memcpy(c.bytes, stored, sizeof stored);
        c.loaded = true;
    }
    return c.bytes[index];
}

void reload_key_custom()
{
    std::lock_guard lock(registry_mutex);
    key_custom().loaded = false;
}

int window_color_hsv_setting(const window_hsv_t& hsv)
{
    const window_hsv_t def;
    const bool differs =
        hsv.hue != def.hue || hsv.saturation != def.saturation || hsv.value != def.value || hsv.alpha != def.alpha;
    std::lock_guard lock(registry_mutex);
    if (!differs && !registry_value_exists("main", "WndColorHSV")) return -1;
    const std::int32_t bytes[4] = {hsv.hue, hsv.saturation, hsv.value, hsv.alpha};
    return registry_write_binary("main", "WndColorHSV", bytes, sizeof bytes);
}

float v1_font_setting(const char* face, bool use_registry)
{
    if (!face) return 0.0f;
    if (use_registry) {
        unsigned char raw[8];
        DWORD size = 0;
        // Only a value of exactly four bytes is a float.
        if (registry_read_value(registry_common_root, "v1_font", face, nullptr, raw, sizeof raw, &size) && size == 4) {
            float stored;
            std::memcpy(&stored, raw, 4);
            if (!std::isnan(stored)) return stored;
        }
    }
    struct offset_t {
        const wchar_t* face;
        float offset;
    };
    static const offset_t table[] = {
        {L"Cambria Math", 2.48f},
        {L"Candara", 0.07f},
        {L"Gabriola", 0.5f},
        {L"Gadugi", -0.07f},
        {L"Lucida Sans Unicode", 0.0f},
        {L"Malgun Gothic", 0.16f},
        {L"Microsoft Himalaya", -0.07f},
        {L"Microsoft JhengHei", -0.07f},
        {L"Microsoft New Tai Lue", 0.16f},
        {L"Microsoft Sans Serif", 0.16f},
        {L"Microsoft Tai Le", 0.16f},
        {L"Microsoft YaHei", 0.16f},
        {L"Microsoft YaHei UI", 0.21f},
        {L"MS Reference Sans Serif", 0.16f},
        {L"MV Boli", 0.0f},
        {L"PMingLiU-ExtB", 0.0f},
        {L"Sitka Banner", 0.38f},
        {L"Sitka Display", 0.38f},
        {L"Sitka Heading", 0.38f},
        {L"Sitka Small", 0.43f},
        {L"Sitka Subheading", 0.38f},
        {L"Sitka Text", 0.38f},
        {L"\u6E90\u30CE\u89D2\u30B4\u30B7\u30C3\u30AF ExtraLight", 0.25f},
        {L"\u6E90\u30CE\u89D2\u30B4\u30B7\u30C3\u30AF Light", 0.2f},
        {L"\u6E90\u30CE\u89D2\u30B4\u30B7\u30C3\u30AF Normal", 0.2f},
        {L"\u6E90\u30CE\u89D2\u30B4\u30B7\u30C3\u30AF Regular", 0.2f},
        {L"\u6E90\u30CE\u89D2\u30B4\u30B7\u30C3\u30AF Medium", 0.25f},
        {L"\u6E90\u30CE\u89D2\u30B4\u30B7\u30C3\u30AF Bold", 0.3f},
        {L"\u6E90\u30CE\u89D2\u30B4\u30B7\u30C3\u30AF Heavy", 0.34f},
    };
    const std::wstring wide = to_wide(face);
    for (const offset_t& t : table)
        if (wide == t.face) return t.offset;
    return 0.0f;
}
