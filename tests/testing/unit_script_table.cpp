#include "testing/unit_script_table.h"

#include "base/format.h"
#include "battle/system/system.h"
#include "testing/temp_env.h"

#include <charconv>
#include <memory>
#include <optional>
#include <vector>

namespace halvex::battle {

namespace {

// A 32-bit id, decimal or "0x" hexadecimal; ids above 0x7FFFFFFF keep their bits.
std::optional<std::int32_t> parse_id(std::string_view text)
{
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> parse_dir(std::string_view text)
{
    if (text == "p") return scripted_action_t::toward_player;
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '7') return text[0] - '0';
    return std::nullopt;
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t cut = text.find(separator, at);
        parts.push_back(text.substr(at, cut == std::string_view::npos ? std::string_view::npos : cut - at));
        if (cut == std::string_view::npos) return parts;
        at = cut + 1;
    }
}

std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        if (end > at) out.push_back(line.substr(at, end - at));
        at = end;
    }
    return out;
}

std::optional<scripted_action_t> parse_action(std::string_view word)
{
    const std::vector<std::string_view> parts = split(word, ':');
    scripted_action_t action;
    if (parts.size() == 1 && parts[0] == "stay") {
        action.kind = scripted_action_t::stay;
        return action;
    }
    if (parts.size() == 1 && parts[0] == "nothing") {
        action.kind = scripted_action_t::nothing;
        return action;
    }
    if (parts.size() == 2 && parts[0] == "step") {
        const auto dir = parse_dir(parts[1]);
        if (!dir) return std::nullopt;
        action.kind = scripted_action_t::step;
        action.dir = *dir;
        return action;
    }
    if (parts.size() == 3 && parts[0] == "skill") {
        const auto skill = parse_id(parts[1]);
        const auto dir = parse_dir(parts[2]);
        if (!skill || !dir) return std::nullopt;
        action.kind = scripted_action_t::skill;
        action.skill_id = *skill;
        action.dir = *dir;
        return action;
    }
    return std::nullopt;
}

} // namespace

unit_script_table_t parse_unit_script_table(std::string_view text)
{
    unit_script_table_t table;
    std::size_t number = 0;
    for (std::string_view line : split(text, '\n')) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> parts = words(line);
        if (parts.empty()) continue;
        const auto fail = [&](const std::string& why) {
            table.scripts.clear();
            table.error = halvex::format("line %zu: %s", number, why.c_str());
            return table;
        };
        const auto race = parse_id(parts[0]);
        if (!race) return fail("\"" + std::string(parts[0]) + "\" is no race id");
        if (parts.size() < 2) return fail("race " + std::to_string(*race) + " has no action");
        if (table.scripts.count(*race)) return fail("race " + std::to_string(*race) + " has a second line");
        std::deque<scripted_action_t>& script = table.scripts[*race];
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const auto action = parse_action(parts[i]);
            if (!action) return fail("\"" + std::string(parts[i]) + "\" is no action");
            script.push_back(*action);
        }
    }
    return table;
}

void install_unit_scripts(const system_t& system, const race_scripts_t& scripts)
{
    unit_scripts_t& out = unit_scripts();
    out.clear();
    for (const auto& [key, u] : system.units) {
        if (!u || !u->race) continue;
        if (const auto it = scripts.find(u->race->key()); it != scripts.end()) out[key] = it->second;
    }
}

unit_script_table_t read_unit_script_fixture()
{
    return parse_unit_script_table(
        testing_env::read_file_bytes(testing_env::source_dir() + "/tests/fixtures/battle/unit_scripts.txt"));
}

} // namespace halvex::battle
