#pragma once
// Named script variables: an ordered map from a name to an 8-byte cell that scripts, saves,
// the global game data and native code share, and its saved form, the "SCR " block.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

// A cell read as an integer (first word), a double (all 8 bytes) or two words.
struct script_cell_t {
    std::array<std::uint8_t, 8> bytes{};

    std::uint32_t word(int index) const;
    void set_words(std::uint32_t first, std::uint32_t second);
    double real() const;
    void set_real(double value);
};

using script_variable_map_t = std::map<std::string, script_cell_t>;

// The program's one map.
script_variable_map_t& script_variables();

std::uint32_t get_script_variable(const std::string& name);
double get_script_variable_real(const std::string& name);
std::array<std::uint32_t, 2> get_script_variable_pair(const std::string& name);
// First word := value, second := 0.
void set_script_variable(const std::string& name, std::uint32_t value);
void EraseScriptVariable(const std::string& name);
void ClearScriptVariables();

// The names that the global game data keeps across games, in registration order.
const std::vector<std::string>& memory_var_names();
void RegisterMemoryVarName(const std::string& name);

// "SCR " block: magic, version 1, total size (header included), then per variable its
// name, a 0 byte and the 8 cell bytes, in map order.
inline constexpr std::uint32_t script_block_version = 1;
std::vector<std::uint8_t> WriteScriptVariables(const script_variable_map_t& map);
// Empties the map and fills it from the block (the first of equal names wins). A block with
// the wrong magic, a total size beyond the buffer, or an entry whose name end or cell lies
// past the total is refused: false, and the map is left empty.
bool ReadScriptVariables(script_variable_map_t& map, std::span<const std::uint8_t> block);
// Writes the map's cells over the cells of the block's entries of the same name; false for
// an empty map or a block that reading would refuse (the block is then unchanged).
bool MergeScriptVariables(std::span<std::uint8_t> block, const script_variable_map_t& map);
