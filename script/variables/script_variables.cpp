#include "script/variables/script_variables.h"

#include "base/log.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t magic[4] = {'S', 'C', 'R', ' '};
constexpr std::size_t header_size = 12;
constexpr std::size_t cell_size = 8;

std::uint32_t scr_u32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void write_u32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

struct entry_t {
    std::string_view name;
    std::size_t cell; // offset of the 8 cell bytes
};

// Walks the entries of a block; false (after a log line) when the block is damaged.
template <class Visit> bool walk_block(std::span<const std::uint8_t> block, Visit visit)
{
    if (block.size() < header_size || !std::equal(magic, magic + 4, block.begin())) return false;
    const std::size_t total = scr_u32(block.data() + 8);
    if (total < header_size || total > block.size()) {
        log_printf("error: SCR block: total size %zu does not fit the %zu bytes given", total, block.size());
        return false;
    }
    std::vector<entry_t> entries;
    std::size_t at = header_size;
    while (at < total) {
        const auto* begin = block.data() + at;
        const auto* end = block.data() + total;
        const auto* nul = std::find(begin, end, std::uint8_t(0));
        const std::size_t cell = static_cast<std::size_t>(nul - block.data()) + 1;
        if (nul == end || cell + cell_size > total) {
            log_printf("error: SCR block: entry at %zu runs past the block's end (%zu)", at, total);
            return false;
        }
        entries.push_back({std::string_view(reinterpret_cast<const char*>(begin), std::size_t(nul - begin)), cell});
        at = cell + cell_size;
    }
    for (const entry_t& e : entries)
        visit(e);
    return true;
}

} // namespace

std::uint32_t script_cell_t::word(int index) const
{
    return scr_u32(bytes.data() + (index ? 4 : 0));
}

void script_cell_t::set_words(std::uint32_t first, std::uint32_t second)
{
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(first >> (8 * i));
        bytes[4 + i] = static_cast<std::uint8_t>(second >> (8 * i));
    }
}

double script_cell_t::real() const
{
    double value;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

void script_cell_t::set_real(double value)
{
    std::memcpy(bytes.data(), &value, sizeof value);
}

script_variable_map_t& script_variables()
{
    static script_variable_map_t map;
    return map;
}

std::uint32_t get_script_variable(const std::string& name)
{
    const auto it = script_variables().find(name);
    return it == script_variables().end() ? 0 : it->second.word(0);
}

double get_script_variable_real(const std::string& name)
{
    const auto it = script_variables().find(name);
    return it == script_variables().end() ? 0.0 : it->second.real();
}

std::array<std::uint32_t, 2> get_script_variable_pair(const std::string& name)
{
    const auto it = script_variables().find(name);
    if (it == script_variables().end()) return {0, 0};
    return {it->second.word(0), it->second.word(1)};
}

void set_script_variable(const std::string& name, std::uint32_t value)
{
    script_variables()[name].set_words(value, 0);
}

void EraseScriptVariable(const std::string& name)
{
    script_variables().erase(name);
}

void ClearScriptVariables()
{
    script_variables().clear();
}

namespace {
std::vector<std::string>& memory_names()
{
    static std::vector<std::string> names;
    return names;
}
} // namespace

const std::vector<std::string>& memory_var_names()
{
    return memory_names();
}

void RegisterMemoryVarName(const std::string& name)
{
    auto& names = memory_names();
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

std::vector<std::uint8_t> WriteScriptVariables(const script_variable_map_t& map)
{
    std::vector<std::uint8_t> out(magic, magic + 4);
    write_u32(out, script_block_version);
    std::size_t total = header_size;
    for (const auto& [name, cell] : map)
        total += name.size() + 1 + cell_size;
    write_u32(out, static_cast<std::uint32_t>(total));
    for (const auto& [name, cell] : map) {
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
        out.insert(out.end(), cell.bytes.begin(), cell.bytes.end());
    }
    return out;
}

bool ReadScriptVariables(script_variable_map_t& map, std::span<const std::uint8_t> block)
{
    map.clear();
    return walk_block(block, [&](const entry_t& e) {
        script_cell_t cell;
        std::copy_n(block.data() + e.cell, cell_size, cell.bytes.begin());
        map.emplace(std::string(e.name), cell);
    });
}

bool MergeScriptVariables(std::span<std::uint8_t> block, const script_variable_map_t& map)
{
    if (map.empty()) return false;
    return walk_block(block, [&](const entry_t& e) {
        const auto it = map.find(std::string(e.name));
        if (it != map.end()) std::copy_n(it->second.bytes.begin(), cell_size, block.data() + e.cell);
    });
}
