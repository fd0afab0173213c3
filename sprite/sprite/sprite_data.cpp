#include "sprite/sprite/sprite_data.h"

#include "base/log.h"
#include "sprite/sprite/sprite_services.h"

#include <cmath>
#include <cstring>

namespace {

// Bounds-checked little-endian reads over the file image. Every offset the file gives is
// checked here, so a lying header cannot make the parser read outside the image.
class byte_reader {
public:
    byte_reader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    bool has(std::size_t offset, std::size_t length) const { return offset <= size_ && length <= size_ - offset; }
    std::uint16_t u16(std::size_t at) const { return std::uint16_t(bytes_[at] | (bytes_[at + 1] << 8)); }
    std::int16_t i16(std::size_t at) const { return std::int16_t(u16(at)); }
    std::int32_t i32(std::size_t at) const
    {
        return std::int32_t(std::uint32_t(bytes_[at]) | (std::uint32_t(bytes_[at + 1]) << 8) |
                            (std::uint32_t(bytes_[at + 2]) << 16) | (std::uint32_t(bytes_[at + 3]) << 24));
    }
    float f32(std::size_t at) const
    {
        const std::uint32_t bits = std::uint32_t(i32(at));
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Text of at most `limit` bytes, ending at the first NUL.
    std::string_view text_view(std::size_t at, std::size_t limit) const
    {
        const char* begin = reinterpret_cast<const char*>(bytes_ + at);
        return std::string_view(begin, strnlen(begin, limit));
    }
    const std::uint8_t* at(std::size_t offset) const { return bytes_ + offset; }
    std::size_t size() const { return size_; }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
};

bool fail(const char* path, const char* reason)
{
    log_printf("SpriteData::Read: error: %s \"%s\"", reason, path ? path : "");
    return false;
}

// The folder part of a path, separator included ("sprite\\a.spr" → "sprite\\").
std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

class service_sounds : public sprite_sound_sink {
public:
    explicit service_sounds(SpriteData& data) : data_(data) {}
    int load(std::string_view name) override
    {
        if (data_.sound_count >= SpriteData::max_sounds || name.size() > SpriteData::max_sound_name) return -1;
        auto& svc = halvex::sprite::services();
        const std::string path = svc.sound_path(std::string(name).c_str());
        DSSound* sound = path.empty() ? nullptr : svc.load_sound(path.c_str());
        if (!sound) return -1;
        data_.sounds[data_.sound_count] = sound;
        return data_.sound_count++;
    }

private:
    SpriteData& data_;
};

// Character-level reader of one command text.
class command_text {
public:
    explicit command_text(std::string_view text) : text_(text) {}

    bool done() const { return pos_ >= text_.size(); }
    char peek() const { return done() ? '\0' : lower(text_[pos_]); }
    void skip() { ++pos_; }
    void skip_separators()
    {
        while (!done() && (static_cast<unsigned char>(text_[pos_]) <= 0x20 || text_[pos_] == ','))
            ++pos_;
    }
    bool at_number() const
    {
        const char c = peek();
        return c >= '0' && c <= '9';
    }
    // An optional minus sign, digits with at most one decimal point. Reads nothing and gives
    // 0 when no number stands here.
    double number()
    {
        bool negative = false;
        if (peek() == '-') {
            negative = true;
            skip();
        }
        double digits = 0.0;
        int decimals = 0;
        bool point = false;
        while (!done()) {
            const char c = text_[pos_];
            if (c >= '0' && c <= '9') {
                digits = digits * 10.0 + (c - '0');
                if (point) ++decimals;
            } else if (c == '.' && !point && pos_ + 1 < text_.size() && text_[pos_ + 1] >= '0' &&
                       text_[pos_ + 1] <= '9') {
                point = true;
            } else {
                break;
            }
            ++pos_;
        }
        double value = digits / std::pow(10.0, decimals);
        return negative ? -value : value;
    }
    // The text up to ')' (consumed) or the end.
    std::string_view until_close()
    {
        const std::size_t start = pos_;
        while (!done() && text_[pos_] != ')')
            ++pos_;
        std::string_view name = text_.substr(start, pos_ - start);
        if (!done()) ++pos_;
        return name;
    }

private:
    static char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Whole number from a parsed value without undefined conversions: truncated toward zero,
// clamped far outside any field's range.
std::int64_t whole(double value)
{
    if (!std::isfinite(value)) return 0;
    value = std::trunc(value);
    if (value > 1e15) return std::int64_t(1e15);
    if (value < -1e15) return -std::int64_t(1e15);
    return std::int64_t(value);
}

void put_float(std::vector<std::uint16_t>& out, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    out.push_back(std::uint16_t(bits & 0xFFFF));
    out.push_back(std::uint16_t(bits >> 16));
}

} // namespace

std::string sprite_upper(std::string_view text)
{
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            ++i; // CP932 lead byte: leave its trail byte alone
        } else if (c >= 'a' && c <= 'z') {
            out[i] = char(c - 'a' + 'A');
        }
    }
    return out;
}

sprite_compile_result compile_sprite_commands(std::string_view text, bool sprite_file, sprite_sound_sink* sounds,
                                              std::vector<std::uint16_t>& out, std::size_t word_limit)
{
    using namespace sprite_command;
    sprite_compile_result result;
    const std::size_t start = out.size();
    std::uint16_t duration = 20;
    command_text in(text);

    auto room = [&](std::size_t words) {
        if (out.size() + words <= word_limit) return true;
        result.ok = false;
        result.error = "commands exceed 65536 bytes";
        return false;
    };
    auto put_frame = [&](std::int64_t frame) {
        if (frame < 0 || frame > last_frame) {
            result.ok = false;
            result.error = "frame number out of range";
            return false;
        }
        if (!room(1)) return false;
        out.push_back(std::uint16_t(frame));
        result.total_duration += duration;
        result.frame_count += 1;
        return true;
    };

    while (true) {
        in.skip_separators();
        if (in.done()) break;
        const char c = in.peek();
        in.skip();
        if (c == 's') {
            duration = std::uint16_t(whole(in.number()));
            if (!room(2)) return result;
            out.push_back(set_duration);
            out.push_back(duration);
        } else if (c == 'p') {
            if (!room(1)) return result;
            out.push_back(list_start);
            std::int64_t last = 0;
            while (true) {
                in.skip_separators();
                if (in.done()) break;
                const char item = in.peek();
                if (item == '-') {
                    in.skip();
                    const std::int64_t to = whole(in.number());
                    for (std::int64_t frame = last + 1; frame <= to; ++frame)
                        if (!put_frame(frame)) return result;
                    last = to;
                } else if (in.at_number()) {
                    const std::int64_t frame = whole(in.number());
                    if (!put_frame(frame)) return result;
                    last = frame;
                } else if (item == '(') {
                    in.skip();
                    const std::string_view name = in.until_close();
                    const int index = sounds ? sounds->load(name) : -1;
                    if (index >= 0) {
                        if (!room(2)) return result;
                        out.push_back(sound);
                        out.push_back(std::uint16_t(index));
                    }
                } else if (item >= 'a' && item <= 'z' && item != 's' && item != 'p' && item != 'm' && item != 'n') {
                    in.skip();
                    if (!room(2)) return result;
                    out.push_back(mark);
                    out.push_back(std::uint16_t(item - 'a'));
                } else {
                    break;
                }
            }
            if (!room(1)) return result;
            out.push_back(list_end);
        } else if (c == 'm') {
            if (!room(sprite_file ? 7 : 3)) return result;
            out.push_back(move);
            for (int i = 0; i < (sprite_file ? 3 : 2); ++i) {
                in.skip_separators();
                const double value = in.number();
                if (sprite_file)
                    put_float(out, float(value));
                else
                    out.push_back(std::uint16_t(whole(value)));
            }
        } else {
            // Anything else empties the animation; its counts keep what they reached.
            out.resize(start);
            break;
        }
    }
    return result;
}

namespace {

// What the magic and the header say: the layout version, the counts and where each section
// starts.
struct layout_t {
    int version = 0; // 0 (SPX0 and SPA2), 3, 4 or 5
    int textures = 0, cells = 0, animations = 0;
    std::size_t texture_at = 12, list_at = 0, cell_at = 0, extra_at = 0, animation_at = 0;
};

bool read_header(const byte_reader& file, const char* path, SpriteData& data, layout_t& layout)
{
    const char* magic = reinterpret_cast<const char*>(file.at(0));
    if (std::memcmp(magic, "SPA", 3) == 0) {
        data.sprite_flag = 0;
        if (magic[3] < '2' || magic[3] > '5') return fail(path, "unknown version");
    } else if (std::memcmp(magic, "SPX", 3) == 0) {
        data.sprite_flag = 1;
        if (magic[3] != '0' && (magic[3] < '3' || magic[3] > '5')) return fail(path, "unknown version");
    } else {
        return fail(path, "not a sprite file");
    }
    layout.version = magic[3] == '2' ? 0 : magic[3] - '0'; // SPA2 has the layout of SPX0
    data.version = magic[3] - '0';

    const int textures = file.i16(4), cells = file.i16(6), lists = file.i16(8), animations = file.i16(10);
    if (textures < 0 || cells < 0 || lists < 0 || animations < 0) return fail(path, "negative count");
    if (textures > SpriteData::max_textures) return fail(path, "more than 256 textures");
    data.texture_count = layout.textures = textures;
    data.cell_count = layout.cells = cells;
    data.list_count = layout.version >= 3 ? lists : 0;
    data.animation_count = layout.animations = animations;
    data.path = path ? path : "";
    return true;
}

// Reads the lists from `at` (kept with the data; nothing reads them while playing) and moves
// `at` past them.
bool read_lists(const byte_reader& file, const char* path, int version, SpriteData& data, std::size_t& at)
{
    data.lists.reserve(std::size_t(data.list_count));
    for (int i = 0; i < data.list_count; ++i) {
        std::vector<std::int32_t>& values = data.lists.emplace_back();
        if (version == 3) {
            if (!file.has(at, 8)) return fail(path, "list records past the end");
            for (int k = 0; k < 2; ++k) {
                const std::int32_t value = file.i32(at + 4 * k);
                if (value == 0x7FFF7FFF) break;
                values.push_back(value);
            }
            at += 8;
        } else {
            if (!file.has(at, 4)) return fail(path, "list records past the end");
            const std::int32_t n = file.i32(at);
            if (n < 0) return fail(path, "negative list length");
            if (!file.has(at + 4, std::size_t(n) * 4)) return fail(path, "list values past the end");
            values.reserve(std::size_t(n));
            for (std::int32_t k = 0; k < n; ++k)
                values.push_back(file.i32(at + 4 + 4 * std::size_t(k)));
            at += 4 + std::size_t(n) * 4;
        }
    }
    return true;
}

// Section offsets: from the section table (version 5) or one after the other. Reads the lists
// on the way, and checks that the fixed-size records fit in the file.
bool find_sections(const byte_reader& file, const char* path, SpriteData& data, layout_t& layout)
{
    const int version = layout.version;
    if (version == 5) {
        if (!file.has(12, 24)) return fail(path, "section table past the end");
        const std::int32_t table[5] = {file.i32(16), file.i32(20), file.i32(24), file.i32(28), file.i32(32)};
        for (std::int32_t offset : table)
            if (offset < 0 || std::size_t(offset) > file.size()) return fail(path, "section offset past the end");
        layout.texture_at = std::size_t(table[0]);
        layout.list_at = std::size_t(table[1]);
        layout.cell_at = std::size_t(table[2]);
        layout.extra_at = std::size_t(table[3]);
        layout.animation_at = std::size_t(table[4]);
    }
    const std::size_t texture_bytes = std::size_t(layout.textures) * 256;
    if (!file.has(layout.texture_at, texture_bytes)) return fail(path, "texture records past the end");
    std::size_t next = layout.texture_at + texture_bytes;
    if (version >= 3) {
        std::size_t at = version == 5 ? layout.list_at : next;
        if (!read_lists(file, path, version, data, at)) return false;
        if (version != 5) next = at;
    }
    if (version != 5) layout.cell_at = next;
    if (!file.has(layout.cell_at, std::size_t(layout.cells) * 16)) return fail(path, "cell records past the end");
    if (version != 5) layout.animation_at = layout.cell_at + std::size_t(layout.cells) * 16;
    if (!file.has(layout.animation_at, std::size_t(layout.animations) * 36))
        return fail(path, "animation records past the end");
    return true;
}

// Textures, named relative to the sprite file's folder, with their blend modes.
bool load_textures(const byte_reader& file, const char* path, SpriteData& data, const layout_t& layout, int mip_levels)
{
    auto& svc = halvex::sprite::services();
    const std::string folder = folder_of(data.path);
    std::string texture_path;
    texture_path.reserve(folder.size() + 252);
    for (int i = 0; i < layout.textures; ++i) {
        const std::size_t record = layout.texture_at + std::size_t(i) * 256;
        data.texture_blend[i] = file.i32(record + 252);
        texture_path.assign(folder).append(file.text_view(record, 252));
        if (texture_path.size() >= SpriteData::max_path) return fail(path, "texture path longer than 260 characters");
        D3DTexture* texture = nullptr;
        const HRESULT hr = svc.load_texture(texture_path.c_str(), mip_levels, &texture);
        if (FAILED(hr) || !texture) return fail(path, "texture not loaded");
        data.textures[i] = texture;
    }
    return true;
}

bool read_cells(const byte_reader& file, const char* path, SpriteData& data, const layout_t& layout)
{
    data.cells.resize(std::size_t(layout.cells));
    for (int i = 0; i < layout.cells; ++i) {
        const std::size_t record = layout.cell_at + std::size_t(i) * 16;
        SpriteCell& cell = data.cells[std::size_t(i)];
        cell.texture = file.u16(record);
        if (int(cell.texture) >= layout.textures) return fail(path, "cell names a missing texture");
        cell.id = file.u16(record + 2);
        const int x = file.i16(record + 4), y = file.i16(record + 6);
        cell.source = RECT{x, y, x + file.i16(record + 8), y + file.i16(record + 10)};
        cell.offset_x = file.i16(record + 12);
        cell.offset_y = file.i16(record + 14);
    }
    return true;
}

// Version 5: turns and scales of cells, each naming its cell by frame and place in the frame.
bool read_cell_extras(const byte_reader& file, const char* path, SpriteData& data, const layout_t& layout)
{
    const std::size_t extra_at = layout.extra_at;
    if (layout.version != 5 || extra_at == 0) return true;
    if (!file.has(extra_at, 4)) return fail(path, "cell extra section past the end");
    const std::int32_t count = file.i32(extra_at);
    if (count < 0) return fail(path, "negative cell extra count");
    if (!file.has(extra_at + 4, std::size_t(count) * 28)) return fail(path, "cell extra records past the end");
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t record = extra_at + 4 + std::size_t(i) * 28;
        const std::uint16_t id = file.u16(record);
        const std::size_t k = file.u16(record + 2);
        std::size_t first = 0;
        while (first < data.cells.size() && data.cells[first].id != id)
            ++first;
        if (first + k >= data.cells.size()) continue;
        SpriteCell& cell = data.cells[first + k];
        if (cell.id != id) continue;
        cell.pitch = file.f32(record + 4);
        cell.yaw = file.f32(record + 8);
        cell.roll = file.f32(record + 12);
        cell.scale_x = file.f32(record + 16);
        cell.scale_y = file.f32(record + 20);
        cell.spare = file.f32(record + 24);
    }
    return true;
}

// Every animation's block (length word, name, commands, end word) goes into one buffer of at
// most 65,536 bytes.
bool compile_animations(const byte_reader& file, const char* path, SpriteData& data, const layout_t& layout)
{
    constexpr std::size_t word_limit = SpriteData::command_buffer_bytes / 2;
    const std::size_t animations = std::size_t(layout.animations);
    service_sounds sounds(data);
    std::vector<std::size_t> block_at(animations);
    data.commands.clear();
    data.commands.reserve(1024);
    data.animations.assign(animations, SpriteAnimation{});
    for (std::size_t i = 0; i < animations; ++i) {
        const std::size_t record = layout.animation_at + i * 36;
        const std::string_view name = file.text_view(record, 31);
        const std::size_t text_at = file.u16(record + 32), text_length = file.u16(record + 34);
        if (!file.has(text_at, text_length)) return fail(path, "animation text past the end");

        const std::size_t start = data.commands.size();
        block_at[i] = start;
        const std::size_t name_words = (name.size() + 2) / 2; // NUL, padded to even
        if (start + 1 + name_words + 1 > word_limit) return fail(path, "commands exceed 65536 bytes");
        data.commands.push_back(0);
        const std::size_t name_word = data.commands.size();
        data.commands.resize(name_word + name_words, 0);
        std::memcpy(data.commands.data() + name_word, name.data(), name.size());
        data.name_index.emplace(sprite_upper(name), int(i));

        const std::string_view text(reinterpret_cast<const char*>(file.at(text_at)), text_length);
        const sprite_compile_result compiled =
            compile_sprite_commands(text, data.sprite_flag == 1, &sounds, data.commands, word_limit - 1);
        if (!compiled.ok) return fail(path, compiled.error.c_str());
        data.commands.push_back(sprite_command::end);
        const std::size_t bytes_used = (data.commands.size() - start) * 2;
        if (bytes_used > 0xFFFF) return fail(path, "animation block longer than 65535 bytes");
        data.commands[start] = std::uint16_t(bytes_used);
        data.animations[i].total_duration = compiled.total_duration;
        data.animations[i].frame_count = compiled.frame_count;
    }
    // Blocks are found by offset until the buffer stops moving.
    data.commands.shrink_to_fit();
    for (std::size_t i = 0; i < animations; ++i) {
        SpriteAnimation& animation = data.animations[i];
        animation.block = data.commands.data() + block_at[i];
        animation.name = reinterpret_cast<const char*>(animation.block + 1);
    }
    return true;
}

} // namespace

bool SpriteData::Parse(const std::uint8_t* bytes, std::size_t size, const char* path, SpriteData* data, int mip_levels)
{
    const byte_reader file(bytes, size);
    if (!bytes || !file.has(0, 12)) return fail(path, "file too short");
    layout_t layout;
    return read_header(file, path, *data, layout) && find_sections(file, path, *data, layout) &&
           load_textures(file, path, *data, layout, mip_levels) && read_cells(file, path, *data, layout) &&
           read_cell_extras(file, path, *data, layout) && compile_animations(file, path, *data, layout);
}

void SpriteData::ReleaseResources()
{
    auto& svc = halvex::sprite::services();
    atlas.release();
    for (D3DTexture*& texture : textures) {
        if (texture) svc.release_texture(texture);
        texture = nullptr;
    }
    for (DSSound*& sound : sounds) {
        if (sound) svc.release_sound(sound);
        sound = nullptr;
    }
    sound_count = 0;
}

int SpriteData::FindAnimation(std::string_view name) const
{
    const auto found = name_index.find(sprite_upper(name));
    return found == name_index.end() ? -1 : found->second;
}
