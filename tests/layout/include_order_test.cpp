// Every #include of the game modules looks backwards: a module uses only the modules before
// it, and inside battle/ a folder uses only the folders of its own library and the libraries
// before it. A back edge fails here with the file and line that made it.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The modules in order; platform/ sits below all of them.
const std::vector<std::string> modules = {"base",   "hvlib",  "core",   "app",       "graphics", "sound", "menu",
                                          "sprite", "script", "battle", "interface", "effect",   "camp",  "system"};

// battle/'s folders by layer: the game data, the floor, units and the battle system, the
// presentation orders, the actions, the AI, the main node, and the script bindings last.
// Folders of one layer are one library and may use each other only when listed in order
// inside it (btConfig before text before info ...).
struct battle_folder_t {
    int library;
    int rank;
};
const std::map<std::string, battle_folder_t> battle_folders = {
    {"btConfig", {0, 0}}, {"text", {0, 1}},  {"info", {0, 2}}, {"data", {0, 3}},   {"keycfg", {0, 4}},
    {"camp_io", {0, 4}},  {"floor", {1, 0}}, {"unit", {2, 0}}, {"system", {2, 1}}, {"act", {3, 0}},
    {"logic", {4, 0}},    {"ai", {5, 0}},    {"main", {6, 0}}, {"script", {7, 0}},
};

std::optional<int> module_rank(const std::string& name)
{
    for (std::size_t i = 0; i < modules.size(); ++i)
        if (modules[i] == name) return int(i);
    return std::nullopt;
}

std::string first_folder(const std::string& path)
{
    return path.substr(0, path.find('/'));
}

std::string second_folder(const std::string& path)
{
    const auto slash = path.find('/');
    if (slash == std::string::npos) return {};
    const std::string rest = path.substr(slash + 1);
    const auto next = rest.find('/');
    return next == std::string::npos ? std::string() : rest.substr(0, next);
}

// Why `from` (a path below the root) may not include `to`; empty when it may.
std::string order_fault(const std::string& from, const std::string& to)
{
    const auto from_module = module_rank(first_folder(from));
    const std::string to_top = first_folder(to);
    if (to_top == "platform") return {};
    const auto to_module = module_rank(to_top);
    if (!from_module || !to_module) return {};
    if (*to_module > *from_module) return "module " + first_folder(from) + " comes before " + to_top;
    if (*to_module < *from_module || to_top != "battle") return {};
    const auto a = battle_folders.find(second_folder(from));
    const auto b = battle_folders.find(second_folder(to));
    if (a == battle_folders.end() || b == battle_folders.end() || a->first == b->first) return {};
    const battle_folder_t f = a->second, t = b->second;
    if (t.library > f.library || (t.library == f.library && t.rank >= f.rank))
        return "battle/" + a->first + " comes before battle/" + b->first;
    return {};
}

// "file:line: includes "x": reason" for every back edge in the game modules below `root`.
std::vector<std::string> order_faults(const fs::path& root)
{
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> faults;
    for (const std::string& module : modules) {
        if (!fs::is_directory(root / module)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / module)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".c")) continue;
            const std::string from = fs::relative(entry.path(), root).generic_string();
            // The program's entry point puts every module together.
            if (from.starts_with("app/main/")) continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const std::string reason = order_fault(from, m[1].str());
                if (!reason.empty())
                    faults.push_back(from + ":" + std::to_string(number) + ": includes \"" + m[1].str() +
                                     "\": " + reason);
            }
        }
    }
    return faults;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(IncludeOrder, TheTreeHasNoBackEdge)
{
    const auto faults = order_faults(HALVEX_SOURCE_DIR);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(IncludeOrder, PlantedBackEdgesAreNamedByFileAndLine)
{
    const fs::path root = fs::path(HALVEX_BINARY_DIR) / "include_order_fixture";
    fs::remove_all(root);
    const auto plant = [&](const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    };
    plant("battle/data/items.cpp", "#include \"battle/info/tables.h\"\n#include \"battle/system/system.h\"\n");
    plant("battle/unit/unit.h", "#pragma once\n#include \"battle/system/neighbours.h\"\n#include <vector>\n");
    plant("battle/keycfg/keys.cpp", "#include \"battle/camp_io/io.h\"\n");
    plant("battle/script/bindings.cpp", "#include \"battle/main/main.h\"\n#include \"platform/win32/sync.h\"\n");
    plant("menu/widget/draw.cpp", "  # include \"sprite/sprite/sprite.h\"\n#include \"graphics/texture/texture.h\"\n");
    plant("base/log.cpp", "#include \"base/file.h\"\n");
    plant("app/main/main.cpp", "#include \"battle/script/script_families.h\"\n");

    auto faults = order_faults(root);
    std::sort(faults.begin(), faults.end());
    EXPECT_EQ(faults,
              (std::vector<std::string>{
                  "battle/data/items.cpp:2: includes \"battle/system/system.h\": battle/data comes before "
                  "battle/system",
                  "battle/keycfg/keys.cpp:1: includes \"battle/camp_io/io.h\": battle/keycfg comes before "
                  "battle/camp_io",
                  "battle/unit/unit.h:2: includes \"battle/system/neighbours.h\": battle/unit comes before "
                  "battle/system",
                  "menu/widget/draw.cpp:1: includes \"sprite/sprite/sprite.h\": module menu comes before sprite",
              }));
    fs::remove_all(root);
}

} // namespace
