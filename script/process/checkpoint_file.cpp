#include "script/process/checkpoint_file.h"

#include "base/file.h"
#include "base/log.h"
#include "base/numeric.h"
#include "base/path.h"

#include <algorithm>
#include <utility>

namespace halvex::script {
namespace {

constexpr std::uint8_t magic[4] = {'H', 'V', 'C', 'P'};
// Magic and version; a checked save has its CRC after them.
constexpr std::size_t head_size = 8;
constexpr std::size_t checked_head_size = 12;

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

void put_bytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes)
{
    put_u32(out, std::uint32_t(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void put_text(std::vector<std::uint8_t>& out, const std::string& text)
{
    put_bytes(out, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::uint32_t get_u32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Reads fields front to back; every length is checked against the bytes left.
struct reader_t {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    bool ok = true;

    std::size_t left() const { return at < bytes.size() ? bytes.size() - at : 0; }
    std::uint32_t u32()
    {
        if (!ok || left() < 4) return ok = false, 0;
        const std::uint32_t v = get_u32(bytes.data() + at);
        at += 4;
        return v;
    }
    std::vector<std::uint8_t> block()
    {
        const std::uint32_t n = u32();
        if (!ok || left() < n) return ok = false, std::vector<std::uint8_t>();
        std::vector<std::uint8_t> out(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + n));
        at += n;
        return out;
    }
    std::string text()
    {
        const auto b = block();
        return std::string(b.begin(), b.end());
    }
};

const wchar_t* slot_path(int slot)
{
    return ResourcePathW(user_path_table, 1, slot);
}

} // namespace

std::vector<std::uint8_t> WriteCheckpoint(const checkpoint_t& c)
{
    std::vector<std::uint8_t> out(magic, magic + 4);
    put_u32(out, checkpoint_version);
    put_u32(out, 0); // the CRC, once the rest is there
    put_u32(out, c.sequence);
    put_u32(out, std::uint32_t(c.pages));
    put_text(out, c.caption);
    put_text(out, c.script);
    put_text(out, c.label);
    put_bytes(out, c.variables);
    put_bytes(out, c.records);
    const std::uint32_t crc = crc32_of(out.data() + checked_head_size, out.size() - checked_head_size);
    for (int i = 0; i < 4; ++i)
        out[head_size + std::size_t(i)] = std::uint8_t(crc >> (8 * i));
    return out;
}

bool ReadCheckpoint(std::span<const std::uint8_t> bytes, checkpoint_t& out, const char* what)
{
    const auto refuse = [&](const char* why, std::size_t at) {
        if (what) log_printf("error: %s is not a readable checkpoint save: %s (at byte %zu)", what, why, at);
        return false;
    };
    // Sizes first: nothing below is read before the bytes are known to be there.
    if (bytes.size() < head_size || !std::equal(magic, magic + 4, bytes.data()))
        return refuse("it does not begin as one", 0);
    checkpoint_t c;
    c.version = get_u32(bytes.data() + 4);
    reader_t r{bytes, head_size};
    if (c.version == checkpoint_version) {
        if (bytes.size() < checked_head_size) return refuse("it is cut short", bytes.size());
        const std::uint32_t crc = get_u32(bytes.data() + head_size);
        if (crc != crc32_of(bytes.data() + checked_head_size, bytes.size() - checked_head_size))
            return refuse("it is damaged (its checksum differs)", head_size);
        r.at = checked_head_size;
    } else if (c.version != 1) {
        return refuse("its version is unknown", 4);
    }
    c.sequence = r.u32();
    c.pages = std::int32_t(r.u32());
    c.caption = r.text();
    c.script = r.text();
    c.label = r.text();
    c.variables = r.block();
    c.records = r.block();
    if (!r.ok) return refuse("a length runs past its end", r.at);
    if (r.at != bytes.size()) return refuse("bytes follow its end", r.at);
    if (c.pages < 0 || c.script.empty()) return refuse("it names no script position", r.at);
    out = std::move(c);
    return true;
}

std::vector<ring_slot_t> scan_auto_ring()
{
    std::vector<ring_slot_t> ring;
    for (int slot = first_auto_slot; slot < first_auto_slot + auto_slot_count; ++slot) {
        ring_slot_t s;
        s.slot = slot;
        WIN32_FIND_DATAW info{};
        const wchar_t* path = slot_path(slot);
        s.present = path && FileExistsWide(path, &info);
        if (s.present) {
            s.written = std::uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime;
            const file_buffer_t file = load_file(path);
            checkpoint_t c;
            s.intact = ReadCheckpoint({file.data(), file.size()}, c, nullptr);
            s.checked = s.intact && c.version == checkpoint_version;
            s.sequence = c.sequence;
        }
        ring.push_back(s);
    }
    return ring;
}

const ring_slot_t* newest_intact(const std::vector<ring_slot_t>& ring)
{
    const ring_slot_t* newest = nullptr;
    for (const ring_slot_t& s : ring)
        if (s.intact && (!newest || std::pair(s.checked, s.sequence) > std::pair(newest->checked, newest->sequence)))
            newest = &s;
    return newest;
}

} // namespace halvex::script
