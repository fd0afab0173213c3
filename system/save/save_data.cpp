#include "system/save/save_data.h"

#include "base/file.h"
#include "base/log.h"
#include "base/system_info.h"
#include "base/zip.h"
#include "platform/win32/memory.h"
#include "system/save/words.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace halvex::system {
namespace {

static_assert(std::endian::native == std::endian::little, "the header is copied as it lies in memory");

constexpr std::uint8_t variable_magic[4] = {'S', 'C', 'R', ' '};
constexpr std::size_t variable_head_size = 12;
// u32 1, step count, choice count; then 8 bytes per choice.
constexpr std::size_t replay_head_size = 12;
constexpr std::size_t replay_choice_size = 8;

template <std::size_t N> bool terminated(const char (&field)[N])
{
    return std::find(field, field + N, '\0') != field + N;
}

} // namespace

void save_header_init(save_data_t& data)
{
    data.header = save_header_t{};
    data.script_data.clear();
    data.script_data.reserve(script_data_reserve);
    data.blocks.clear();
    data.replay_data.clear();
}

std::uint32_t product_version_word()
{
    const VS_FIXEDFILEINFO* v = program_file_version();
    if (!v) return 0;
    return (v->dwProductVersionMS >> 16 & 0xFF) << 24 | (v->dwProductVersionMS & 0xFF) << 16 |
           (v->dwProductVersionLS >> 16 & 0xFFFF);
}

std::vector<std::uint8_t> encode_save_content(const save_data_t& data)
{
    std::vector<std::uint8_t> out;
    out.reserve(save_header_size + 8 + data.script_data.size() + data.replay_data.size());
    const auto* header = reinterpret_cast<const std::uint8_t*>(&data.header);
    out.insert(out.end(), header, header + save_header_size);
    put_u32(out, std::uint32_t(data.script_data.size()));
    out.insert(out.end(), data.script_data.begin(), data.script_data.end());
    put_u32(out, std::uint32_t(data.replay_data.size()));
    out.insert(out.end(), data.replay_data.begin(), data.replay_data.end());
    const std::uint32_t size = std::uint32_t(out.size());
    std::memcpy(out.data(), &size, 4);
    return out;
}

bool parse_save_content(std::span<const std::uint8_t> content, const char* product, save_layout_t& out,
                        std::string& why)
{
    out = save_layout_t{};
    // Sizes first: nothing is read before the bytes are known to be there.
    if (content.size() < save_header_size + 4) return why = "it is shorter than its header", false;
    std::memcpy(&out.header, content.data(), save_header_size);
    const save_header_t& h = out.header;
    if (h.size != content.size()) return why = "its size word differs from its length", false;
    if (h.version == 0 || h.version > save_format_version) return why = "its version is unknown", false;
    if (!terminated(h.ProductName) || !terminated(h.caption) || !terminated(h.filename) || !terminated(h.label))
        return why = "a text of its header has no end", false;
    if (product && std::strcmp(h.ProductName, product) != 0) return why = "it is another product's save", false;

    const std::size_t script_at = save_header_size + 4;
    const std::uint32_t script_length = get_u32(content.data() + save_header_size);
    if (script_length > content.size() - script_at) return why = "its script data runs past its end", false;
    out.script_data = content.subspan(script_at, script_length);
    if (!out.script_data.empty()) {
        if (out.script_data.size() < variable_head_size ||
            !std::equal(variable_magic, variable_magic + 4, out.script_data.begin()))
            return why = "its script data has no variable block", false;
        out.variable_block_length = get_u32(out.script_data.data() + 8);
        if (out.variable_block_length < variable_head_size || out.variable_block_length > script_length)
            return why = "its variable block's length does not fit its script data", false;
    }
    // Version 1 has no replay data; whatever follows its script data is not read.
    if (h.version < 2) return true;

    const std::size_t replay_length_at = script_at + script_length;
    if (content.size() - replay_length_at < 4) return why = "it is cut after its script data", false;
    const std::uint32_t replay_length = get_u32(content.data() + replay_length_at);
    if (replay_length != content.size() - replay_length_at - 4)
        return why = "its replay data does not end where the save ends", false;
    out.replay_data = content.subspan(replay_length_at + 4, replay_length);
    if (!out.replay_data.empty()) {
        if (out.replay_data.size() < replay_head_size || get_u32(out.replay_data.data()) != 1)
            return why = "its replay data has no head", false;
        const std::uint64_t choices = get_u32(out.replay_data.data() + 8);
        if (replay_head_size + choices * replay_choice_size != replay_length)
            return why = "its replay data's choice count does not fit its length", false;
    }
    return true;
}

bool unpack_save_file(const wchar_t* path, file_buffer_t& content, std::string& why)
{
    const file_buffer_t file = path ? load_file(path) : file_buffer_t();
    if (!file) return why = "it cannot be read", false;
    if (file.size() < zf_header_size) return why = "it is cut short", false;
    if (file.data()[0] != 'Z' || file.data()[1] != 'F') return why = "it is not a zipped save", false;
    DWORD size = 0;
    void* unpacked = ZipToByte(file.get(), file.size(), &size, true);
    if (!unpacked) return why = "its packed data is cut or damaged", false;
    content = file_buffer_t(unpacked, size);
    return true;
}

bool load_save_file(const wchar_t* path, const char* product, save_file_t& out, std::string& why)
{
    return unpack_save_file(path, out.content, why) &&
           parse_save_content({out.content.data(), out.content.size()}, product, out.layout, why);
}

void log_save_refusal(const char* operation, const wchar_t* path, const std::string& why)
{
    log_printf("%s:%s: error. %s: %s", "saveload", operation, halvex::paths::display_path(path).c_str(), why.c_str());
}

bool write_save_file(const wchar_t* path, const save_data_t& data, bool write_through)
{
    const std::vector<std::uint8_t> content = encode_save_content(data);
    return SaveZippedFile(path, content.data(), DWORD(content.size()), write_through) != 0;
}

bool read_save_file(const wchar_t* path, save_data_t& data, const char* product)
{
    save_header_init(data);
    save_file_t file;
    std::string why;
    if (!load_save_file(path, product, file, why)) {
        log_save_refusal("read_save_file", path, why);
        return false;
    }
    const save_layout_t& layout = file.layout;
    data.header = layout.header;
    data.script_data.assign(layout.script_data.begin(), layout.script_data.end());
    if (!data.script_data.empty()) {
        data.blocks.push_back({0, layout.variable_block_length});
        data.blocks.push_back(
            {layout.variable_block_length, std::uint32_t(data.script_data.size()) - layout.variable_block_length});
    }
    data.replay_data.assign(layout.replay_data.begin(), layout.replay_data.end());
    return true;
}

std::uint32_t read_save_version(const wchar_t* path)
{
    const bool logging = log_enabled;
    log_enabled = false;
    file_buffer_t content;
    std::string why;
    const bool loaded = unpack_save_file(path, content, why) && content.size() >= 8;
    log_enabled = logging;
    if (!loaded) return 0;
    const std::uint32_t size = get_u32(content.data());
    const std::uint32_t version = get_u32(content.data() + 4);
    return size != 0 ? version : 0;
}

} // namespace halvex::system
