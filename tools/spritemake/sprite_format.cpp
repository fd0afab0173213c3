#include "tools/spritemake/sprite_format.h"

#include "base/text.h"

#include <cstring>
#include <sstream>

namespace spritemake {
namespace {

bool valid_magic(const std::string& magic)
{
    static const char* known[] = {"SPX0", "SPX3", "SPX4", "SPX5", "SPA2", "SPA3", "SPA4", "SPA5"};
    for (const char* m : known)
        if (magic == m) return true;
    return false;
}

// Layout version: SPA2 is laid out like SPX0.
int layout_of(const std::string& magic)
{
    return magic[3] == '2' ? 0 : magic[3] - '0';
}

class writer {
public:
    std::vector<std::uint8_t>& bytes;
    explicit writer(std::vector<std::uint8_t>& out) : bytes(out) {}
    void u16(std::uint32_t v)
    {
        bytes.push_back(std::uint8_t(v));
        bytes.push_back(std::uint8_t(v >> 8));
    }
    void i32(std::int32_t value)
    {
        const std::uint32_t v = std::uint32_t(value);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(v >> (8 * i)));
    }
    void f32(float value)
    {
        std::uint32_t v;
        std::memcpy(&v, &value, 4);
        i32(std::int32_t(v));
    }
    void text(const std::string& s, std::size_t field)
    {
        for (std::size_t i = 0; i < field; ++i)
            bytes.push_back(i < s.size() ? std::uint8_t(s[i]) : 0);
    }
    void put_i32(std::size_t at, std::int32_t value)
    {
        const std::uint32_t v = std::uint32_t(value);
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = std::uint8_t(v >> (8 * i));
    }
};

struct reader {
    const std::uint8_t* bytes;
    std::size_t size;
    bool has(std::size_t at, std::size_t n) const { return at <= size && n <= size - at; }
    std::uint16_t u16(std::size_t at) const { return std::uint16_t(bytes[at] | (bytes[at + 1] << 8)); }
    std::int16_t i16(std::size_t at) const { return std::int16_t(u16(at)); }
    std::int32_t i32(std::size_t at) const
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(bytes[at + i]) << (8 * i);
        return std::int32_t(v);
    }
    float f32(std::size_t at) const
    {
        const std::uint32_t v = std::uint32_t(i32(at));
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    std::string text(std::size_t at, std::size_t limit) const
    {
        const char* p = reinterpret_cast<const char*>(bytes + at);
        return std::string(p, strnlen(p, limit));
    }
};

} // namespace

bool parse_description(std::string_view text, description_t& out, std::string& error)
{
    out = description_t{};
    std::size_t line_start = 0;
    int line_number = 0;
    while (line_start <= text.size()) {
        std::size_t line_end = text.find('\n', line_start);
        if (line_end == std::string_view::npos) line_end = text.size();
        std::string_view line = text.substr(line_start, line_end - line_start);
        line_start = line_end + 1;
        ++line_number;
        std::istringstream in{std::string(line)};
        std::string keyword;
        if (!(in >> keyword) || keyword[0] == '#') continue;
        auto bad = [&](const char* what) {
            error = "line " + std::to_string(line_number) + ": " + what;
            return false;
        };
        if (keyword == "magic") {
            in >> out.magic;
            if (!valid_magic(out.magic)) return bad("unknown magic");
        } else if (keyword == "texture") {
            texture_t t;
            if (!(in >> t.blend)) return bad("texture needs a blend mode and a name");
            std::string rest;
            std::getline(in, rest);
            t.name = trim(rest);
            if (t.name.empty()) return bad("texture needs a name");
            out.textures.push_back(t);
        } else if (keyword == "list") {
            std::vector<std::int32_t> values;
            std::int64_t v;
            while (in >> v)
                values.push_back(std::int32_t(v));
            out.lists.push_back(values);
        } else if (keyword == "cell") {
            cell_t c;
            if (!(in >> c.texture >> c.id >> c.x >> c.y >> c.w >> c.h >> c.offset_x >> c.offset_y))
                return bad("cell needs texture id x y w h offset-x offset-y");
            out.cells.push_back(c);
        } else if (keyword == "extra") {
            extra_t x;
            if (!(in >> x.id >> x.k)) return bad("extra needs id k and six values");
            for (float& value : x.values)
                if (!(in >> value)) return bad("extra needs id k and six values");
            out.extras.push_back(x);
        } else if (keyword == "anim") {
            animation_t a;
            if (!(in >> a.name)) return bad("anim needs a name");
            std::string rest;
            std::getline(in, rest);
            a.text = trim(rest);
            out.animations.push_back(a);
        } else {
            return bad("unknown keyword");
        }
    }
    return true;
}

std::string format_description(const description_t& d)
{
    std::ostringstream out;
    out << "magic " << d.magic << "\n";
    for (const auto& t : d.textures)
        out << "texture " << t.blend << " " << t.name << "\n";
    for (const auto& l : d.lists) {
        out << "list";
        for (std::int32_t v : l)
            out << " " << v;
        out << "\n";
    }
    for (const auto& c : d.cells)
        out << "cell " << c.texture << " " << c.id << " " << c.x << " " << c.y << " " << c.w << " " << c.h << " "
            << c.offset_x << " " << c.offset_y << "\n";
    for (const auto& x : d.extras) {
        out << "extra " << x.id << " " << x.k;
        for (float v : x.values)
            out << " " << v;
        out << "\n";
    }
    for (const auto& a : d.animations)
        out << "anim " << a.name << " " << a.text << "\n";
    return out.str();
}

bool write_file(const description_t& d, std::vector<std::uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    if (!valid_magic(d.magic)) return (error = "unknown magic"), false;
    const int layout = layout_of(d.magic);
    if (d.textures.size() > 256) return (error = "more than 256 textures"), false;
    if (d.cells.size() > 32767 || d.lists.size() > 32767 || d.animations.size() > 32767)
        return (error = "count does not fit 16 bits"), false;
    if (layout < 3 && !d.lists.empty()) return (error = "lists need version 3 or later"), false;
    if (layout != 5 && !d.extras.empty()) return (error = "cell extras need version 5"), false;

    writer w(bytes);
    w.text(d.magic, 4);
    w.u16(std::uint32_t(d.textures.size()));
    w.u16(std::uint32_t(d.cells.size()));
    w.u16(std::uint32_t(d.lists.size()));
    w.u16(std::uint32_t(d.animations.size()));
    const std::size_t table = bytes.size();
    // Version 5 puts the command texts first: their offsets are 16-bit, and 256 texture
    // records alone fill 64 KiB.
    std::size_t text_at = 0;
    if (layout == 5) {
        for (int i = 0; i < 6; ++i)
            w.i32(i == 0 ? 24 : 0);
        text_at = bytes.size();
        for (const auto& a : d.animations)
            bytes.insert(bytes.end(), a.text.begin(), a.text.end());
    }

    const std::size_t texture_at = bytes.size();
    for (const auto& t : d.textures) {
        if (t.name.size() > 251) return (error = "texture name longer than 251 bytes"), false;
        w.text(t.name, 252);
        w.i32(t.blend);
    }
    const std::size_t list_at = bytes.size();
    for (const auto& l : d.lists) {
        if (layout == 3) {
            if (l.size() > 2) return (error = "a version-3 list holds at most two values"), false;
            for (std::size_t i = 0; i < 2; ++i)
                w.i32(i < l.size() ? l[i] : 0x7FFF7FFF);
        } else {
            w.i32(std::int32_t(l.size()));
            for (std::int32_t v : l)
                w.i32(v);
        }
    }
    const std::size_t cell_at = bytes.size();
    for (const auto& c : d.cells) {
        w.u16(std::uint32_t(c.texture));
        w.u16(std::uint32_t(c.id));
        for (int v : {c.x, c.y, c.w, c.h, c.offset_x, c.offset_y})
            w.u16(std::uint32_t(v));
    }
    std::size_t extra_at = 0;
    if (!d.extras.empty()) {
        extra_at = bytes.size();
        w.i32(std::int32_t(d.extras.size()));
        for (const auto& x : d.extras) {
            w.u16(std::uint32_t(x.id));
            w.u16(std::uint32_t(x.k));
            for (float v : x.values)
                w.f32(v);
        }
    }
    const std::size_t animation_at = bytes.size();
    if (layout != 5) text_at = animation_at + d.animations.size() * 36;
    for (const auto& a : d.animations) {
        if (a.name.size() > 31) return (error = "animation name longer than 31 bytes"), false;
        if (text_at + a.text.size() > 0xFFFF) return (error = "command texts past 64 KiB"), false;
        w.text(a.name, 32);
        w.u16(std::uint32_t(text_at));
        w.u16(std::uint32_t(a.text.size()));
        text_at += a.text.size();
    }
    if (layout != 5)
        for (const auto& a : d.animations)
            bytes.insert(bytes.end(), a.text.begin(), a.text.end());
    if (layout == 5) {
        w.put_i32(table + 4, std::int32_t(texture_at));
        w.put_i32(table + 8, std::int32_t(list_at));
        w.put_i32(table + 12, std::int32_t(cell_at));
        w.put_i32(table + 16, std::int32_t(extra_at));
        w.put_i32(table + 20, std::int32_t(animation_at));
    }
    return true;
}

bool read_file(const std::uint8_t* bytes, std::size_t size, description_t& d, std::string& error)
{
    d = description_t{};
    const reader r{bytes, size};
    auto bad = [&](const char* what) {
        error = what;
        return false;
    };
    if (!bytes || !r.has(0, 12)) return bad("file too short");
    d.magic = r.text(0, 4);
    if (!valid_magic(d.magic)) return bad("unknown magic");
    const int layout = layout_of(d.magic);
    const int textures = r.i16(4), cells = r.i16(6), lists = r.i16(8), animations = r.i16(10);
    if (textures < 0 || cells < 0 || lists < 0 || animations < 0) return bad("negative count");
    std::size_t at = 12, list_at = 0, cell_at = 0, extra_at = 0, animation_at = 0;
    if (layout == 5) {
        if (!r.has(12, 24)) return bad("section table past the end");
        for (int i = 1; i < 6; ++i)
            if (r.i32(12 + 4 * i) < 0) return bad("negative section offset");
        at = std::size_t(r.i32(16));
        list_at = std::size_t(r.i32(20));
        cell_at = std::size_t(r.i32(24));
        extra_at = std::size_t(r.i32(28));
        animation_at = std::size_t(r.i32(32));
    }
    if (!r.has(at, std::size_t(textures) * 256)) return bad("texture records past the end");
    for (int i = 0; i < textures; ++i, at += 256)
        d.textures.push_back({r.i32(at + 252), r.text(at, 252)});
    if (layout >= 3) {
        if (layout == 5) at = list_at;
        for (int i = 0; i < lists; ++i) {
            std::vector<std::int32_t> values;
            if (layout == 3) {
                if (!r.has(at, 8)) return bad("list records past the end");
                for (int k = 0; k < 2 && r.i32(at + 4 * k) != 0x7FFF7FFF; ++k)
                    values.push_back(r.i32(at + 4 * k));
                at += 8;
            } else {
                if (!r.has(at, 4)) return bad("list records past the end");
                const std::int32_t n = r.i32(at);
                if (n < 0 || !r.has(at + 4, std::size_t(n) * 4)) return bad("list values past the end");
                for (std::int32_t k = 0; k < n; ++k)
                    values.push_back(r.i32(at + 4 + 4 * std::size_t(k)));
                at += 4 + std::size_t(n) * 4;
            }
            d.lists.push_back(values);
        }
    }
    if (layout != 5) cell_at = at;
    if (!r.has(cell_at, std::size_t(cells) * 16)) return bad("cell records past the end");
    for (int i = 0; i < cells; ++i) {
        const std::size_t c = cell_at + std::size_t(i) * 16;
        d.cells.push_back({r.u16(c), r.u16(c + 2), r.i16(c + 4), r.i16(c + 6), r.i16(c + 8), r.i16(c + 10),
                           r.i16(c + 12), r.i16(c + 14)});
    }
    if (layout == 5 && extra_at != 0) {
        if (!r.has(extra_at, 4)) return bad("cell extra section past the end");
        const std::int32_t n = r.i32(extra_at);
        if (n < 0 || !r.has(extra_at + 4, std::size_t(n) * 28)) return bad("cell extra records past the end");
        for (std::int32_t i = 0; i < n; ++i) {
            const std::size_t x = extra_at + 4 + std::size_t(i) * 28;
            extra_t e;
            e.id = r.u16(x);
            e.k = r.u16(x + 2);
            for (int k = 0; k < 6; ++k)
                e.values[k] = r.f32(x + 4 + 4 * std::size_t(k));
            d.extras.push_back(e);
        }
    }
    if (layout != 5) animation_at = cell_at + std::size_t(cells) * 16;
    if (!r.has(animation_at, std::size_t(animations) * 36)) return bad("animation records past the end");
    for (int i = 0; i < animations; ++i) {
        const std::size_t a = animation_at + std::size_t(i) * 36;
        const std::size_t text_at = r.u16(a + 32), length = r.u16(a + 34);
        if (!r.has(text_at, length)) return bad("animation text past the end");
        d.animations.push_back({r.text(a, 31), std::string(reinterpret_cast<const char*>(bytes + text_at), length)});
    }
    return true;
}

} // namespace spritemake
