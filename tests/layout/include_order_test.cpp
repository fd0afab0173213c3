// Every #include of the game modules looks backwards: a module uses only the modules before
// it, and a library only the libraries its `halvex_module` call declares (with what they
// declare in turn); inside a library of several folders, a folder uses only the folders listed
// before it. The libraries and their folders are read from each module's CMakeLists.txt, so a
// library or folder added later is checked as it is declared. A back edge fails here with the
// file and line that made it.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The modules in order; platform/ sits below all of them.
const std::vector<std::string> modules = {"base",   "hvlib",  "core",   "app",       "graphics", "sound", "menu",
                                          "sprite", "script", "battle", "interface", "effect",   "camp",  "system"};

// One `halvex_module(name [FOLDERS ...] DEPS ...)` call.
struct library_t {
    std::string name;                 // "halvex_" and the call's name
    std::string module;               // the top folder whose CMakeLists.txt declares it
    std::vector<std::string> folders; // empty: the whole module folder
    std::vector<std::string> deps;
};

struct tree_t {
    std::vector<library_t> libraries;
    std::map<std::string, std::set<std::string>> reach; // a library and all it may use
};

std::string read_text(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The module's CMakeLists.txt without its comment lines.
std::string cmake_code(const fs::path& path)
{
    std::istringstream in(read_text(path));
    std::string code, line;
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] != '#')
            code += line + "\n";
    return code;
}

tree_t read_tree(const fs::path& root)
{
    static const std::regex call(R"(halvex_module\s*\(([^)]*)\))");
    tree_t tree;
    for (const std::string& module : modules) {
        const fs::path lists = root / module / "CMakeLists.txt";
        if (!fs::is_regular_file(lists)) continue;
        const std::string code = cmake_code(lists);
        for (auto it = std::sregex_iterator(code.begin(), code.end(), call); it != std::sregex_iterator(); ++it) {
            std::istringstream words((*it)[1].str());
            library_t library;
            library.module = module;
            std::string word, section;
            words >> word;
            library.name = "halvex_" + word;
            while (words >> word) {
                if (word == "FOLDERS" || word == "DEPS" || word == "SEPARATE")
                    section = word;
                else if (section == "FOLDERS")
                    library.folders.push_back(word);
                else if (section == "DEPS")
                    library.deps.push_back(word);
            }
            tree.libraries.push_back(library);
        }
    }
    for (const library_t& library : tree.libraries) {
        std::set<std::string>& reach = tree.reach[library.name];
        std::vector<std::string> open = library.deps;
        while (!open.empty()) {
            const std::string dep = open.back();
            open.pop_back();
            if (!reach.insert(dep).second) continue;
            for (const library_t& other : tree.libraries)
                if (other.name == dep) open.insert(open.end(), other.deps.begin(), other.deps.end());
        }
    }
    return tree;
}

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

// Where a path below the root belongs: its library and the rank of its folder there.
struct place_t {
    const library_t* library = nullptr;
    int rank = 0;
};

// Empty when the path belongs to no library: a module without a declaration, a file beside
// the folders of a module whose libraries name theirs, or a folder no library names.
std::optional<place_t> place_of(const tree_t& tree, const std::string& path)
{
    const std::string module = first_folder(path), folder = second_folder(path);
    for (const library_t& library : tree.libraries) {
        if (library.module != module) continue;
        if (library.folders.empty()) return place_t{&library, 0};
        const auto at = std::find(library.folders.begin(), library.folders.end(), folder);
        if (at != library.folders.end()) return place_t{&library, int(at - library.folders.begin())};
    }
    return std::nullopt;
}

bool declares_folders(const tree_t& tree, const std::string& module)
{
    return std::any_of(tree.libraries.begin(), tree.libraries.end(),
                       [&](const library_t& l) { return l.module == module && !l.folders.empty(); });
}

// Why `from` (a path below the root) may not include `to`; empty when it may.
std::string order_fault(const tree_t& tree, const std::string& from, const std::string& to)
{
    const auto from_module = module_rank(first_folder(from));
    const std::string to_top = first_folder(to);
    if (to_top == "platform") return {};
    const auto to_module = module_rank(to_top);
    if (!from_module || !to_module) return {};
    if (*to_module > *from_module) return "module " + first_folder(from) + " comes before " + to_top;
    const auto a = place_of(tree, from), b = place_of(tree, to);
    if (!a || !b) return {};
    if (a->library == b->library) {
        if (b->rank > a->rank)
            return first_folder(from) + "/" + second_folder(from) + " comes before " + to_top + "/" + second_folder(to);
        return {};
    }
    if (!tree.reach.at(a->library->name).count(b->library->name))
        return a->library->name + " does not declare " + b->library->name;
    return {};
}

bool is_source(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".c";
}

// "file:line: includes "x": reason" for every back edge in the game modules below `root`,
// and "folder: ..." for a folder of sources that no library compiles.
std::vector<std::string> order_faults(const fs::path& root)
{
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    const tree_t tree = read_tree(root);
    std::vector<std::string> faults;
    std::set<std::string> lost_folders;
    for (const std::string& module : modules) {
        if (!fs::is_directory(root / module)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / module)) {
            if (!entry.is_regular_file() || !is_source(entry.path())) continue;
            const std::string from = fs::relative(entry.path(), root).generic_string();
            // The program's entry point puts every module together.
            if (from.starts_with("app/main/")) continue;
            if (declares_folders(tree, module) && !second_folder(from).empty() && !place_of(tree, from))
                lost_folders.insert(module + "/" + second_folder(from));
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const std::string reason = order_fault(tree, from, m[1].str());
                if (!reason.empty())
                    faults.push_back(from + ":" + std::to_string(number) + ": includes \"" + m[1].str() +
                                     "\": " + reason);
            }
        }
    }
    for (const std::string& folder : lost_folders)
        faults.push_back(folder + ": no halvex_module of " + first_folder(folder) + "/CMakeLists.txt names it");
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
    const tree_t tree = read_tree(HALVEX_SOURCE_DIR);
    ASSERT_TRUE(std::any_of(tree.libraries.begin(), tree.libraries.end(), [](const library_t& l) {
        return l.name == "halvex_battle_logic";
    })) << "the libraries were not read from the modules' CMakeLists.txt";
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
    plant("base/CMakeLists.txt", "halvex_module(base DEPS platform_win32)\n");
    plant("graphics/CMakeLists.txt", "halvex_module(graphics DEPS halvex_base)\n");
    plant("menu/CMakeLists.txt", "halvex_module(menu DEPS halvex_graphics)\n");
    plant("sprite/CMakeLists.txt", "halvex_module(sprite DEPS halvex_menu)\n");
    plant("battle/CMakeLists.txt", "# The layers.\n"
                                   "halvex_module(gamedata FOLDERS info data keycfg camp_io\n"
                                   "    DEPS halvex_base)\n"
                                   "halvex_module(battle FOLDERS unit system DEPS halvex_gamedata)\n"
                                   "halvex_module(battle_main FOLDERS main DEPS halvex_battle)\n"
                                   "halvex_module(battle_script FOLDERS script DEPS halvex_battle_main)\n"
                                   "# A library added later, checked as declared.\n"
                                   "halvex_module(battle_extra FOLDERS extra DEPS halvex_battle)\n");
    plant("battle/data/items.cpp", "#include \"battle/info/tables.h\"\n#include \"battle/system/system.h\"\n");
    plant("battle/unit/unit.h", "#pragma once\n#include \"battle/system/neighbours.h\"\n#include <vector>\n");
    plant("battle/keycfg/keys.cpp", "#include \"battle/camp_io/io.h\"\n");
    plant("battle/camp_io/io.cpp", "#include \"battle/keycfg/keys.h\"\n");
    plant("battle/script/bindings.cpp", "#include \"battle/main/main.h\"\n#include \"platform/win32/sync.h\"\n"
                                        "#include \"battle/info/tables.h\"\n");
    plant("battle/extra/extra.cpp", "#include \"battle/system/system.h\"\n#include \"battle/main/main.h\"\n");
    plant("battle/stray/stray.cpp", "#include \"battle/info/tables.h\"\n");
    plant("menu/widget/draw.cpp", "  # include \"sprite/sprite/sprite.h\"\n#include \"graphics/texture/texture.h\"\n");
    plant("base/log.cpp", "#include \"base/file.h\"\n");
    plant("app/main/main.cpp", "#include \"battle/script/script_families.h\"\n");

    auto faults = order_faults(root);
    std::sort(faults.begin(), faults.end());
    EXPECT_EQ(faults,
              (std::vector<std::string>{
                  "battle/data/items.cpp:2: includes \"battle/system/system.h\": halvex_gamedata does not declare "
                  "halvex_battle",
                  "battle/extra/extra.cpp:2: includes \"battle/main/main.h\": halvex_battle_extra does not declare "
                  "halvex_battle_main",
                  "battle/keycfg/keys.cpp:1: includes \"battle/camp_io/io.h\": battle/keycfg comes before "
                  "battle/camp_io",
                  "battle/stray: no halvex_module of battle/CMakeLists.txt names it",
                  "battle/unit/unit.h:2: includes \"battle/system/neighbours.h\": battle/unit comes before "
                  "battle/system",
                  "menu/widget/draw.cpp:1: includes \"sprite/sprite/sprite.h\": module menu comes before sprite",
              }));
    fs::remove_all(root);
}

} // namespace
