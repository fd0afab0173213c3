#include "system/save/thumbnail.h"

#include "base/file.h"
#include "base/log.h"
#include "base/numeric.h"
#include "base/path.h"
#include "graphics/device/application.h"
#include "platform/d3d9/d3dx9tex.h"
#include "system/save/slot_files.h"
#include "system/save/slot_table.h"
#include "system/save/words.h"

#include <algorithm>
#include <cstring>

namespace halvex::system {
namespace {

constexpr std::uint8_t block_magic[4] = {'Q', 'M', 'S', 'S'};
constexpr std::uint32_t block_version = 2;
constexpr std::size_t caption_at = 20;
constexpr std::size_t crc_at = 128;
// A bitmap's file header and its smallest information header.
constexpr std::size_t bitmap_headers_size = 54;
constexpr std::size_t pixel_offset_at = 10;

std::vector<std::uint8_t> make_block(int slot, const char* caption, bool mosaic)
{
    std::vector<std::uint8_t> block(thumbnail_block_size, 0);
    std::memcpy(block.data(), block_magic, 4);
    set_u32(&block[4], thumbnail_block_size);
    set_u32(&block[8], block_version);
    set_u32(&block[12], std::uint32_t(slot));
    set_u32(&block[16], mosaic ? 1 : 0);
    const std::size_t n = caption ? std::min(std::strlen(caption), thumbnail_caption_limit) : 0;
    if (n) std::memcpy(&block[caption_at], caption, n);
    set_u32(&block[crc_at], crc32_of(block.data(), crc_at));
    return block;
}

std::wstring thumbnail_path(int path_kind, int slot)
{
    return slot_file_path(path_kind, slot, L".bmp");
}

// Restores the texture-creation mip level count when it goes.
struct mip_levels_t {
    explicit mip_levels_t(int levels) : saved(texture_mip_levels) { texture_mip_levels = levels; }
    ~mip_levels_t() { texture_mip_levels = saved; }
    int saved;
};

bool is_16_bit(D3DFORMAT f)
{
    return f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A1R5G5B5;
}

bool lead_byte(std::uint8_t c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The text as Shift-JIS characters (one or two bytes each).
std::vector<std::string_view> characters(std::string_view text)
{
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = lead_byte(std::uint8_t(text[i])) && i + 1 < text.size() ? 2 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

using chars_t = std::vector<std::string_view>;

std::size_t find_char(const chars_t& chars, std::size_t from, char c)
{
    for (std::size_t i = from; i < chars.size(); ++i)
        if (chars[i].size() == 1 && chars[i][0] == c) return i;
    return chars.size();
}

void append(std::string& out, const chars_t& chars, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to && i < chars.size(); ++i)
        out += chars[i];
}

// Ruby groups "{base/reading}" keep their base; other braced codes go.
std::string drop_braces(std::string_view text)
{
    const chars_t chars = characters(text);
    std::string out;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] != "{") {
            out += chars[i];
            continue;
        }
        const std::size_t close = find_char(chars, i + 1, '}');
        const std::size_t slash = find_char(chars, i + 1, '/');
        if (close == chars.size()) {
            // An open brace: a ruby base before a slash stays and the rest goes; else only the brace.
            if (slash != chars.size())
                append(out, chars, i + 1, slash);
            else
                append(out, chars, i + 1, chars.size());
            return out;
        }
        if (slash < close) append(out, chars, i + 1, slash);
        i = close;
    }
    return out;
}

std::string drop_colour_tags(std::string_view text)
{
    const chars_t chars = characters(text);
    std::string out;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] != "[") {
            out += chars[i];
            continue;
        }
        const std::size_t close = find_char(chars, i + 1, ']');
        if (close == chars.size()) return out;
        i = close;
    }
    return out;
}

} // namespace

long long thumbnail_block_offset(std::span<const std::uint8_t> file)
{
    if (file.size() <= bitmap_headers_size) return -1;
    const std::uint64_t info_size = get_u32(file.data() + 14);
    const std::uint16_t bit_count = std::uint16_t(file[28] | file[29] << 8);
    const std::uint64_t palette = bit_count <= 8 ? std::uint64_t(4) << bit_count : 0;
    const std::uint64_t at = 14 + info_size + palette;
    return at + thumbnail_block_size <= file.size() ? static_cast<long long>(at) : -1;
}

bool thumbnail_block_valid(std::span<const std::uint8_t> file, int slot)
{
    const long long at = thumbnail_block_offset(file);
    if (at < 0) return false;
    const std::uint8_t* b = file.data() + at;
    return std::equal(block_magic, block_magic + 4, b) && get_u32(b + 4) == thumbnail_block_size &&
           get_u32(b + 8) == block_version && get_u32(b + 12) == std::uint32_t(slot) &&
           get_u32(b + crc_at) == crc32_of(b, crc_at);
}

bool write_thumbnail_file(const wchar_t* path, int slot, const char* caption, std::span<const std::uint8_t> bitmap,
                          bool mosaic)
{
    if (!path || !*path) return false;
    const std::uint32_t pixels = bitmap.size() > bitmap_headers_size ? get_u32(bitmap.data() + pixel_offset_at) : 0;
    if (pixels < bitmap_headers_size || pixels > bitmap.size()) {
        log_printf("%s:%s: error. %s: not a bitmap to keep", "saveload", "write_thumbnail_file",
                   halvex::paths::display_path(path).c_str());
        delete_file_retry(path);
        return false;
    }
    std::vector<std::uint8_t> content(bitmap.begin(), bitmap.begin() + pixels);
    set_u32(&content[pixel_offset_at], pixels + std::uint32_t(thumbnail_block_size));
    const std::vector<std::uint8_t> block = make_block(slot, caption, mosaic);
    content.insert(content.end(), block.begin(), block.end());
    content.insert(content.end(), bitmap.begin() + pixels, bitmap.end());
    if (!SaveBuffer(path, content.data(), DWORD(content.size()), false)) {
        delete_file_retry(path);
        return false;
    }
    return true;
}

int save_slot_thumbnail(int slot, const texture_from_memory_t* texture, bool mosaic, const char* caption)
{
    const std::wstring path = thumbnail_path(user_kind::save, slot);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ID3DXBuffer* bitmap = nullptr;
    if (!texture || !texture->texture || !texture->texture->texture ||
        FAILED(D3DXSaveTextureToFileInMemory(&bitmap, D3DXIFF_BMP, texture->texture->texture, nullptr))) {
        delete_file_retry(path.c_str());
        return thumbnail_not_written;
    }
    const bool written = write_thumbnail_file(
        path.c_str(), slot, caption,
        {static_cast<const std::uint8_t*>(bitmap->GetBufferPointer()), bitmap->GetBufferSize()}, mosaic);
    bitmap->Release();
    return written ? thumbnail_written : thumbnail_not_written;
}

int load_slot_thumbnail(int path_kind, int slot, texture_from_memory_t& texture, bool& mosaic, std::string& caption)
{
    texture = texture_from_memory_t{};
    caption.clear();
    const std::wstring path = thumbnail_path(path_kind, slot);
    const bool logging = log_enabled;
    log_enabled = false; // a slot without a picture is no error
    const file_buffer_t file = FileExistsWide(path.c_str()) ? load_file(path.c_str()) : file_buffer_t();
    log_enabled = logging;
    const std::span<const std::uint8_t> bytes(file.data(), file.size());
    if (!file || !thumbnail_block_valid(bytes, slot)) return thumbnail_not_loaded;
    const std::size_t at = std::size_t(thumbnail_block_offset(bytes));
    const std::uint8_t* block = bytes.data() + at;
    const char* text = reinterpret_cast<const char*>(block + caption_at);
    caption = display_caption(
        std::string_view(text, std::size_t(std::find(text, text + (crc_at - caption_at), '\0') - text)));
    mosaic = (get_u32(block + 16) & 1) != 0;

    std::vector<std::uint8_t> bitmap(bytes.begin(), bytes.begin() + std::ptrdiff_t(at));
    bitmap.insert(bitmap.end(), bytes.begin() + std::ptrdiff_t(at + thumbnail_block_size), bytes.end());
    const std::uint32_t pixels = get_u32(bitmap.data() + pixel_offset_at);
    if (pixels < at + thumbnail_block_size) return thumbnail_not_loaded;
    set_u32(&bitmap[pixel_offset_at], pixels - std::uint32_t(thumbnail_block_size));

    const mip_levels_t levels(3);
    HRESULT hr = E_FAIL;
    if (is_16_bit(back_buffer_format()))
        hr = D3D_LoadTextureFromMemory(bitmap.data(), bitmap.size(), D3DFMT_X1R5G5B5, &texture);
    if (FAILED(hr)) hr = D3D_LoadTextureFromMemory(bitmap.data(), bitmap.size(), D3DFMT_R8G8B8, &texture);
    if (FAILED(hr)) hr = D3D_LoadTextureFromMemory(bitmap.data(), bitmap.size(), D3DFMT_UNKNOWN, &texture);
    if (FAILED(hr)) return thumbnail_not_loaded;
    // Only the part with the canvas's 16:9 ratio is drawn.
    texture.image_height = std::min(texture.image_height, texture.image_width * 720 / 1280);
    return thumbnail_loaded;
}

bool restamp_slot_thumbnail(const wchar_t* path, int new_slot, int old_slot)
{
    if (!path || !*path) return false;
    if (!FileExistsWide(path)) return true;
    const file_buffer_t file = load_file(path);
    if (!file || file.size() <= bitmap_headers_size) return false;
    std::vector<std::uint8_t> bytes(file.data(), file.data() + file.size());
    if (!thumbnail_block_valid(bytes, old_slot)) {
        // A picture of another slot, or a damaged one, never follows a slot.
        delete_file_retry(path);
        return true;
    }
    std::uint8_t* block = bytes.data() + thumbnail_block_offset(bytes);
    set_u32(block + 12, std::uint32_t(new_slot));
    set_u32(block + crc_at, crc32_of(block, crc_at));
    if (!SaveBuffer(path, bytes.data(), DWORD(bytes.size()), true)) {
        // The picture kept its old slot; the step fails, so that a copy is undone rather than
        // leave the destination without its picture.
        log_printf("%s:%s: error. %s: cannot be written", "saveload", "restamp_slot_thumbnail",
                   halvex::paths::display_path(path).c_str());
        return false;
    }
    return true;
}

bool delete_slot_thumbnail(int slot)
{
    return delete_file_retry(thumbnail_path(user_kind::save, slot).c_str()) == 0;
}

std::string display_caption(std::string_view text)
{
    std::string out = drop_colour_tags(drop_braces(text));
    std::erase_if(out, [](char c) { return c == '\r' || c == '\n'; });
    return out;
}

} // namespace halvex::system
