#include "script/message/speaker_names.h"

#include "base/file.h"
#include "base/format.h"
#include "base/log.h"
#include "base/path.h"

#include <cstring>
#include <memory>

namespace {

constexpr std::size_t record_size = 72;
constexpr std::size_t field_size = 32;

std::unique_ptr<std::vector<speaker_style_t>> table;

std::string bounded_text(const std::uint8_t* bytes)
{
    std::size_t n = 0;
    while (n < field_size && bytes[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(bytes), n);
}

// One "%s" and nothing else after a '%' but another '%'.
bool format_is_safe(const std::string& format)
{
    int strings = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 >= format.size()) return false;
        const char next = format[++i];
        if (next == 's') {
            ++strings;
        } else if (next != '%') {
            return false;
        }
    }
    return strings == 1;
}

std::uint32_t read_u32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

} // namespace

std::vector<speaker_style_t> ParseSpeakerStyles(std::span<const std::uint8_t> bytes)
{
    std::vector<speaker_style_t> out;
    const std::size_t count = bytes.size() / record_size;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* r = bytes.data() + i * record_size;
        speaker_style_t s;
        s.name = bounded_text(r);
        s.format = bounded_text(r + field_size);
        if (!format_is_safe(s.format)) {
            log_write_line(halvex::format("mainName.dat: warning: record %zu (\"%s\"): the format needs exactly one "
                                          "%%s; the name is shown as it is\r\n",
                                          i, s.name.c_str())
                               .c_str());
            s.format = "%s";
        }
        s.line_shift = static_cast<std::int32_t>(read_u32(r + 2 * field_size));
        s.colour = read_u32(r + 2 * field_size + 4);
        out.push_back(std::move(s));
    }
    if (out.empty()) out.push_back(speaker_style_t{"*", "%s", 0, 0xFFFFFFFF});
    return out;
}

const speaker_style_t& SpeakerNameStyle(const char* name)
{
    if (!table) {
        const char* path = ResourcePath(resource_path_table, 5, "mainName");
        const auto file = path ? halvex::load_file(path) : halvex::file_buffer_t();
        table = std::make_unique<std::vector<speaker_style_t>>(ParseSpeakerStyles(
            std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(file.data()), file.size())));
    }
    if (name) {
        for (std::size_t i = 1; i < table->size(); ++i)
            if ((*table)[i].name == name) return (*table)[i];
    }
    return table->front();
}

std::string FormatSpeakerName(const speaker_style_t& style, const std::string& name)
{
    std::string out;
    for (std::size_t i = 0; i < style.format.size(); ++i) {
        const char c = style.format[i];
        if (c == '%' && i + 1 < style.format.size()) {
            const char next = style.format[++i];
            out += next == 's' ? name : std::string(1, next);
        } else {
            out += c;
        }
    }
    return out;
}

void ResetSpeakerStyles()
{
    table.reset();
}
